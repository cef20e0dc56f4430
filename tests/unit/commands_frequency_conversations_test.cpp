// The conversations of the frequency settings (T, FC) fed to the command engine directly: the
// four-byte read of the DDS tuning word, what Store sends and the answers each ignores. The
// computations send nothing and are the dialogs' own (tests/dialogs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_conversations.h"
#include "support/command_screen.h"

namespace {

using testing_support::CommandScreen;
using Texts = std::vector<std::string>;

// ---- DDS tuning word -------------------------------------------------------------------------

TEST(DdsConversation, ReadsTheFourBytesInTurnAndShowsTheWordAndItsFrequency) {
    CommandScreen s(commands::kDdsFrequencyConversation);
    EXPECT_EQ(s.engine.state(), commands::DDS_IDLE);
    s.open();
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.text(1002), "?");
    // Opening asks for the first byte alone. The four queries run through consecutive hexadecimal
    // numbers, 0D, 0E, 0F and 10, and each goes out only after the byte before it has been
    // accepted.
    EXPECT_EQ(s.sent, Texts{"L0D"});
    EXPECT_EQ(s.engine.state(), commands::DDS_FIRST_BYTE);
    s.line("2A");
    EXPECT_EQ(s.last_sent(), "L0E");
    EXPECT_EQ(s.engine.state(), commands::DDS_SECOND_BYTE);
    s.line("AA");
    EXPECT_EQ(s.last_sent(), "L0F");
    EXPECT_EQ(s.engine.state(), commands::DDS_THIRD_BYTE);
    s.line("AA");
    EXPECT_EQ(s.last_sent(), "L10");
    EXPECT_EQ(s.engine.state(), commands::DDS_FOURTH_BYTE);
    // Three bytes are in, yet the field keeps its marker: the word is shown whole or not at all.
    EXPECT_EQ(s.text(1001), "?");
    s.line("AB");
    EXPECT_EQ(s.text(1001), "2AAAAAAB");
    // The bytes are joined in order of arrival, the first being the highest. The frequency shown
    // equals word * 60 / 2^32: 0x2AAAAAAB is 715827883, which gives 10.000000004657.
    EXPECT_EQ(s.text(1002), "10.000000004657");
    EXPECT_EQ(s.sent.size(), 4u);
    EXPECT_EQ(s.engine.state(), commands::DDS_IDLE);

    // The read is complete: further two-character lines are ignored.
    exchange::Reaction after = s.line("00");
    EXPECT_EQ(after.answer.kind, exchange::Answer::kNothingAsked);
    EXPECT_EQ(s.text(1001), "2AAAAAAB");
    EXPECT_EQ(s.sent.size(), 4u);
}

TEST(DdsConversation, ReadWaitsThroughAnswersOfTheWrongShape) {
    CommandScreen s(commands::kDdsFrequencyConversation);
    s.open();
    s.line("2A");
    // An answer must have exactly two characters and must not begin with a question mark. A line
    // that fails this neither moves the state on nor repeats the query.
    for (const char* ignored : {"AAA", "?A", "A", "", "??"}) {
        s.line(ignored);
        EXPECT_EQ(s.sent, (Texts{"L0D", "L0E"})) << ignored;
        EXPECT_EQ(s.engine.state(), commands::DDS_SECOND_BYTE) << ignored;
    }
    for (const char* line : {"AA", "AA", "AB"}) s.line(line);
    EXPECT_EQ(s.text(1001), "2AAAAAAB");
}

TEST(DdsConversation, LoadDuringAReadStartsItAgainAndDiscardsWhatWasCollected) {
    CommandScreen s(commands::kDdsFrequencyConversation);
    s.open();
    s.line("12");
    s.line("34");
    // Button 1 drops 12 and 34 and starts again at the first byte, so four new answers are needed.
    // Had the old bytes been kept, the word would come out as a mixture of both reads.
    s.act(1);
    EXPECT_EQ(s.last_sent(), "L0D");
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.engine.state(), commands::DDS_FIRST_BYTE);
    for (const char* line : {"15", "55", "55", "55"}) s.line(line);
    EXPECT_EQ(s.text(1001), "15555555");
    EXPECT_EQ(s.text(1002), "4.999999995343");
}

TEST(DdsConversation, ReadOfBytesThatAreNotHexShowsThemAsRead) {
    CommandScreen s(commands::kDdsFrequencyConversation);
    s.open();
    // "G1" has the right length and no leading question mark, and the conversation asks for no
    // more than that.
    for (const char* line : {"G1", "00", "00", "00"}) s.line(line);
    EXPECT_EQ(s.text(1001), "G1000000");
    // The conversion stops at the G and gives 0. If G merely counted as a zero digit, 01000000
    // would show 0.234375.
    EXPECT_EQ(s.text(1002), "0.000000000000");
}

