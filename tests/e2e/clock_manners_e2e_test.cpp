// The main jobs and an operator script against the simulated clock answering in the other ways
// the line protocol allows: each line ended by a CR alone or by LF CR, every byte written alone
// long after the one before, every answer held back, a boot loader that prompts before the
// first record, and a receiver that puts NMEA sentences and unrequested frames between its
// replies and acknowledges a polled setting before its reply. Each row runs one job through
// the whole program on a pseudo-terminal; it must end as it does against the clock's own
// manners, with the clock left as the job says.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/process/exit_codes.h"
#include "sim/simulator.h"
#include "support/cli_in_process.h"
#include "support/scratch_dir.h"

namespace {

enum class Job { kIdentify, kUpdate, kConfigureVerified, kMonitor, kScript };

constexpr unsigned kSamples = 3;

// The operator's path through two setting dialogs: the delay read at opening, written and read
// back, then tracking switched on.
constexpr char kScript[] =
    "menu 40013\n"
    "wait 1001 not \"?\" 5s\n"
    "wait 1006 not \"?\" 5s\n"
    "type 1001 \"1234\"\n"
    "click 202\n"
    "wait 1001 \"000001234\" 5s\n"
    "click 1\n"
    "wait 1001 not \"?\" 5s\n"
    "print 1001\n"
    "click 2\n"
    "menu 40011\n"
    "wait 1009 not \"?\" 5s\n"
    "click 202\n"
    "wait 1008 \"1\" 5s\n"
    "click 2\n";

std::vector<std::string> arguments(Job job, const std::string& script) {
    switch (job) {
        case Job::kIdentify:
            return {"identify", "--port", "DEVICE"};
        case Job::kUpdate:
            return {"update", "--port", "DEVICE"};
        case Job::kConfigureVerified:
            return {"configure-receiver", "--port", "DEVICE", "--script", "1", "--verify"};
        case Job::kMonitor:
            return {"monitor", "--port", "DEVICE", "--samples", std::to_string(kSamples)};
        case Job::kScript:
            return {"--headless", "--port", "DEVICE", "--run", script};
    }
    return {};
}

// What a successful run of each job says.
const char* success(Job job) {
    switch (job) {
        case Job::kIdentify:
            return "Verdict: identified";
        case Job::kUpdate:
            return "Verdict: !!! EVERYTHING OK !!! 973 records";
        case Job::kConfigureVerified:
            return "Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash, every "
                   "setting verified by poll; the clock is back in its own command mode";
        case Job::kMonitor:
            return "Verdict: 3 samples taken, 3 lines appended to";
        case Job::kScript:
            return "script done";
    }
    return "";
}

struct MannerCase {
    const char* name;
    Job job;
    void (*manner)(sim::Options&);
};

void PrintTo(const MannerCase& c, std::ostream* os) { *os << c.name; }

void bare_cr(sim::Options& o) { o.line_end = "\r"; }
void lf_cr(sim::Options& o) { o.line_end = "\n\r"; }
// Longer than the link's 20 ms of silence that ends an answer, so that every answer arrives
// as a run of single bytes, each after an idle moment of the link.
void dribbled(sim::Options& o) { o.byte_gap_ms = 25; }
// Each answer of the clock's firmware 1.2 s after its command: a long pause, yet inside the
// 11 ticks of every update step, and each of the identification's three answers well within
// the 5 s the jobs give each.
void held_back(sim::Options& o) { o.answer_delay_ms = 1200; }
// A receiver that talks between its replies, NMEA sentences and unrequested frames, and
// acknowledges a polled setting before the setting itself.
void talking_receiver(sim::Options& o) {
    o.nmea_interval_ms = 100;
    o.nav_interval_ms = 130;
    o.poll_ack_first = true;
}
void bare_cr_talking_receiver(sim::Options& o) {
    bare_cr(o);
    talking_receiver(o);
}
// The same at the line's pace, so that sentences and frames are under way as the program
// switches between text and frames.
void paced_talking_receiver(sim::Options& o) {
    o.paced = true;
    talking_receiver(o);
}

// A boot loader that prompts as soon as it takes "P", before the first record, which the
// program sends on its own after 5 ticks: the prompt switch is still off, so that '*' is text
// of a line, and the 98-byte cut of the prompts that follow clears it long before "Programmed"
// could come glued to it.
void early_prompt(sim::Options& o) { o.prompt_at_program = true; }

const MannerCase kCases[] = {
    {"IdentifyBareCr", Job::kIdentify, bare_cr},
    {"IdentifyLfCr", Job::kIdentify, lf_cr},
    {"IdentifyDribbled", Job::kIdentify, dribbled},
    {"IdentifyHeldBack", Job::kIdentify, held_back},

    {"UpdateBareCr", Job::kUpdate, bare_cr},
    {"UpdateLfCr", Job::kUpdate, lf_cr},
    {"UpdateDribbled", Job::kUpdate, dribbled},
    {"UpdateHeldBack", Job::kUpdate, held_back},
    {"UpdatePromptedBeforeTheFirstRecord", Job::kUpdate, early_prompt},

    {"ConfigureVerifiedBareCr", Job::kConfigureVerified, bare_cr},
    {"ConfigureVerifiedLfCr", Job::kConfigureVerified, lf_cr},
    {"ConfigureVerifiedTalkingReceiver", Job::kConfigureVerified, talking_receiver},
    {"ConfigureVerifiedBareCrTalkingReceiver", Job::kConfigureVerified, bare_cr_talking_receiver},
    {"ConfigureVerifiedPacedTalkingReceiver", Job::kConfigureVerified, paced_talking_receiver},

    {"MonitorBareCr", Job::kMonitor, bare_cr},
    {"MonitorLfCr", Job::kMonitor, lf_cr},
    {"MonitorDribbled", Job::kMonitor, dribbled},
    {"MonitorHeldBack", Job::kMonitor, held_back},

    {"ScriptBareCr", Job::kScript, bare_cr},
    {"ScriptLfCr", Job::kScript, lf_cr},
    {"ScriptDribbled", Job::kScript, dribbled},
    {"ScriptHeldBack", Job::kScript, held_back},
};

class JobsOnAClockOfOtherManners : public ::testing::TestWithParam<MannerCase> {};

TEST_P(JobsOnAClockOfOtherManners, EndAsOnTheClocksOwnManners) {
    const MannerCase& c = GetParam();
    sim::Options options;
    c.manner(options);
    sim::Simulator clock(options);
    const std::string device = clock.start();
    ASSERT_FALSE(device.empty());
    testing_support::InScratchDirectory scratch("zelmon-manners-");
    const std::string script = (scratch.path() / "settings.txt").string();
    std::ofstream(script) << kScript;

    testing_support::CliResult r =
        testing_support::RunCliInProcess(arguments(c.job, script), device);
    auto said = [&](const std::string& part) { return r.out.find(part) != std::string::npos; };
    EXPECT_EQ(r.exit_code, cli::kExitOk) << r.out << r.err;
    EXPECT_TRUE(said(success(c.job))) << success(c.job) << "\n" << r.out << r.err;

    const sim::Summary s = clock.summary();
    EXPECT_EQ(s.mode, sim::Mode::kClock) << "every job leaves the clock in its own command mode";
    switch (c.job) {
        case Job::kIdentify:
            EXPECT_TRUE(said("Identification: " + options.id_text + "\n")) << r.out;
            EXPECT_TRUE(said("Serial number:  " + options.serial_text + "\n")) << r.out;
            break;
        case Job::kUpdate:
            EXPECT_EQ(s.records_programmed, 973u);
            EXPECT_EQ(s.checksum_errors + s.record_errors, 0u);
            EXPECT_TRUE(s.new_firmware_started);
            break;
        case Job::kConfigureVerified:
            EXPECT_EQ(s.ubx_checksum_errors, 0u);
            EXPECT_EQ(s.ubx_saves, 1u);
            break;
        case Job::kMonitor: {
            std::ifstream mlog(scratch.path() / "Mlog.txt", std::ios::binary);
            unsigned lines = 0;
            for (std::string line; std::getline(mlog, line); ++lines)
                EXPECT_EQ(line.rfind(std::to_string(lines) + "\t0.0\t0.0\t", 0), 0u) << line;
            EXPECT_EQ(lines, kSamples);
            break;
        }
        case Job::kScript:
            EXPECT_TRUE(said("1001: 000001234")) << r.out;
            EXPECT_EQ(s.last_command, "TR1");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Manners, JobsOnAClockOfOtherManners, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MannerCase>& info) {
                             return std::string(info.param.name);
                         });

// The receiver's NMEA sentences keep coming while the program switches the clock back, at the
// line's pace so that a sentence is often under way as the program takes text again: the line
// that then ends holds a sentence, glued after the last bytes of a frame, or the sentence's
// tail. Neither is the clock's answer. A clock that takes its port back is known by its own
// answer; one that keeps its port with the receiver is said to be maybe still in pass-through,
// and the job fails, never claiming the clock back.
struct SwitchBackCase {
    const char* name;
    bool clock_ignores_it;
};

void PrintTo(const SwitchBackCase& c, std::ostream* os) { *os << c.name; }

class SwitchBackAmidNmeaSentences : public ::testing::TestWithParam<SwitchBackCase> {};

TEST_P(SwitchBackAmidNmeaSentences, TakesNoSentenceForTheClocksAnswer) {
    const SwitchBackCase& c = GetParam();
    sim::Options options;
    options.paced = true;
    options.nmea_interval_ms = 50;
    options.faults.ignore_switch_back = c.clock_ignores_it;
    sim::Simulator clock(options);
    const std::string device = clock.start();
    ASSERT_FALSE(device.empty());

    testing_support::CliResult r = testing_support::RunCliInProcess(
        {"configure-receiver", "--port", "DEVICE", "--script", "1"}, device);
    auto said = [&](const std::string& part) { return r.out.find(part) != std::string::npos; };
    const std::string configured =
        "Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash";
    if (c.clock_ignores_it) {
        EXPECT_EQ(r.exit_code, cli::kExitFailed) << r.out << r.err;
        EXPECT_TRUE(said(configured + "; the clock's answer to the switch back \"@@@@\" was "
                                      "missing, so the clock may still be in pass-through"))
            << r.out;
        EXPECT_EQ(clock.summary().mode, sim::Mode::kPassThrough);
    } else {
        EXPECT_EQ(r.exit_code, cli::kExitOk) << r.out << r.err;
        EXPECT_TRUE(said("  the clock's answer to \"@@@@\": \"Pelta\"\n")) << r.out;
        EXPECT_TRUE(said(configured + "; the clock is back in its own command mode\n")) << r.out;
        EXPECT_EQ(clock.summary().mode, sim::Mode::kClock);
    }
    EXPECT_FALSE(said("the clock's answer to \"ID\": \"")) << "no sentence is taken for it";
}

INSTANTIATE_TEST_SUITE_P(Clocks, SwitchBackAmidNmeaSentences,
                         ::testing::Values(SwitchBackCase{"TakingItsPortBack", false},
                                           SwitchBackCase{"KeepingItsPortWithTheReceiver", true}),
                         [](const ::testing::TestParamInfo<SwitchBackCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
