// The frame that the window manager draws around a modal window of the FLTK host: at least as
// wide as its caption needs, transient for the window it belongs to, and with a close box but
// no minimise or maximise button (a minimised modal dialog would leave the program with
// nothing on screen that takes input).
#pragma once

#include <string_view>

class Fl_Window;

namespace ui::fltk {

// The width in pixels that a title bar needs for `caption` (UTF-8) with its icon and close box,
// on a screen of this scale (window managers scale their title bars with the screen).
int caption_frame_width(std::string_view caption, double scale = 1.0);

// Marks the shown `window` as a dialog of `owner` (when that is shown too): transient for it,
// fixed in size, movable and closable only.
void make_dialog_frame(Fl_Window& window, Fl_Window* owner);

}  // namespace ui::fltk
