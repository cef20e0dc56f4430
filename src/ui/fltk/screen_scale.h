// The scale of the screen the FLTK host draws on: how many pixels the program's sizes for a
// 96-dpi screen take (1.5 on a 144-dpi screen). FLTK 1.3 draws in plain pixels and scales
// nothing itself, so the host sizes its windows and fonts from this. No toolkit code here.
#pragma once

namespace ui::fltk {

// The settings that tell the scale, each as the text the environment or the X resources give
// (nullptr when unset). The first that is set and reads as a number between 0.5 and 4 wins:
// FLTK_SCALING_FACTOR (the toolkit's own setting), then GDK_SCALE (the desktop's whole-number
// scale, times GDK_DPI_SCALE when that is set too), then the X resource Xft.dpi over 96. With
// none of them the scale is 1.
struct ScaleSettings {
    const char* fltk_scaling_factor = nullptr;
    const char* gdk_scale = nullptr;
    const char* gdk_dpi_scale = nullptr;
    const char* xft_dpi = nullptr;
};

double choose_screen_scale(const ScaleSettings& settings);

}  // namespace ui::fltk
