// The receiver jobs end to end: configure-receiver works dialog 168 in the headless program on
// the real link against the simulated clock and its receiver (whole runs, the options, the
// runs that stop or go on after a refusal, a warning, a wrong receiver or a silent one, a
// clock left in pass-through), and receiver-script prints the scripts the program holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/process/exit_codes.h"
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

// How the clock meets the switch back "@@@@" at the end of a receiver job, and what every
// receiver job then says and sends: "ID" goes out only when the answer was missing, after the
// "@@@@" as the last bytes of the run, and only an answer to it lets the job say that the
// clock is back.
struct SwitchBackCase {
    const char* name;
    std::function<void(sim::Faults&)> clock;
    int exit_code;
    const char* verdict_end;  // DEVICE stands for the clock's device
    const char* id_said;      // what the job says of its "ID"; nullptr: it asks none
    sim::Mode left_in;
};

void PrintTo(const SwitchBackCase& c, std::ostream* os) { *os << c.name; }

class SwitchBacks : public ReceiverJobsOnSimulator,
                    public ::testing::WithParamInterface<SwitchBackCase> {};

// The program's bytes in the clock's transcript, escaped ("ID\r\n").
std::string program_bytes(const std::string& transcript) {
    std::ifstream in(transcript);
    std::string all;
    for (std::string line; std::getline(in, line);) {
        const std::size_t mark = line.find(" >> \"");
        if (mark == std::string::npos) continue;
        const std::size_t from = mark + 5;
        const std::size_t to = line.rfind('"');
        if (to > from) all += line.substr(from, to - from);
    }
    return all;
}

