// Typing over what a dialog shows, in the headless host: a field that the dialog manager gives
// the focus (the opening, Tab, Shift+Tab, the procedure's move) has its whole text selected,
// also when the answer arrives after the focus, so that the typed text replaces it; a mouse
// click puts the caret where it points. One table over every template's fields, then the two
// dialogs where an operator met it: the Terminal's "ID" and DE/PW's answer.
#include <gtest/gtest.h>

#include "app/link_dialogs.h"
#include "commands/command_dialogs.h"
#include "resources/tables.h"
#include "support/dialog_fixture.h"
#include "support/focus_cases.h"

namespace {

using focus_cases::Case;
using focus_cases::Shown;
using focus_cases::Way;
using testing_support::DialogTest;

const Case* g_case = nullptr;

// Shows "?" in every field that takes typing, or the answer when the case has it shown before
// the focus comes; handles nothing else.
bool Showing(ui::Dialog& d, const ui::Message& m) {
    if (m.id != ui::kInitDialog) return false;
    const ui::DialogTemplate* t = resources::tables().find(g_case->dialog);
    for (const ui::ControlView& c : focus_cases::template_views(*t))
        if (focus_cases::takes_typing(c))
            d.set_text(c.id, g_case->shown == Shown::kBeforeFocus ? focus_cases::kAnswer
                                                                  : focus_cases::kAwaiting);
    return false;
}

using FocusSelection = DialogTest;

TEST_F(FocusSelection, TypingOverEveryFieldReplacesWhatTheDialogShowedUnlessClickedInto) {
    const std::vector<Case> cases = focus_cases::all_cases();
    ASSERT_GT(cases.size(), 100u);
    for (const Case& c : cases) {
        SCOPED_TRACE(focus_cases::describe(c));
        g_case = &c;
        open(c.dialog, Showing);
        switch (c.way) {
            case Way::kOpening:
                break;
            case Way::kTab:
            case Way::kShiftTab:
                dlg().set_focus(c.from);
                host.press_tab(opened_, c.way == Way::kShiftTab);
                break;
            case Way::kProcedure:
                dlg().set_focus(c.field);
                break;
            case Way::kClick:
                ASSERT_TRUE(host.click_in_field(opened_, c.field, 0));
                break;
        }
        ASSERT_EQ(dlg().focus(), c.field);
        if (c.shown == Shown::kAfterFocus) dlg().set_text(c.field, focus_cases::kAnswer);
        ASSERT_TRUE(host.key_in(opened_, focus_cases::kTyped));
        EXPECT_TRUE(focus_cases::holds_what_it_must(c, text(c.field))) << text(c.field);
        host.press_close_box(opened_);
        host.pump();
    }
}

TEST_F(FocusSelection, TabGoesRoundTheStopsBothWaysAndSkipsWhatCannotTakeTheFocus) {
    const Case shown_first{112, 1001, Way::kTab, Shown::kBeforeFocus, 0};
    g_case = &shown_first;
    open(112, Showing);  // DE/PW: delay field, Write, Read, width field, Store, Load, Return
    dlg().set_enabled(204, false);
    std::vector<int> forwards;
    std::vector<int> backwards;
    for (int i = 0; i < 7; ++i) {
        host.press_tab(opened_);
        forwards.push_back(dlg().focus());
    }
    for (int i = 0; i < 7; ++i) {
        host.press_tab(opened_, true);
        backwards.push_back(dlg().focus());
    }
    // The hidden default button and the disabled Load are passed over; the end wraps round.
    EXPECT_EQ(forwards, (std::vector<int>{202, 1, 1006, 205, 2, 1001, 202}));
    EXPECT_EQ(backwards, (std::vector<int>{1001, 2, 205, 1006, 1, 202, 1001}));
    // A click moves the caret and drops the selection; the next Tab selects again.
    dlg().set_text(1006, "12");
    ASSERT_TRUE(host.click_in_field(opened_, 1006, 1));
    EXPECT_EQ(dlg().selected_text(1006), "");
    host.press_tab(opened_, true);
    host.press_tab(opened_);
    EXPECT_EQ(dlg().selected_text(1006), "12");
}

TEST_F(FocusSelection, TheTerminalSendsWhatWasTypedOverItsID) {
    open(169, app::TerminalDialog);
    link.clear_sent();
    ASSERT_EQ(text(1003), "ID");
    ASSERT_TRUE(host.key_in(opened_, "VS"));
    enter();
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"VS"}));
}

TEST_F(FocusSelection, ADelayTypedOverTheClocksAnswerIsWrittenAlone) {
    open(112, commands::DelayWidthDialog);
    link.deliver_line("000000100");  // PW, asked first
    link.deliver_line("700000050");  // DE, into the focused delay field
    ASSERT_EQ(text(1001), "700000050");
    ASSERT_EQ(dlg().focus(), 1001);
    link.clear_sent();
    ASSERT_TRUE(host.key_in(opened_, "7"));
    enter();
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"DE000000007"}));
}

}  // namespace
