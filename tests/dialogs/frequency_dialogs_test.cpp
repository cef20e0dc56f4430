// The frequency settings in the headless host: the computations in both dialogs, the field
// Store reads, a computation during a read, and the Enter chain that computes and then
// stores. The conversations (the four-byte read, what Store sends, the answers each ignores)
// are tested in the unit tier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_dialogs.h"
#include "support/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Both dialogs use the same control numbers: Compute (203) reads 1002, Store (202) sends what 1001
// holds, and 2 is Return. Opening starts a read, so a test that checks sending first delivers the
// answer and clears the link's record, leaving only what the tested action causes.
class FrequencyTest : public testing_support::DialogTest {
protected:
    FrequencyTest() = default;

    void OpenDds() { open(108, commands::DdsFrequencyDialog); }
    void OpenCorrection() { open(115, commands::FreqCorrectionDialog); }
    // A DDS answer is one byte in two hex digits and the highest byte comes first, so the order of
    // the lines matters: 2A, AA, AA, AB becomes 2AAAAAAB.
    void Deliver(const Texts& lines) {
        for (const std::string& line : lines) link.deliver_line(line);
    }
};

// ---- DDS tuning word -------------------------------------------------------------------------

TEST_F(FrequencyTest, DdsComputeShowsTheNearestWordAndTheFrequencyItGives) {
    OpenDds();
    Deliver({"00", "00", "00", "00"});
    link.clear_sent();
    // The rows fit word = MHz * 2^32 / 60, rounded to the nearest integer. For 10 that is
    // 715827882.67, hence 715827883 or 2AAAAAAB, and converting back gives 10.000000004657. The
    // number is read from the start of the text: an exponent counts, a trailing unit is dropped,
    // and text without a number gives zero.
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
    // The rows run in one open dialog, so their order matters: the row before "-1" leaves 2AAAAAAB
    // in 1001, which proves that a negative entry sets the word to zeros and leaves only its own
    // text alone.
    for (const Case& c : cases) {
        type(1002, c.typed);
        click(203);
        EXPECT_EQ(text(1001), c.word) << c.typed;
        EXPECT_EQ(text(1002), c.frequency) << c.typed;
    }
    EXPECT_TRUE(link.sent().empty());
}

TEST_F(FrequencyTest, StoreReadsTheIntegerFieldAndTheAnswerFillsBothFields) {
    OpenDds();
    EXPECT_EQ(link.active_dialog(), opened_);
    Deliver({"2A", "AA", "AA", "AB"});
    link.clear_sent();
    type(1001, "123456789");
    // Store sends the first eight characters of the field, so the final 9 is dropped.
    click(202);
    EXPECT_EQ(link.sent_texts(), Texts{"T12345678"});
    EXPECT_EQ(text(1001), "123456789");  // no answer is awaited: the field keeps the text

    OpenCorrection();
    EXPECT_EQ(link.active_dialog(), opened_);
    link.deliver_line("+00000");
    link.clear_sent();
    type(1001, "-5");
    // Text that is no number in 1002 shows that Store takes its value from 1001 alone; -5 goes out
    // as a sign and five digits.
    type(1002, "something");
    click(202);
    EXPECT_EQ(link.sent_texts(), Texts{"FC-00005"});
    // This Store, unlike the DDS one, awaits an answer: 1001 shows the question mark and 1002 is
    // emptied until it comes. The answer then fills both at 0.512 per step: -5 * 0.512 = -2.56.
    EXPECT_EQ(text(1001), "?");
    EXPECT_EQ(text(1002), "");
    link.deliver_line("-00005");
    EXPECT_EQ(text(1001), "-00005");
    EXPECT_EQ(text(1002), "-2.56");
}

TEST_F(FrequencyTest, DdsComputeAndStoreLeaveAnOutstandingReadToFinish) {
    OpenDds();
    // One byte of four has arrived and L0E is out, so Compute and Store below act in the middle of
    // the read.
    link.deliver_line("2A");
    type(1002, "5");
    click(203);
    EXPECT_EQ(text(1001), "15555555");
    click(202);
    EXPECT_EQ(link.last_text(), "T15555555");
    Deliver({"AA", "AA", "AB"});
    // The finished read replaces the computed 15555555 with the clock's own word, whose first byte
    // 2A survived both the computation and the store.
    EXPECT_EQ(text(1001), "2AAAAAAB");
    EXPECT_EQ(text(1002), "10.000000004657");
    // T15555555 stands between L0E and L0F because L0F waits for the answer to L0E; Store neither
    // restarts the read nor cuts it short.
    EXPECT_EQ(link.sent_texts(), (Texts{"L0D", "L0E", "T15555555", "L0F", "L10"}));
}

TEST_F(FrequencyTest, DdsEnterTwiceComputesThenStores) {
    OpenDds();
    Deliver({"00", "00", "00", "00"});
    link.clear_sent();
    type(1002, "10");
    enter();
    EXPECT_EQ(text(1001), "2AAAAAAB");
    // The focus decides what the next Enter does: on 1001 it stores, where on 1002 it computed.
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

TEST_F(FrequencyTest, CorrectionComputeRoundsAHalfStepAwayFromZero) {
    OpenCorrection();
    link.deliver_line("+00000");
    link.clear_sent();
    // Steps are the typed value / 0.512, and the shown correction is the steps * 0.512 to two
    // decimals. 1.28 gives exactly 2.5 steps, which becomes 3 and shows 1.54. 64000 would need
    // 125000 steps and is held at 32767, the signed 16-bit limit.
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
    // With the focus on Compute itself, Enter must not store, nor move the focus to 1001 as it
    // does from the field.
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
