// The simulated boot loader through its pty: caught after a reset by ESC and the access
// sequence, erase, programming one S-record per prompt with each record checked, start of
// the new firmware; refusals and the faults of the loader.
#include <build_settings.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "e2e/sim_line.h"
#include "sim/simulator.h"

namespace {

using namespace std::chrono_literals;
using sim_test::SimLine;

// Plays the updating program's part on the simulated loader's line. A test starts the simulator
// with its own options, gets into the loader with open_loader, erases, and then sends S-records,
// reading a "*" after each. Results are checked both in the text on the line and in the counters
// of the simulator's summary. Answers have to be read in the order they come, because an unread
// one would turn up in the next read.
constexpr char kMenu[] = "(E)rase (P)rogram\r\n";
// start gives the clock this identification, so the answer to ID tells whether the old or the new
// firmware is running.
constexpr char kOldId[] = "QENDYV-002/00/2.09 2016-11-02";

// An S-record line of a 16-bit address type, with its checksum computed here.
std::string record(int type, unsigned address, const std::string& data) {
    // The count covers two address bytes, the data and the checksum byte, hence the 3. It is
    // written as two hex digits, so data may be at most 252 bytes.
    unsigned count = static_cast<unsigned>(data.size()) + 3;
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    char text[16];
    std::snprintf(text, sizeof text, "S%d%02X%04X", type, count, address);
    std::string line = text;
    // Unsigned, because a negative char from 0x80 up would spoil the sum and print more than two
    // digits.
    for (unsigned char c : data) {
        sum += c;
        std::snprintf(text, sizeof text, "%02X", c);
        line += text;
    }
    // The checksum is the complement of the sum's low byte. For record(0, 0, "HDR") the sum is 06
    // + 48 + 44 + 52 = E4 in hex, so the line is S00600004844521B.
    std::snprintf(text, sizeof text, "%02X", (~sum) & 0xFF);
    return line + text;
}

class SimBootLoader : public ::testing::Test {
protected:
    void start(sim::Options options) {
        options.id_text = kOldId;
        simulator_ = std::make_unique<sim::Simulator>(std::move(options));
        std::string path = simulator_->start();
        ASSERT_FALSE(path.empty());
        line_ = std::make_unique<SimLine>(path);
        ASSERT_TRUE(line_->ok());
    }
    // Shortens the erase so that tests which are not about its delay do not wait for it.
    static sim::Options quick() {
        sim::Options o;
        o.erase_delay_ms = 30;
        return o;
    }
    // RESET, ESC and the access sequence: the loader's menu.
    void open_loader(const std::string& key = build_settings::kLoaderKey) {
        // Each step waits for the loader's line before the next is sent, as ESC counts only after
        // the reset and the key only after the identification. The answer to the key is left
        // unread: the caller expects either the menu or a refusal.
        line_->write("RESET\r\n");
        ASSERT_NE(line_->read_until("\r\n"), "");  // the banner
        line_->write("\x1B");
        ASSERT_NE(line_->read_until("\r\n"), "");  // the loader's identification
        line_->write(key + "\r");
    }
    void erase() {
        // The menu takes single letters, so no line end follows.
        line_->write("E");
        ASSERT_EQ(line_->read_until(kMenu), std::string("Erased\r\n") + kMenu);
    }
    std::string ask(const std::string& command) {
        line_->write(command + "\r\n");
        return line_->read_until("\r\n");
    }

