// The pulse and tracking settings in the headless host: what each dialog sends when it opens,
// for each button and after each accepted answer, which answers it ignores, how typed values
// are limited and formatted, and where Enter leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_dialogs.h"
#include "support/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

class PulseTrackingTest : public testing_support::DialogTest {
protected:
    PulseTrackingTest() = default;

    // Opens the dialog, lets it finish its opening exchange and forgets what was sent.
    void OpenSettled(int template_id, ui::DialogProc proc, const Texts& answers) {
        open(template_id, proc);
        for (const std::string& answer : answers) link.deliver_line(answer);
        link.clear_sent();
    }

    // What one press of `button` sends with `typed` in `field`.
    std::string SentFor(int field, const std::string& typed, int button) {
        link.clear_sent();
        type(field, typed);
        click(button);
        return link.last_text();
    }
};

// ---- The two-value dialogs ---------------------------------------------------------------------

struct PairCase {
    const char* name;
    int template_id;
    ui::DialogProc proc;
    const char* first_query;   // 1001's value
    const char* second_query;  // 1006's value, read first at opening
    const char* answer_a;      // two acceptable answers
    const char* answer_b;
    Texts ignored;  // lines the dialog must not take
};

class PairDialogTest : public PulseTrackingTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairDialogTest, OpeningReadsTheSecondValueAndThenTheFirst) {
    const PairCase& c = GetParam();
    open(c.template_id, c.proc);
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(link.sent_texts(), Texts{c.second_query});
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(text(1006), "?");

    link.deliver_line(c.answer_a);
    EXPECT_EQ(text(1006), c.answer_a);
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(link.sent_texts(), (Texts{c.second_query, c.first_query}));

    link.deliver_line(c.answer_b);
    EXPECT_EQ(text(1001), c.answer_b);
    // The opening is over: a further answer goes to 1001 and nothing more is asked.
    link.deliver_line(c.answer_a);
    EXPECT_EQ(text(1001), c.answer_a);
    EXPECT_EQ(text(1006), c.answer_a);
    EXPECT_EQ(link.sent().size(), 2u);
}

TEST_P(PairDialogTest, IgnoresAnswersOfTheWrongLengthOrBeginningWithAQuestionMark) {
    const PairCase& c = GetParam();
    open(c.template_id, c.proc);
    for (const std::string& line : c.ignored) {
        link.deliver_line(line);
        EXPECT_EQ(text(1006), "?") << line;
        EXPECT_EQ(text(1001), "?") << line;
    }
    EXPECT_EQ(link.sent_texts(), Texts{c.second_query});
}

TEST_P(PairDialogTest, QueryButtonsAskAgainAndPointTheAnswerAtTheirField) {
    const PairCase& c = GetParam();
    OpenSettled(c.template_id, c.proc, {c.answer_a, c.answer_b});

    click(204);
    EXPECT_EQ(link.last_text(), c.second_query);
    EXPECT_EQ(text(1006), "?");
    EXPECT_EQ(text(1001), c.answer_b);
    link.deliver_line(c.answer_b);
    EXPECT_EQ(text(1006), c.answer_b);

    click(1);
    EXPECT_EQ(link.last_text(), c.first_query);
    EXPECT_EQ(text(1001), "?");
    link.deliver_line(c.answer_a);
    EXPECT_EQ(text(1001), c.answer_a);
    EXPECT_EQ(text(1006), c.answer_b);
}

TEST_P(PairDialogTest, SettingShowsTheMarkerUntilTheClockAnswersIntoThatField) {
    const PairCase& c = GetParam();
    OpenSettled(c.template_id, c.proc, {c.answer_a, c.answer_b});

    type(1006, "7");
    click(205);
    EXPECT_EQ(text(1006), "?");
    link.deliver_line(c.answer_a);
    EXPECT_EQ(text(1006), c.answer_a);

    type(1001, "7");
    click(202);
    EXPECT_EQ(text(1001), "?");
    link.deliver_line(c.answer_b);
    EXPECT_EQ(text(1001), c.answer_b);
    EXPECT_EQ(link.sent().size(), 2u);
}

TEST_P(PairDialogTest, AButtonDuringTheOpeningEndsItEarly) {
    const PairCase& c = GetParam();
    open(c.template_id, c.proc);
    click(1);  // before the answer to the opening query
    link.deliver_line(c.answer_a);
    // The answer goes where the button pointed, and the first value is not asked for again.
    EXPECT_EQ(text(1001), c.answer_a);
    EXPECT_EQ(text(1006), "?");
    EXPECT_EQ(link.sent_texts(), (Texts{c.second_query, c.first_query}));
}

