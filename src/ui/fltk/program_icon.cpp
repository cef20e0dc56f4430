// The program icon as an FLTK image, rendered once from the icon's drawing.
#include "ui/fltk/program_icon.h"

#include <FL/Fl_RGB_Image.H>

#include "resources/program_icon.h"

namespace ui::fltk {

Fl_RGB_Image& program_icon() {
    static const auto pixels = resources::RenderProgramIcon(kIconSize);
    static Fl_RGB_Image image(pixels.data(), kIconSize, kIconSize, 4);
    return image;
}

}  // namespace ui::fltk
