// The screen's scale chosen from the desktop's settings: the toolkit's own factor first, then
// the desktop's whole-number scale (with its font scale), then Xft.dpi; anything unreadable or
// out of range is passed over.
#include "ui/fltk/screen_scale.h"

#include <gtest/gtest.h>

namespace {

using ui::fltk::choose_screen_scale;
using ui::fltk::ScaleSettings;

TEST(ScreenScale, TheFirstReadableSettingWinsInItsOrder) {
    struct Case {
        ScaleSettings settings;
        double scale;
    } cases[] = {
        {{}, 1.0},
        {{nullptr, nullptr, nullptr, "144"}, 1.5},
        {{nullptr, nullptr, nullptr, "96"}, 1.0},
        {{nullptr, "2", nullptr, "144"}, 2.0},
        {{nullptr, "1", "1.25", "96"}, 1.25},
        {{"1.5", "2", nullptr, "192"}, 1.5},
        // Unreadable or out of range: the next one counts.
        {{"big", nullptr, nullptr, "120"}, 1.25},
        {{"0", "2", nullptr, nullptr}, 2.0},
        {{"9", nullptr, nullptr, nullptr}, 1.0},
        {{"", "", "", ""}, 1.0},
        {{nullptr, nullptr, nullptr, "1000"}, 1.0},
        {{nullptr, "3", "2", nullptr}, 1.0},  // 6 is past the largest scale
        {{nullptr, nullptr, nullptr, "144dpi"}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.settings.fltk_scaling_factor ? c.settings.fltk_scaling_factor : "-")
                     << " " << (c.settings.gdk_scale ? c.settings.gdk_scale : "-") << " "
                     << (c.settings.gdk_dpi_scale ? c.settings.gdk_dpi_scale : "-") << " "
                     << (c.settings.xft_dpi ? c.settings.xft_dpi : "-"));
        EXPECT_DOUBLE_EQ(choose_screen_scale(c.settings), c.scale);
    }
}

}  // namespace
