// The program icon, drawn in code: a clock face on a dark disc with a receiver's signal arcs.
// Used by the About box's icon control and as the windows' icon.
#pragma once

class Fl_RGB_Image;

namespace ui::fltk {

inline constexpr int kIconSize = 32;

// A 32 x 32 RGBA image that lives as long as the program.
Fl_RGB_Image& program_icon();

}  // namespace ui::fltk
