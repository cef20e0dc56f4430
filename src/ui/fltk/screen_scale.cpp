// Choosing the screen's scale from the desktop's settings.
#include "ui/fltk/screen_scale.h"

#include <cstdlib>

namespace ui::fltk {

namespace {

// Picks the first usable scale from the settings' texts, trying each in turn and falling back to
// 1. Both limits are inclusive, and since 0 lies outside them, number() can return 0 for "not
// usable".
constexpr double kSmallest = 0.5;
constexpr double kLargest = 4.0;

// The whole text as a number in range, else 0.
double number(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    if (!end || *end != '\0' || !(value >= kSmallest && value <= kLargest)) return 0;
    return value;
}

}  // namespace

double choose_screen_scale(const ScaleSettings& s) {
    if (double factor = number(s.fltk_scaling_factor)) return factor;
    if (double gdk = number(s.gdk_scale)) {
        double dpi_scale = number(s.gdk_dpi_scale);
        double scale = gdk * (dpi_scale ? dpi_scale : 1.0);
        // The product is checked again: 4 times 2 is 8, which is out of range, so the choice moves
        // on to Xft.dpi.
        if (scale >= kSmallest && scale <= kLargest) return scale;
    }
    if (s.xft_dpi && *s.xft_dpi) {
        char* end = nullptr;
        double dpi = std::strtod(s.xft_dpi, &end);
        double scale = dpi / 96.0;
        if (end && *end == '\0' && scale >= kSmallest && scale <= kLargest) return scale;
    }
    return 1.0;
}

}  // namespace ui::fltk
