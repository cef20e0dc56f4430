// The receiver jobs end to end: configure-receiver works dialog 168 in the headless program on
// the real link against the simulated clock and its receiver (whole runs, the options, the
// runs that stop or go on after a refusal, a warning, a wrong receiver or a silent one, a
// clock left in pass-through), and receiver-script prints the scripts the program holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/run.h"
#include "e2e/receiver_jobs_fixture.h"
#include "gnss/receiver_scripts.h"
#include "gnss/script_walker.h"
#include "sim/simulator.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using testing_support::occurrences;
using testing_support::ReceiverJobsOnSimulator;

TEST_F(ReceiverJobsOnSimulator, AWholeRunPrintsEveryHistoryLineOnceAndSwitchesTheClockBack) {
    start();
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script", "1"}), cli::kExitOk)
        << out << err;
    for (const char* line : {"  swVERSION ? PASS\n", "  hwVERSION ? PASS\n", "  Extension ? PASS\n",
                             "  DATUM ? PASS WGS84\n", "  CFG-ANT ACK\n", "  CFG-USB ACK\n",
                             "  END\n", "  SAVE CFG ? ACK\n", "  SUCCESS 0 Errors\n"})
        EXPECT_EQ(occurrences(out, line), 1u) << line << "\n" << out;
    EXPECT_EQ(occurrences(out, "  CFG-MSG ACK\n"), 62u);
    EXPECT_TRUE(said("counters: Steps: 89, Errors: 0, Warnings: 0"));
    EXPECT_TRUE(said("Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash"));
    EXPECT_FALSE(said("holding Ctrl"));
    sim::Summary s = clock->summary();
    EXPECT_EQ(s.ubx_acked, 87u) << "85 messages, the save and the datum poll";
    EXPECT_EQ(s.ubx_checksum_errors, 0u);
    EXPECT_TRUE(switched_back());
    EXPECT_TRUE(said("  the clock's answer to \"@@@@\": \"Pelta\"\n")) << out;
    EXPECT_TRUE(said("; the clock is back in its own command mode\n")) << out;
}

// The clock takes its port back without a word: no receiver job claims that it is back; each
// says the answer was missing, names the command that switches the clock back, and fails.
TEST_F(ReceiverJobsOnSimulator, AnUnansweredSwitchBackFailsEveryReceiverJobWithTheRemedy) {
    sim::Options options;
    options.faults.mute_switch_back = true;
    start(options);
    testing_support::ScratchDir scratch("zelmon-mute-switch-back-");
    ASSERT_FALSE(scratch.path().empty());
    const std::string dump = (scratch.path() / "dump.txt").string();
    const std::vector<std::vector<std::string>> jobs = {
        {"configure-receiver", "--port", "DEVICE", "--script", "1"},
        {"configure-receiver", "--port", "DEVICE", "--script", "1", "--verify"},
        {"receiver-dump", "--port", "DEVICE", "-o", dump},
    };
    for (const std::vector<std::string>& job : jobs) {
        SCOPED_TRACE(job.back());
        EXPECT_EQ(run(job), cli::kExitFailed) << out << err;
        EXPECT_TRUE(said("  no answer to \"@@@@\" within the 2 ticks")) << out;
        EXPECT_TRUE(
            said("the clock's answer to the switch back \"@@@@\" was missing, so the "
                 "clock may still be in pass-through to its receiver: zelmon "
                 "configure-receiver --port " +
                 device + " switches it back first"))
            << out;
        EXPECT_FALSE(said("back in its own command mode")) << out;
        EXPECT_TRUE(switched_back()) << "the clock did take its port back, silently";
    }
    // The dump itself is whole and written: only the verdict's claim changed.
    EXPECT_TRUE(std::ifstream(dump).good());
}

TEST_F(ReceiverJobsOnSimulator, ScriptTwoIsTickedAndStartedAgainAndNoSaveLeavesTheFlashAlone) {
    start();
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script", "2", "--no-save"}),
              cli::kExitOk)
        << out << err;
    EXPECT_TRUE(said("holding Ctrl"));
    EXPECT_TRUE(said("ticking script 2 \"GPS only (LEA-6T like)\""));
    EXPECT_TRUE(said("unticking \"Save in flash\""));
    // Script 2 sends its CFG-MSG entries first.
    EXPECT_TRUE(said("  DATUM ? PASS WGS84\n")) << out;
    std::size_t after_datum = out.find('\n', out.find("  DATUM ? PASS WGS84")) + 1;
    EXPECT_NE(out.find("  CFG-MSG ACK\n", after_datum), std::string::npos);
    EXPECT_LT(out.find("  CFG-MSG ACK\n", after_datum), out.find("  CFG-ANT ACK\n"));
    EXPECT_FALSE(said("SAVE CFG"));
    EXPECT_TRUE(said("counters: Steps: 88, Errors: 0, Warnings: 0"));
    EXPECT_TRUE(said("(not saved in flash)"));
    EXPECT_EQ(clock->summary().ubx_acked, 86u) << "85 messages and the datum poll, no save";
    EXPECT_TRUE(switched_back());
}

