// The conversations of the pulse and tracking settings (DE PW, TW AW, TC, CO, PP) fed to the
// command engine directly: what each sends when it opens, for each button and after each
// accepted answer, which answers it ignores, and how typed values are limited and formatted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_conversations.h"
#include "support/command_screen.h"

namespace {

using testing_support::CommandScreen;
using Texts = std::vector<std::string>;

// What one press of `button` sends with `typed` in its entries.
std::string SentFor(CommandScreen& s, const Texts& typed, int button) {
    // The record is cleared first, so a command left over from the previous press cannot pass for
    // the one from this press.
    s.sent.clear();
    s.act(button, typed);
    return s.last_sent();
}

// ---- The two-value dialogs ---------------------------------------------------------------------

struct PairCase {
    // Used as the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const exchange::Conversation* conversation;
    const char* first_query;   // 1001's value
    const char* second_query;  // 1006's value, read first at opening
    // The two answers have to differ, or the tests could not tell which field received which.
    const char* answer_a;      // two acceptable answers
    const char* answer_b;
    Texts ignored;  // lines the dialog must not take
};

// Both dialogs follow the same course and differ here in their queries and in the length of their
// answers, so each test below runs once for each of them.
class PairConversation : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairConversation, OpeningReadsTheSecondValueAndThenTheFirst) {
    const PairCase& c = GetParam();
    CommandScreen s(*c.conversation);
    s.open();
    // The second value is asked for alone. The query for the first must wait for this answer,
    // because answers carry no name and are placed purely by the state at the time they arrive.
    EXPECT_EQ(s.sent, Texts{c.second_query});
    EXPECT_EQ(s.engine.state(), commands::PAIR_OPENING_TO_SECOND);
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.text(1006), "?");

    s.line(c.answer_a);
    EXPECT_EQ(s.text(1006), c.answer_a);
    // The answer that filled 1006 must leave 1001 at its marker; it only sets off the next query.
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.sent, (Texts{c.second_query, c.first_query}));
    EXPECT_EQ(s.engine.state(), commands::PAIR_OPENING_TO_FIRST);

    s.line(c.answer_b);
    EXPECT_EQ(s.text(1001), c.answer_b);
    EXPECT_EQ(s.engine.state(), commands::PAIR_TO_FIRST);
    // The opening is over: a further answer goes to 1001 and nothing more is asked.
    s.line(c.answer_a);
    EXPECT_EQ(s.text(1001), c.answer_a);
    EXPECT_EQ(s.text(1006), c.answer_a);
    EXPECT_EQ(s.sent.size(), 2u);
}

TEST_P(PairConversation, IgnoresAnswersOfTheWrongLengthOrBeginningWithAQuestionMark) {
    const PairCase& c = GetParam();
    CommandScreen s(*c.conversation);
    s.open();
    // All the bad lines go to one screen in a row, so the checks after the loop also show that
    // none of them moved the opening on or caused a query.
    for (const std::string& line : c.ignored) {
        exchange::Reaction r = s.line(line);
        EXPECT_NE(r.answer.kind, exchange::Answer::kAccepted) << line;
        EXPECT_EQ(s.text(1006), "?") << line;
        EXPECT_EQ(s.text(1001), "?") << line;
    }
    EXPECT_EQ(s.sent, Texts{c.second_query});
    EXPECT_EQ(s.engine.state(), commands::PAIR_OPENING_TO_SECOND);
}

TEST_P(PairConversation, QueryButtonsAskAgainAndPointTheAnswerAtTheirField) {
    const PairCase& c = GetParam();
    CommandScreen s(*c.conversation);
    // Answers are placed in opening order: answer_a goes to 1006 and answer_b to 1001.
    s.open_settled({c.answer_a, c.answer_b});

    s.act(204);
    EXPECT_EQ(s.last_sent(), c.second_query);
    EXPECT_EQ(s.text(1006), "?");
    // Asking for one value puts the marker in that field alone; the other keeps what it showed.
    EXPECT_EQ(s.text(1001), c.answer_b);
    EXPECT_EQ(s.engine.state(), commands::PAIR_TO_SECOND);
    // This differs from what 1006 held before, so the field can match only if the new answer was
    // written.
    s.line(c.answer_b);
    EXPECT_EQ(s.text(1006), c.answer_b);

    s.act(1);
    EXPECT_EQ(s.last_sent(), c.first_query);
    EXPECT_EQ(s.text(1001), "?");
    s.line(c.answer_a);
    EXPECT_EQ(s.text(1001), c.answer_a);
    EXPECT_EQ(s.text(1006), c.answer_b);
}

