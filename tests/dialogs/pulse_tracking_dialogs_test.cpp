// The pulse and tracking settings in the headless host: the entries each setting reads, where
// Enter leads, the pulse rate's focus and the ways out. The conversations themselves (what is
// sent, which answers are taken, the limits and formats) are tested in the unit tier.
#include <gtest/gtest.h>

#include <string>
#include <utility>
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
        // `answers` must hold one acceptable line for each query of the opening: two for templates
        // 112 and 119, one for the single-query dialogs. With fewer, the test goes on while the
        // opening is still running, and the next delivered line is taken as an opening answer. The
        // final clear lets later checks count sent commands from zero.
        open(template_id, proc);
        for (const std::string& answer : answers) link.deliver_line(answer);
        link.clear_sent();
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
};

// Each TEST_P below runs once for template 112 and once for 119. Both dialogs use the same control
// numbers: 1001 is read by button 1 and set by 202, 1006 is read by 204 and set by 205, and 2
// leaves.
class PairDialogTest : public PulseTrackingTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairDialogTest, EnterSetsTheValueOfTheFocusedFieldAndMovesToItsQueryButton) {
    const PairCase& c = GetParam();
    OpenSettled(c.template_id, c.proc, {c.answer_a, c.answer_b});

    // No focus is set here: the test counts on `type` leaving the focus in the field it filled,
    // which is what Enter acts on.
    type(1001, "5");
    enter();
    EXPECT_EQ(link.sent().size(), 1u);
    // Just the prefix is compared, because the number of digits depends on the dialog: 5 becomes
    // DE000000005 in one and TW005 in the other.
    EXPECT_EQ(link.last_text().substr(0, 2), std::string(c.first_query).substr(0, 2));
    EXPECT_EQ(dlg().focus(), 1);

    type(1006, "5");
    enter();
    EXPECT_EQ(link.sent().size(), 2u);
    EXPECT_EQ(link.last_text().substr(0, 2), std::string(c.second_query).substr(0, 2));
    EXPECT_EQ(dlg().focus(), 204);

    // With no control focused, Enter must neither send nor move the focus nor close the window, so
    // the count stays at two.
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
    // `opened_` still holds the id after the window is gone, and the host keeps the result under
    // it.
    EXPECT_EQ(host.result_of(opened_), 1);
    EXPECT_TRUE(link.sent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    , PairDialogTest,
    ::testing::Values(PairCase{"DelayAndWidth", 112, commands::DelayWidthDialog, "DE?????????",
                               "PW?????????", "000000100", "000000250"},
                      PairCase{"TrackingAndAlarmWindows", 119, commands::TrackAlarmWindowDialog,
                               "TW???", "AW???", "010", "255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PulseTrackingTest, EachSettingReadsItsOwnEntriesAndTheAnswerFillsItsFields) {
    struct Case {
        int dialog;
        ui::DialogProc proc;
        Texts opening;  // answers that end the opening
        int button;
        std::vector<std::pair<int, const char*>> typed;
        const char* sent;
        const char* answer;
        std::vector<std::pair<int, const char*>> shown;
    } const cases[] = {
        {112,
         commands::DelayWidthDialog,
         {"000000100", "000000250"},
         202,
         {{1001, "1234"}, {1006, "5"}},
         "DE000001234",
         "000001234",
         {{1001, "000001234"}, {1006, "5"}}},
        {112,
         commands::DelayWidthDialog,
         {"000000100", "000000250"},
         205,
         {{1001, "1"}, {1006, "-1"}},
         "PW999999999",
         "999999999",
         {{1001, "1"}, {1006, "999999999"}}},
        {119,
         commands::TrackAlarmWindowDialog,
         {"010", "255"},
         205,
         {{1001, "1"}, {1006, "7"}},
         "AW007",
         "007",
         {{1001, "1"}, {1006, "007"}}},
        {118,
         commands::TimeConstantDialog,
         {"000100"},
         1,
         {{1001, "-5"}},
         "TC999999",
         "999999",
         {{1001, "999999"}}},
        {131,
         commands::ComparatorOffsetDialog,
         {"+000"},
         202,
         {{1001, "-5"}},
         "CO-005",
         "-005",
         {{1001, "-005"}}},
        {167,
         commands::PulseRateDialog,
         {"001000"},
         201,
         {{1149, "300"}, {1001, "12"}},
         "PP255012",
         "255012",
         {{1149, "255"}, {1001, "012"}}},
    };
    for (const Case& c : cases) {
        OpenSettled(c.dialog, c.proc, c.opening);
        EXPECT_EQ(link.active_dialog(), opened_) << c.dialog;
        for (const auto& [field, typed] : c.typed) type(field, typed);
        click(c.button);
        EXPECT_EQ(link.sent_texts(), Texts{c.sent}) << c.dialog;
        link.deliver_line(c.answer);
        for (const auto& [field, shown] : c.shown) EXPECT_EQ(text(field), shown) << c.dialog;
        click(2);
        EXPECT_FALSE(is_open());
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
    // The focus moves to 202 although nothing was stored; the two-value and comparator dialogs
    // leave it where it was in this case.
    EXPECT_EQ(dlg().focus(), 202);
    EXPECT_TRUE(is_open());
}

// ---- The comparator offset -----------------------------------------------------------------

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

TEST_F(PulseTrackingTest, PulseRateMovesTheFocusToReturnAfterAnyLine) {
    open(167, commands::PulseRateDialog);
    for (const char* line : {"01000", "010005"}) {
        dlg().set_focus(1148);
        link.deliver_line(line);
        EXPECT_EQ(dlg().focus(), 2) << line;
    }
    EXPECT_EQ(text(1149), "010");
    EXPECT_EQ(text(1001), "005");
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
        // This must follow the typing, which moves the focus to the field being filled.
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
        // No answer is delivered, so the dialog is left while its opening query is still
        // unanswered.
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
