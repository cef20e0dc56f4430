// The command engine fed events directly, on small conversations of its own: the acceptance
// tests and how a line fares, what follows an answer, answers gathered into one value, the
// parts a field shows, the settings' number rules, the actions and the beating left on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/command_engine.h"
#include "support/command_screen.h"

namespace {

using exchange::Acceptance;
using exchange::Action;
using exchange::Answer;
using exchange::Conversation;
using exchange::Gather;
using exchange::Question;
using exchange::Setting;
using exchange::Then;
using testing_support::CommandScreen;
using Texts = std::vector<std::string>;

// ---- Acceptance --------------------------------------------------------------------------------

TEST(AnswerAcceptance, ExactAnswerWantsTheLengthAndNoLeadingQuestionMark) {
    EXPECT_TRUE(exchange::ExactAnswer("000001234", 9));
    EXPECT_FALSE(exchange::ExactAnswer("00001234", 9));
    EXPECT_FALSE(exchange::ExactAnswer("0000012345", 9));
    // This line has the right length and fails only on its first character. The next one shows
    // that question marks further on do no harm.
    EXPECT_FALSE(exchange::ExactAnswer("?????????", 9));
    EXPECT_TRUE(exchange::ExactAnswer("0000?????", 9));
    // With a wanted length of 0 there is no first character to look at, and the empty line still
    // has to pass.
    EXPECT_TRUE(exchange::ExactAnswer("", 0));
}

// Only the first character is looked at, so "A tracking" passes. "-1" fails because the line is
// not read as a number.
TEST(AnswerAcceptance, BeginsWithHexDigitTakesBothCasesAndRejectsSignsAndEmptyLines) {
    EXPECT_TRUE(exchange::BeginsWithHexDigit("0"));
    EXPECT_TRUE(exchange::BeginsWithHexDigit("A tracking"));
    EXPECT_TRUE(exchange::BeginsWithHexDigit("f"));
    EXPECT_FALSE(exchange::BeginsWithHexDigit("?"));
    EXPECT_FALSE(exchange::BeginsWithHexDigit("-1"));
    EXPECT_FALSE(exchange::BeginsWithHexDigit("G"));
    EXPECT_FALSE(exchange::BeginsWithHexDigit(""));
}

TEST(AnswerAcceptance, EachKindTakesItsLinesOnly) {
    struct Case {
        Acceptance accept;
        const char* line;
        bool taken;
    } const cases[] = {
        {{Acceptance::kAnyLine}, "", true},
        {{Acceptance::kAnyLine}, "?", true},
        {{Acceptance::kLength, 6}, "??????", true},
        {{Acceptance::kLength, 6}, "12345", false},
        {{Acceptance::kLength, 6}, "1234567", false},
        {{Acceptance::kExactAnswer, 2}, "AB", true},
        {{Acceptance::kExactAnswer, 2}, "?A", false},
        {{Acceptance::kLengthAtLeast, 4}, "1234", true},
        {{Acceptance::kLengthAtLeast, 4}, "12345678", true},
        {{Acceptance::kLengthAtLeast, 4}, "123", false},
        {{Acceptance::kLengthAtLeast, 4}, "?234", false},
        {{Acceptance::kHexDigitFirst}, "a", true},
        {{Acceptance::kHexDigitFirst}, "-1", false},
        {{Acceptance::kNoQuestionMark}, "", true},
        {{Acceptance::kNoQuestionMark}, "x?", true},
        {{Acceptance::kNoQuestionMark}, "?x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accept.accepts(c.line), c.taken) << c.accept.kind << " '" << c.line << "'";
}

// ---- How a line fares ------------------------------------------------------------------------

// One value read once: the answer goes to field 10, and then nothing more is awaited.
constexpr Question kOnceQuestions[] = {
    {.code = 7,
     .query = "Q?",
     .accept = {Acceptance::kExactAnswer, 3},
     .markers = {{{10, exchange::kAwaiting}, {11, ""}}},
     .shows = {{{10}}},
     .then = Then::kIdle},
};
constexpr Action kOnceActions[] = {{.id = 1, .kind = Action::kAsk, .question = 7}};
// The last value, 99, is the state reported while no question is out. It has to differ from the
// question codes, or an idle engine could not be told from a waiting one.
constexpr Conversation kOnce{kOnceQuestions, kOnceActions, 99};

TEST(CommandEngine, EachLineIsJudgedByTheQuestionOutAndSaysHowItFared) {
    CommandScreen s(kOnce);
    EXPECT_EQ(s.engine.state(), 99);  // nothing is asked before the opening
    // "abc" would fit question 7, but before the opening there is no question to judge it by.
    EXPECT_EQ(s.line("abc").answer.kind, Answer::kNothingAsked);

    exchange::Reaction opened = s.open();
    EXPECT_EQ(opened.sends, Texts{"Q?"});
    EXPECT_EQ(s.text(10), "?");
    EXPECT_TRUE(s.touched(11));
    EXPECT_EQ(s.engine.state(), 7);

    struct Case {
        const char* line;
        Answer::Kind kind;
    } const refused[] = {{"ab", Answer::kRefused},
                         {"abcd", Answer::kRefused},
                         {"", Answer::kRefused},
                         {"???", Answer::kNoAnswer},
                         {"?", Answer::kNoAnswer}};
    for (const Case& c : refused) {
        exchange::Reaction r = s.line(c.line);
        EXPECT_EQ(r.answer.kind, c.kind) << c.line;
        EXPECT_EQ(r.answer.question, 7) << c.line;
        EXPECT_EQ(r.answer.line, c.line);
        // A line that is not taken changes no field and does not repeat the query. The question
        // stays out, so "abc" below is accepted without asking again.
        EXPECT_TRUE(r.shows.empty() && r.sends.empty()) << c.line;
        EXPECT_EQ(s.text(10), "?") << c.line;
    }
    // Refused lines are reported in the reaction but not kept as the question's last answer.
    EXPECT_FALSE(s.engine.last_answer(7));

    exchange::Reaction taken = s.line("abc");
    EXPECT_EQ(taken.answer.kind, Answer::kAccepted);
    EXPECT_EQ(s.text(10), "abc");
    EXPECT_EQ(s.engine.last_answer(7), std::optional<std::string>("abc"));
    // Then::kIdle takes the state back to 99 as soon as the answer is in, which is why the next
    // line finds nothing asked.
    EXPECT_EQ(s.engine.state(), 99);

    // Nothing is awaited now: a line of the right form is ignored too.
    exchange::Reaction after = s.line("xyz");
    EXPECT_EQ(after.answer.kind, Answer::kNothingAsked);
    EXPECT_EQ(after.answer.question, exchange::kNoQuestion);
    EXPECT_EQ(s.text(10), "abc");
    EXPECT_EQ(s.sent, Texts{"Q?"});

    // Asking again shows the markers and awaits the answer anew.
    s.act(1);
    EXPECT_EQ(s.text(10), "?");
    EXPECT_EQ(s.sent, (Texts{"Q?", "Q?"}));
    s.line("def");
    EXPECT_EQ(s.text(10), "def");
}

// A chain: 1 asks 2 on its answer, 2 awaits 3 without asking, 3 keeps taking answers.
constexpr Question kChainQuestions[] = {
    {.code = 1,
     .query = "ONE",
     .markers = {{{10, exchange::kAwaiting}, {20, exchange::kAwaiting}}},
     .shows = {{{10}}},
     .then = Then::kAsk,
     .next = 2},
    {.code = 2,
     .query = "TWO",
     .markers = {{{20, "marker of two"}}},
     .shows = {{{20}}},
     .then = Then::kAwait,
     .next = 3},
    {.code = 3, .query = "THREE", .shows = {{{30}}}},
};
// With no actions, only lines can move this conversation on after its opening.
constexpr Conversation kChain{kChainQuestions, {}};

TEST(CommandEngine, AnAnswerAsksOrAwaitsTheNextQuestionOrKeepsTakingAnswers) {
    CommandScreen s(kChain);
    s.open();
    s.line("a");
    // A chained query goes out without touching the markers.
    EXPECT_EQ(s.sent, (Texts{"ONE", "TWO"}));
    // This "?" comes from question 1, whose markers also cover field 20. If the chained query set
    // its own markers, "marker of two" would stand here instead.
    EXPECT_EQ(s.text(20), "?");
    EXPECT_EQ(s.engine.state(), 2);
    s.line("b");
    EXPECT_EQ(s.text(20), "b");
    // Then::kAwait moves the state to 3 without sending that question's query, so "THREE" does not
    // appear in sent.
    EXPECT_EQ(s.engine.state(), 3);
    EXPECT_EQ(s.sent.size(), 2u);
    // Question 3 names no follow-up, so it stays out after an answer and each new line replaces
    // the text in field 30.
    for (const char* line : {"c", "d"}) {
        s.line(line);
        EXPECT_EQ(s.text(30), line);
        EXPECT_EQ(s.engine.state(), 3);
    }
    // Last answers are kept per question: "a" survives the later steps, while for question 3 "d"
    // has replaced "c".
    EXPECT_EQ(s.engine.last_answer(1), std::optional<std::string>("a"));
    EXPECT_EQ(s.engine.last_answer(3), std::optional<std::string>("d"));
    EXPECT_EQ(s.sent.size(), 2u);
}

// ---- What the fields show --------------------------------------------------------------------

std::optional<std::string> Bracketed(std::string_view part) {
    if (part.empty()) return std::nullopt;  // the field keeps its text
    return "[" + std::string(part) + "]";
}

// Each entry gives the field, the start of the part, its length and, if wanted, a function that
// makes the text. Field 10 takes the first three characters as they are; field 11 hands everything
// from the fourth on to Bracketed.
constexpr Question kPartsQuestions[] = {
    {.code = 0, .shows = {{{10, 0, 3}, {11, 3, std::string_view::npos, Bracketed}}}},
};
constexpr Conversation kParts{kPartsQuestions, {}};

TEST(CommandEngine, AFieldShowsItsPartOfTheAnswerOrTheTextMadeOfIt) {
    // "010005" splits into "010" and "005", shown as "[005]". "01" ends before the second part
    // starts, which counts as an empty part and not as an error. On the empty line field 10 is
    // blanked, as it has no function to hold its text back, while field 11 keeps "[defgh]".
    struct Case {
        const char* line;
        const char* first;
        const char* second;
    } const cases[] = {
        {"010005", "010", "[005]"},
        {"01", "01", "[005]"},  // no second part: the derived field keeps its text
        {"abcdefgh", "abc", "[defgh]"},
        {"", "", "[defgh]"},
    };
    CommandScreen s(kParts);
    s.open();
    for (const Case& c : cases) {
        s.line(c.line);
        EXPECT_EQ(s.text(10), c.first) << c.line;
        EXPECT_EQ(s.text(11), c.second) << c.line;
    }
}

// Three answers read into one value, shown when the last has come.
constexpr Question kGatherQuestions[] = {
    {.code = 3,
     .query = "G1",
     .accept = {Acceptance::kExactAnswer, 2},
     .gather = Gather::kFirst,
     .then = Then::kAsk,
     .next = 2},
    {.code = 2,
     .query = "G2",
     .accept = {Acceptance::kExactAnswer, 2},
     .gather = Gather::kAppend,
     .then = Then::kAsk,
     .next = 1},
    {.code = 1,
     .query = "G3",
     .accept = {Acceptance::kExactAnswer, 2},
     .shows = {{{10}, {11, 2, 2}}},
     .gather = Gather::kAppend,
     .then = Then::kIdle},
};
constexpr Action kGatherActions[] = {{.id = 1, .kind = Action::kAsk, .question = 3}};
// The idle state is 0 here, so the codes count down 3, 2, 1, 0 as the parts of the value come in.
constexpr Conversation kGather{kGatherQuestions, kGatherActions, 0};

TEST(CommandEngine, GatheredAnswersShowTogetherAndAStartAgainDiscardsThem) {
    CommandScreen s(kGather);
    s.open();
    s.line("12");
    s.line("34");
    // At this point "1234" has been gathered and G3 is out. Asking question 3 again sends G1, and
    // its Gather::kFirst answer replaces what was gathered instead of adding to it.
    s.act(1);  // asked again: the read starts afresh
    // "AB" starts the value. "CDE" is too long and "?D" starts with a question mark, so both are
    // passed over while G2 stays out. "CD" and "EF" are then appended, giving "ABCDEF".
    for (const char* line : {"AB", "CDE", "?D", "CD", "EF"}) s.line(line);
    EXPECT_EQ(s.text(10), "ABCDEF");
    // The part is cut from the gathered value and not from the last answer: two characters from
    // position 2 of "ABCDEF" are "CD", where "EF" alone would have none left.
    EXPECT_EQ(s.text(11), "CD");
    EXPECT_EQ(s.sent, (Texts{"G1", "G2", "G3", "G1", "G2", "G3"}));
    EXPECT_EQ(s.engine.state(), 0);
}

// ---- Settings ----------------------------------------------------------------------------------

TEST(CommandSetting, EachKindReadsItsEntriesCutToTheirLimitAndWritesThemAtTheirWidth) {
    const Setting as_typed{.letters = "TD", .kind = Setting::kAsTyped, .limit = 4, .entries = {1}};
    // The entry is cut before it is read: "0000123" becomes "000012", so 12 is sent as "012".
    // Values above the maximum become 255, and so does "-1", which goes to the maximum and not to
    // 0.
    const Setting without_sign{.letters = "AW",
                               .kind = Setting::kWithoutSign,
                               .limit = 6,
                               .maximum = 255,
                               .digits = 3,
                               .entries = {1}};
    // Each entry is cut, limited and padded by itself, then the results are joined without a
    // separator: "1" and "0" give "001000". "12345" is cut to 1234 and then limited to 255.
    const Setting two_entries{.letters = "PP",
                              .kind = Setting::kWithoutSign,
                              .limit = 4,
                              .maximum = 255,
                              .digits = 3,
                              .entries = {1, 2}};
    // A negative entry ends at the maximum here as well, so "-5" sends 999999. "1234567" loses its
    // last digit to the limit before the maximum is applied.
    const Setting unsigned_reading{.letters = "TC",
                                   .kind = Setting::kUnsigned,
                                   .limit = 6,
                                   .maximum = 999999,
                                   .digits = 6,
                                   .entries = {1}};
    // The width of 4 includes the sign, which is written for positive values too: -5 becomes
    // "-005", and 200 is first limited to 127 and then becomes "+127".
    const Setting with_sign{.letters = "CO",
                            .kind = Setting::kWithSign,
                            .limit = 6,
                            .minimum = -128,
                            .maximum = 127,
                            .digits = 4,
                            .entries = {1}};
    // The limit is 2 although only one character may be sent. The second character lets an entry
    // that is too long be noticed; with a limit of 1, "01" would be cut to "0" and written instead
    // of asking.
    const Setting one_character{
        .letters = "FREEZE", .kind = Setting::kOneCharacter, .limit = 2, .entries = {1}};
    struct Case {
        const Setting* setting;
        Texts typed;
        const char* sent;
    } const cases[] = {
        {&as_typed, {"12:00:00"}, "TD12:0"},
        {&as_typed, {""}, "TD"},
        {&as_typed, {}, "TD"},  // an entry not handed reads as empty
        {&without_sign, {"300"}, "AW255"},
        {&without_sign, {"-1"}, "AW255"},
        {&without_sign, {"0000123"}, "AW012"},
        {&two_entries, {"1", "0"}, "PP001000"},
        {&two_entries, {"12345", "0255"}, "PP255255"},
        {&unsigned_reading, {"-5"}, "TC999999"},
        {&unsigned_reading, {"1234567"}, "TC123456"},
        {&with_sign, {"-5"}, "CO-005"},
        {&with_sign, {"200"}, "CO+127"},
        {&one_character, {"x"}, "FREEZEx"},
        {&one_character, {""}, "Q?"},
        {&one_character, {"01"}, "Q?"},
        {&one_character, {"123"}, "Q?"},
    };
    // The second argument is the query that a one-character setting falls back to. The other kinds
    // build their command even from an empty entry.
    for (const Case& c : cases)
        EXPECT_EQ(c.setting->build(c.typed, "Q?"), c.sent) << c.setting->letters;
}

// ---- Actions
// -------------------------------------------------------------------------------------

constexpr Question kActionQuestions[] = {
    {.code = 0, .query = "A?", .markers = {{{10, exchange::kAwaiting}}}, .shows = {{{10}}}},
    {.code = 1, .query = "B?", .markers = {{{20, exchange::kAwaiting}}}, .shows = {{{20}}}},
};
// 0 is a real question code here, so action 202 has to name it. Actions that name no question
// await none and leave the state alone. Those with a selects value share one mark, which moves
// among their fields.
constexpr Action kActions[] = {
    {.id = 201, .kind = Action::kSend, .question = 1, .command = "B1"},
    {.id = 202,
     .kind = Action::kSet,
     .question = 0,
     .setting = {.letters = "A", .kind = Setting::kAsTyped, .limit = 8, .entries = {10}}},
    {.id = 203,
     .kind = Action::kSet,
     .setting = {.letters = "T", .kind = Setting::kAsTyped, .limit = 8, .entries = {10}}},
    {.id = 204, .kind = Action::kSend, .command = "BT4", .selects = 1014},
    {.id = 205, .kind = Action::kSend, .command = "BT0", .selects = 1010},
    {.id = 218, .kind = Action::kEnd},
    {.id = 2, .kind = Action::kEndStopBeat},
};
constexpr Conversation kActionConversation{kActionQuestions, kActions};

TEST(CommandEngine, ASendOrSettingAwaitsItsQuestionOrLeavesTheStateAsItIs) {
    CommandScreen s(kActionConversation);
    s.open_settled({"a"});
    s.act(201);
    EXPECT_EQ(s.last_sent(), "B1");
    EXPECT_EQ(s.text(20), "?");
    EXPECT_EQ(s.engine.state(), 1);
    s.line("b");
    EXPECT_EQ(s.text(20), "b");
    EXPECT_EQ(s.text(10), "a");

    // Awaiting no answer: the state and the fields stay as they are.
    s.act(203, {"word"});
    EXPECT_EQ(s.last_sent(), "Tword");
    // Question 1 is still the one awaited after the setting, and its field keeps the "b" because
    // no markers were shown.
    EXPECT_EQ(s.engine.state(), 1);
    EXPECT_EQ(s.text(20), "b");

    // Field 10 is both the entry that is read and the field that shows the answer. The typed text
    // goes into the command, and the field itself returns to "?".
    s.act(202, {"typed"});
    EXPECT_EQ(s.last_sent(), "Atyped");
    EXPECT_EQ(s.text(10), "?");  // the typed value is never written back
    EXPECT_EQ(s.engine.state(), 0);

    // A button the conversation has no action for does nothing.
    EXPECT_FALSE(s.engine.has_action(999));
    exchange::Reaction none = s.act(999);
    EXPECT_TRUE(none.sends.empty() && none.shows.empty() && !none.ends);
    EXPECT_FALSE(s.ended);
}

TEST(CommandEngine, ASelectingActionMarksItsFieldAloneAndTheOpeningMarksNone) {
    CommandScreen s(kActionConversation);
    s.open();
    // The opening blanks the fields named by the selecting actions, although none of these has
    // been used yet.
    EXPECT_TRUE(s.touched(1014));
    EXPECT_EQ(s.text(1014), "");
    EXPECT_EQ(s.text(1010), "");
    s.act(204);
    EXPECT_EQ(s.text(1014), "X");
    EXPECT_EQ(s.text(1010), "");
    s.act(205);
    EXPECT_EQ(s.text(1014), "");
    EXPECT_EQ(s.text(1010), "X");
}

TEST(CommandEngine, TheBeatingLeftOnFollowsTheBeatingCommandsAndTheWaysOut) {
    // A beating command is "BT" and exactly one more character, so "BT", "BT10" and "BTR?" are
    // none. It starts the beating unless that character is 0.
    EXPECT_TRUE(exchange::StartsBeating("BT1"));
    EXPECT_TRUE(exchange::StartsBeating("BTZ"));
    EXPECT_FALSE(exchange::StartsBeating("BT0"));
    EXPECT_FALSE(exchange::IsBeatingCommand("BT"));
    EXPECT_FALSE(exchange::IsBeatingCommand("BT10"));
    EXPECT_FALSE(exchange::StartsBeating("BTR?"));

    struct Case {
        std::vector<int> actions;
        // The flag follows the last beating command sent: BT4 sets it, and BT0 clears it whether
        // it comes from action 205 or from leaving by action 2. B1 is not a beating command and
        // does not touch it.
        bool left_beating;
        Texts sent;
    } const cases[] = {
        {{218}, false, {}},
        {{204, 218}, true, {"BT4"}},  // "Return, let beat"
        {{204, 2}, false, {"BT4", "BT0"}},
        {{2}, false, {"BT0"}},  // BT0 goes out whether the clock beats or not
        {{204, 205, 218}, false, {"BT4", "BT0"}},
        {{204, 201, 218}, true, {"BT4", "B1"}},  // another command leaves the beating on
    };
    for (const Case& c : cases) {
        // An ended conversation cannot serve the next row, so each one gets a screen of its own.
        CommandScreen s(kActionConversation);
        // No answer is given, so question 0 is still out while the actions run. The opening's "A?"
        // is not in the list compared below.
        s.open_settled({});
        for (int id : c.actions) s.act(id);
        EXPECT_TRUE(s.ended);
        EXPECT_TRUE(s.engine.ended());
        EXPECT_EQ(s.engine.left_beating(), c.left_beating) << c.actions.size();
        EXPECT_EQ(s.sent, c.sent);
    }
}

}  // namespace