TEST_P(PairDialogTest, EnterSetsTheValueOfTheFocusedFieldAndMovesToItsQueryButton) {
    const PairCase& c = GetParam();
    OpenSettled(c.template_id, c.proc, {c.answer_a, c.answer_b});

    type(1001, "5");
    enter();
    EXPECT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.last_text().substr(0, 2), std::string(c.first_query).substr(0, 2));
    EXPECT_EQ(dlg().focus(), 1);

    type(1006, "5");
    enter();
    EXPECT_EQ(link.sent().size(), 2u);
    EXPECT_EQ(link.last_text().substr(0, 2), std::string(c.second_query).substr(0, 2));
    EXPECT_EQ(dlg().focus(), 204);

    dlg().set_focus(0);
    enter();
    EXPECT_EQ(link.sent().size(), 2u);
    EXPECT_EQ(dlg().focus(), 0);
    EXPECT_TRUE(is_open());
}

TEST_P(PairDialogTest, ReturnAndTheCloseBoxEndWithoutSending) {
    const PairCase& c = GetParam();
    OpenSettled(c.template_id, c.proc, {c.answer_a, c.answer_b});
    click(2);
    EXPECT_FALSE(is_open());
    OpenSettled(c.template_id, c.proc, {c.answer_a, c.answer_b});
    host.press_close_box(opened_);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
    EXPECT_TRUE(link.sent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    , PairDialogTest,
    ::testing::Values(
        PairCase{"DelayAndWidth", 112, commands::DelayWidthDialog, "DE?????????", "PW?????????",
                 "000000100", "000000250",
                 Texts{"00000010", "0000001000", "?00000100", "?????????", "", "000-"}},
        PairCase{"TrackingAndAlarmWindows", 119, commands::TrackAlarmWindowDialog, "TW???", "AW???",
                 "010", "255", Texts{"01", "0100", "?10", "???", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PulseTrackingTest, DelayAndWidthAreLimitedWithoutSignAndSentWithNineDigits) {
    OpenSettled(112, commands::DelayWidthDialog, {"000000100", "000000250"});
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
    for (const Case& c : cases) {
        EXPECT_EQ(SentFor(1001, c.typed, 202), c.delay) << c.typed;
        EXPECT_EQ(SentFor(1006, c.typed, 205), c.width) << c.typed;
    }
}

TEST_F(PulseTrackingTest, WindowsAreLimitedTo255AndSentWithThreeDigits) {
    OpenSettled(119, commands::TrackAlarmWindowDialog, {"010", "255"});
    struct Case {
        const char* typed;
        const char* tracking;
        const char* alarm;
    } cases[] = {
        {"300", "TW255", "AW255"}, {"7", "TW007", "AW007"},       {"", "TW000", "AW000"},
        {"255", "TW255", "AW255"}, {"256", "TW255", "AW255"},     {"-1", "TW255", "AW255"},
        {"0", "TW000", "AW000"},   {"0000123", "TW012", "AW012"},  // six characters are read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SentFor(1001, c.typed, 202), c.tracking) << c.typed;
        EXPECT_EQ(SentFor(1006, c.typed, 205), c.alarm) << c.typed;
    }
}

// ---- The time constant ---------------------------------------------------------------------

TEST_F(PulseTrackingTest, TimeConstantTakesEverySixCharacterAnswer) {
    open(118, commands::TimeConstantDialog);
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(link.sent_texts(), Texts{"TC??????"});
    EXPECT_EQ(text(1001), "?");
    for (const char* ignored : {"00010", "0001000", ""}) {
        link.deliver_line(ignored);
        EXPECT_EQ(text(1001), "?") << ignored;
    }
    link.deliver_line("??????");
    EXPECT_EQ(text(1001), "??????");
    link.deliver_line("000100");
    EXPECT_EQ(text(1001), "000100");

    click(202);
    EXPECT_EQ(link.last_text(), "TC??????");
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(link.sent().size(), 2u);
}

TEST_F(PulseTrackingTest, TimeConstantIsReadUnsignedAndSentWithSixDigits) {
    OpenSettled(118, commands::TimeConstantDialog, {"000100"});
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"1234567", "TC123456"},  // the seventh character is not read
        {"0", "TC000000"},        // the adaptive time constant
        {"-5", "TC999999"},       // wraps to a very large number
        {"", "TC000000"},        {"999999", "TC999999"}, {"86400", "TC086400"}, {" 12", "TC000012"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SentFor(1001, c.typed, 1), c.sent) << c.typed;
        EXPECT_EQ(text(1001), "?");
    }
}

TEST_F(PulseTrackingTest, TimeConstantEnterStoresFromTheFieldAndAlwaysMovesToLoad) {
    OpenSettled(118, commands::TimeConstantDialog, {"000100"});
    type(1001, "60");
    enter();
    EXPECT_EQ(link.sent_texts(), Texts{"TC000060"});
    EXPECT_EQ(dlg().focus(), 202);

    // With the focus on no field (a push button would take Enter as its own click).
    link.clear_sent();
    dlg().set_focus(0);
    enter();
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(dlg().focus(), 202);
    EXPECT_TRUE(is_open());
}

// ---- The comparator offset -----------------------------------------------------------------

TEST_F(PulseTrackingTest, ComparatorOffsetShowsFourCharacterAnswers) {
    open(131, commands::ComparatorOffsetDialog);
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(link.sent_texts(), Texts{"CO+???"});
    for (const char* ignored : {"?+05", "+05", "+0050", ""}) {
        link.deliver_line(ignored);
        EXPECT_EQ(text(1001), "?") << ignored;
    }
    link.deliver_line("-012");
    EXPECT_EQ(text(1001), "-012");
    click(1);
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(link.sent_texts(), (Texts{"CO+???", "CO+???"}));
}

TEST_F(PulseTrackingTest, ComparatorOffsetIsLimitedWithSignAndSentWithSignAndThreeDigits) {
    OpenSettled(131, commands::ComparatorOffsetDialog, {"+000"});
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"200", "CO+127"}, {"-5", "CO-005"},     {"-300", "CO-128"}, {"", "CO+000"},
        {"127", "CO+127"}, {"-128", "CO-128"},   {"128", "CO+127"},  {"-129", "CO-128"},
        {"+5", "CO+005"},  {"-99999", "CO-128"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SentFor(1001, c.typed, 202), c.sent) << c.typed;
        EXPECT_EQ(text(1001), "?");
    }
}