TEST_P(PairConversation, SettingShowsTheMarkerUntilTheClockAnswersIntoThatField) {
    const PairCase& c = GetParam();
    CommandScreen s(*c.conversation);
    s.open_settled({c.answer_a, c.answer_b});

    // Button 205 sets the second value and 202 the first. The typed 7 is not shown as if it were
    // set; the field waits for what the clock reports back.
    s.act(205, {"7"});
    EXPECT_EQ(s.text(1006), "?");
    s.line(c.answer_a);
    EXPECT_EQ(s.text(1006), c.answer_a);

    s.act(202, {"7"});
    EXPECT_EQ(s.text(1001), "?");
    s.line(c.answer_b);
    EXPECT_EQ(s.text(1001), c.answer_b);
    // These are the two setting commands. No query follows them, as the answer to the setting
    // itself fills the field.
    EXPECT_EQ(s.sent.size(), 2u);
}

TEST_P(PairConversation, AButtonDuringTheOpeningEndsItEarly) {
    const PairCase& c = GetParam();
    CommandScreen s(*c.conversation);
    s.open();
    s.act(1);  // before the answer to the opening query
    s.line(c.answer_a);
    // The answer goes where the button pointed, and the first value is not asked for again.
    EXPECT_EQ(s.text(1001), c.answer_a);
    // The opening query for the second value did go out, but its answer can no longer reach 1006
    // once the button has changed the target.
    EXPECT_EQ(s.text(1006), "?");
    EXPECT_EQ(s.sent, (Texts{c.second_query, c.first_query}));
}

TEST_P(PairConversation, ReturnEndsWithoutSending) {
    const PairCase& c = GetParam();
    CommandScreen s(*c.conversation);
    s.open_settled({c.answer_a, c.answer_b});
    s.act(2);
    EXPECT_TRUE(s.ended);
    EXPECT_TRUE(s.sent.empty());
}

