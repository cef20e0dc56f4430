// The status dialogs in the headless host: what each sends at opening, for each button and on
// each accepted answer, what it ignores, the Enter key and the ways out.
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
    for (const Case& c : cases) {
        open(c.dialog, c.proc);
        EXPECT_EQ(text(c.field), "?") << c.dialog;
        host.press_escape(opened_);
    }
    EXPECT_TRUE(link.sent().empty());
}

// ---- ST Status (109) -------------------------------------------------------------------------

TEST_F(StatusDialogs, StatusSwitchesToTheStatusBeatInsteadOfAsking) {
    open(109, commands::StatusDialog);
    EXPECT_EQ(link.sent_texts(), Texts{"BT5"});
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(text(1002), "");
}

TEST_F(StatusDialogs, StatusShowsEveryLineAndDecodesOnlyADecimalFirstDigit) {
    struct Case {
        const char* line;
        const char* status_text;
    } const cases[] = {
        {"0 12:00:00", "warming up or no light"},
        {"1", "tracking set-up"},
        {"2 +00012", "track to PPSREF"},
        {"3", "sync to PPSREF"},
        {"4", "Free Run"},
        {"5", "PPSREF unstable"},
        {"6", "No PPSREF"},
        {"7 frozen", "Frequency frozen"},
        {"8", "Factory used"},
        {"9", "Searching Rb line"},
    };
    open(109, commands::StatusDialog);
    for (const Case& c : cases) {
        link.deliver_line(c.line);
        EXPECT_EQ(text(1001), c.line);
        EXPECT_EQ(text(1002), c.status_text) << c.line;
    }
    // A first character that is not a decimal digit shows the line but keeps the status text.
    for (const char* line : {"B 123", "A", "?", "-", ""}) {
        link.deliver_line(line);
        EXPECT_EQ(text(1001), line);
        EXPECT_EQ(text(1002), "Searching Rb line") << line;
    }
    EXPECT_EQ(link.sent_texts(), Texts{"BT5"});
}

TEST_F(StatusDialogs, StatusStopsTheBeatOnEveryWayOut) {
    enum Way { kReturn, kCloseBox, kEnter };
    for (Way way : {kReturn, kCloseBox, kEnter}) {
        link.clear_sent();
        open(109, commands::StatusDialog);
        if (way == kReturn) click(2);
        if (way == kCloseBox) host.press_close_box(opened_);
        if (way == kEnter) enter();  // "Return" is the default button
        EXPECT_FALSE(is_open()) << way;
        EXPECT_EQ(link.sent_texts(), (Texts{"BT5", "BT0"})) << way;
        EXPECT_EQ(host.result_of(opened_), 1);
    }
}

// ---- TR SY Track and Sync (111) ---------------------------------------------------------------

TEST_F(StatusDialogs, TrackSyncAsksTrackingThenSyncWithoutAButtonPress) {
    open(111, commands::TrackSyncDialog);
    EXPECT_EQ(link.sent_texts(), Texts{"TR?"});
    EXPECT_EQ(text(1008), "?");
    EXPECT_EQ(text(1009), "?");
    link.deliver_line("1");
    EXPECT_EQ(text(1008), "1");
    EXPECT_EQ(text(1009), "?");
    EXPECT_EQ(link.sent_texts(), (Texts{"TR?", "SY?"}));
    link.deliver_line("0");
    EXPECT_EQ(text(1008), "1");
    EXPECT_EQ(text(1009), "0");
    // The opening sequence is over: a further answer goes to the sync indicator, nothing is sent.
    link.deliver_line("1");
    EXPECT_EQ(text(1009), "1");
    EXPECT_EQ(link.sent().size(), 2u);
}

TEST_F(StatusDialogs, TrackSyncShowsZeroForZeroAndOneForAnyOtherHexDigit) {
    struct Case {
        const char* answer;
        const char* shown;  // "?" when the answer is ignored
    } const cases[] = {{"0", "0"},  {"1", "1"}, {"A", "1"},  {"f", "1"}, {"9 on", "1"},
                       {"00", "0"}, {"?", "?"}, {"-1", "?"}, {"G", "?"}, {"", "?"}};
    open(111, commands::TrackSyncDialog);
    for (const Case& c : cases) {
        click(203);  // Refresh tracking: 1008 waits again
        link.deliver_line(c.answer);
        EXPECT_EQ(text(1008), c.shown) << "'" << c.answer << "'";
    }
}

TEST_F(StatusDialogs, TrackSyncButtonsSendTheirCommandAndAimTheAnswerAtTheirIndicator) {
    struct Case {
        int button;
        const char* sent;
        int waiting;  // the indicator that shows "?" and takes the answer
        int other;
    } const cases[] = {{202, "TR1", 1008, 1009}, {203, "TR?", 1008, 1009},
                       {204, "TR0", 1008, 1009}, {205, "SY1", 1009, 1008},
                       {206, "SY?", 1009, 1008}, {207, "SY0", 1009, 1008}};
    for (const Case& c : cases) {
        open(111, commands::TrackSyncDialog);
        link.deliver_line("0");  // tracking answer of the opening
        link.deliver_line("0");  // sync answer of the opening
        link.clear_sent();
        click(c.button);
        EXPECT_EQ(link.sent_texts(), Texts{c.sent}) << c.button;
        EXPECT_EQ(text(c.waiting), "?") << c.button;
        EXPECT_EQ(text(c.other), "0") << c.button;
        link.deliver_line("1");
        EXPECT_EQ(text(c.waiting), "1") << c.button;
        EXPECT_EQ(text(c.other), "0") << c.button;
        EXPECT_EQ(link.sent().size(), 1u) << c.button;
        click(2);
        EXPECT_FALSE(is_open());
    }
}

