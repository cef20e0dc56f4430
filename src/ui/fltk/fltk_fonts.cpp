// Font choice and measurement for the FLTK host.
#include "ui/fltk/fltk_fonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cmath>

namespace ui::fltk {

namespace {

// The leading blank tells FLTK's font layer that the name carries no style prefix.
constexpr const char* kDialogFace = " Liberation Sans";
constexpr const char* kFixedFace = " Liberation Mono";
constexpr Fl_Font kDialogFontIndex = FL_FREE_FONT;
constexpr Fl_Font kFixedFontIndex = FL_FREE_FONT + 1;
// "B" before the name asks for the bold face.
constexpr const char* kLargeFixedFace = "BLiberation Mono";
constexpr Fl_Font kLargeFixedFontIndex = FL_FREE_FONT + 2;
constexpr int kLargeFixedSize = 18;

// The average width the dialog layout was made for, and the cell height of its font.
constexpr double kTargetAverage = 6.0;
constexpr int kTargetHeight = 13;
constexpr int kFixedSize = 10;

constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

double average_width(Fl_Font font, int size) {
    fl_font(font, size);
    return fl_width(kAlphabet) / 52.0;
}

}  // namespace

int DialogFonts::px(int pixels) const { return static_cast<int>(std::lround(pixels * scale)); }

DialogFonts load_dialog_fonts(double scale) {
    Fl::set_font(kDialogFontIndex, kDialogFace);
    Fl::set_font(kFixedFontIndex, kFixedFace);
    Fl::set_font(kLargeFixedFontIndex, kLargeFixedFace);

    DialogFonts fonts;
    fonts.dialog = kDialogFontIndex;
    fonts.scale = scale > 0 ? scale : 1.0;
    fonts.fixed = kFixedFontIndex;
    fonts.fixed_size = fonts.px(kFixedSize);
    fonts.large_fixed = kLargeFixedFontIndex;
    fonts.large_fixed_size = fonts.px(kLargeFixedSize);

    // The largest size that is no wider and no taller than the font the layout was made for;
    // if even the smallest is too big (an unusual substitute face), the smallest.
    const double target_average = kTargetAverage * fonts.scale;
    const int target_height = fonts.px(kTargetHeight);
    int smallest = fonts.px(8);
    int chosen = smallest;
    for (int size = smallest; size <= fonts.px(16); ++size) {
        double average = average_width(kDialogFontIndex, size);
        fl_font(kDialogFontIndex, size);
        if (average <= target_average + 0.01 && fl_height() <= target_height) chosen = size;
    }
    fonts.dialog_size = chosen;

    // The base units as the dialog layout computes them: the width of the alphabet over 26,
    // halved and rounded up; the font's full height.
    fl_font(kDialogFontIndex, chosen);
    int alphabet = static_cast<int>(std::lround(fl_width(kAlphabet)));
    fonts.base_x = (alphabet / 26 + 1) / 2;
    fonts.base_y = fl_height();
    if (fonts.base_x < 1) fonts.base_x = 1;
    if (fonts.base_y < 1) fonts.base_y = 1;
    return fonts;
}

}  // namespace ui::fltk