// The empty first argument leaves the suite without a prefix, and the lambda names each run after
// its row. Answers have nine characters in the first row and three in the second. The ignored
// lines include one of the right length that begins with a question mark, and lines that are too
// short, too long or empty.
INSTANTIATE_TEST_SUITE_P(
    , PairConversation,
    ::testing::Values(
        PairCase{"DelayAndWidth", &commands::kDelayWidthConversation, "DE?????????", "PW?????????",
                 "000000100", "000000250",
                 Texts{"00000010", "0000001000", "?00000100", "?????????", "", "000-"}},
        PairCase{"TrackingAndAlarmWindows", &commands::kTrackAlarmWindowConversation, "TW???",
                 "AW???", "010", "255", Texts{"01", "0100", "?10", "???", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PulseTrackingConversations, DelayAndWidthAreLimitedWithoutSignAndSentWithNineDigits) {
    CommandScreen s(commands::kDelayWidthConversation);
    s.open_settled({"000000100", "000000250"});
    struct Case {
        const char* typed;
        const char* delay;
        const char* width;
    } cases[] = {
        {"1234", "DE000001234", "PW000001234"},
        {"-1", "DE999999999", "PW999999999"},
        {"9999999999", "DE999999999", "PW999999999"},  // ten digits, beyond 32 bits
        {"999999999", "DE999999999", "PW999999999"},
        {"1000000000", "DE999999999", "PW999999999"},
        {"", "DE000000000", "PW000000000"},
        {"  42 ns", "DE000000042", "PW000000042"},
        {"12345678901", "DE999999999", "PW999999999"},  // ten characters are read
        {"00000000012", "DE000000001", "PW000000001"},
    };
    // The entry is read as an unsigned number from at most ten characters, then limited to
    // 999999999. So -1 becomes very large and meets the limit, 12345678901 is read as 1234567890
    // and meets it too, and 00000000012 is cut to 0000000001 and gives 1. Leading blanks are
    // skipped and reading stops at the first character that is no digit, so "  42 ns" gives 42.
    for (const Case& c : cases) {
        EXPECT_EQ(SentFor(s, {c.typed}, 202), c.delay) << c.typed;
        EXPECT_EQ(SentFor(s, {c.typed}, 205), c.width) << c.typed;
    }
}

TEST(PulseTrackingConversations, WindowsAreLimitedTo255AndSentWithThreeDigits) {
    CommandScreen s(commands::kTrackAlarmWindowConversation);
    s.open_settled({"010", "255"});
    struct Case {
        const char* typed;
        const char* tracking;
        const char* alarm;
    } cases[] = {
        {"300", "TW255", "AW255"}, {"7", "TW007", "AW007"},       {"", "TW000", "AW000"},
        {"255", "TW255", "AW255"}, {"256", "TW255", "AW255"},     {"-1", "TW255", "AW255"},
        {"0", "TW000", "AW000"},   {"0000123", "TW012", "AW012"},  // six characters are read
    };
    // Both windows share one rule. A negative entry wraps to a large number and ends at 255, not
    // at 0. The cut comes before the conversion: 0000123 is read as 000012 and sent as 012.
    for (const Case& c : cases) {
        EXPECT_EQ(SentFor(s, {c.typed}, 202), c.tracking) << c.typed;
        EXPECT_EQ(SentFor(s, {c.typed}, 205), c.alarm) << c.typed;
    }
}

// ---- The time constant ---------------------------------------------------------------------

TEST(PulseTrackingConversations, TimeConstantTakesEverySixCharacterAnswer) {
    CommandScreen s(commands::kTimeConstantConversation);
    s.open();
    EXPECT_EQ(s.sent, Texts{"TC??????"});
    EXPECT_EQ(s.text(1001), "?");
    for (const char* ignored : {"00010", "0001000", ""}) {
        s.line(ignored);
        EXPECT_EQ(s.text(1001), "?") << ignored;
    }
    // Length is the sole test here. Six question marks, the same text as in the query, are
    // accepted and shown, while the two-value dialogs refuse a line that begins with one.
    exchange::Reaction question_marks = s.line("??????");
    EXPECT_EQ(question_marks.answer.kind, exchange::Answer::kAccepted);
    EXPECT_EQ(s.text(1001), "??????");
    s.line("000100");
    EXPECT_EQ(s.text(1001), "000100");

    // In this dialog 202 asks and 1 sets, the reverse of the comparator offset dialog.
    s.act(202);
    EXPECT_EQ(s.last_sent(), "TC??????");
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.sent.size(), 2u);
}

TEST(PulseTrackingConversations, TimeConstantIsReadUnsignedAndSentWithSixDigits) {
    CommandScreen s(commands::kTimeConstantConversation);
    s.open_settled({"000100"});
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"1234567", "TC123456"},  // the seventh character is not read
        {"0", "TC000000"},        // the adaptive time constant
        {"-5", "TC999999"},       // wraps to a very large number
        {"", "TC000000"},        {"999999", "TC999999"}, {"86400", "TC086400"}, {" 12", "TC000012"},
    };
    // Six characters are read, taken as unsigned, limited to 999999 and padded to six digits. As a
    // 32-bit number -5 would be 4294967291, far above the limit, so it is sent as 999999; 86400
    // gains one leading zero.
    for (const Case& c : cases) {
        EXPECT_EQ(SentFor(s, {c.typed}, 1), c.sent) << c.typed;
        // Setting puts the marker back, and the number stays hidden until an answer comes.
        EXPECT_EQ(s.text(1001), "?");
    }
}

// ---- The comparator offset -----------------------------------------------------------------

TEST(PulseTrackingConversations, ComparatorOffsetShowsFourCharacterAnswers) {
    CommandScreen s(commands::kComparatorOffsetConversation);
    s.open();
    EXPECT_EQ(s.sent, Texts{"CO+???"});
    // Four characters are wanted, the first of them not a question mark: "?+05" fails on its first
    // character and the others on their length.
    for (const char* ignored : {"?+05", "+05", "+0050", ""}) {
        s.line(ignored);
        EXPECT_EQ(s.text(1001), "?") << ignored;
    }
    s.line("-012");
    EXPECT_EQ(s.text(1001), "-012");
    // Button 1 asks again and hides the old value while the answer is awaited.
    s.act(1);
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.sent, (Texts{"CO+???", "CO+???"}));
}

