// Ctrl-C, SIGTERM and a hang-up sent to the program itself while a job runs: an update that is
// programming the clock, and a receiver configuration with the clock in pass-through, go on
// to their verdict; before the update starts the signal ends the program as usual.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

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

TEST(AnUpdateUnderWay, GoesOnThroughCtrlCTerminationAndHangUpAndEndsWithItsVerdict) {
    std::unique_ptr<ChildProcess> zelmon =
        ChildProcess::start(ZELMON_EXECUTABLE, {"update", "--simulate"});
    ASSERT_TRUE(zelmon);
    // The first progress line: the records are going out.
    ASSERT_TRUE(zelmon->wait_for_output("/973 records", 60s)) << zelmon->output();
    for (int s : {SIGINT, SIGTERM, SIGHUP}) zelmon->send(s);

    ASSERT_TRUE(zelmon->wait_for_end(120s)) << zelmon->output();
    const std::string& out = zelmon->output();
    EXPECT_TRUE(zelmon->exited()) << "ended by signal " << zelmon->end_signal() << "\n" << out;
    EXPECT_EQ(zelmon->exit_code(), 0) << out;
    EXPECT_EQ(occurrences(out, kUpdateNotice), 1u) << out;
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
