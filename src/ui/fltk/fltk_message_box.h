// Message boxes: a caption, an icon by kind, the text, and OK or Yes and No; modal, centred
// over the owner window (or the screen), Enter for the focused or first button.
#pragma once

#include <string_view>

#include "ui/fltk/fltk_fonts.h"

class Fl_Window;

namespace ui::fltk {

// Shows the box and waits for the answer; `owner` may be nullptr or not yet shown. Returns
// kIdOk, kIdYes or kIdNo. The close box answers OK, or No when the buttons are Yes and No.
int run_message_box(std::string_view text, std::string_view caption, unsigned flags,
                    const DialogFonts& fonts, Fl_Window* owner);

}  // namespace ui::fltk
