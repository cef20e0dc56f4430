// The headless host's blocking modal loop, which the command-line runs drive: a dialog opened
// from inside a dispatch (a menu command reaches the main window's procedure) returns from
// run_modal as soon as it ends, with its result, although it is reaped only later.
#include <gtest/gtest.h>

#include "app/shell.h"
#include "resources/tables.h"
#include "ui/headless/headless_host.h"

namespace {

int g_result = -2;
bool g_returned = false;

bool EndsWithSeven(ui::Dialog& d, const ui::Message& m) {
    if (m.id == ui::kCommand && ui::CommandOf(m) == ui::kIdOk) {
        d.end(7);
        return true;
    }
    return m.id == ui::kInitDialog;
}

// A main window whose command opens the About template modally, as the menu dispatch does.
bool OpensModally(ui::Dialog& window, const ui::Message& m) {
    if (m.id != ui::kCommand) return false;
    g_result = window.host().run_modal(127, EndsWithSeven);
    g_returned = true;
    return true;
}

TEST(HeadlessBlockingModal, ReturnsWhenADialogOpenedInsideADispatchEnds) {
    ui::headless::HeadlessHost host{resources::tables()};
    host.set_blocking_modal(true);
    ui::WindowId main_window = host.create_main_window("main", OpensModally);
    int idle_calls_after_return = 0;
    host.set_idle_hook([&] {
        if (g_returned) {
            if (++idle_calls_after_return == 1) host.quit(0);
            return;
        }
        if (ui::headless::HeadlessDialog* d = host.top_dialog()) host.click(d->id(), ui::kIdOk);
    });
    host.post(main_window, ui::command_message(1));
    host.run();
    EXPECT_TRUE(g_returned);
    EXPECT_EQ(g_result, 7);
    EXPECT_EQ(host.top_dialog(), nullptr);
}

}  // namespace
