// The beating setup in the headless host: the controls at opening, the indicators with the
// port closed, the ways out, and the record of received lines into "zellog.txt" in a
// temporary working directory, including lines the file does not take. The conversation (the
// kinds, their marks, the lines shown) is tested in the unit tier.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_dialogs.h"
#include "support/dialog_fixture.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Ties a button to the exact text its click sends and to the control that shows "X" for it
// afterwards.
struct Kind {
    int button;
    const char* command;
    int indicator;
};

// The numbers follow no common offset (201 marks 1011, but 208 marks 12 and 3 marks 1023), so each
// pairing is spelled out. Marked() reports in this order.
constexpr Kind kKinds[] = {
    {1148, "BT0", 1010}, {201, "BT1", 1011}, {202, "BT2", 1012}, {203, "BT3", 1013},
    {204, "BT4", 1014},  {205, "BT5", 1015}, {206, "BT6", 1016}, {207, "BT7", 1017},
    {208, "BT8", 12},    {213, "BT9", 1022}, {209, "BTA", 1018}, {210, "BTB", 1019},
    {3, "BTR", 1023},    {211, "BTZ", 13},
};

class BeatingTest : public testing_support::DialogTest {
protected:
    BeatingTest() {
        if (dir_.empty()) ADD_FAILURE() << "no temporary directory";
        previous_dir_ = fs::current_path();
        fs::current_path(dir_);
    }
    ~BeatingTest() override { fs::current_path(previous_dir_); }

    void OpenBeating() { open(114, commands::BeatingDialog); }

    // The indicators that show "X".
    std::vector<int> Marked() {
        std::vector<int> out;
        for (const Kind& k : kKinds)
            if (text(k.indicator) == "X") out.push_back(k.indicator);
        return out;
    }

    // Read in binary so that the "\r\n" endings reach the comparison unchanged on every platform.
    // A file that cannot be opened gives an empty string.
    static std::string RecordFile() {
        std::ifstream in("zellog.txt", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    testing_support::ScratchDir scratch_{"zelmon-beating-"};
    // Refers into scratch_, which must stay declared first: members are initialised in declaration
    // order.
    const fs::path& dir_ = scratch_.path();
    fs::path previous_dir_;
};

TEST_F(BeatingTest, OpeningSendsNothingAndMarksNoKind) {
    OpenBeating();
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_TRUE(link.sent().empty());
    EXPECT_TRUE(Marked().empty());
    // Marked() notices only "X"; this also rules out any other leftover text.
    for (const Kind& k : kKinds) EXPECT_EQ(text(k.indicator), "") << k.indicator;
    EXPECT_EQ(text(1001), "");
    EXPECT_EQ(text(219), "Record");
    EXPECT_EQ(text(1024), "");
}

TEST_F(BeatingTest, WithThePortClosedTheMarkMovesAllTheSame) {
    link.set_port_open(false);
    OpenBeating();
    click(204);
    EXPECT_TRUE(link.sent().empty());
    // The mark follows the click, not a successful send.
    EXPECT_EQ(Marked(), std::vector<int>{1014});
}

TEST_F(BeatingTest, ReturnAndTheCloseBoxStopTheBeatingAndReturnLetBeatDoesNot) {
    OpenBeating();
    click(204);
    link.clear_sent();
    click(2);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(link.sent_texts(), Texts{"BT0"});

    link.clear_sent();
    OpenBeating();
    host.press_close_box(opened_);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(link.sent_texts(), Texts{"BT0"});

    // Drops the "BT0" of the close box, so that the empty list below speaks for button 218 alone.
    link.clear_sent();
    OpenBeating();
    click(218);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
    EXPECT_TRUE(link.sent().empty());
}

TEST_F(BeatingTest, EnterIsReturn) {
    OpenBeating();
    enter();
    EXPECT_FALSE(is_open());
    EXPECT_EQ(link.sent_texts(), Texts{"BT0"});
}

TEST_F(BeatingTest, RecordsEachLineAsReceivedOnlyWhileRecordingIsOn) {
    OpenBeating();
    link.deliver_line("before");
    click(219);
    EXPECT_EQ(text(219), "Stop Record");
    EXPECT_TRUE(link.sent().empty());
    link.deliver_line("1 +0000012");
    link.deliver_line("?unknown");
    link.deliver_line("");
    click(219);
    EXPECT_EQ(text(219), "Record");
    link.deliver_line("between");
    click(219);
    link.deliver_line("again");
    // Read while recording is still on, so each line must have reached the file by the time its
    // delivery returns. The empty line leaves a bare "\r\n"; "before" and "between" are absent.
    EXPECT_EQ(RecordFile(), "1 +0000012\r\n?unknown\r\n\r\nagain\r\n");
    EXPECT_EQ(text(1024), "");
}

TEST_F(BeatingTest, RecordAppendsToWhatTheFileHoldsAndAReopenedDialogStartsWithRecordingOff) {
    {
        std::ofstream earlier("zellog.txt", std::ios::binary);
        earlier << "earlier\r\n";
    }
    OpenBeating();
    click(219);
    link.deliver_line("first visit");
    // Leaves with recording still on, which is what makes the "Record" caption after reopening a
    // real check.
    click(218);

    OpenBeating();
    EXPECT_EQ(text(219), "Record");
    EXPECT_TRUE(Marked().empty());
    link.deliver_line("not recorded");
    click(219);
    link.deliver_line("second visit");
    EXPECT_EQ(RecordFile(), "earlier\r\nfirst visit\r\nsecond visit\r\n");
}

TEST_F(BeatingTest, LinesTheFileDoesNotTakeAreCountedAndRecordingGoesOn) {
    // A directory in the file's place cannot be opened for writing.
    fs::create_directory("zellog.txt");
    OpenBeating();
    click(219);
    link.deliver_line("lost one");
    EXPECT_EQ(text(1001), "lost one");
    EXPECT_EQ(text(1024), "1 line could not be written to zellog.txt");
    link.deliver_line("lost two");
    EXPECT_EQ(text(1024), "2 lines could not be written to zellog.txt");
    EXPECT_EQ(text(219), "Stop Record");

    // With the directory gone the next line must succeed without another click on 219, so a failed
    // write may not end recording. The lost lines are not written later, and the count stays at 2.
    fs::remove("zellog.txt");
    link.deliver_line("kept");
    EXPECT_EQ(RecordFile(), "kept\r\n");
    EXPECT_EQ(text(1024), "2 lines could not be written to zellog.txt");

    click(218);
    OpenBeating();
    // The count of lost lines starts afresh with each opening.
    EXPECT_EQ(text(1024), "");
}

}  // namespace
