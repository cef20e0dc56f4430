// The conversations of the time of day and date dialogs (TD, DT) and of the beating setup
// (BTx) fed to the command engine directly: the beating output each switches on, the beat
// lines taken, the settings as typed, the kinds and their marks, and the beating left on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_conversations.h"
#include "support/command_screen.h"

namespace {

using testing_support::CommandScreen;
using Texts = std::vector<std::string>;

// ---- TD and DT ---------------------------------------------------------------------------------

struct Kind {
    const exchange::Conversation* conversation;
    const char* beat;
    const char* setting;
};
const Kind kTimeOfDay = {&commands::kTimeOfDayConversation, "BT4", "TD"};
const Kind kDate = {&commands::kDateConversation, "BT7", "DT"};

TEST(TimeDateConversations, OpeningSwitchesOnTheBeatThatCarriesTheValueAndEveryEndStopsIt) {
    for (const Kind& k : {kTimeOfDay, kDate}) {
        CommandScreen s(*k.conversation);
        s.open();
        EXPECT_EQ(s.text(1001), "?");
        // The empty text checked next means something only if the opening really wrote the field,
        // which touched() confirms.
        EXPECT_TRUE(s.touched(1002));
        EXPECT_EQ(s.text(1002), "");
        EXPECT_EQ(s.sent, Texts{k.beat});
        EXPECT_TRUE(s.engine.left_beating());
        s.act(2);
        EXPECT_TRUE(s.ended);
        EXPECT_EQ(s.sent, (Texts{k.beat, "BT0"}));
        EXPECT_FALSE(s.engine.left_beating());
    }
}

// Eight characters without a leading "?" are all that is asked for, so "anything" is shown
// although it is no time. Lines of seven, nine or no characters leave the last accepted text in
// place.
TEST(TimeDateConversations, TimeOfDayShowsOnlyEightCharacterBeats) {
    struct Case {
        const char* beat;
        const char* shown;
    } const cases[] = {{"12:34:56", "12:34:56"}, {"12:34:567", "12:34:56"},
                       {"12:34:5", "12:34:56"},  {"?2:34:56", "12:34:56"},
                       {"", "12:34:56"},         {"anything", "anything"}};
    CommandScreen s(commands::kTimeOfDayConversation);
    s.open();
    for (const Case& c : cases) {
        s.line(c.beat);
        EXPECT_EQ(s.text(1001), c.shown) << c.beat;
    }
}

// "2024-03-05 12:34:56 3" has 10 + 1 + 8 + 1 + 1 = 21 characters and shows its first ten. The rows
// for 2024-03-06 have 22 characters or a leading "?", so the older date stays. The last row has 21
// again, and its first ten characters include two trailing spaces, which are kept.
TEST(TimeDateConversations, DateShowsTheFirstTenCharactersOfTwentyOneCharacterBeats) {
    struct Case {
        const char* beat;
        const char* shown;
    } const cases[] = {{"2024-03-05 12:34:56 3", "2024-03-05"},
                       {"2024-03-05 12:34:56 ", "2024-03-05"},
                       {"2024-03-06 12:34:56 3x", "2024-03-05"},
                       {"?024-03-06 12:34:56 3", "2024-03-05"},
                       {"05.03.24   12:34:56 2", "05.03.24  "}};
    CommandScreen s(commands::kDateConversation);
    s.open();
    for (const Case& c : cases) {
        s.line(c.beat);
        EXPECT_EQ(s.text(1001), c.shown) << c.beat;
    }
}

TEST(TimeDateConversations, WriteSendsTheEntryAsTypedCutToItsLimit) {
    struct Case {
        // The test tells the two dialogs apart by comparing this pointer with &kDate, so a row has
        // to point at the named objects and not at copies of them.
        const Kind* kind;
        const char* typed;
        const char* sent;
    } const cases[] = {
        {&kTimeOfDay, "12:00:00", "TD12:00:00"},
        {&kTimeOfDay, "12:00:00xyz", "TD12:00:00"},
        {&kTimeOfDay, "", "TD"},
        {&kTimeOfDay, "ab", "TDab"},
        {&kDate, "2024-03-05ab", "DT2024-03-05"},
        {&kDate, "", "DT"},
        {&kDate, "5.3.24", "DT5.3.24"},
    };
    for (const Case& c : cases) {
        CommandScreen s(*c.kind->conversation);
        // The settling beat must have the form its dialog accepts, 21 characters for the date and
        // 8 for the time, or 1001 would hold no beat to compare with later.
        s.open_settled({c.kind == &kDate ? "2024-01-01 00:00:00 3" : "00:00:00"});
        std::string shown = s.text(1001);
        exchange::Reaction r = s.act(1, {c.typed});
        EXPECT_EQ(s.sent, Texts{c.sent});
        EXPECT_TRUE(r.shows.empty()) << c.typed;  // no field changes
        EXPECT_EQ(s.text(1001), shown);           // the field goes on showing the beat
        // The write leaves the conversation waiting for beats: the next one still replaces the
        // text, with no new BT4 or BT7 needed.
        s.line(c.kind == &kDate ? "2024-01-02 00:00:00 3" : "00:00:01");
        EXPECT_NE(s.text(1001), shown);
    }
}

// ---- BTx ---------------------------------------------------------------------------------------

struct BeatingKind {
    int button;
    const char* command;
    int indicator;
};

// Neither the button numbers nor the indicators run in step with the commands (208 goes with 12,
// 213 with 1022, 3 with 1023), so one cannot be worked out from the other and each row has to be
// kept whole.
constexpr BeatingKind kKinds[] = {
    {1148, "BT0", 1010}, {201, "BT1", 1011}, {202, "BT2", 1012}, {203, "BT3", 1013},
    {204, "BT4", 1014},  {205, "BT5", 1015}, {206, "BT6", 1016}, {207, "BT7", 1017},
    {208, "BT8", 12},    {213, "BT9", 1022}, {209, "BTA", 1018}, {210, "BTB", 1019},
    {3, "BTR", 1023},    {211, "BTZ", 13},
};

// The indicators that show "X".
std::vector<int> Marked(const CommandScreen& s) {
    // The result follows the order of kKinds. Comparing it with a one-element list checks two
    // things at once: the wanted indicator is marked, and no other one in the table is.
    std::vector<int> out;
    for (const BeatingKind& k : kKinds)
        if (s.text(k.indicator) == "X") out.push_back(k.indicator);
    return out;
}

TEST(BeatingConversation, OpeningSendsNothingAndBlanksEveryIndicator) {
    CommandScreen s(commands::kBeatingConversation);
    s.open();
    EXPECT_TRUE(s.sent.empty());
    for (const BeatingKind& k : kKinds) {
        EXPECT_TRUE(s.touched(k.indicator)) << k.indicator;
        EXPECT_EQ(s.text(k.indicator), "") << k.indicator;
    }
    EXPECT_TRUE(s.touched(1001));
    EXPECT_EQ(s.text(1001), "");
}

TEST(BeatingConversation, EachKindButtonSendsItsCommandAndMarksOnlyItsOwnIndicator) {
    CommandScreen s(commands::kBeatingConversation);
    s.open();
    // All the buttons are pressed on the same screen, so each press also has to remove the mark
    // set by the row before.
    for (const BeatingKind& k : kKinds) {
        s.sent.clear();
        s.act(k.button);
        EXPECT_EQ(s.sent, Texts{k.command}) << k.button;
        EXPECT_EQ(Marked(s), std::vector<int>{k.indicator}) << k.button;
        EXPECT_EQ(s.engine.left_beating(), std::string(k.command) != "BT0") << k.button;
    }
}

TEST(BeatingConversation, ZdaAfterRmcMovesTheMarkFrom1023To13) {
    CommandScreen s(commands::kBeatingConversation);
    s.open();
    s.act(3);
    EXPECT_EQ(Marked(s), std::vector<int>{1023});
    s.act(211);
    EXPECT_EQ(Marked(s), std::vector<int>{13});
    EXPECT_EQ(s.text(1023), "");
}

TEST(BeatingConversation, EveryReceivedLineIsShown) {
    CommandScreen s(commands::kBeatingConversation);
    s.open();
    // No kind has been chosen yet, so lines are awaited from the opening on, and even "?" and the
    // empty line count as accepted.
    for (const char* line : {"12:00:01", "?", "", "a line of some length, whatever it holds"}) {
        exchange::Reaction r = s.line(line);
        EXPECT_EQ(r.answer.kind, exchange::Answer::kAccepted) << line;
        EXPECT_EQ(s.text(1001), line);
    }
    EXPECT_TRUE(s.sent.empty());
}

TEST(BeatingConversation, ReturnStopsTheBeatingAndReturnLetBeatLeavesItOn) {
    CommandScreen stop(commands::kBeatingConversation);
    stop.open();
    stop.act(204);
    stop.act(2);
    EXPECT_TRUE(stop.ended);
    EXPECT_EQ(stop.sent, (Texts{"BT4", "BT0"}));
    EXPECT_FALSE(stop.engine.left_beating());

    CommandScreen let_beat(commands::kBeatingConversation);
    let_beat.open();
    let_beat.act(204);
    // Button 218 ends the dialog without a command, so the BT4 sent before stays in force. Button
    // 2 above ends it as well but sends BT0 first.
    let_beat.act(218);
    EXPECT_TRUE(let_beat.ended);
    EXPECT_EQ(let_beat.sent, Texts{"BT4"});
    EXPECT_TRUE(let_beat.engine.left_beating());
}

}  // namespace