    std::unique_ptr<sim::Simulator> simulator_;
    std::unique_ptr<SimLine> line_;
};

TEST_F(SimBootLoader, AWholeUpdateStartsTheNewFirmware) {
    start(quick());
    open_loader();
    ASSERT_EQ(line_->read_until("\r\n"), kMenu);
    erase();
    line_->write("P");
    // The first record comes as a command line, every later one without a line end; the
    // loader finds each record's end from its count.
    line_->write(record(0, 0, "HDR") + "\r\n");
    EXPECT_EQ(line_->read_count(1), "*");
    // 32 bytes fill 0x4000 to 0x401F, so the next record starts at 0x4020.
    line_->write(record(1, 0x4000, std::string(32, '\x5A')));
    EXPECT_EQ(line_->read_count(1), "*");
    line_->write(record(1, 0x4020, "\x01\x02\x03"));
    EXPECT_EQ(line_->read_count(1), "*");
    // The end record has no data: count 03 and address 0000 sum to 03, whose complement is FC. It
    // gets its prompt like the others, so "*" comes directly before "Programmed".
    line_->write("S9030000FC");
    EXPECT_EQ(line_->read_until(kMenu), std::string("*Programmed\r\n") + kMenu);
    line_->write("S");
    // ID is a command of the clock, so the test waits until the loader has handed over.
    ASSERT_TRUE(simulator_->wait_for(
        [](const sim::Summary& s) { return s.mode == sim::Mode::kClock; }, 2s));
    EXPECT_EQ(ask("ID"), std::string(build_settings::kUpdateVersionText) + "\r\n");

    const sim::Summary s = simulator_->summary();
    EXPECT_EQ(s.records_programmed, 4u);
    EXPECT_EQ(s.checksum_errors, 0u);
    EXPECT_EQ(s.prompts_sent, 4u);
    EXPECT_TRUE(s.new_firmware_started);
}

TEST_F(SimBootLoader, ARecordWithABadChecksumIsCountedAndEndsTheProgramming) {
    start(quick());
    open_loader();
    ASSERT_EQ(line_->read_until("\r\n"), kMenu);
    erase();
    line_->write("P");
    line_->write(record(0, 0, "HDR") + "\r\n");
    ASSERT_EQ(line_->read_count(1), "*");
    std::string bad = record(1, 0x4000, "\x10\x20\x30");
    // Changes the last digit whatever it is. Here the checksum is 59 and becomes 50.
    bad.back() = bad.back() == '0' ? '1' : '0';
    line_->write(bad);
    EXPECT_EQ(line_->read_until(kMenu), std::string("Checksum error\r\n") + kMenu);
    EXPECT_EQ(simulator_->summary().checksum_errors, 1u);
    // Only the header record was accepted.
    EXPECT_EQ(simulator_->summary().records_programmed, 1u);
    // Half programmed: nothing to start.
    line_->write("S");
    EXPECT_EQ(line_->read_until(kMenu), std::string("No valid firmware\r\n") + kMenu);
}

TEST_F(SimBootLoader, MalformedRecordTextIsRefused) {
    start(quick());
    open_loader();
    ASSERT_EQ(line_->read_until("\r\n"), kMenu);
    erase();
    line_->write("P");
    // G is not a hex digit, so the count cannot be read.
    line_->write("S1G3000000\r\n");
    EXPECT_EQ(line_->read_until(kMenu), std::string("Record error\r\n") + kMenu);
    EXPECT_EQ(simulator_->summary().record_errors, 1u);
}

TEST_F(SimBootLoader, AWrongAccessSequenceIsRefusedAndNeverWrittenInTheTranscript) {
    // The process number keeps test runs going on at the same time from sharing a file.
    std::string transcript =
        ::testing::TempDir() + "sim_loader_transcript_" + std::to_string(::getpid()) + ".txt";
    sim::Options options = quick();
    options.transcript_path = transcript;
    options.loader_key = "QQQQ7";  // the loader of this clock expects another key
    start(options);
    open_loader();
    EXPECT_EQ(line_->read_until("\r\n"), "Access denied\r\n");
    EXPECT_EQ(simulator_->summary().key_rejections, 1u);
    // Stopped before the file is read, so that the simulator is no longer writing to it.
    simulator_->stop();

    std::ifstream in(transcript);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<access sequence>"), std::string::npos);
    EXPECT_EQ(text.str().find(build_settings::kLoaderKey), std::string::npos);
    EXPECT_NE(text.str().find("RESET"), std::string::npos);
    std::remove(transcript.c_str());
}

TEST_F(SimBootLoader, WithoutEscapeTheClockRestartsItsOwnFirmware) {
    sim::Options options = quick();
    options.loader_escape_window_ms = 30;
    start(options);
    line_->write("RESET\r\n");
    ASSERT_NE(line_->read_until("\r\n"), "");
    // The mode is kClock before the reset as well, so the reset count is needed to tell that the
    // restart has happened.
    ASSERT_TRUE(simulator_->wait_for(
        [](const sim::Summary& s) { return s.mode == sim::Mode::kClock && s.resets == 1; }, 2s));
    EXPECT_EQ(ask("ID"), std::string(kOldId) + "\r\n");
}

TEST_F(SimBootLoader, TheDroppedPromptIsTheOnlyOneMissing) {
    sim::Options options = quick();
    options.faults.drop_prompt = 2;
    start(options);
    open_loader();
    ASSERT_EQ(line_->read_until("\r\n"), kMenu);
    erase();
    line_->write("P");
    line_->write(record(0, 0, "HDR") + "\r\n");
    EXPECT_EQ(line_->read_count(1), "*");
    line_->write(record(1, 0x4000, "\x11"));
    // Silence here means only that the prompt was held back: the record itself is counted as
    // programmed, and the third record gets its prompt again.
    EXPECT_EQ(line_->read_for(150ms), "");
    EXPECT_EQ(simulator_->summary().records_programmed, 2u);
    line_->write(record(1, 0x4001, "\x22"));
    EXPECT_EQ(line_->read_count(1), "*");
}

TEST_F(SimBootLoader, AResetSentToTheLoaderMenuIsTakenLetterByLetter) {
    start(quick());
    open_loader();
    ASSERT_EQ(line_->read_until("\r\n"), kMenu);
    erase();
    // A program that retries its update sends RESET to a loader still in its menu: R is
    // ignored, E erases again, and what follows while it erases is lost.
    line_->write("RESET\r\n");
    EXPECT_EQ(line_->read_until(kMenu), std::string("Erased\r\n") + kMenu);
    EXPECT_EQ(simulator_->summary().erases, 2u);
    // The one reset is that of open_loader; the later RESET was not taken as a command.
    EXPECT_EQ(simulator_->summary().resets, 1u);
}

TEST_F(SimBootLoader, ProgrammingWithoutEraseIsRefused) {
    start(quick());
    open_loader();
    ASSERT_EQ(line_->read_until("\r\n"), kMenu);
    line_->write("P");
    EXPECT_EQ(line_->read_until(kMenu), std::string("Erase first\r\n") + kMenu);
}

TEST_F(SimBootLoader, TheMenuAtResetSkipsEscapeAndKey) {
    sim::Options options = quick();
    options.menu_at_reset = true;
    start(options);
    line_->write("RESET\r\n");
    ASSERT_NE(line_->read_until("\r\n"), "");  // the banner
    // The menu comes without ESC or key having been written.
    EXPECT_EQ(line_->read_until("\r\n"), kMenu);
}

TEST_F(SimBootLoader, ASlowEraseAnswersOnlyAfterItsDelay) {
    sim::Options options;
    options.erase_delay_ms = 300;
    start(options);
    open_loader();
    ASSERT_EQ(line_->read_until("\r\n"), kMenu);
    line_->write("E");
    // 150 ms is half the erase delay, so an answer sent at once would be caught here.
    EXPECT_EQ(line_->read_for(150ms), "");
    EXPECT_EQ(line_->read_until("\r\n", 2s), "Erased\r\n");
}

}  // namespace
