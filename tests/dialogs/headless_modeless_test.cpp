// The headless host's modeless windows and canvases: a window owned by a dialog opens only
// while its owner is there, gets kDestroy and ends when the owner ends, and a canvas keeps
// the last drawing with a count of draws; a control that is not a canvas ignores a drawing.
#include <gtest/gtest.h>

#include <vector>

#include "resources/tables.h"
#include "ui/headless/headless_host.h"

namespace {

// Any template with a canvas will do; the owned window uses the plot window's.
constexpr int kOwnerTemplate = 127;  // About box
constexpr int kOwnedTemplate = 170;  // monitor plot
constexpr int kCanvas = 1200;

std::vector<unsigned> g_owned;

bool OwnerProc(ui::Dialog& d, const ui::Message& m) {
    if (m.id == ui::kCommand && m.wparam == ui::kIdOk) {
        d.end(1);
        return true;
    }
    return m.id == ui::kInitDialog;
}

bool OwnedProc(ui::Dialog&, const ui::Message& m) {
    g_owned.push_back(m.id);
    return true;
}

TEST(HeadlessModeless, AnOwnedWindowGoesWithItsOwnerAndNeedsOneToOpen) {
    ui::headless::HeadlessHost host{resources::tables()};
    g_owned.clear();
    ui::WindowId owner = host.open(kOwnerTemplate, OwnerProc);
    ui::WindowId owned = host.open_modeless(kOwnedTemplate, OwnedProc, owner);
    ASSERT_NE(owned, ui::kNoWindow);
    EXPECT_EQ(host.dialog(owned)->owner(), owner);
    EXPECT_EQ(g_owned, (std::vector<unsigned>{ui::kInitDialog}));

    host.dialog(owner)->end(1);
    host.pump();
    EXPECT_EQ(g_owned, (std::vector<unsigned>{ui::kInitDialog, ui::kDestroy}));
    EXPECT_FALSE(host.window_exists(owned));
    host.post(owned, ui::command_message(1));
    host.pump();
    EXPECT_EQ(g_owned.size(), 2u);

    EXPECT_EQ(host.open_modeless(kOwnedTemplate, OwnedProc, owner), ui::kNoWindow);
    ui::WindowId other = host.open(kOwnerTemplate, OwnerProc);
    EXPECT_EQ(host.open_modeless(99999, OwnedProc, other), ui::kNoWindow);
}

TEST(HeadlessModeless, ACanvasKeepsTheLastDrawingAndCountsDraws) {
    ui::headless::HeadlessHost host{resources::tables()};
    ui::WindowId owner = host.open(kOwnerTemplate, OwnerProc);
    ui::WindowId owned = host.open_modeless(kOwnedTemplate, OwnedProc, owner);
    ui::headless::HeadlessDialog* d = host.dialog(owned);
    ASSERT_NE(d, nullptr);
    ui::Drawing first;
    first.lines.push_back({{1, 2, 3}, 1, {{0, 0}, {10, 5}}});
    ui::Drawing second;
    second.labels.push_back({{0, 0, 0}, {4, 8}, ui::TextAlign::kRight, "128"});
    d->draw(kCanvas, first);
    d->draw(kCanvas, second);
    d->draw(ui::kIdCancel, first);  // a button: ignored
    const ui::headless::ControlState* canvas = d->control(kCanvas);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->draw_count, 2u);
    EXPECT_TRUE(canvas->drawing.lines.empty());
    ASSERT_EQ(canvas->drawing.labels.size(), 1u);
    EXPECT_EQ(canvas->drawing.labels[0].text, "128");
    EXPECT_EQ(d->control(ui::kIdCancel)->draw_count, 0u);
}

}  // namespace
