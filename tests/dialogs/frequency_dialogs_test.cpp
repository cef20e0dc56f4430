// The frequency settings in the headless host: the four-byte read of the DDS tuning word, the
// computations in both dialogs, what Store sends, the answers each ignores, and the Enter
// chain that computes and then stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_dialogs.h"
#include "support/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

class FrequencyTest : public testing_support::DialogTest {
protected:
    FrequencyTest() = default;

    void OpenDds() { open(108, commands::DdsFrequencyDialog); }
    void OpenCorrection() { open(115, commands::FreqCorrectionDialog); }
    void Deliver(const Texts& lines) {
        for (const std::string& line : lines) link.deliver_line(line);
    }
};

// ---- DDS tuning word -------------------------------------------------------------------------

TEST_F(FrequencyTest, DdsReadsTheFourBytesInTurnAndShowsTheWordAndItsFrequency) {
    OpenDds();
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(text(1002), "?");
    EXPECT_EQ(link.sent_texts(), Texts{"L0D"});
    link.deliver_line("2A");
    EXPECT_EQ(link.last_text(), "L0E");
    link.deliver_line("AA");
    EXPECT_EQ(link.last_text(), "L0F");
    link.deliver_line("AA");
    EXPECT_EQ(link.last_text(), "L10");
    EXPECT_EQ(text(1001), "?");
    link.deliver_line("AB");
    EXPECT_EQ(text(1001), "2AAAAAAB");
    EXPECT_EQ(text(1002), "10.000000004657");
    EXPECT_EQ(link.sent().size(), 4u);

    // The read is complete: further two-character lines are ignored.
    link.deliver_line("00");
    EXPECT_EQ(text(1001), "2AAAAAAB");
    EXPECT_EQ(link.sent().size(), 4u);
}

TEST_F(FrequencyTest, DdsReadWaitsThroughAnswersOfTheWrongShape) {
    OpenDds();
    link.deliver_line("2A");
    for (const char* ignored : {"AAA", "?A", "A", "", "??"}) {
        link.deliver_line(ignored);
        EXPECT_EQ(link.sent_texts(), (Texts{"L0D", "L0E"})) << ignored;
    }
    Deliver({"AA", "AA", "AB"});
    EXPECT_EQ(text(1001), "2AAAAAAB");
}

TEST_F(FrequencyTest, DdsLoadDuringAReadStartsItAgainAndDiscardsWhatWasCollected) {
    OpenDds();
    Deliver({"12", "34"});
    click(1);
    EXPECT_EQ(link.last_text(), "L0D");
    EXPECT_EQ(text(1001), "?");
    Deliver({"15", "55", "55", "55"});
    EXPECT_EQ(text(1001), "15555555");
    EXPECT_EQ(text(1002), "4.999999995343");
}

TEST_F(FrequencyTest, DdsReadOfBytesThatAreNotHexShowsThemAsRead) {
    OpenDds();
    Deliver({"G1", "00", "00", "00"});
    EXPECT_EQ(text(1001), "G1000000");
    EXPECT_EQ(text(1002), "0.000000000000");
}

TEST_F(FrequencyTest, DdsComputeShowsTheNearestWordAndTheFrequencyItGives) {
    OpenDds();
    Deliver({"00", "00", "00", "00"});
    link.clear_sent();
    struct Case {
        const char* typed;
        const char* word;
        const char* frequency;
    } cases[] = {
        {"10", "2AAAAAAB", "10.000000004657"},
        {"5", "15555555", "4.999999995343"},
        {"1", "04444444", "0.999999996275"},
        {"25", "55555555", "19.999999995343"},  // above 20 MHz: 20.000000, then its word
        {"20", "55555555", "19.999999995343"},
        {"abc", "00000000", "0.000000000000"},
        {"", "00000000", "0.000000000000"},
        {" 10.0 MHz", "2AAAAAAB", "10.000000004657"},
        {"1e1", "2AAAAAAB", "10.000000004657"},
        {"-1", "00000000", "-1"},  // a negative frequency is not computed
        {"-0.5", "00000000", "-0.5"},
    };
    for (const Case& c : cases) {
        type(1002, c.typed);
        click(203);
        EXPECT_EQ(text(1001), c.word) << c.typed;
        EXPECT_EQ(text(1002), c.frequency) << c.typed;
    }
    EXPECT_TRUE(link.sent().empty());
}

TEST_F(FrequencyTest, DdsStoreSendsTheTextOfTheWordFieldUnchanged) {
    OpenDds();
    Deliver({"2A", "AA", "AA", "AB"});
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
    for (const Case& c : cases) {
        link.clear_sent();
        type(1001, c.typed);
        click(202);
        EXPECT_EQ(link.sent_texts(), Texts{c.sent}) << c.typed;
        EXPECT_EQ(text(1001), c.typed);
    }
    // No answer is awaited: a two-character line afterwards changes nothing.
    link.deliver_line("00");
    EXPECT_EQ(text(1001), "");
}

