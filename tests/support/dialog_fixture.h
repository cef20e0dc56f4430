// The fixture of the dialog tests: a headless host on a virtual clock with a program object of
// its own, and a recording link handed to that program. A fixture that hands the host a new
// program object hands it the link too.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "resources/tables.h"
#include "support/fake_link.h"
#include "ui/headless/headless_host.h"

namespace testing_support {

class DialogTest : public ::testing::Test {
protected:
    DialogTest();

    // Opens dialog `template_id` with `proc` (non-blocking); fails the test if it is missing.
    ui::WindowId open(int template_id, ui::DialogProc proc);
    ui::headless::HeadlessDialog& dlg();  // the dialog opened last
    std::string text(int control) { return dlg().text(control); }
    void click(int control) { host.click(opened_, control); }
    void type(int control, const std::string& t) { host.type(opened_, control, t); }
    void enter() { host.press_enter(opened_); }
    // Advance the virtual clock by `ticks` timer periods of `ms` milliseconds each.
    void ticks(int count, unsigned ms) {
        for (int i = 0; i < count; ++i) host.advance(ms);
    }
    bool is_open() { return host.window_exists(opened_); }

    ui::headless::HeadlessHost host{resources::tables()};
    FakeLink link{host};
    ui::WindowId opened_ = ui::kNoWindow;
};

}  // namespace testing_support