TEST_F(StatusDialogs, TrackSyncButtonDuringTheOpeningEndsTheOpeningSequence) {
    open(111, commands::TrackSyncDialog);
    click(205);  // "Sync now" before the tracking answer arrived
    link.deliver_line("1");
    EXPECT_EQ(text(1009), "1");
    EXPECT_EQ(text(1008), "?");
    EXPECT_EQ(link.sent_texts(), (Texts{"TR?", "SY1"}));
}

// ---- FS Frequency save mode (122) ------------------------------------------------------------

TEST_F(StatusDialogs, FreqSaveMarksOnlyTheTwentyFourHourMode) {
    struct Case {
        const char* answer;
        const char* indicator;
    } const cases[] = {{"1", "X"}, {"0", ""}, {"1", "X"}, {"9", ""}, {"1x", "X"},
                       {"?", "X"}, {"A", ""}, {"", ""},   {"-", ""}};
    open(122, commands::FreqSaveDialog);
    EXPECT_EQ(link.sent_texts(), Texts{"FS9"});
    EXPECT_EQ(text(1011), "?");
    for (const Case& c : cases) {
        link.deliver_line(c.answer);
        EXPECT_EQ(text(1011), c.indicator) << "'" << c.answer << "'";
    }
}

TEST_F(StatusDialogs, FreqSaveButtonsSendTheirModeAndWaitForTheAnswer) {
    struct Case {
        int button;
        const char* sent;
    } const cases[] = {{1, "FS1"}, {202, "FS0"}, {203, "FS2"}, {205, "FS3"}};
    open(122, commands::FreqSaveDialog);
    for (const Case& c : cases) {
        link.deliver_line("1");
        link.clear_sent();
        click(c.button);
        EXPECT_EQ(link.sent_texts(), Texts{c.sent});
        EXPECT_EQ(text(1011), "?") << c.button;
    }
    // The clicked button has the focus, so Enter clicks it again.
    link.clear_sent();
    enter();
    EXPECT_EQ(link.sent_texts(), Texts{"FS3"});
    dlg().set_focus(0);
    enter();  // "Return" is the default button
    EXPECT_FALSE(is_open());
}

// ---- FREEZE frequency (145) ------------------------------------------------------------------

TEST_F(StatusDialogs, FreezeAsksAtOpeningAndOnRead) {
    open(145, commands::FreezeDialog);
    EXPECT_EQ(link.sent_texts(), Texts{"FREEZE?"});
    EXPECT_EQ(text(1001), "?");
    link.deliver_line("0");
    EXPECT_EQ(text(1001), "0");
    click(1);
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(link.last_text(), "FREEZE?");
}

TEST_F(StatusDialogs, FreezeWriteSendsASingleCharacterAsTypedAndAsksOtherwise) {
    struct Case {
        const char* typed;
        const char* sent;
    } const cases[] = {{"1", "FREEZE1"}, {"0", "FREEZE0"},  {"x", "FREEZEx"},
                       {"", "FREEZE?"},  {"01", "FREEZE?"}, {"123", "FREEZE?"}};
    open(145, commands::FreezeDialog);
    for (const Case& c : cases) {
        link.clear_sent();
        type(1001, c.typed);
        click(202);
        EXPECT_EQ(link.sent_texts(), Texts{c.sent}) << "'" << c.typed << "'";
        EXPECT_EQ(text(1001), "?");
    }
}

TEST_F(StatusDialogs, FreezeShowsOnlyOneCharacterAnswers) {
    open(145, commands::FreezeDialog);
    link.deliver_line("1");
    EXPECT_EQ(text(1001), "1");
    link.deliver_line("10");
    EXPECT_EQ(text(1001), "1");
    link.deliver_line("");
    EXPECT_EQ(text(1001), "1");
    link.deliver_line("?");
    EXPECT_EQ(text(1001), "?");
}

TEST_F(StatusDialogs, FreezeEnterWritesFromTheFieldAndAlwaysFocusesRead) {
    open(145, commands::FreezeDialog);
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

TEST_F(StatusDialogs, ViewsAskOnceAndShowEveryLineThatArrives) {
    struct Case {
        int dialog;
        ui::DialogProc proc;
        const char* query;
    } const cases[] = {{134, commands::ViewSigmaDialog, "VS"},
                       {135, commands::ViewTauDialog, "VT"}};
    for (const Case& c : cases) {
        link.clear_sent();
        open(c.dialog, c.proc);
        EXPECT_EQ(link.sent_texts(), Texts{c.query});
        EXPECT_EQ(text(1001), "?");
        for (const char* line : {"Sigma 12.5 ns", "?", "?2", "", "a much longer line of text"}) {
            link.deliver_line(line);
            EXPECT_EQ(text(1001), line);
        }
        EXPECT_EQ(link.sent().size(), 1u);
        enter();  // "Return" is the default button
        EXPECT_FALSE(is_open());
    }
}

}  // namespace
