// The program icon as an FLTK image: the windows' icon and the About box's icon control. The
// pixels come from the program (its resources), handed over as the host is made.
#pragma once

#include <cstdint>
#include <vector>

class Fl_RGB_Image;

namespace ui::fltk {

inline constexpr int kIconSize = 32;

// Takes the icon's pixels: kIconSize x kIconSize, row by row from the top, four bytes a pixel
// (red, green, blue, alpha). Pixels of another count leave the icon transparent.
void set_program_icon(std::vector<std::uint8_t> rgba);

// A kIconSize x kIconSize RGBA image that lives as long as the program.
Fl_RGB_Image& program_icon();

}  // namespace ui::fltk