TEST_P(SwitchBacks, DecideWhatEveryReceiverJobSaysOfTheClockAndWhetherItAsksId) {
    const SwitchBackCase& c = GetParam();
    testing_support::ScratchDir scratch("zelmon-switch-back-");
    ASSERT_FALSE(scratch.path().empty());
    const std::string transcript = (scratch.path() / "transcript.txt").string();
    const std::string dump = (scratch.path() / "dump.txt").string();
    sim::Options options;
    options.transcript_path = transcript;
    c.clock(options.faults);
    start(options);
    std::string verdict_end = c.verdict_end;
    if (std::size_t at = verdict_end.find("DEVICE"); at != std::string::npos)
        verdict_end.replace(at, 6, device);
    // The dump follows a configuration: a fresh receiver holds none of the settings.
    struct Job {
        std::vector<std::string> args;
        std::string verdict;
    };
    const std::vector<Job> jobs = {
        {{"configure-receiver", "--port", "DEVICE", "--script", "1"},
         "Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash"},
        {{"configure-receiver", "--port", "DEVICE", "--script", "1", "--verify"},
         "Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash, every setting "
         "verified by poll"},
        {{"receiver-dump", "--port", "DEVICE", "-o", dump},
         "Verdict: the version record and 85 settings written to " + dump},
    };
    std::size_t sent_before = 0;
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.args.back());
        EXPECT_EQ(run(job.args), c.exit_code) << out << err;
        // The same verdict whatever the clock did, ended by where the job saw the clock left.
        EXPECT_TRUE(said(job.verdict + verdict_end + "\n")) << out;
        EXPECT_EQ(said("the clock is back in its own command mode"), c.left_in == sim::Mode::kClock)
            << out;
        EXPECT_EQ(said("  no answer to \"@@@@\" within the 2 ticks"), c.id_said != nullptr) << out;
        EXPECT_EQ(said("asking the clock \"ID\""), c.id_said != nullptr) << out;
        if (c.id_said) {
            EXPECT_TRUE(said(c.id_said)) << out;
        }
        EXPECT_EQ(clock->summary().mode, c.left_in);

        // What the job put on the line ends with Return's "@@@@", then "ID" when it asked.
        ASSERT_TRUE(clock->wait_for([](const sim::Summary& s) { return s.line_quiet; }, 30s));
        const std::string sent = program_bytes(transcript);
        ASSERT_GT(sent.size(), sent_before);
        const std::string job_sent = sent.substr(sent_before);
        sent_before = sent.size();
        const std::string last = c.id_said ? "@@@@ID\\r\\n" : "@@@@";
        EXPECT_TRUE(job_sent.ends_with(last))
            << "not " << last << " at the end of ..."
            << job_sent.substr(job_sent.size() - std::min<std::size_t>(job_sent.size(), 40));
    }
    // A receiver passed "@@@@" and "ID" CR LF took them as text it ignores: it still answered
    // every poll of the jobs after, and the dump is whole and written.
    EXPECT_EQ(clock->summary().ubx_checksum_errors, 0u);
    EXPECT_TRUE(std::ifstream(dump).good());
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, SwitchBacks,
    ::testing::Values(
        SwitchBackCase{"AnsweredAsksNoId", [](sim::Faults&) {}, cli::kExitOk,
                       "; the clock is back in its own command mode", nullptr, sim::Mode::kClock},
        // The clock takes its port back without a word: its answer to "ID" shows that it has.
        SwitchBackCase{"MutedIsConfirmedByTheAnswerToId",
                       [](sim::Faults& f) { f.mute_switch_back = true; }, cli::kExitOk,
                       "; the clock is back in its own command mode: it answered \"ID\" after "
                       "the switch back",
                       "  the clock's answer to \"ID\": \"QENDYV-002/00/2.10 2017-06-19\"\n",
                       sim::Mode::kClock},
        // The clock keeps its port with the receiver: nothing answers "ID", and every job
        // says the answer was missing, names the remedy and fails.
        SwitchBackCase{"IgnoredIsMissingWithTheRemedy",
                       [](sim::Faults& f) { f.ignore_switch_back = true; }, cli::kExitFailed,
                       "; the clock's answer to the switch back \"@@@@\" was missing, so the "
                       "clock may still be in pass-through to its receiver: zelmon "
                       "configure-receiver --port DEVICE switches it back first (or send "
                       "\"@@@@\" in the Terminal)",
                       "  no answer to \"ID\" within 4 ticks (1 s)\n", sim::Mode::kPassThrough}),
    [](const ::testing::TestParamInfo<SwitchBackCase>& info) { return info.param.name; });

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
    // Moves to the character after the DATUM line's newline, so the order check below looks only
    // at what follows the datum poll. Without a DATUM line, npos + 1 wraps to 0 and the search
    // covers the whole output; the expectation above has then already failed.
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
    // Changes the default simulator options before the clock starts; a case sets only what differs
    // from a willing receiver.
    std::function<void(sim::Options&)> receiver;
    std::vector<std::string> options;
    int exit_code;
    // Matched as the start of the verdict, so a case may stop early: "SUCCESS 0 Errors: script 1
    // configured" also fits a line that goes on with "and saved in flash".
    const char* verdict;
    // Read from the CFG-USB acknowledgement, which a run stopped at CFG-NAV5 or at the datum does
    // not reach and a run that keeps going does.
    bool all_messages_sent;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages, in place of the raw bytes of a struct it cannot print.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ReceiverRunEndings : public ReceiverJobsOnSimulator,
                           public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ReceiverRunEndings, EndWithTheirVerdictAndTheClockSwitchedBack) {
    const EndingCase& c = GetParam();
    sim::Options options;
    // Has to come before start(), which takes the finished options.
    c.receiver(options);
    start(options);
    std::vector<std::string> args = {"configure-receiver", "--port", "DEVICE", "--script", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(run(args), c.exit_code) << out << err;
    EXPECT_TRUE(said(std::string("Verdict: ") + c.verdict)) << out;
    // Compared for equality, so a case fails both when messages are missing and when a run that
    // should have stopped went on to CFG-USB.
    EXPECT_EQ(said("  CFG-USB ACK\n"), c.all_messages_sent) << out;
    // Expected of failed runs too: whatever ended the run, the clock must not stay in
    // pass-through.
    EXPECT_TRUE(said("pressing Return")) << out;
    EXPECT_TRUE(switched_back());
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, ReceiverRunEndings,
    ::testing::Values(
        EndingCase{"ARefusedMessageStopsTheRun",
                   [](sim::Options& o) {
                       // Class 06, id 24 is CFG-NAV5, as the verdict shows, and the 1 limits the
                       // refusal to one frame. That single NAK ends a run without --keep-going.
                       o.faults.ubx.push_back({0x06, 0x24, sim::UbxFault::Kind::kNak, 1});
                   },
                   {},
                   cli::kExitFailed,
                   "the run stopped at \"CFG-NAV5 NAK ERROR\"",
                   false},
        EndingCase{"KeepGoingCountsTheRefusalAndFinishes",
                   [](sim::Options& o) {
                       // The same single refusal as above. The run now reaches its end, but the
                       // counted error still makes the exit code a failure.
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
                       // 0A 04 is MON-VER, the version poll. Without its answer there is nothing
                       // to compare with the script's version record, so no setting is sent.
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
        // Nine bytes: four @, the three letters GPS, CR and LF. A short write would leave the
        // clock in its normal mode and the test without its subject.
        ASSERT_EQ(::write(fd, "@@@@GPS\r\n", 9), 9);
        // Waits until the clock has taken the command, so that the job meets it already in
        // pass-through and not still about to switch.
        EXPECT_TRUE(clock->wait_for(
            [](const sim::Summary& s) { return s.mode == sim::Mode::kPassThrough; }, 5s));
        ::close(fd);
    }
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script", "1"}), cli::kExitOk)
        << out << err;
    // The sign that the start really met pass-through: the question went unanswered before the
    // clock was switched back.
    EXPECT_TRUE(said("the clock did not answer \"ID\"")) << out;
    EXPECT_TRUE(said("Verdict: SUCCESS 0 Errors")) << out;
    EXPECT_TRUE(switched_back());
}

// Needs no simulator, so start() is not called; the job ends at the open, before there is a run to
// give a verdict on.
TEST_F(ReceiverJobsOnSimulator, APortThatCannotBeOpenedExitsThree) {
    EXPECT_EQ(run({"configure-receiver", "--port", "/dev/zelmon-no-such-device", "--script", "1"}),
              cli::kExitNoPort);
    EXPECT_FALSE(said("Verdict"));
}

TEST_F(ReceiverJobsOnSimulator, ReceiverScriptPrintsEachScriptAsTheProgramHoldsIt) {
    // Characters in scripts 1 to 7, at index n - 1. A further built-in script needs an entry here,
    // or the loop reads past the end of the array.
    const std::size_t lengths[] = {5998, 5998, 5998, 6027, 5737, 5737, 5737};
    for (int n = 1; n <= gnss::kScriptCount; ++n) {
        EXPECT_EQ(run({"receiver-script", std::to_string(n)}), cli::kExitOk) << err;
        EXPECT_EQ(out, std::string(gnss::BuiltinScript(n)) + "\n") << "script " << n;
        // The extra character is the newline printed after the script: 5999 for script 1.
        EXPECT_EQ(out.size(), lengths[n - 1] + 1) << "script " << n;
        // Two blanks separate the entries and also close the last one; they must not be trimmed
        // from the output.
        EXPECT_TRUE(out.ends_with("  \n")) << "script " << n;
    }
    // The loop leaves the last script's output in place. The length field is little-endian: DC 00
    // is 0x00DC, 220.
    EXPECT_TRUE(out.starts_with("MON-VER - 0A 04 DC 00 "));  // script 7: a 220-byte record
}

}  // namespace