TEST(PulseTrackingConversations, ComparatorOffsetIsLimitedWithSignAndSentWithSignAndThreeDigits) {
    CommandScreen s(commands::kComparatorOffsetConversation);
    s.open_settled({"+000"});
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"200", "CO+127"}, {"-5", "CO-005"},     {"-300", "CO-128"}, {"", "CO+000"},
        {"127", "CO+127"}, {"-128", "CO-128"},   {"128", "CO+127"},  {"-129", "CO-128"},
        {"+5", "CO+005"},  {"-99999", "CO-128"},
    };
    // Unlike the other settings, this one keeps its sign: values are held within -128 to 127 and
    // sent with a sign and three digits. The rows test both limits and the first value beyond
    // each, so 128 gives +127 and -129 gives -128. An empty entry is sent as +000.
    for (const Case& c : cases) {
        EXPECT_EQ(SentFor(s, {c.typed}, 202), c.sent) << c.typed;
        EXPECT_EQ(s.text(1001), "?");
    }
}

// ---- The pulse rate --------------------------------------------------------------------------

TEST(PulseTrackingConversations, PulseRateSplitsItsAnswer) {
    CommandScreen s(commands::kPulseRateConversation);
    s.open();
    EXPECT_EQ(s.sent, Texts{"PP??????"});
    EXPECT_EQ(s.text(1149), "?");
    EXPECT_EQ(s.text(1001), "?");

    // Five characters cannot be split into two groups of three, so the line is ignored and both
    // fields keep their marker.
    s.line("01000");
    EXPECT_EQ(s.text(1149), "?");
    EXPECT_EQ(s.text(1001), "?");

    // The first three characters go to 1149 and the last three to 1001, leading zeros included.
    s.line("010005");
    EXPECT_EQ(s.text(1149), "010");
    EXPECT_EQ(s.text(1001), "005");

    // The query button has its own number here, and it resets both fields because a single answer
    // fills them together.
    s.act(1148);
    EXPECT_EQ(s.text(1149), "?");
    EXPECT_EQ(s.text(1001), "?");
    EXPECT_EQ(s.sent, (Texts{"PP??????", "PP??????"}));
}

TEST(PulseTrackingConversations, PulseRateSendsPeriodAndOffsetWithThreeDigitsEach) {
    CommandScreen s(commands::kPulseRateConversation);
    s.open_settled({"001000"});
    struct Case {
        const char* period;
        const char* offset;
        const char* sent;
    } cases[] = {
        {"1", "0", "PP001000"},        {"300", "12", "PP255012"}, {"0", "0", "PP000000"},
        {"-1", "5", "PP255005"},       {"", "", "PP000000"},      {"12345", "0255", "PP255255"},
        {"0012", "00123", "PP012012"},  // four characters of each are read
    };
    // Each entry is read from at most four characters, limited to 255 and padded to three digits,
    // the period before the offset. So 12345 is read as 1234 and sent as 255, and 00123 is read as
    // 0012 and sent as 012. A period of -1 wraps and is sent as 255.
    for (const Case& c : cases) {
        s.sent.clear();
        s.act(201, {c.period, c.offset});
        // Comparing the whole record shows that one press sends one command that carries both
        // values.
        EXPECT_EQ(s.sent, Texts{c.sent}) << c.period << " / " << c.offset;
        EXPECT_EQ(s.text(1149), "?");
        EXPECT_EQ(s.text(1001), "?");
    }
}

TEST(PulseTrackingConversations, SingleValueConversationsEndOnReturnWithoutSending) {
    for (const exchange::Conversation* c :
         {&commands::kTimeConstantConversation, &commands::kComparatorOffsetConversation,
          &commands::kPulseRateConversation}) {
        CommandScreen s(*c);
        // No answer has arrived yet, so the conversations are ended while their opening query is
        // still open.
        s.open_settled({});
        s.act(2);
        EXPECT_TRUE(s.ended);
        EXPECT_TRUE(s.sent.empty());
    }
}

}  // namespace
