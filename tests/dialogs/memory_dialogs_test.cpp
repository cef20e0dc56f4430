// The memory read and monitor dialogs in the headless host, as their controls show their
// engines (the conversations themselves: unit/memory_read_engine_test, unit/monitor_engine_test):
// the fields of a read, Enter in the position field, and the monitor's fields, its Record
// button and timer, its recording into Mlog.txt in a scratch working directory, the lines that
// file cannot take, and the ends of the dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "commands/command_dialogs.h"
#include "support/dialog_fixture.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class MemoryDialogs : public testing_support::DialogTest {
protected:
    MemoryDialogs() = default;
};

// The monitor writes Mlog.txt into the current working directory: each test gets its own.
class MonitorDialog : public MemoryDialogs {
protected:
    MonitorDialog() {
        before_ = fs::current_path();
        if (scratch_.empty()) ADD_FAILURE() << "no scratch directory";
        fs::current_path(scratch_);
        open(107, commands::MonitorDialog);
    }
    ~MonitorDialog() override { fs::current_path(before_); }

    // The record file, or "" while it does not exist.
    std::string record() const {
        std::ifstream in(scratch_ / "Mlog.txt", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // One timer period: the dialog asks, the clock answers `answer`.
    void sample(const std::string& answer) {
        host.advance(1000);
        EXPECT_EQ(link.last_text(), "M");
        link.deliver_line(answer);
    }
    std::string values() {
        std::string all;
        for (int field = 1001; field <= 1008; ++field) all += text(field) + " ";
        return all;
    }

    fs::path before_;
    testing_support::ScratchDir scratch_dir_{"zelmon-mon-"};
    const fs::path& scratch_ = scratch_dir_.path();
};

// 24 characters: eight values and their separators, the last one a blank.
const std::string kAnswer = "1A 2B 3C 4D 5E 6F 70 81 ";
const std::string kRecordOfAnswer =
    "\t0.0\t0.0\t  26\t  43\t  60\t  77\t  94\t 111\t 112\t 129\r\n";

TEST_F(MemoryDialogs, EachMenuCommandOpensItsDialog) {
    struct Case {
        int command;
        int dialog;
    } const cases[] = {{40003, 105}, {40004, 105}, {40005, 107}};
    for (const Case& c : cases) {
        app::OnMenuCommand(c.command, host);
        ui::headless::HeadlessDialog* opened = host.top_dialog();
        ASSERT_NE(opened, nullptr) << c.command;
        EXPECT_EQ(opened->template_id(), c.dialog) << c.command;
        EXPECT_EQ(link.active_dialog(), opened->id());
        host.press_close_box(opened->id());
        EXPECT_EQ(host.top_dialog(), nullptr) << c.command;
    }
}

// ---- Rxx Lxx Commands (105) ------------------------------------------------------------------

TEST_F(MemoryDialogs, MemoryReadOpensAtPositionZeroAndSendsNothing) {
    open(105, commands::MemoryReadDialog);
    EXPECT_EQ(text(1001), "00");
    EXPECT_EQ(text(1002), "?");
    EXPECT_EQ(text(1003), "?");
    EXPECT_TRUE(link.sent().empty());
    link.deliver_line("3A");  // no read is running
    EXPECT_EQ(text(1002), "?");
    EXPECT_TRUE(link.sent().empty());
}

TEST_F(MemoryDialogs, MemoryReadAsksRamThenEepromAtTheSamePosition) {
    open(105, commands::MemoryReadDialog);
    type(1001, "1F");
    click(1);
    EXPECT_EQ(link.sent_texts(), Texts{"R1F"});
    link.deliver_line("?");  // the clock has no answer yet: ignored
    EXPECT_EQ(text(1002), "?");
    link.deliver_line("3A");
    EXPECT_EQ(text(1002), "3A");
    EXPECT_EQ(link.sent_texts(), (Texts{"R1F", "L1F"}));
    link.deliver_line("?3");
    EXPECT_EQ(text(1003), "?");
    link.deliver_line("3B");
    EXPECT_EQ(text(1003), "3B");
    link.deliver_line("3C");  // the read is over
    EXPECT_EQ(text(1002), "3A");
    EXPECT_EQ(text(1003), "3B");
    EXPECT_EQ(link.sent().size(), 2u);
}

TEST_F(MemoryDialogs, MemoryReadKeepsThePositionOfTheLastReadAndAtMostTwoCharacters) {
    open(105, commands::MemoryReadDialog);
    type(1001, "1F");
    click(1);
    // A new read before the first has finished starts over with the new position, which is
    // sent as typed, cut to the two characters the field holds.
    type(1001, "zz9");
    click(1);
    link.deliver_line("00");
    EXPECT_EQ(link.sent_texts(), (Texts{"R1F", "Rzz", "Lzz"}));
    // The EEPROM command is built from the kept position, not from what the field holds now.
    type(1001, "44");
    click(1);
    type(1001, "55");
    link.deliver_line("01");
    EXPECT_EQ(link.last_text(), "L44");
}

TEST_F(MemoryDialogs, MemoryReadEnterReadsOnlyFromThePositionField) {
    open(105, commands::MemoryReadDialog);
    type(1001, "07");
    enter();
    EXPECT_EQ(link.sent_texts(), Texts{"R07"});
    EXPECT_EQ(dlg().focus(), 1001);
    // With the focus in a read-only field (a push button would take Enter as its own click).
    link.clear_sent();
    dlg().set_focus(1002);
    enter();
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(dlg().focus(), 1002);
    EXPECT_TRUE(is_open());
}

// ---- M Command (107) -------------------------------------------------------------------------

TEST_F(MonitorDialog, OpensIdleAndAsksOnce) {
    EXPECT_EQ(link.sent_texts(), Texts{"M"});
    EXPECT_EQ(values(), "? ? ? ? ? ? ? ? ");
    EXPECT_EQ(text(1151), "1");
    EXPECT_EQ(text(3), "Record");
    host.advance(5000);
    EXPECT_EQ(link.sent().size(), 1u);
}

TEST_F(MonitorDialog, RecordingAsksOnceASecondAndWritesTheRecordLine) {
    click(3);
    EXPECT_EQ(text(3), "Stop Record");
    EXPECT_FALSE(dlg().enabled(1));
    EXPECT_TRUE(dlg().timer_running(1));
    link.clear_sent();
    host.advance(999);
    EXPECT_TRUE(link.sent().empty());
    host.advance(1);
    EXPECT_EQ(link.sent_texts(), Texts{"M"});
    link.deliver_line(kAnswer);
    EXPECT_EQ(record(), "0" + kRecordOfAnswer);
    EXPECT_EQ(text(1150), "0");
    EXPECT_EQ(values(), "1A 2B 3C 4D 5E 6F 70 81 ");
    // The next period asks again and appends the next sample's line.
    sample(kAnswer);
    EXPECT_EQ(record(), "0" + kRecordOfAnswer + "1" + kRecordOfAnswer);
    EXPECT_EQ(text(1150), "1");
}

// The interval comes from its field as the operator left it when Record is pressed.
TEST_F(MonitorDialog, RecordReadsTheIntervalFromItsField) {
    type(1151, "0");
    click(3);
    EXPECT_EQ(text(1151), "1");
    click(3);
    type(1151, "2");
    click(3);
    for (int i = 0; i < 3; ++i) sample(kAnswer);
    EXPECT_EQ(text(1151), "2");
    EXPECT_EQ(record(), "0" + kRecordOfAnswer + "2" + kRecordOfAnswer);
}

TEST_F(MonitorDialog, StopAndRecordAgainRestartTheCountAndAppendToTheFile) {
    {
        std::ofstream earlier(scratch_ / "Mlog.txt", std::ios::binary);
        earlier << "earlier\r\n";
    }
    click(3);
    sample(kAnswer);
    sample(kAnswer);
    click(3);
    EXPECT_EQ(text(3), "Record");
    EXPECT_TRUE(dlg().enabled(1));
    EXPECT_FALSE(dlg().timer_running(1));
    link.clear_sent();
    host.advance(3000);
    EXPECT_TRUE(link.sent().empty());
    link.deliver_line(kAnswer);  // answers while idle are shown, not recorded
    click(3);
    sample(kAnswer);
    EXPECT_EQ(text(1150), "0");
    EXPECT_EQ(record(),
              "earlier\r\n0" + kRecordOfAnswer + "1" + kRecordOfAnswer + "0" + kRecordOfAnswer);
}

TEST_F(MonitorDialog, ShowsHowManyLinesCouldNotBeWrittenAndGoesOnRecording) {
    fs::create_directory(scratch_ / "Mlog.txt");  // the record file cannot be opened
    click(3);
    EXPECT_EQ(text(1152), "");
    sample(kAnswer);
    sample(kAnswer);
    EXPECT_EQ(text(1150), "1");
    EXPECT_EQ(text(1152), "Lines not written to Mlog.txt: 2");
    fs::remove(scratch_ / "Mlog.txt");
    sample(kAnswer);
    EXPECT_EQ(record(), "2" + kRecordOfAnswer);
    EXPECT_EQ(text(1152), "Lines not written to Mlog.txt: 2");
    // A new recording run starts with a clean count.
    click(3);
    click(3);
    EXPECT_EQ(text(1152), "");
}

TEST_F(MonitorDialog, EnterStartsAndStopsTheRecording) {
    type(1151, "2");
    enter();
    EXPECT_EQ(text(3), "Stop Record");
    enter();
    EXPECT_EQ(text(3), "Record");
    EXPECT_TRUE(is_open());
}

TEST_F(MonitorDialog, EndingTheDialogEndsTheRecordingEitherWay) {
    for (bool close_box : {false, true}) {
        click(3);
        if (close_box)
            host.press_close_box(opened_);
        else
            click(2);
        EXPECT_FALSE(is_open());
        link.clear_sent();
        host.advance(3000);
        EXPECT_TRUE(link.sent().empty());
        // Reopened, the monitor starts idle with interval 1.
        open(107, commands::MonitorDialog);
        EXPECT_EQ(text(3), "Record");
        link.deliver_line(kAnswer);
        EXPECT_EQ(record(), "");
    }
}

}  // namespace
