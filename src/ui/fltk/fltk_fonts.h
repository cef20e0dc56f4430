// The two fonts of the dialogs and the dialog units derived from the dialog font. The dialogs
// were laid out for an 8-point sans-serif face of 6 x 13 pixels per average character; the
// machine's nearest face (Liberation Sans) is chosen at the size that keeps that average, and
// a dialog unit is then a quarter of its average width and an eighth of its height, so every
// template keeps its proportions to the text it holds. The fixed-pitch font stands for the
// 10-pixel "Courier" of the terminal and the receiver history; its bold face at 18 pixels stands
// for the parameter number field's. On a scaled screen (screen_scale.h) every one of these sizes
// is the scale times larger, and so is the dialog unit.
#pragma once

#include <FL/Enumerations.H>

namespace ui::fltk {

struct DialogFonts {
    Fl_Font dialog = FL_HELVETICA;
    int dialog_size = 12;
    Fl_Font fixed = FL_COURIER;
    int fixed_size = 10;
    Fl_Font large_fixed = FL_COURIER_BOLD;  // the 18-pixel bold "Courier"
    int large_fixed_size = 18;
    // Average character width (rounded the way the dialog layout rounds it) and height of the
    // dialog font, in pixels: the dialog-unit base.
    int base_x = 6;
    int base_y = 13;
    // The screen's scale: pixels per pixel of a 96-dpi screen.
    double scale = 1.0;

    // Dialog units to pixels, rounded to the nearest pixel.
    int x(int units) const { return (units * base_x + 2) / 4; }
    int y(int units) const { return (units * base_y + 4) / 8; }
    // A size in pixels of a 96-dpi screen, on this screen, rounded to the nearest pixel.
    int px(int pixels) const;
};

// Registers the faces with FLTK and measures them at the screen's `scale`. Needs the display
// open.
DialogFonts load_dialog_fonts(double scale);

}  // namespace ui::fltk
