// The headless host's windows of a job's own: they take what is posted to them and their
// timers, are no dialog to the operator's input, and take nothing once destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/tables.h"
#include "ui/headless/headless_host.h"

namespace {

TEST(HeadlessReceiver, TakesPostsAndTimersUntilDestroyedAndIsNoDialog) {
    ui::headless::HeadlessHost host{resources::tables()};
    std::vector<std::string> got;
    ui::WindowId w = host.open_receiver([&got](ui::Dialog&, const ui::Message& m) {
        got.push_back(m.id == ui::kTimer ? "tick" : m.id == ui::kDestroy ? "destroy" : m.text);
    });
    ASSERT_NE(w, ui::kNoWindow);
    EXPECT_TRUE(host.window_exists(w));
    EXPECT_EQ(host.top_dialog(), nullptr) << "a job's window is not the dialog in front";

    host.post(w, ui::Message{ui::kLineReceived, 0, 0, "Erased"});
    host.pump();
    host.dialog(w)->set_timer(1, 250);
    host.advance(500);
    EXPECT_EQ(got, (std::vector<std::string>{"Erased", "tick", "tick"}));

    got.clear();
    host.destroy_window(w);
    EXPECT_FALSE(host.window_exists(w));
    host.post(w, ui::Message{ui::kLineReceived, 0, 0, "late"});
    host.pump();
    host.advance(500);
    EXPECT_EQ(got, (std::vector<std::string>{"destroy"})) << "nothing after the end";
}

}  // namespace
