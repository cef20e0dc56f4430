// The simulated clock's command set through its pty: identification, settings and their
// queries, the beating lines, the parameter family, lost answers and injected lines.
#include <gtest/gtest.h>

#include "e2e/sim_line.h"
#include "sim/simulator.h"

namespace {

using namespace std::chrono_literals;
using sim_test::SimLine;

// Each test calls start() before anything else, because ask() and the tests go straight through
// simulator_ and line_, which are null until then. The members are destroyed in reverse order, so
// the line closes before the simulator goes.
class SimCommands : public ::testing::Test {
protected:
    // A failed assertion here leaves only start(), not the test that called it. The path is
    // checked before the device is opened, so an empty one never reaches SimLine.
    void start(sim::Options options = {}) {
        simulator_ = std::make_unique<sim::Simulator>(std::move(options));
        path_ = simulator_->start();
        ASSERT_FALSE(path_.empty());
        line_ = std::make_unique<SimLine>(path_);
        ASSERT_TRUE(line_->ok());
    }
    // Sends one command line and returns the answer line without its line end.
    std::string ask(const std::string& command) {
        // Waits up to read_until's default of two seconds. An empty answer line and no answer at
        // all both come back as "", so tests that must tell them apart read from line_ directly.
        line_->write(command + "\r\n");
        std::string answer = line_->read_until("\r\n");
        // A time-out gives "", and taking 2 from a size of 0 would wrap round to a huge length.
        if (answer.size() >= 2) answer.resize(answer.size() - 2);
        return answer;
    }