TEST_F(PulseTrackingTest, ComparatorOffsetEnterStoresOnlyFromTheField) {
    OpenSettled(131, commands::ComparatorOffsetDialog, {"+000"});
    type(1001, "-7");
    enter();
    EXPECT_EQ(link.sent_texts(), Texts{"CO-007"});
    EXPECT_EQ(dlg().focus(), 1);

    link.clear_sent();
    dlg().set_focus(0);
    enter();
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(dlg().focus(), 0);
}

// ---- The pulse rate --------------------------------------------------------------------------

TEST_F(PulseTrackingTest, PulseRateSplitsItsAnswerAndMovesTheFocusToReturnAfterAnyLine) {
    open(167, commands::PulseRateDialog);
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(link.sent_texts(), Texts{"PP??????"});
    EXPECT_EQ(text(1149), "?");
    EXPECT_EQ(text(1001), "?");

    dlg().set_focus(1148);
    link.deliver_line("01000");
    EXPECT_EQ(text(1149), "?");
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(dlg().focus(), 2);

    link.deliver_line("010005");
    EXPECT_EQ(text(1149), "010");
    EXPECT_EQ(text(1001), "005");

    click(1148);
    EXPECT_EQ(text(1149), "?");
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(link.sent_texts(), (Texts{"PP??????", "PP??????"}));
}

TEST_F(PulseTrackingTest, PulseRateSendsPeriodAndOffsetWithThreeDigitsEach) {
    OpenSettled(167, commands::PulseRateDialog, {"001000"});
    struct Case {
        const char* period;
        const char* offset;
        const char* sent;
    } cases[] = {
        {"1", "0", "PP001000"},        {"300", "12", "PP255012"}, {"0", "0", "PP000000"},
        {"-1", "5", "PP255005"},       {"", "", "PP000000"},      {"12345", "0255", "PP255255"},
        {"0012", "00123", "PP012012"},  // four characters of each are read
    };
    for (const Case& c : cases) {
        link.clear_sent();
        type(1149, c.period);
        type(1001, c.offset);
        click(201);
        EXPECT_EQ(link.sent_texts(), Texts{c.sent}) << c.period << " / " << c.offset;
        EXPECT_EQ(text(1149), "?");
        EXPECT_EQ(text(1001), "?");
    }
}

TEST_F(PulseTrackingTest, PulseRateEnterStoresFromEitherFieldAndAlwaysMovesToLoad) {
    OpenSettled(167, commands::PulseRateDialog, {"001000"});
    // The focused Store button takes Enter as its own click, and keeps the focus.
    struct Case {
        int focus;
        bool stores;
        int focus_after;
    } cases[] = {{1149, true, 1148}, {1001, true, 1148}, {0, false, 1148}, {201, true, 201}};
    for (const Case& c : cases) {
        link.clear_sent();
        type(1149, "2");
        type(1001, "1");
        dlg().set_focus(c.focus);
        enter();
        EXPECT_EQ(link.sent_texts(), c.stores ? Texts{"PP002001"} : Texts{}) << c.focus;
        EXPECT_EQ(dlg().focus(), c.focus_after) << c.focus;
    }
}

TEST_F(PulseTrackingTest, SingleValueDialogsEndOnReturnAndTheCloseBoxWithoutSending) {
    struct Case {
        int template_id;
        ui::DialogProc proc;
    } cases[] = {{118, commands::TimeConstantDialog},
                 {131, commands::ComparatorOffsetDialog},
                 {167, commands::PulseRateDialog}};
    for (const Case& c : cases) {
        OpenSettled(c.template_id, c.proc, {});
        click(2);
        EXPECT_FALSE(is_open()) << c.template_id;
        OpenSettled(c.template_id, c.proc, {});
        host.press_close_box(opened_);
        EXPECT_FALSE(is_open()) << c.template_id;
        EXPECT_TRUE(link.sent().empty()) << c.template_id;
    }
}

}  // namespace
