// The program icon as an FLTK image, made once from the pixels the program hands over.
#include "ui/fltk/program_icon.h"

#include <FL/Fl_RGB_Image.H>

#include <cstddef>
#include <utility>

namespace ui::fltk {

namespace {

constexpr std::size_t kIconBytes = std::size_t{kIconSize} * kIconSize * 4;

std::vector<std::uint8_t>& icon_pixels() {
    static std::vector<std::uint8_t> pixels(kIconBytes, 0);
    return pixels;
}

}  // namespace

void set_program_icon(std::vector<std::uint8_t> rgba) {
    if (rgba.size() == kIconBytes) icon_pixels() = std::move(rgba);
}

Fl_RGB_Image& program_icon() {
    static Fl_RGB_Image image(icon_pixels().data(), kIconSize, kIconSize, 4);
    return image;
}

}  // namespace ui::fltk
