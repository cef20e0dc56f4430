// The conversations of the status dialogs (ST, TR SY, FS, FREEZE, VS, VT) fed to the command
// engine directly: what each sends at opening, for each button and on each accepted answer,
// and which lines it ignores. Fields are the dialogs' control numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_conversations.h"
#include "support/command_screen.h"

namespace {

using testing_support::CommandScreen;
using Texts = std::vector<std::string>;

// ---- ST Status (109) -------------------------------------------------------------------------

TEST(StatusConversation, SwitchesToTheStatusBeatInsteadOfAsking) {
    CommandScreen s(commands::kStatusConversation);
    s.open();
    EXPECT_EQ(s.sent, Texts{"BT5"});
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_TRUE(s.touched(1002));
    EXPECT_EQ(s.text(1002), "");
    EXPECT_TRUE(s.engine.left_beating());
}

// One screen runs through all fifteen lines, so each expectation also depends on the lines before
// it. For the digits 0 to 9 the first character alone picks the status text: "7 frozen" gives the
// text for 7, while the whole line still goes to 1001.
TEST(StatusConversation, ShowsEveryLineAndDecodesOnlyADecimalFirstDigit) {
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
    CommandScreen s(commands::kStatusConversation);
    s.open();
    for (const Case& c : cases) {
        s.line(c.line);
        EXPECT_EQ(s.text(1001), c.line);
        EXPECT_EQ(s.text(1002), c.status_text) << c.line;
    }
    // A first character that is not a decimal digit shows the line but keeps the status text.
    for (const char* line : {"B 123", "A", "?", "-", ""}) {
        // The table above ends with "9", so its text must still stand in 1002 here; reordering
        // those rows changes what this loop has to expect. "B" and "A" are hex digits, which do
        // not count for the status.
        s.line(line);
        EXPECT_EQ(s.text(1001), line);
        EXPECT_EQ(s.text(1002), "Searching Rb line") << line;
    }
    EXPECT_EQ(s.sent, Texts{"BT5"});
}

TEST(StatusConversation, ReturnStopsTheBeat) {
    CommandScreen s(commands::kStatusConversation);
    s.open();
    s.act(2);
    EXPECT_TRUE(s.ended);
    // The parentheses keep the comma between the braces from splitting the macro's arguments. The
    // order matters too: BT0 has to follow the BT5 that it cancels.
    EXPECT_EQ(s.sent, (Texts{"BT5", "BT0"}));
    EXPECT_FALSE(s.engine.left_beating());
}

// ---- TR SY Track and Sync (111) ---------------------------------------------------------------

TEST(TrackSyncConversation, AsksTrackingThenSyncWithoutAButtonPress) {
    CommandScreen s(commands::kTrackSyncConversation);
    s.open();
    EXPECT_EQ(s.sent, Texts{"TR?"});
    // TRSY_OPENING waits for a tracking answer just as TRSY_TRACK does, but only in the opening
    // does that answer lead on to SY?. After a tracking button the answer sends nothing more.
    EXPECT_EQ(s.engine.state(), commands::TRSY_OPENING);
    EXPECT_EQ(s.text(1008), "?");
    EXPECT_EQ(s.text(1009), "?");
    s.line("1");
    EXPECT_EQ(s.text(1008), "1");
    EXPECT_EQ(s.text(1009), "?");
    EXPECT_EQ(s.sent, (Texts{"TR?", "SY?"}));
    EXPECT_EQ(s.engine.state(), commands::TRSY_SYNC);
    s.line("0");
    EXPECT_EQ(s.text(1008), "1");
    EXPECT_EQ(s.text(1009), "0");
    // The opening sequence is over: a further answer goes to the sync indicator, nothing is sent.
    s.line("1");
    EXPECT_EQ(s.text(1009), "1");
    EXPECT_EQ(s.sent.size(), 2u);
}

// The first character decides: "00" shows 0, "9 on" shows 1, and "f" counts as well as "A". Lines
// starting with "?", "-" or "G", and the empty line, are ignored.
TEST(TrackSyncConversation, ShowsZeroForZeroAndOneForAnyOtherHexDigit) {
    struct Case {
        const char* answer;
        const char* shown;  // "?" when the answer is ignored
    } const cases[] = {{"0", "0"},  {"1", "1"}, {"A", "1"},  {"f", "1"}, {"9 on", "1"},
                       {"00", "0"}, {"?", "?"}, {"-1", "?"}, {"G", "?"}, {"", "?"}};
    CommandScreen s(commands::kTrackSyncConversation);
    s.open();
    for (const Case& c : cases) {
        // Without this reset an ignored answer would leave the previous row's digit standing and
        // look like an accepted one. The first press also breaks off the opening, so its answer
        // does not move the engine on to the sync question.
        s.act(203);  // Refresh tracking: 1008 waits again
        s.line(c.answer);
        EXPECT_EQ(s.text(1008), c.shown) << "'" << c.answer << "'";
    }
}

TEST(TrackSyncConversation, ButtonsSendTheirCommandAndAimTheAnswerAtTheirIndicator) {
    struct Case {
        int button;
        const char* sent;
        int waiting;  // the indicator that shows "?" and takes the answer
        int other;
        int state;
    } const cases[] = {{202, "TR1", 1008, 1009, commands::TRSY_TRACK},
                       {203, "TR?", 1008, 1009, commands::TRSY_TRACK},
                       {204, "TR0", 1008, 1009, commands::TRSY_TRACK},
                       {205, "SY1", 1009, 1008, commands::TRSY_SYNC},
                       {206, "SY?", 1009, 1008, commands::TRSY_SYNC},
                       {207, "SY0", 1009, 1008, commands::TRSY_SYNC}};
    for (const Case& c : cases) {
        CommandScreen s(commands::kTrackSyncConversation);
        // Both indicators start at "0", so the "1" given below shows which of them took it. The
        // opening's queries are no longer in sent afterwards, and the next check can expect the
        // button's command alone.
        s.open_settled({"0", "0"});  // tracking and sync answers of the opening
        s.act(c.button);
        EXPECT_EQ(s.sent, Texts{c.sent}) << c.button;
        EXPECT_EQ(s.engine.state(), c.state) << c.button;
        EXPECT_EQ(s.text(c.waiting), "?") << c.button;
        EXPECT_EQ(s.text(c.other), "0") << c.button;
        s.line("1");
        EXPECT_EQ(s.text(c.waiting), "1") << c.button;
        EXPECT_EQ(s.text(c.other), "0") << c.button;
        EXPECT_EQ(s.sent.size(), 1u) << c.button;
        s.act(2);
        EXPECT_TRUE(s.ended);
        // Return sends no BT0 here, unlike in the ST dialog, because this conversation switches no
        // beat on.
        EXPECT_EQ(s.sent.size(), 1u) << c.button;
    }
}

TEST(TrackSyncConversation, AButtonDuringTheOpeningEndsTheOpeningSequence) {
    CommandScreen s(commands::kTrackSyncConversation);
    s.open();
    s.act(205);  // "Sync now" before the tracking answer arrived
    // The press has moved the engine to the sync question, so this line lands in 1009. 1008 keeps
    // its "?" because nothing awaits the TR? answer any more, and no SY? follows the SY1.
    s.line("1");
    EXPECT_EQ(s.text(1009), "1");
    EXPECT_EQ(s.text(1008), "?");
    EXPECT_EQ(s.sent, (Texts{"TR?", "SY1"}));
}

// ---- FS Frequency save mode (122) ------------------------------------------------------------

TEST(FreqSaveConversation, MarksOnlyTheTwentyFourHourMode) {
    // The order of the rows carries meaning. "?" comes right after "1x", so the "X" still standing
    // shows that the line was passed over. The empty line and "-" come after "A", which has
    // already blanked the field, so these rows prove only that neither sets the mark.
    struct Case {
        const char* answer;
        const char* indicator;
    } const cases[] = {{"1", "X"}, {"0", ""}, {"1", "X"}, {"9", ""}, {"1x", "X"},
                       {"?", "X"}, {"A", ""}, {"", ""},   {"-", ""}};
    CommandScreen s(commands::kFreqSaveConversation);
    s.open();
    EXPECT_EQ(s.sent, Texts{"FS9"});
    EXPECT_EQ(s.text(1011), "?");
    for (const Case& c : cases) {
        s.line(c.answer);
        EXPECT_EQ(s.text(1011), c.indicator) << "'" << c.answer << "'";
    }
}

TEST(FreqSaveConversation, ButtonsSendTheirModeAndWaitForTheAnswer) {
    struct Case {
        int button;
        const char* sent;
    } const cases[] = {{1, "FS1"}, {202, "FS0"}, {203, "FS2"}, {205, "FS3"}};
    CommandScreen s(commands::kFreqSaveConversation);
    s.open();
    for (const Case& c : cases) {
        // This puts an "X" in the field first, so the "?" found after the press can only come from
        // the button.
        s.line("1");
        s.sent.clear();
        s.act(c.button);
        EXPECT_EQ(s.sent, Texts{c.sent});
        EXPECT_EQ(s.text(1011), "?") << c.button;
    }
    s.line("0");
    EXPECT_EQ(s.text(1011), "");
}

// ---- FREEZE frequency (145) ------------------------------------------------------------------

TEST(FreezeConversation, AsksAtOpeningAndOnRead) {
    CommandScreen s(commands::kFreezeConversation);
    s.open();
    EXPECT_EQ(s.sent, Texts{"FREEZE?"});
    EXPECT_EQ(s.text(1001), "?");
    s.line("0");
    EXPECT_EQ(s.text(1001), "0");
    s.act(1);
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.last_sent(), "FREEZE?");
}