TEST_F(FrequencyTest, DdsComputeAndStoreLeaveAnOutstandingReadToFinish) {
    OpenDds();
    link.deliver_line("2A");
    type(1002, "5");
    click(203);
    EXPECT_EQ(text(1001), "15555555");
    click(202);
    EXPECT_EQ(link.last_text(), "T15555555");
    Deliver({"AA", "AA", "AB"});
    EXPECT_EQ(text(1001), "2AAAAAAB");
    EXPECT_EQ(text(1002), "10.000000004657");
    EXPECT_EQ(link.sent_texts(), (Texts{"L0D", "L0E", "T15555555", "L0F", "L10"}));
}

TEST_F(FrequencyTest, DdsEnterTwiceComputesThenStores) {
    OpenDds();
    Deliver({"00", "00", "00", "00"});
    link.clear_sent();
    type(1002, "10");
    enter();
    EXPECT_EQ(text(1001), "2AAAAAAB");
    EXPECT_EQ(dlg().focus(), 1001);
    EXPECT_TRUE(link.sent().empty());
    enter();
    EXPECT_EQ(link.sent_texts(), Texts{"T2AAAAAAB"});
    EXPECT_EQ(dlg().focus(), 1);

    // With the focus on no field (a push button would take Enter as its own click).
    link.clear_sent();
    dlg().set_focus(0);
    enter();
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(dlg().focus(), 0);
    EXPECT_TRUE(is_open());
}

// ---- Frequency correction --------------------------------------------------------------------

TEST_F(FrequencyTest, CorrectionShowsTheStepsAndTheirCorrection) {
    OpenCorrection();
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(link.sent_texts(), Texts{"FC??????"});
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(text(1002), "");
    for (const char* ignored : {"+0012", "+001234", "?00123", ""}) {
        link.deliver_line(ignored);
        EXPECT_EQ(text(1001), "?") << ignored;
        EXPECT_EQ(text(1002), "") << ignored;
    }
    link.deliver_line("+00123");
    EXPECT_EQ(text(1001), "+00123");
    EXPECT_EQ(text(1002), "+62.98");
    link.deliver_line("-32768");
    EXPECT_EQ(text(1002), "-16777.22");

    click(1);
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(text(1002), "");
    EXPECT_EQ(link.sent_texts(), (Texts{"FC??????", "FC??????"}));
}

TEST_F(FrequencyTest, CorrectionComputeRoundsAHalfStepAwayFromZero) {
    OpenCorrection();
    link.deliver_line("+00000");
    link.clear_sent();
    struct Case {
        const char* typed;
        const char* steps;
        const char* correction;
    } cases[] = {
        {"100", "+00195", "+99.84"},       {"64000", "+32767", "+16776.70"},
        {"-70000", "-32768", "-16777.22"}, {"0.256", "+00001", "+0.51"},
        {"1.28", "+00003", "+1.54"},       {"-1.28", "-00003", "-1.54"},
        {"", "+00000", "+0.00"},           {"x", "+00000", "+0.00"},
    };
    for (const Case& c : cases) {
        type(1002, c.typed);
        click(203);
        EXPECT_EQ(text(1001), c.steps) << c.typed;
        EXPECT_EQ(text(1002), c.correction) << c.typed;
    }
    EXPECT_TRUE(link.sent().empty());
}

TEST_F(FrequencyTest, CorrectionStoreLimitsTheStepsAndAwaitsTheAnswer) {
    OpenCorrection();
    link.deliver_line("+00000");
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"40000", "FC+32767"},  {"-5", "FC-00005"},     {"", "FC+00000"},
        {"-40000", "FC-32768"}, {"+00195", "FC+00195"}, {"1234567", "FC+32767"},
        {"32767", "FC+32767"},  {"-32768", "FC-32768"},
    };
    for (const Case& c : cases) {
        link.clear_sent();
        type(1001, c.typed);
        type(1002, "something");
        click(202);
        EXPECT_EQ(link.sent_texts(), Texts{c.sent}) << c.typed;
        EXPECT_EQ(text(1001), "?");
        EXPECT_EQ(text(1002), "");
    }
    link.deliver_line("-00005");
    EXPECT_EQ(text(1001), "-00005");
    EXPECT_EQ(text(1002), "-2.56");
}

TEST_F(FrequencyTest, CorrectionEnterTwiceComputesThenStores) {
    OpenCorrection();
    link.deliver_line("+00000");
    link.clear_sent();
    type(1002, "100");
    enter();
    EXPECT_EQ(text(1001), "+00195");
    EXPECT_EQ(dlg().focus(), 1001);
    EXPECT_TRUE(link.sent().empty());
    enter();
    EXPECT_EQ(link.sent_texts(), Texts{"FC+00195"});
    EXPECT_EQ(dlg().focus(), 1);

    link.clear_sent();
    dlg().set_focus(203);
    enter();
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(dlg().focus(), 203);
}

TEST_F(FrequencyTest, BothDialogsEndOnReturnAndTheCloseBoxWithoutSending) {
    for (ui::DialogProc proc : {commands::DdsFrequencyDialog, commands::FreqCorrectionDialog}) {
        int id = proc == commands::DdsFrequencyDialog ? 108 : 115;
        open(id, proc);
        link.clear_sent();
        click(2);
        EXPECT_FALSE(is_open()) << id;
        open(id, proc);
        link.clear_sent();
        host.press_close_box(opened_);
        EXPECT_FALSE(is_open()) << id;
        EXPECT_TRUE(link.sent().empty()) << id;
    }
}

}  // namespace
