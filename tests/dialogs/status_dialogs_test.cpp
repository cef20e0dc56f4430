// The status dialogs in the headless host: the menu, the port closed, the controls reaching
// each conversation (what is typed, the buttons, the fields an answer fills), the Enter key
// and the ways out. The conversations themselves are tested in the unit tier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "commands/command_dialogs.h"
#include "support/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

class StatusDialogs : public testing_support::DialogTest {
protected:
    StatusDialogs() = default;
};

// ---- Menu ------------------------------------------------------------------------------------

TEST_F(StatusDialogs, EachMenuCommandOpensItsDialog) {
    // Two commands, 40011 and 40012, share dialog 111, which shows tracking and sync together.
    struct Case {
        int command;
        int dialog;
    } const cases[] = {{40010, 109}, {40011, 111}, {40012, 111}, {40027, 122},
                       {40035, 145}, {40032, 134}, {40033, 135}};
    for (const Case& c : cases) {
        app::OnMenuCommand(c.command, host);
        ui::headless::HeadlessDialog* opened = host.top_dialog();
        ASSERT_NE(opened, nullptr) << c.command;
        EXPECT_EQ(opened->template_id(), c.dialog) << c.command;
        // Being the active dialog is what brings the clock's lines to this window, so a dialog
        // that failed to register would stay at its question marks.
        EXPECT_EQ(link.active_dialog(), opened->id()) << c.command;
        host.press_escape(opened->id());
        EXPECT_EQ(host.top_dialog(), nullptr) << c.command;
    }
}

TEST_F(StatusDialogs, WithThePortClosedEveryDialogOpensWaitingAndSendsNothing) {
    struct Case {
        int dialog;
        ui::DialogProc proc;
        int field;
    } const cases[] = {
        {109, commands::StatusDialog, 1001},    {111, commands::TrackSyncDialog, 1008},
        {111, commands::TrackSyncDialog, 1009}, {122, commands::FreqSaveDialog, 1011},
        {145, commands::FreezeDialog, 1001},    {134, commands::ViewSigmaDialog, 1001},
        {135, commands::ViewTauDialog, 1001}};
    link.set_port_open(false);
    // Dialog 111 is listed twice, once for each of its two indicators.
    for (const Case& c : cases) {
        open(c.dialog, c.proc);
        EXPECT_EQ(text(c.field), "?") << c.dialog;
        host.press_escape(opened_);
    }
    // Checked after the dialogs have been closed too, so it also covers the BT0 that the status
    // dialog sends on leaving when the port is open.
    EXPECT_TRUE(link.sent().empty());
}

// ---- The controls and the conversations ------------------------------------------------------

TEST_F(StatusDialogs, ButtonsAndTypedEntriesReachTheConversationAndItsAnswersTheFields) {
    struct Case {
        int dialog;
        ui::DialogProc proc;
        const char* typed;  // into 1001 before the button, when not null
        int button;         // 0: none
        const char* sent;   // the last command sent
        int field;          // shows "?" after the button, then the answer
        const char* answer;
        const char* shown;
    } const cases[] = {
        {109, commands::StatusDialog, nullptr, 0, "BT5", 1002, "7 frozen", "Frequency frozen"},
        {111, commands::TrackSyncDialog, nullptr, 205, "SY1", 1009, "A", "1"},
        {111, commands::TrackSyncDialog, nullptr, 204, "TR0", 1008, "0", "0"},
        {122, commands::FreqSaveDialog, nullptr, 203, "FS2", 1011, "1", "X"},
        {145, commands::FreezeDialog, "x", 202, "FREEZEx", 1001, "1", "1"},
        {145, commands::FreezeDialog, nullptr, 1, "FREEZE?", 1001, "0", "0"},
        {134, commands::ViewSigmaDialog, nullptr, 0, "VS", 1001, "?2", "?2"},
        {135, commands::ViewTauDialog, nullptr, 0, "VT", 1001, "tau", "tau"},
    };
    for (const Case& c : cases) {
        open(c.dialog, c.proc);
        if (c.typed) type(1001, c.typed);
        if (c.button != 0) click(c.button);
        EXPECT_EQ(link.last_text(), c.sent) << c.dialog << " " << c.button;
        EXPECT_EQ(text(c.field), c.dialog == 109 ? "" : "?") << c.dialog << " " << c.button;
        link.deliver_line(c.answer);
        EXPECT_EQ(text(c.field), c.shown) << c.dialog << " " << c.button;
        host.press_escape(opened_);
        EXPECT_FALSE(is_open());
    }
}

// ---- ST Status (109) -------------------------------------------------------------------------

TEST_F(StatusDialogs, StatusStopsTheBeatOnEveryWayOut) {
    enum Way { kReturn, kCloseBox, kEnter };
    for (Way way : {kReturn, kCloseBox, kEnter}) {
        // Each round reopens the dialog, so the list must start empty for the BT5 and BT0 pair to
        // match exactly.
        link.clear_sent();
        open(109, commands::StatusDialog);
        if (way == kReturn) click(2);
        if (way == kCloseBox) host.press_close_box(opened_);
        if (way == kEnter) enter();  // "Return" is the default button
        EXPECT_FALSE(is_open()) << way;
        // BT0 must go out once on each of the three exits; a way out that skipped it would leave
        // the beat switched on after the dialog is gone.
        EXPECT_EQ(link.sent_texts(), (Texts{"BT5", "BT0"})) << way;
        EXPECT_EQ(host.result_of(opened_), 1);
    }
}

// ---- FS Frequency save mode (122) ------------------------------------------------------------

TEST_F(StatusDialogs, FreqSaveEnterClicksTheFocusedButtonAndOtherwiseReturns) {
    open(122, commands::FreqSaveDialog);
    click(205);
    // The clicked button has the focus, so Enter clicks it again.
    link.clear_sent();
    enter();
    EXPECT_EQ(link.sent_texts(), Texts{"FS3"});
    dlg().set_focus(0);
    enter();  // "Return" is the default button
    EXPECT_FALSE(is_open());
}

// ---- FREEZE frequency (145) ------------------------------------------------------------------

TEST_F(StatusDialogs, FreezeEnterWritesFromTheFieldAndAlwaysFocusesRead) {
    open(145, commands::FreezeDialog);
    // Drops the opening FREEZE?, so the list below holds just what Enter sent.
    link.clear_sent();
    type(1001, "1");
    enter();
    EXPECT_EQ(link.sent_texts(), Texts{"FREEZE1"});
    EXPECT_EQ(dlg().focus(), 1);
    // With the focus on no field Enter only moves it (a push button would take Enter as its
    // own click).
    dlg().set_focus(0);
    link.clear_sent();
    enter();
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(dlg().focus(), 1);
    EXPECT_TRUE(is_open());
}

// ---- VS and VT (134, 135) --------------------------------------------------------------------

TEST_F(StatusDialogs, ViewsEndOnEnter) {
    for (ui::DialogProc proc : {commands::ViewSigmaDialog, commands::ViewTauDialog}) {
        open(proc == commands::ViewSigmaDialog ? 134 : 135, proc);
        link.clear_sent();
        enter();  // "Return" is the default button
        EXPECT_FALSE(is_open());
        EXPECT_TRUE(link.sent().empty());
    }
}

}  // namespace