// A single character goes out unchecked, even "x". An empty or longer entry falls back to the
// query, so "01" asks for the present state instead of being cut to "0" and written.
TEST(FreezeConversation, WriteSendsASingleCharacterAsTypedAndAsksOtherwise) {
    struct Case {
        const char* typed;
        const char* sent;
    } const cases[] = {{"1", "FREEZE1"}, {"0", "FREEZE0"},  {"x", "FREEZEx"},
                       {"", "FREEZE?"},  {"01", "FREEZE?"}, {"123", "FREEZE?"}};
    CommandScreen s(commands::kFreezeConversation);
    s.open();
    for (const Case& c : cases) {
        s.sent.clear();
        s.line("0");
        s.act(202, {c.typed});
        EXPECT_EQ(s.sent, Texts{c.sent}) << "'" << c.typed << "'";
        EXPECT_EQ(s.text(1001), "?");
    }
}

// Length is the whole test. "10" and the empty line leave the "1" standing, but a lone "?" is one
// character long and replaces it, although it looks the same as the waiting mark.
TEST(FreezeConversation, ShowsOnlyOneCharacterAnswers) {
    CommandScreen s(commands::kFreezeConversation);
    s.open();
    s.line("1");
    EXPECT_EQ(s.text(1001), "1");
    s.line("10");
    EXPECT_EQ(s.text(1001), "1");
    s.line("");
    EXPECT_EQ(s.text(1001), "1");
    s.line("?");
    EXPECT_EQ(s.text(1001), "?");
}

// ---- VS and VT (134, 135) --------------------------------------------------------------------

TEST(ViewConversations, AskOnceAndShowEveryLineThatArrives) {
    struct Case {
        const exchange::Conversation* conversation;
        const char* query;
    } const cases[] = {{&commands::kViewSigmaConversation, "VS"},
                       {&commands::kViewTauConversation, "VT"}};
    for (const Case& c : cases) {
        CommandScreen s(*c.conversation);
        s.open();
        EXPECT_EQ(s.sent, Texts{c.query});
        EXPECT_EQ(s.text(1001), "?");
        // A leading "?" or an empty line, which other dialogs pass over, is shown here like any
        // text, and each line replaces the one before.
        for (const char* line : {"Sigma 12.5 ns", "?", "?2", "", "a much longer line of text"}) {
            s.line(line);
            EXPECT_EQ(s.text(1001), line);
        }
        EXPECT_EQ(s.sent.size(), 1u);
        s.act(2);
        EXPECT_TRUE(s.ended);
        EXPECT_EQ(s.sent.size(), 1u);
    }
}

}  // namespace
