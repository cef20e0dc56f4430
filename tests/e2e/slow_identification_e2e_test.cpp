// The jobs and an operator script wait for the main panel's three questions ("ID", then "SN",
// then "ST") as long as answers keep coming, and give up only after 5 s with no new answer. A
// clock that takes 2 s for each answer (6 s for the three, as the Update dialog's wait for an
// answer allows) is identified; one that never answers still fails the job, as it always has.
// Each row runs one job through the whole program on a pseudo-terminal.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/process/exit_codes.h"
#include "sim/simulator.h"
#include "support/cli_in_process.h"

namespace {

enum class Job { kIdentify, kUpdate, kConfigureReceiver, kScript };

// How the clock answers each of the three questions.
enum class Answers { kAtOnce, kAfterTwoSeconds, kNever };

// The status field, read as soon as the script may start: it shows the last of the three
// answers.
constexpr char kScript[] = "print 1044\n";

std::vector<std::string> arguments(Job job) {
    switch (job) {
        case Job::kIdentify:
            return {"identify", "--port", "DEVICE"};
        case Job::kUpdate:
            return {"update", "--port", "DEVICE"};
        case Job::kConfigureReceiver:
            return {"configure-receiver", "--port", "DEVICE", "--script", "1"};
        case Job::kScript:
            return {"--headless", "--port", "DEVICE", "--run", "-"};
    }
    return {};
}

struct PatienceCase {
    const char* name;
    Job job;
    Answers answers;
};

void PrintTo(const PatienceCase& c, std::ostream* os) { *os << c.name; }

const PatienceCase kCases[] = {
    {"IdentifyAnsweredAtOnce", Job::kIdentify, Answers::kAtOnce},
    {"IdentifyAnsweredAfterTwoSecondsEach", Job::kIdentify, Answers::kAfterTwoSeconds},
    {"IdentifyNeverAnswered", Job::kIdentify, Answers::kNever},
    // The Update dialog takes 2 s answers; the job's identification before it takes them too.
    {"UpdateAnsweredAfterTwoSecondsEach", Job::kUpdate, Answers::kAfterTwoSeconds},
    // The receiver job goes on without the identification, but prints it when it comes.
    {"ConfigureReceiverAnsweredAfterTwoSecondsEach", Job::kConfigureReceiver,
     Answers::kAfterTwoSeconds},
    {"ScriptAnsweredAtOnce", Job::kScript, Answers::kAtOnce},
    {"ScriptAnsweredAfterTwoSecondsEach", Job::kScript, Answers::kAfterTwoSeconds},
    {"ScriptNeverAnswered", Job::kScript, Answers::kNever},
};

class AClockAnsweringTheIdentification : public ::testing::TestWithParam<PatienceCase> {};

TEST_P(AClockAnsweringTheIdentification, IsWaitedForWhileItsAnswersKeepComing) {
    const PatienceCase& c = GetParam();
    sim::Options options;
    if (c.answers == Answers::kAfterTwoSeconds) options.answer_delay_ms = 2000;
    if (c.answers == Answers::kNever) options.faults.mute = true;
    sim::Simulator clock(options);
    const std::string device = clock.start();
    ASSERT_FALSE(device.empty());

    testing_support::CliResult r =
        testing_support::RunCliInProcess(arguments(c.job), device, kScript);
    auto said = [&](const std::string& part) { return r.out.find(part) != std::string::npos; };
    auto complained = [&](const std::string& part) {
        return r.err.find(part) != std::string::npos;
    };
    const bool answered = c.answers != Answers::kNever;
    const std::string silent_panel =
        "the clock did not answer all three questions: the main panel shows identification "
        "\"?\", serial number \"?\", status \"?\"";

    switch (c.job) {
        case Job::kIdentify:
            if (answered) {
                EXPECT_EQ(r.exit_code, cli::kExitOk) << r.out << r.err;
                EXPECT_TRUE(said("Identification: " + options.id_text + "\n")) << r.out;
                EXPECT_TRUE(said("Serial number:  " + options.serial_text + "\n")) << r.out;
                EXPECT_TRUE(said("Status:         ")) << r.out;
                EXPECT_TRUE(said("Verdict: identified")) << r.out;
                EXPECT_FALSE(complained("did not answer")) << r.err;
            } else {
                EXPECT_EQ(r.exit_code, cli::kExitFailed) << r.out << r.err;
                EXPECT_TRUE(complained("waiting for the clock's identification on " + device +
                                       ": ran out after "))
                    << r.err;
                EXPECT_TRUE(complained(silent_panel)) << r.err;
                EXPECT_FALSE(said("Verdict: identified")) << r.out;
            }
            break;
        case Job::kUpdate:
            EXPECT_EQ(r.exit_code, cli::kExitOk) << r.out << r.err;
            EXPECT_TRUE(said("Identification: " + options.id_text + "\n")) << r.out;
            EXPECT_TRUE(said("Verdict: !!! EVERYTHING OK !!! 973 records")) << r.out;
            EXPECT_EQ(clock.summary().records_programmed, 973u);
            break;
        case Job::kConfigureReceiver:
            // The switch back's answer comes later than the run waits for it: the verdict then
            // says the clock may be left in pass-through, whatever the identification did.
            EXPECT_TRUE(said("Identification: " + options.id_text + "\n")) << r.out;
            EXPECT_TRUE(said("Serial number:  " + options.serial_text + "\n")) << r.out;
            EXPECT_FALSE(said("the clock did not answer \"ID\"")) << r.out;
            EXPECT_TRUE(said("Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash"))
                << r.out;
            break;
        case Job::kScript:
            // A script runs whatever the clock answers; its first step waits until the panel's
            // questions have settled.
            EXPECT_EQ(r.exit_code, cli::kExitOk) << r.out << r.err;
            EXPECT_TRUE(said("script done")) << r.out;
            if (answered) {
                EXPECT_TRUE(said("1044: ")) << r.out;
                EXPECT_FALSE(said("1044: ?")) << "the status had come before the script\n" << r.out;
                EXPECT_FALSE(said("did not answer its identification")) << r.out;
            } else {
                EXPECT_TRUE(said("the clock did not answer its identification")) << r.out;
                EXPECT_TRUE(said("; the script starts all the same")) << r.out;
                EXPECT_TRUE(said("1044: ?")) << r.out;
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Patience, AClockAnsweringTheIdentification, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PatienceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
