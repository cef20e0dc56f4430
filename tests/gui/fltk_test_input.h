// What the FLTK host tests share: the one FLTK host of the test program, and the operator's
// keys and clicks fed through FLTK's own event entry, as the X server would deliver them.
#pragma once

#include "ui/fltk/fltk_dialog.h"
#include "ui/fltk/fltk_host.h"

namespace fltk_test {

// The host, made on first use; the program ends when there is no display.
ui::fltk::FltkHost& host();

// A key with the text it types ("" for none); `state` the modifiers held (FL_SHIFT).
void press_key(ui::fltk::FltkDialog& d, int key, const char* text = "", int state = 0);
// A click of the left button 3 pixels inside the control's left edge, half-way down.
void click(ui::fltk::FltkDialog& d, int control);

}  // namespace fltk_test