// Runs that end short of "SUCCESS 0 Errors", or go on as the options say.
struct EndingCase {
    const char* name;
    std::function<void(sim::Options&)> receiver;
    std::vector<std::string> options;
    int exit_code;
    const char* verdict;
    bool all_messages_sent;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ReceiverRunEndings : public ReceiverJobsOnSimulator,
                           public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ReceiverRunEndings, EndWithTheirVerdictAndTheClockSwitchedBack) {
    const EndingCase& c = GetParam();
    sim::Options options;
    c.receiver(options);
    start(options);
    std::vector<std::string> args = {"configure-receiver", "--port", "DEVICE", "--script", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(run(args), c.exit_code) << out << err;
    EXPECT_TRUE(said(std::string("Verdict: ") + c.verdict)) << out;
    EXPECT_EQ(said("  CFG-USB ACK\n"), c.all_messages_sent) << out;
    EXPECT_TRUE(said("pressing Return")) << out;
    EXPECT_TRUE(switched_back());
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, ReceiverRunEndings,
    ::testing::Values(
        EndingCase{"ARefusedMessageStopsTheRun",
                   [](sim::Options& o) {
                       o.faults.ubx.push_back({0x06, 0x24, sim::UbxFault::Kind::kNak, 1});
                   },
                   {},
                   cli::kExitFailed,
                   "the run stopped at \"CFG-NAV5 NAK ERROR\"",
                   false},
        EndingCase{"KeepGoingCountsTheRefusalAndFinishes",
                   [](sim::Options& o) {
                       o.faults.ubx.push_back({0x06, 0x24, sim::UbxFault::Kind::kNak, 1});
                   },
                   {"--keep-going"},
                   cli::kExitFailed,
                   "the run ended with \"SUCCESS 1 Errors\"",
                   true},
        EndingCase{"AnotherDatumStopsTheRunOnWarning",
                   [](sim::Options& o) { o.datum = 1; },
                   {"--stop-on-warning"},
                   cli::kExitFailed,
                   "the run stopped at \"DATUM ? WARNING NOT WGS84\"",
                   false},
        EndingCase{"AnotherDatumIsOnlyAWarningOtherwise",
                   [](sim::Options& o) { o.datum = 1; },
                   {},
                   cli::kExitOk,
                   "SUCCESS 0 Errors: script 1 configured",
                   true},
        EndingCase{"AnotherReceiverIsNotConfigured",
                   [](sim::Options& o) { o.receiver = sim::ReceiverVariant::kLeaM8T_0_01; },
                   {},
                   cli::kExitFailed,
                   "the receiver's version is not the one script 1 expects; CONTINUE is not "
                   "pressed",
                   false},
        EndingCase{"ASilentReceiverIsReported",
                   [](sim::Options& o) {
                       o.faults.ubx.push_back({0x0A, 0x04, sim::UbxFault::Kind::kNoAck, -1});
                   },
                   {},
                   cli::kExitFailed,
                   "the receiver did not answer the version poll",
                   false}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(ReceiverJobsOnSimulator, AClockLeftInPassThroughIsSwitchedBackByTheStartAndConfigured) {
    start();
    {
        // An earlier run that died in pass-through.
        int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "@@@@GPS\r\n", 9), 9);
        EXPECT_TRUE(clock->wait_for(
            [](const sim::Summary& s) { return s.mode == sim::Mode::kPassThrough; }, 5s));
        ::close(fd);
    }
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script", "1"}), cli::kExitOk)
        << out << err;
    EXPECT_TRUE(said("the clock did not answer \"ID\"")) << out;
    EXPECT_TRUE(said("Verdict: SUCCESS 0 Errors")) << out;
    EXPECT_TRUE(switched_back());
}

TEST_F(ReceiverJobsOnSimulator, APortThatCannotBeOpenedExitsThree) {
    EXPECT_EQ(run({"configure-receiver", "--port", "/dev/zelmon-no-such-device", "--script", "1"}),
              cli::kExitNoPort);
    EXPECT_FALSE(said("Verdict"));
}

TEST_F(ReceiverJobsOnSimulator, ReceiverScriptPrintsEachScriptAsTheProgramHoldsIt) {
    const std::size_t lengths[] = {5998, 5998, 5998, 6027, 5737, 5737, 5737};
    for (int n = 1; n <= gnss::kScriptCount; ++n) {
        EXPECT_EQ(run({"receiver-script", std::to_string(n)}), cli::kExitOk) << err;
        EXPECT_EQ(out, std::string(gnss::BuiltinScript(n)) + "\n") << "script " << n;
        EXPECT_EQ(out.size(), lengths[n - 1] + 1) << "script " << n;
        EXPECT_TRUE(out.ends_with("  \n")) << "script " << n;
    }
    EXPECT_TRUE(out.starts_with("MON-VER - 0A 04 DC 00 "));  // script 7: a 220-byte record
}

}  // namespace
