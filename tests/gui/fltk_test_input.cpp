// The FLTK host of the tests and the input fed to it.
#include "fltk_test_input.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "resources/program_icon.h"
#include "resources/tables.h"
#include "ui/fltk/program_icon.h"

namespace fltk_test {

// Drives FLTK dialogs without an operator: one host is built on the first call and kept in a
// static, and the input helpers fill the process-wide Fl::e_* event fields before passing the
// event to Fl::handle. The fields must be set first, because widgets read them while the event is
// handled. Both helpers put the modifier state back to 0, so a held Shift doesn't leak into the
// next event.
ui::fltk::FltkHost& host() {
    static std::unique_ptr<ui::Host> h = ui::fltk::make_host(
        0, nullptr, resources::tables(), resources::RenderProgramIcon(ui::fltk::kIconSize));
    if (!h) {
        std::fprintf(stderr, "no display: run these tests under with_xvfb.py\n");
        std::abort();
    }
    return static_cast<ui::fltk::FltkHost&>(*h);
}

void press_key(ui::fltk::FltkDialog& d, int key, const char* text, int state) {
    Fl::e_keysym = key;
    Fl::e_text = const_cast<char*>(text);
    Fl::e_length = static_cast<int>(std::strlen(text));
    Fl::e_state = state;
    Fl::handle(FL_KEYBOARD, d.window());
    Fl::e_state = 0;
}

void click(ui::fltk::FltkDialog& d, int control) {
    Fl_Widget* w = d.widget(control);
    // ASSERT_NE returns from this function only; the calling test runs on unless it checks for the
    // failure.
    ASSERT_NE(w, nullptr);
    Fl_Window* window = d.window();
    Fl::e_x = w->x() + 3;
    Fl::e_y = w->y() + w->h() / 2;
    Fl::e_x_root = window->x() + Fl::e_x;
    Fl::e_y_root = window->y() + Fl::e_y;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_clicks = 0;
    Fl::e_is_click = 1;  // the button goes up where it went down, at once
    Fl::handle(FL_PUSH, window);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, window);
}

}  // namespace fltk_test
