// The time of day and date dialogs in the headless host: the menu, the entry that Write reads,
// the Enter key and "BT0" on every way out. The conversations (the beat lines taken, the
// setting as typed) are tested in the unit tier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "commands/command_dialogs.h"
#include "support/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;
using TimeDateDialogs = testing_support::DialogTest;

// What differs between the two dialogs; the control ids are the same in both, so one loop can test
// them. "beat" is the command sent on opening, "setting" the prefix put before the typed entry.
struct Kind {
    int dialog;
    ui::DialogProc proc;
    int menu_command;
    const char* beat;
    const char* setting;
};
const Kind kTimeOfDay = {113, commands::TimeOfDayDialog, 40015, "BT4", "TD"};
const Kind kDate = {130, commands::DateDialog, 40029, "BT7", "DT"};

// The menu opens the window here, not the fixture's open(), so the test finds it through
// host.top_dialog() and closes it by its own id.
TEST_F(TimeDateDialogs, OpeningFromTheMenuSwitchesOnTheBeatThatCarriesTheValue) {
    for (const Kind& k : {kTimeOfDay, kDate}) {
        // Return in the previous pass has sent "BT0", which would otherwise stand in front of this
        // dialog's beat command.
        link.clear_sent();
        app::OnMenuCommand(k.menu_command, host);
        ui::headless::HeadlessDialog* opened = host.top_dialog();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->template_id(), k.dialog);
        EXPECT_EQ(link.active_dialog(), opened->id());
        EXPECT_EQ(opened->text(1001), "?");
        EXPECT_EQ(opened->text(1002), "");
        EXPECT_EQ(link.sent_texts(), Texts{k.beat});
        host.click(opened->id(), 2);
    }
}

TEST_F(TimeDateDialogs, EveryWayOutStopsTheBeat) {
    enum Way { kReturn, kCloseBox, kEscape };
    for (const Kind& k : {kTimeOfDay, kDate}) {
        for (Way way : {kReturn, kCloseBox, kEscape}) {
            open(k.dialog, k.proc);
            // Drops the beat command sent on opening, so that the list compared below holds only
            // what closing sends.
            link.clear_sent();
            if (way == kReturn) click(2);
            if (way == kCloseBox) host.press_close_box(opened_);
            if (way == kEscape) host.press_escape(opened_);
            EXPECT_FALSE(is_open());
            EXPECT_EQ(link.sent_texts(), Texts{"BT0"}) << k.dialog << " way " << way;
        }
    }
}

TEST_F(TimeDateDialogs, WriteSendsTheEntryAndTheFieldsKeepTheirTexts) {
    struct Case {
        const Kind* kind;
        const char* beat;
        const char* shown;
        const char* typed;
        const char* sent;
    } const cases[] = {
        {&kTimeOfDay, "00:00:00", "00:00:00", "12:00:00xyz", "TD12:00:00"},
        {&kDate, "2024-01-01 00:00:00 3", "2024-01-01", "2024-03-05ab", "DT2024-03-05"},
    };
    for (const Case& c : cases) {
        open(c.kind->dialog, c.kind->proc);
        link.deliver_line(c.beat);
        EXPECT_EQ(text(1001), c.shown);
        link.clear_sent();
        type(1002, c.typed);
        click(1);
        EXPECT_EQ(link.sent_texts(), Texts{c.sent});
        EXPECT_EQ(text(1001), c.shown);  // the field goes on showing the beat
        EXPECT_EQ(text(1002), c.typed);
        click(2);
    }
}

TEST_F(TimeDateDialogs, EnterInTheEntryWritesAndFocusesReturn) {
    for (const Kind& k : {kTimeOfDay, kDate}) {
        open(k.dialog, k.proc);
        link.clear_sent();
        type(1002, "1");
        enter();
        EXPECT_EQ(link.sent_texts(), Texts{std::string(k.setting) + "1"});
        EXPECT_EQ(dlg().focus(), 2);
        EXPECT_TRUE(is_open());
        // With the focus elsewhere (not on a push button, which Enter would click) Enter does
        // nothing.
        link.clear_sent();
        // After the write the focus is on Return, where another Enter would click it and close the
        // dialog, so the test first moves it to the value field.
        dlg().set_focus(1001);
        enter();
        EXPECT_TRUE(link.sent().empty());
        EXPECT_EQ(dlg().focus(), 1001);
        EXPECT_TRUE(is_open());
        click(2);
    }
}

}  // namespace
