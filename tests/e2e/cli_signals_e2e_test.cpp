// Ctrl-C, SIGTERM, a hang-up and Ctrl-\ sent to the program itself while a job runs: an update that
// is programming the clock, and a receiver configuration with the clock in pass-through, go on to
// their verdict; before the update starts the signal ends the program as usual.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "sim/simulator.h"
#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::occurrences;

constexpr char kUpdateNotice[] =
    "an update is in progress: stopping now would leave the clock without firmware; it goes on "
    "and ends by itself";
constexpr char kReceiverNotice[] =
    "a receiver configuration is in progress: stopping now would leave the clock in "
    "pass-through to its receiver; it goes on and ends by itself";

TEST(AnUpdateUnderWay, GoesOnThroughCtrlCTerminationHangUpAndQuitAndEndsWithItsVerdict) {
    std::unique_ptr<ChildProcess> zelmon =
        ChildProcess::start(ZELMON_EXECUTABLE, {"update", "--simulate"});
    ASSERT_TRUE(zelmon);
    // The first progress line: the records are going out.
    ASSERT_TRUE(zelmon->wait_for_output("/973 records", 60s)) << zelmon->output();
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) zelmon->send(s);

    ASSERT_TRUE(zelmon->wait_for_end(120s)) << zelmon->output();
    const std::string& out = zelmon->output();
    EXPECT_TRUE(zelmon->exited()) << "ended by signal " << zelmon->end_signal() << "\n" << out;
    EXPECT_EQ(zelmon->exit_code(), 0) << out;
    EXPECT_EQ(occurrences(out, kUpdateNotice), 1u) << out;
    EXPECT_NE(out.find("SIGINT, SIGTERM, SIGHUP and SIGQUIT came during the update and were held "
                       "off"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Verdict: !!! EVERYTHING OK !!! 973 records"), std::string::npos) << out;
    // The signals came while the records were still going out.
    EXPECT_LT(out.find(kUpdateNotice), out.find("973/973 records 100%")) << out;
}

TEST(AnUpdateNotYetStarted, EndsAtOnceOnCtrlC) {
    // A clock that does not answer keeps the job waiting for its identification, well before
    // Update could be pressed.
    sim::Options options;
    options.faults.mute = true;
    sim::Simulator clock(options);
    std::string device = clock.start();
    ASSERT_FALSE(device.empty());

    std::unique_ptr<ChildProcess> zelmon =
        ChildProcess::start(ZELMON_EXECUTABLE, {"update", "--port", device});
    ASSERT_TRUE(zelmon);
    ASSERT_TRUE(zelmon->wait_for_output("waiting for the clock's identification", 30s))
        << zelmon->output();
    zelmon->send(SIGINT);

    ASSERT_TRUE(zelmon->wait_for_end(30s)) << zelmon->output();
    EXPECT_FALSE(zelmon->exited()) << zelmon->output();
    EXPECT_EQ(zelmon->end_signal(), SIGINT) << zelmon->output();
    EXPECT_EQ(zelmon->output().find("pressing Update"), std::string::npos);
    EXPECT_EQ(zelmon->output().find(kUpdateNotice), std::string::npos);
}

// The boot loader's key passes through the program's memory: the program keeps itself out of
// core dumps from the start.
TEST(TheProgram, TurnsOffItsOwnCoreDumps) {
    sim::Options options;
    options.faults.mute = true;
    sim::Simulator clock(options);
    std::string device = clock.start();
    ASSERT_FALSE(device.empty());
    std::unique_ptr<ChildProcess> zelmon =
        ChildProcess::start(ZELMON_EXECUTABLE, {"identify", "--port", device});
    ASSERT_TRUE(zelmon);
    ASSERT_TRUE(zelmon->wait_for_output("waiting for the clock's identification", 30s))
        << zelmon->output();
    const std::string proc = "/proc/" + std::to_string(zelmon->pid());
    std::ifstream limits(proc + "/limits");
    std::string soft, hard;
    for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Max core file size", 0) != 0) continue;
        std::istringstream(line.substr(std::strlen("Max core file size"))) >> soft >> hard;
    }
    EXPECT_EQ(soft, "0");
    EXPECT_EQ(hard, "0");
    // A process that is not dumpable has its /proc entries owned by root (which shows only
    // when the test does not run as root).
    struct stat entry {};
    ASSERT_EQ(::stat((proc + "/status").c_str(), &entry), 0);
    if (::getuid() != 0) {
        EXPECT_EQ(entry.st_uid, 0u);
    }
    zelmon->send(SIGKILL);
    zelmon->wait_for_end(30s);
}

TEST(AReceiverConfigurationUnderWay, GoesOnThroughATerminationAndSwitchesTheClockBack) {
    std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
        ZELMON_EXECUTABLE, {"configure-receiver", "--simulate", "--script", "1"});
    ASSERT_TRUE(zelmon);
    // The first configuration message has been acknowledged; 84 more and the save follow.
    ASSERT_TRUE(zelmon->wait_for_output("CFG-ANT ACK", 60s)) << zelmon->output();
    zelmon->send(SIGTERM);

    ASSERT_TRUE(zelmon->wait_for_end(120s)) << zelmon->output();
    const std::string& out = zelmon->output();
    EXPECT_TRUE(zelmon->exited()) << "ended by signal " << zelmon->end_signal() << "\n" << out;
    EXPECT_EQ(zelmon->exit_code(), 0) << out;
    EXPECT_EQ(occurrences(out, kReceiverNotice), 1u) << out;
    EXPECT_NE(out.find("SIGTERM came while the clock was in pass-through"), std::string::npos);
    EXPECT_NE(out.find("pressing Return: \"@@@@\" switches the clock back"), std::string::npos);
    EXPECT_NE(out.find("Verdict: SUCCESS 0 Errors"), std::string::npos) << out;
}

}  // namespace