TEST(DdsConversation, StoreSendsTheTextOfTheWordUnchangedAndAwaitsNoAnswer) {
    CommandScreen s(commands::kDdsFrequencyConversation);
    s.open();
    for (const char* line : {"2A", "AA", "AA", "AB"}) s.line(line);
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"2AAAAAAB", "T2AAAAAAB"},
        {"12", "T12"},
        {"xyz", "Txyz"},
        {"123456789", "T12345678"},  // eight characters are read
        {"", "T"},
    };
    // The typed text goes out behind the T without padding, limiting or a check for hex digits;
    // the one change is the cut after eight characters.
    for (const Case& c : cases) {
        s.sent.clear();
        exchange::Reaction r = s.act(202, {c.typed});
        EXPECT_EQ(s.sent, Texts{c.sent}) << c.typed;
        EXPECT_TRUE(r.shows.empty()) << c.typed;
        EXPECT_EQ(s.engine.state(), commands::DDS_IDLE);
    }
    // No answer is awaited: a two-character line afterwards changes nothing.
    s.line("00");
    EXPECT_EQ(s.text(1001), "2AAAAAAB");
}

TEST(DdsConversation, StoreDuringAReadLeavesTheReadToFinish) {
    CommandScreen s(commands::kDdsFrequencyConversation);
    s.open();
    s.line("2A");
    // The T command goes out at once, between two queries, and leaves the awaited byte and the
    // bytes already collected alone.
    s.act(202, {"15555555"});
    EXPECT_EQ(s.engine.state(), commands::DDS_SECOND_BYTE);
    for (const char* line : {"AA", "AA", "AB"}) s.line(line);
    EXPECT_EQ(s.text(1001), "2AAAAAAB");
    EXPECT_EQ(s.sent, (Texts{"L0D", "L0E", "T15555555", "L0F", "L10"}));
}

// ---- Frequency correction --------------------------------------------------------------------

TEST(FreqCorrectionConversation, ShowsTheStepsAndTheirCorrection) {
    CommandScreen s(commands::kFreqCorrectionConversation);
    s.open();
    EXPECT_EQ(s.sent, Texts{"FC??????"});
    EXPECT_EQ(s.text(1001), "?");
    // An empty text could also mean that the field was never written, so touched proves that
    // opening cleared it.
    EXPECT_TRUE(s.touched(1002));
    EXPECT_EQ(s.text(1002), "");
    // Six characters without a leading question mark are wanted; these lines have five, seven, six
    // with the mark, and none.
    for (const char* ignored : {"+0012", "+001234", "?00123", ""}) {
        s.line(ignored);
        EXPECT_EQ(s.text(1001), "?") << ignored;
        EXPECT_EQ(s.text(1002), "") << ignored;
    }
    s.line("+00123");
    EXPECT_EQ(s.text(1001), "+00123");
    // One step is worth 0.512: 123 * 0.512 = 62.976, shown as +62.98, and -32768 * 0.512 =
    // -16777.216.
    EXPECT_EQ(s.text(1002), "+62.98");
    // No new query went out, yet a second well-formed answer is still taken and replaces the
    // first.
    s.line("-32768");
    EXPECT_EQ(s.text(1002), "-16777.22");

    s.act(1);
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.text(1002), "");
    EXPECT_EQ(s.sent, (Texts{"FC??????", "FC??????"}));
}

TEST(FreqCorrectionConversation, StoreLimitsTheStepsAndAwaitsTheAnswer) {
    CommandScreen s(commands::kFreqCorrectionConversation);
    // open_settled feeds the given answers after opening and leaves the record of sent commands
    // empty.
    s.open_settled({"+00000"});
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"40000", "FC+32767"},  {"-5", "FC-00005"},     {"", "FC+00000"},
        {"-40000", "FC-32768"}, {"+00195", "FC+00195"}, {"1234567", "FC+32767"},
        {"32767", "FC+32767"},  {"-32768", "FC-32768"},
    };
    // Typed steps are held within -32768 to 32767 and sent with a sign and five digits, so 40000
    // becomes +32767 and -5 becomes -00005. An empty entry counts as 0.
    for (const Case& c : cases) {
        s.sent.clear();
        // Old text is planted here so that the empty field below proves that Store cleared it.
        s.fields[1002] = "something";
        s.act(202, {c.typed});
        EXPECT_EQ(s.sent, Texts{c.sent}) << c.typed;
        EXPECT_EQ(s.text(1001), "?");
        EXPECT_EQ(s.text(1002), "");
    }
    // The clock's answer to the last Store fills both fields: -5 * 0.512 = -2.56.
    s.line("-00005");
    EXPECT_EQ(s.text(1001), "-00005");
    EXPECT_EQ(s.text(1002), "-2.56");
}

TEST(FrequencyConversations, BothEndOnReturnWithoutSending) {
    for (const exchange::Conversation* c :
         {&commands::kDdsFrequencyConversation, &commands::kFreqCorrectionConversation}) {
        CommandScreen s(*c);
        // With no answers given, the opening query is still unanswered, so Return must also end a
        // conversation that is waiting.
        s.open_settled({});
        s.act(2);
        EXPECT_TRUE(s.ended);
        EXPECT_TRUE(s.sent.empty());
    }
}

}  // namespace