    std::unique_ptr<sim::Simulator> simulator_;
    std::string path_;
    std::unique_ptr<SimLine> line_;
};

TEST_F(SimCommands, IdentificationAnswersTheConfiguredTextEndedByCrLf) {
    sim::Options options;
    options.id_text = "JORZEL-100/01/1.00 2015-01-01";
    start(options);
    line_->write("ID\r\n");
    EXPECT_EQ(line_->read_until("\n"), "JORZEL-100/01/1.00 2015-01-01\r\n");
}

TEST_F(SimCommands, TheDefaultIdentificationIsTheUpdatableModel) {
    start();
    EXPECT_EQ(ask("ID"), "QENDYV-002/00/2.10 2017-06-19");
}

TEST_F(SimCommands, ASettingChangesWhatTheNextQueryAnswers) {
    start();
    struct Case {
        const char* setting;
        const char* query;
        const char* answer;
    };
    // Setting and query stand apart because one cannot always be derived from the other: FS1 is
    // read back with FS9, and T2AAAAAAB with L10. The answer carries the value alone, without the
    // command's letters.
    const Case cases[] = {
        {"DE000001234", "DE?????????", "000001234"},
        {"PW000000500", "PW?????????", "000000500"},
        {"TW007", "TW???", "007"},
        {"AW255", "AW???", "255"},
        {"TC000600", "TC??????", "000600"},
        {"CO-005", "CO+???", "-005"},
        {"FC-32768", "FC??????", "-32768"},
        {"PP010005", "PP??????", "010005"},
        {"TR0", "TR?", "0"},
        {"SY0", "SY?", "0"},
        {"FS1", "FS9", "1"},
        {"FREEZE1", "FREEZE?", "1"},
        {"T2AAAAAAB", "L10", "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Going through ask() takes any answer line to the setting off the line, so the next call
        // does not mistake it for the query's answer.
        ask(c.setting);
        EXPECT_EQ(ask(c.query), c.answer);
    }
}

TEST_F(SimCommands, MalformedAndUnknownCommandsAnswerAQuestionMark) {
    start();
    for (const char* command : {"XYZ", "DE12", "TW300", "CO+200", "id", "BTQ", "R1", "MAT0G"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ask(command), "?");
    }
    // Counts the eight entries of the list above on a fresh simulator; a command added there
    // changes this number too.
    EXPECT_EQ(simulator_->summary().unknown_commands, 8u);
}

TEST_F(SimCommands, BeatingSendsItsLineOnceABeatAndBt0StopsIt) {
    sim::Options options;
    options.beat_interval_ms = 50;
    start(options);
    line_->write("BT4\r\n");
    for (int i = 0; i < 3; ++i) {
        std::string beat = line_->read_until("\r\n", 1s);
        // Eight visible characters plus CR LF, with colons at 2 and 5 as in hh:mm:ss. A time-out
        // gives "" and ends the test here, before the indexing below.
        ASSERT_EQ(beat.size(), 10u) << beat;
        EXPECT_EQ(beat[2], ':');
        EXPECT_EQ(beat[5], ':');
    }
    line_->write("BT0\r\n");
    // Whatever beat was on its way when BT0 went out may still arrive; then silence.
    line_->read_for(60ms);
    // At 50 ms a beat, a clock that went on beating would send about four lines in this window.
    EXPECT_EQ(line_->read_for(200ms), "");
}

TEST_F(SimCommands, EachBeatingKindHasTheShapeItsDialogTakes) {
    sim::Options options;
    options.beat_interval_ms = 5000;  // only the first line of each kind is read
    start(options);
    line_->write("BT7\r\n");
    std::string date_line = line_->read_until("\r\n");
    // 21 characters and the line end. The length has to hold before positions 4 and 7, the dashes
    // of a yyyy-mm-dd date, are looked at.
    ASSERT_EQ(date_line.size(), 23u) << date_line;
    EXPECT_EQ(date_line[4], '-');
    EXPECT_EQ(date_line[7], '-');
    line_->write("BT5\r\n");
    std::string status = line_->read_until("\r\n");
    ASSERT_FALSE(status.empty());
    EXPECT_TRUE(status[0] >= '0' && status[0] <= '9') << status;
    line_->write("BT6\r\n");
    // This kind's line is empty, so the bare line end is expected; "" would mean that nothing
    // came.
    EXPECT_EQ(line_->read_until("\r\n"), "\r\n");
    line_->write("BTZ\r\n");
    EXPECT_EQ(line_->read_until("\r\n").substr(0, 7), "$GPZDA,");
}

TEST_F(SimCommands, MonitorAnswersEightHexValuesInTwentyFourCharacters) {
    start();
    std::string m = ask("M");
    // Eight groups of three characters, the line end already removed by ask(). Value i has its
    // digits at 3*i and 3*i+1, so the last one sits at 21 and 22.
    ASSERT_EQ(m.size(), 24u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(isxdigit(m[3 * i]) && isxdigit(m[3 * i + 1])) << m;
    }
}

TEST_F(SimCommands, ParameterWritesAnswerAnEmptyLineAndTheReadShowsThem) {
    start();
    // The order matters: MAL05 shows the 3C that MAS053C has just stored, and MAR05 the 11 from
    // MAW0511.
    EXPECT_EQ(ask("MAT05"), "70");
    EXPECT_EQ(ask("MAF05"), "3C");
    EXPECT_EQ(ask("MAS053C"), "");
    EXPECT_EQ(ask("MAL05"), "3C");
    EXPECT_EQ(ask("MAW0511"), "");
    EXPECT_EQ(ask("MAR05"), "11");
    EXPECT_EQ(ask("MAC05"), "");
    EXPECT_EQ(ask("MAB05"), "0");
}

TEST_F(SimCommands, ALostCommandGetsNoAnswerWhileOthersStillDo) {
    sim::Options options;
    options.faults.unanswered = {"SN"};
    start(options);
    line_->write("SN\r\n");
    EXPECT_EQ(line_->read_for(100ms), "");
    EXPECT_EQ(ask("ST"), "3");
}

TEST_F(SimCommands, FaultsSwitchedAtRunTimeApplyToTheNextCommand) {
    start();
    sim::Faults mute;
    mute.mute = true;
    simulator_->set_faults(mute);
    line_->write("ID\r\n");
    EXPECT_EQ(line_->read_for(100ms), "");
    simulator_->set_faults({});
    EXPECT_EQ(ask("ID"), "QENDYV-002/00/2.10 2017-06-19");
}

TEST_F(SimCommands, AnInjectedLineReachesTheProgram) {
    start();
    simulator_->send_line("hello");
    EXPECT_EQ(line_->read_until("\r\n"), "hello\r\n");
}

TEST_F(SimCommands, TheEscapeWithoutPassThroughLeavesTheNextCommandIntact) {
    start();
    // No line end follows, so the clock receives "@@@@ID\r\n" in one run. The four signs must not
    // become part of the command, or the answer would not be the identification.
    line_->write("@@@@");  // back to the clock, which already has the port
    EXPECT_EQ(ask("ID"), "QENDYV-002/00/2.10 2017-06-19");
    line_->write("@@@@\r\n");
    EXPECT_EQ(line_->read_for(100ms), "");
}

TEST_F(SimCommands, PacedAnswersTakeTheirLineTime) {
    sim::Options options;
    options.paced = true;
    start(options);
    // Taken before the write, so that the measured span covers the whole answer.
    auto sent = std::chrono::steady_clock::now();
    line_->write("ID\r\n");
    EXPECT_EQ(line_->read_until("\r\n"), "QENDYV-002/00/2.10 2017-06-19\r\n");
    // 31 bytes at 10 bits each and 9600 baud: the last one leaves 30 byte times after the first.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 31ms);
}

TEST_F(SimCommands, NoiseLinesComeWhenAsked) {
    sim::Options options;
    options.faults.noise_interval_ms = 20;
    start(options);
    std::string noise = line_->read_until("\r\n", 1s);
    EXPECT_GE(noise.size(), 6u);
}

}  // namespace
