// The command-line runs end to end: the whole program in the headless host on the real link,
// against the simulated clock on a pseudo-terminal. An operator script, each job's success and
// a failure with its exit code, and the program itself started as a process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "build_settings.h"
#include "cli/command_line.h"
#include "cli/process/exit_codes.h"
#include "cli/run.h"
#include "commands/command_dialogs.h"
#include "sim/simulator.h"
#include "support/child_process.h"
#include "support/cli_in_process.h"
#include "support/scratch_dir.h"
#include "support/stable_device_name.h"
#include "update/update_dialog.h"

// Takes command lines by two routes: the fixture calls the program inside the test process and
// keeps its two output streams apart, while run_program spawns the executable and merges them.
// Many tests then compare the printed text with the counters the simulated clock keeps, so a claim
// in the output is held against what reached the device. The order is start(), then run(), then
// said() and complained(), which see the latest run alone. Where a clock has to change in the
// middle of a run, a second thread waits on those counters and is joined before the result is
// judged.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// GoogleTest builds a new fixture for each test, so no clock, device name or output carries over.
// A test that skips start() has a null clock and an empty device, and must not touch
// clock->summary().
class CommandLineOnSimulator : public ::testing::Test {
protected:
    // May be called again within one test, as the table-driven tests do: each call replaces the
    // clock and the device name, and the counters are then those of the new simulator.
    void start(sim::Options options = {}) {
        // The assignment destroys the previous simulator before the new one is started on the next
        // line.
        clock = std::make_unique<sim::Simulator>(std::move(options));
        device = clock->start();
        // ASSERT needs a function returning void, and leaves only start() when it fails; the
        // calling test goes on.
        ASSERT_FALSE(device.empty());
    }

    // Runs `zelmon ARGS` in this process, with `input` as standard input; the device of the
    // simulated clock replaces "DEVICE".
    int run(std::vector<std::string> args, const std::string& input = "") {
        // The clock has to answer while this call blocks the test's thread, so a test that wants
        // to interfere during the run needs a thread of its own.
        testing_support::CliResult r =
            testing_support::RunCliInProcess(std::move(args), device, input);
        // Both texts are overwritten, not appended to, so a check after a second run cannot match
        // words of the first.
        out = r.out;
        err = r.err;
        return r.exit_code;
    }

    // A plain substring search that tells nothing of position or count. Tests that need those use
    // out.find, out.rfind or occurrences().
    bool said(const std::string& part) const { return out.find(part) != std::string::npos; }
    bool complained(const std::string& part) const { return err.find(part) != std::string::npos; }

    std::unique_ptr<sim::Simulator> clock;
    std::string device;
    std::string out, err;
};

// Binary mode and getline together remove the LF and keep the CR, which lets callers check for CR
// LF endings. A file that cannot be opened gives an empty vector, and a closing LF adds no empty
// last line.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- Operator scripts -----------------------------------------------------------------------

TEST_F(CommandLineOnSimulator, AnOperatorScriptOpensDialogsAndChecksTheirFields) {
    start();
    testing_support::InScratchDirectory scratch("zelmon-cli-");
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // script is complete on disk before run() reads it.
    std::ofstream(scratch.path() / "check.txt")
        << "# the main panel has identified the clock\n"
           "wait title \"Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Halvorn\" 5s\n"
           "wait 1044 not \"?\" 5s\n"
           "print 1043\n"
           "menu \"Rxx\"\n"
           "type 1001 \"1F\"\n"
           "click 1\n"
           "wait 1003 not \"?\" 3s\n"
           "print 1002\n"
           "print 1003\n"
           "click 2\n"
           "menu 40031\n"
           "wait 1033 \"Update possible\" 5s\n"
           "wait 1030 prefix \"QENDYV-002/00/2.10\" 1s\n"
           "print 1031\n"
           "click 2\n"
           "answer no \"Really want to Reset ?\"\n"
           "menu \"RESET\"\n";
    int code =
        run({"--headless", "--port", "DEVICE", "--run", (scratch.path() / "check.txt").string()});
    EXPECT_EQ(code, cli::kExitOk) << err;
    EXPECT_TRUE(said("1043: HV-10417"));
    EXPECT_TRUE(said("1002: 86"));  // RAM and EEPROM at position 1F
    EXPECT_TRUE(said("1003: 72"));
    EXPECT_TRUE(said("1031: QENDYV-002/00/2.10 2017-06-19"));
    EXPECT_TRUE(said("] 13: wait 1033 \"Update possible\" 5s"));
    EXPECT_TRUE(said("message box \"Really want to Reset ?\" (caption \"WARNING\"): No"));
    EXPECT_TRUE(said("script done"));
    // The answer step stands before the menu step that raises the message box. The counter shows
    // that "No" really kept the reset from the clock, beyond what the output says.
    EXPECT_EQ(clock->summary().resets, 0u);
}

TEST_F(CommandLineOnSimulator, AWaitThatRunsOutExitsOneNamingTheStep) {
    start();
    // "--run -" takes the script from standard input. The clock's version matches the image, so
    // 1033 shows "Update possible" and the wait for "Update impossible" can only run out.
    int code = run({"--headless", "--port", "DEVICE", "--run", "-"},
                   "menu \"Update\"\nwait 1033 \"Update impossible\" 1s\nclick 2\n");
    EXPECT_EQ(code, cli::kExitFailed);
    EXPECT_TRUE(complained("line 2 (wait 1033 \"Update impossible\" 1s): ran out after"));
    EXPECT_TRUE(complained("1033 shows \"Update possible\""));
    // Steps are echoed as "number: text", so the absence of this one shows that the script stopped
    // at the failed wait.
    EXPECT_FALSE(said("3: click 2"));
}

TEST_F(CommandLineOnSimulator, AFaultyScriptIsRefusedBeforeAnythingReachesTheClock) {
    start();
    int code =
        run({"--headless", "--port", "DEVICE", "--run", "-"}, "menu \"Update\"\npress 1036\n");
    EXPECT_EQ(code, cli::kExitUsage);
    EXPECT_TRUE(complained("standard input:2: unknown step \"press\""));
    EXPECT_EQ(clock->summary().commands, 0u);
}

// ---- identify -------------------------------------------------------------------------------

TEST_F(CommandLineOnSimulator, IdentifyPrintsTheThreeAnswersAndTheModel) {
    start();
    EXPECT_EQ(run({"identify", "--port", "DEVICE"}), cli::kExitOk) << err;
    // The newline belongs to the expected text, so extra characters after the value would fail the
    // check.
    EXPECT_TRUE(said("Identification: QENDYV-002/00/2.10 2017-06-19\n"));
    EXPECT_TRUE(said("Serial number:  HV-10417\n"));
    EXPECT_TRUE(said("Status:         "));
    EXPECT_TRUE(
        said("Title:          Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: "
             "Halvorn\n"));
    EXPECT_TRUE(said("Verdict: identified"));
}

TEST_F(CommandLineOnSimulator, IdentifyOfAnUnknownModelFails) {
    sim::Options options;
    options.id_text = "XKQ-7/00/1.00 2020-01-01 unknown";
    start(options);
    EXPECT_EQ(run({"identify", "--port", "DEVICE"}), cli::kExitFailed);
    // The answer is printed even though it is not recognised, so the operator can see what the
    // device said.
    EXPECT_TRUE(said("Identification: XKQ-7/00/1.00 2020-01-01 unknown"));
    EXPECT_TRUE(said("names no known model"));
}

TEST_F(CommandLineOnSimulator, APortThatCannotBeOpenedExitsThreeNamingTheDeviceAndTheCause) {
    // No start() here: the path is given outright and no simulated clock is needed.
    EXPECT_EQ(run({"identify", "--port", "/dev/zelmon-no-such-device"}), cli::kExitNoPort);
    EXPECT_TRUE(
        complained("Error 1 open /dev/zelmon-no-such-device: there is no device "
                   "/dev/zelmon-no-such-device"));
    EXPECT_FALSE(said("Verdict"));
}

// ---- update ---------------------------------------------------------------------------------

TEST_F(CommandLineOnSimulator, UpdateProgramsEveryRecordAndEndsWithEverythingOk) {
    start();
    EXPECT_EQ(run({"update", "--port", "DEVICE"}), cli::kExitOk) << err;
    // Each status is looked for on its own, so the loop proves that all were shown but not in
    // which order. The streamed text names the missing one.
    for (const char* status :
         {"status: Reading device", "status: Update possible",
          "status: !!! UPDATING FLASH !!! WJOR1", "status: !!! FLASHING IN PROGRESS !!! ERASING--",
          "status: !!! FLASHING IN PROGRESS !!! ***", "status: !!! FLASH PROGRAMMED !!! EP3",
          "status: MAS22 ", "status: !!! EVERYTHING OK !!!"})
        EXPECT_TRUE(said(status)) << status;
    // The percentage is rounded to a whole number: 1 of 973 is about 0.1 percent and shows as 0%.
    EXPECT_TRUE(said("] 1/973 records   0%"));
    EXPECT_TRUE(said("] 973/973 records 100%  done"));
    EXPECT_TRUE(said("Verdict: !!! EVERYTHING OK !!! 973 records"));
    // The clock's own count must agree with the printed one. The 973 includes the header and end
    // records, as firmware-info breaks it down.
    sim::Summary s = clock->summary();
    EXPECT_EQ(s.records_programmed, 973u);
    EXPECT_EQ(s.checksum_errors, 0u);
    EXPECT_TRUE(s.new_firmware_started);
}

TEST_F(CommandLineOnSimulator, UpdateOfAnotherVersionIsNotOfferedAndNothingIsErased) {
    sim::Options options;
    // The image carries 2.10, so 2.09 is a known model with a version the update is not offered
    // for.
    options.id_text = "QENDYV-002/00/2.09 2016-02-01";
    start(options);
    EXPECT_EQ(run({"update", "--port", "DEVICE"}), cli::kExitFailed);
    EXPECT_TRUE(said("Update is not offered"));
    EXPECT_FALSE(said("pressing Update"));
    // Exit code and text alone would not show that the flash was left as it was; these two
    // counters do.
    EXPECT_EQ(clock->summary().resets, 0u);
    EXPECT_EQ(clock->summary().erases, 0u);
}

TEST_F(CommandLineOnSimulator, ForceHoldsCtrlAndUpdatesAClockOfAnotherVersion) {
    sim::Options options;
    // The same identification as in the refusal test above, so --force is the only difference
    // between the two outcomes.
    options.id_text = "QENDYV-002/00/2.09 2016-02-01";
    start(options);
    EXPECT_EQ(run({"update", "--port", "DEVICE", "--force"}), cli::kExitOk) << err;
    EXPECT_TRUE(said("holding Ctrl"));
    EXPECT_TRUE(said("Verdict: !!! EVERYTHING OK !!!"));
    EXPECT_EQ(clock->summary().records_programmed, 973u);
}

// A boot loader that stops prompting halfway: the last progress line shows the count the
// verdict gives, although it falls between two tenths of the bar.
TEST_F(CommandLineOnSimulator, AFailedUpdateEndsItsProgressAtTheCountOfItsVerdict) {
    sim::Options options;
    // 486 of 973 is 49.9 percent, one record short of the half, so a bar drawn only at full tenths
    // would still show an older count.
    options.faults.drop_prompt = 486;
    start(options);
    EXPECT_EQ(run({"update", "--port", "DEVICE"}), cli::kExitFailed);
    const std::string verdict =
        "Verdict: the update did not complete: \"AST time out error\" after ";
    std::size_t at = out.find(verdict);
    ASSERT_NE(at, std::string::npos) << out;
    // Cuts out the number between "after " and the next space: "after 486 records" gives "486".
    std::string records =
        out.substr(at + verdict.size(), out.find(' ', at + verdict.size()) - (at + verdict.size()));
    // Searches backwards twice: first for the last "/973 records", then from there for the "] " in
    // front of its count.
    std::size_t last_bar = out.rfind("] ", out.rfind("/973 records"));
    ASSERT_NE(last_bar, std::string::npos) << out;
    // The offset of 2 skips "] ", and the extra 4 characters are "/973". Comparing through the
    // slash makes the whole number match, so 48 would not pass for 486.
    EXPECT_EQ(out.compare(last_bar + 2, records.size() + 4, records + "/973"), 0)
        << "the verdict says " << records << " records, the bar last showed\n"
        << out.substr(last_bar, 60);
    // A run that failed before its first record could show two matching zeros and prove nothing
    // about the progress line.
    EXPECT_NE(records, "0");
}

// The update's verdict claims only what the run saw: the new firmware's identification as it
// came, whether it names the image's version, and update --force wherever the boot loader was
// told to erase the flash and no new firmware was started.
TEST_F(CommandLineOnSimulator, TheUpdateVerdictSaysWhatTheRunLeftTheClockIn) {
    std::string other_key = build_settings::kLoaderKey;
    // Picks a first character that is certain to differ: Z, or Y where the key already begins with
    // Z.
    other_key[0] = other_key[0] == 'Z' ? 'Y' : 'Z';
    // One row for each way a run can end. The two flags say whether the recovery command and the
    // new identification must be printed, and a false flag demands their absence.
    struct Case {
        const char* name;
        std::function<void(sim::Options&)> arrange;
        int exit_code;
        std::string verdict;
        bool names_force;
        bool new_identification;
    } cases[] = {
        {"clean", [](sim::Options&) {}, cli::kExitOk,
         "; the clock's new identification \"QENDYV-002/00/2.10 2017-06-19\" names the image's "
         "version \"QENDYV-002/00/2.10\"\n",
         false, true},
        {"a prompt dropped after the erase", [](sim::Options& o) { o.faults.drop_prompt = 300; },
         cli::kExitFailed,
         "Verdict: the update did not complete: \"AST time out error\" after 300 records, ", true,
         false},
        {"the access sequence refused, nothing erased",
         [&](sim::Options& o) { o.loader_key = other_key; }, cli::kExitFailed,
         "Verdict: the update did not complete: \"EP1 time out error\" after 0 records", false,
         false},
        {"noise taken as the new identification",
         [](sim::Options& o) { o.faults.noise_after_start = true; }, cli::kExitFailed,
         "Verdict: !!! EVERYTHING OK !!! 973 records in ", false, false},
    };
    // The noise row has to stay last: out still holds its text after the loop, and the checks
    // below the loop read it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options;
        c.arrange(options);
        start(options);
        EXPECT_EQ(run({"update", "--port", "DEVICE"}), c.exit_code) << out << err;
        EXPECT_TRUE(said(c.verdict)) << out;
        // Comparing two booleans checks both directions. The device name is part of the text, so
        // the advice must name the port of this row's clock.
        EXPECT_EQ(said("recover it with zelmon update --force --port " + device + "\n"),
                  c.names_force)
            << out;
        // In the noise row all 973 records went in and the job still fails, because the answer
        // that came back is no identification.
        EXPECT_EQ(said("New identification: QENDYV-002/00/2.10 2017-06-19\n"), c.new_identification)
            << out;
        EXPECT_FALSE(said("now reports")) << out;
    }
    // The noise is shown as it came, and said to be no identification of the image's version.
    EXPECT_TRUE(said("; the started firmware answered \"ID\" with \"")) << out;
    EXPECT_TRUE(
        said("\", which does not name the image's version \"QENDYV-002/00/2.10\": zelmon "
             "identify --port " +
             device + " shows what the clock runs\n"))
        << out;
}

// ---- monitor --------------------------------------------------------------------------------

TEST_F(CommandLineOnSimulator, MonitorAppendsEveryIntervalthSampleToMlogInTheWorkingDirectory) {
    start();
    testing_support::InScratchDirectory scratch("zelmon-cli-");
    // Samples are numbered from 0 and written when the number is a multiple of the interval: of 0,
    // 1 and 2, samples 0 and 2 reach the file, hence two lines.
    EXPECT_EQ(run({"monitor", "--port", "DEVICE", "--interval", "2", "--samples", "3"}),
              cli::kExitOk)
        << err;
    EXPECT_TRUE(said("sample 0: "));
    EXPECT_TRUE(said("sample 2: "));
    EXPECT_EQ(testing_support::occurrences(out, "-> Mlog.txt"), 2u) << out;
    EXPECT_TRUE(said("Verdict: 3 samples taken, 2 lines appended to"));
    std::vector<std::string> lines = lines_of(scratch.path() / "Mlog.txt");
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 can match only at the start of the line. The first field is the
    // sample's number, so the second line begins with 2, not 1.
    EXPECT_EQ(lines[0].rfind("0\t0.0\t0.0\t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("2\t0.0\t0.0\t", 0), 0u) << lines[1];
    EXPECT_EQ(lines[0].back(), '\r');  // each line ends with CR LF
}

// A directory or a FIFO named Mlog.txt takes no line: the job neither hangs on the FIFO nor
// marks a sample as written, and its verdict counts the lines lost.
// Mlog.txt is checked before the port opens (cli_outputs_e2e_test); one that stops taking
// lines once the run is under way fails the verdict with the count of lines lost.
TEST_F(CommandLineOnSimulator, MonitorFailsWhenMlogCannotBeWritten) {
    start();
    // What takes the place of Mlog.txt. Each function needs the name to be free, so the file is
    // removed before it is called.
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>>
        kinds = {
            {"a directory", [](const auto& p) { std::filesystem::create_directory(p); }},
            {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        testing_support::InScratchDirectory scratch("zelmon-cli-");
        const std::filesystem::path mlog = scratch.path() / "Mlog.txt";
        // One clock serves both rounds and its counter keeps rising, so the thread has to wait for
        // growth over this value; a fixed number would already be passed in the second round.
        const unsigned commands_before = clock->summary().commands;
        // The init-capture copies make because it is a structured binding, which C++17 lambdas
        // cannot capture directly.
        std::thread replace([&, make = make] {
            // The first new command means the port is open and the early check of Mlog.txt is
            // over, so the replacement meets a run under way. The wait is bounded, so the thread
            // ends and join() returns even if no command comes.
            clock->wait_for([&](const sim::Summary& s) { return s.commands > commands_before; },
                            60s);
            std::filesystem::remove(mlog);
            make(mlog);
        });
        int code = run({"monitor", "--port", "DEVICE", "--samples", "3"});
        // Joined before any check: the thread holds references to locals of this round, and
        // destroying a thread that is still joinable ends the process.
        replace.join();
        EXPECT_EQ(code, cli::kExitFailed) << out;
        EXPECT_TRUE(said("sample 2: ")) << out;
        // The first sample may have gone in before the file was replaced, on a loaded machine.
        EXPECT_TRUE(said("Lines not written to Mlog.txt: 3") ||
                    said("Lines not written to Mlog.txt: 2"))
            << out;
    }
}

// A clock that never answers "M" ends the job at its first wait; one that falls silent while
// recording ends it five seconds after its last sample, with the samples it gave.
TEST_F(CommandLineOnSimulator, MonitorEndsWhenTheClockDoesNotAnswerOrFallsSilent) {
    {
        SCOPED_TRACE("never answers");
        sim::Options options;
        // Only "M" goes unanswered, so identification still succeeds and the job gets as far as
        // waiting for its first values.
        options.faults.unanswered = {"M"};
        start(options);
        testing_support::InScratchDirectory scratch("zelmon-cli-");
        EXPECT_EQ(run({"monitor", "--port", "DEVICE", "--samples", "3"}), cli::kExitFailed);
        EXPECT_TRUE(complained("the value fields still show \"?\"")) << out << err;
        EXPECT_FALSE(said("pressing Record")) << out;
        // A job that ends before recording leaves no record file behind.
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / "Mlog.txt"));
    }
    {
        SCOPED_TRACE("falls silent");
        start();
        testing_support::InScratchDirectory scratch("zelmon-cli-");
        // ID, SN, ST, the first "M", then two samples' "M": muted from then on.
        std::thread mute([&] {
            // If the count is never reached the clock is not muted; the run then takes all its
            // samples and the exit code check below fails.
            if (!clock->wait_for([](const sim::Summary& s) { return s.commands >= 6; }, 60s))
                return;
            sim::Faults faults;
            faults.mute = true;
            clock->set_faults(faults);
        });
        // Thirty samples leave ample room for the mute to arrive while the job is still recording.
        int code = run({"monitor", "--port", "DEVICE", "--samples", "30"});
        mute.join();
        EXPECT_EQ(code, cli::kExitFailed) << out << err;
        // Two samples, or more on a loaded machine where the mute came late: the verdict
        // counts those that were taken, printed and written.
        std::smatch verdict;
        const std::regex said_after(
            R"(Verdict: the clock stopped answering "M" after (\d+) samples)");
        // The match refers into out rather than copying it, so out must not change while verdict
        // is in use.
        ASSERT_TRUE(std::regex_search(out, verdict, said_after)) << out;
        const unsigned taken = static_cast<unsigned>(std::stoul(verdict[1].str()));
        EXPECT_GE(taken, 2u);
        // With 2 samples taken, the last printed is "sample 1: " and "sample 2: " must be missing.
        // The file must hold the same number of lines.
        EXPECT_TRUE(said("sample " + std::to_string(taken - 1) + ": ")) << out;
        EXPECT_FALSE(said("sample " + std::to_string(taken) + ": ")) << out;
        EXPECT_EQ(lines_of(scratch.path() / "Mlog.txt").size(), taken);
    }
}

// ---- a lost port ------------------------------------------------------------------------------

TEST_F(CommandLineOnSimulator, AJobWhosePortIsLostSaysSoExitsThreeAndNamesTheRecovery) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // Tells from the clock's counters when the job is far enough along for the loss to matter,
        // which is steadier than a fixed delay.
        std::function<bool(const sim::Summary&)> unplug_when;
        const char* advice;  // "" when the clock was left as it was
    };
    // The advice depends on what the job had begun: monitor changes nothing, an update cut off
    // after 20 records needs --force, and a receiver left in pass-through needs its own job again.
    const Case cases[] = {
        {"monitor",
         {"monitor", "--port", "DEVICE", "--samples", "30"},
         [](const sim::Summary& s) { return s.commands >= 6; },
         ""},
        {"update while programming",
         {"update", "--port", "DEVICE"},
         [](const sim::Summary& s) { return s.records_programmed >= 20; },
         "recover it with zelmon update --force --port "},
        {"configure-receiver in pass-through",
         {"configure-receiver", "--port", "DEVICE", "--script", "1"},
         [](const sim::Summary& s) { return s.ubx_acked >= 2; },
         "zelmon configure-receiver --port "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        testing_support::InScratchDirectory scratch("zelmon-cli-");
        // Unplugs only if the moment came; otherwise the job runs to its own end and the exit code
        // check reports it.
        std::thread unplugger([&] {
            if (clock->wait_for(c.unplug_when, 60s)) clock->unplug();
        });
        int code = run(c.args);
        unplugger.join();
        EXPECT_EQ(code, cli::kExitNoPort) << out << err;
        // Exactly one report for one loss, even if several parts of the job notice it.
        EXPECT_EQ(testing_support::occurrences(err, "port lost: " + device), 1u) << err;
        if (*c.advice) {
            EXPECT_TRUE(complained(c.advice + device)) << err;
        } else {
            // The trailing space limits this to command lines, so a path such as the scratch
            // directory's "zelmon-cli-" would not count.
            EXPECT_FALSE(complained("zelmon ")) << err;
        }
    }
}

TEST_F(CommandLineOnSimulator, MonitorWithReconnectRidesOutAnUnplugAndGoesOnRecording) {
    start();
    // The second simulator comes up on a device of its own, so the program is given a name that
    // can be pointed at whichever clock is plugged in.
    testing_support::StableDeviceName name;
    name.point_at(device);
    testing_support::InScratchDirectory scratch("zelmon-cli-");
    std::unique_ptr<sim::Simulator> returned;
    std::thread adapter([&] {
        // Unplugged after a few samples, plugged in again two seconds later.
        if (!clock->wait_for([](const sim::Summary& s) { return s.commands >= 7; }, 30s)) return;
        // The name goes first, so that a program that notices the loss and tries again finds no
        // device until the name is pointed at the new one.
        name.remove();
        clock->unplug();
        std::this_thread::sleep_for(2s);
        returned = std::make_unique<sim::Simulator>();
        name.point_at(returned->start());
    });
    // Called directly so that the output stays in r; said() and complained() would look at empty
    // strings here.
    testing_support::CliResult r = testing_support::RunCliInProcess(
        {"monitor", "--port", name.path(), "--samples", "8", "--reconnect"}, device);
    adapter.join();
    EXPECT_EQ(r.exit_code, cli::kExitOk) << r.out << r.err;
    EXPECT_EQ(testing_support::occurrences(r.out, "port lost: " + name.path() + " at "), 1u)
        << r.out;
    EXPECT_EQ(testing_support::occurrences(r.out, "port back: " + name.path() + " at "), 1u)
        << r.out;
    EXPECT_LT(r.out.find("port lost: "), r.out.find("port back: "));
    // Null if the adapter thread gave up waiting. Reading it needs no lock because the thread has
    // been joined.
    ASSERT_TRUE(returned);
    // This simulator began counting at zero, so any command it counted was sent after the return.
    EXPECT_GT(returned->summary().commands, 0u) << "nothing asked of the clock after its return";
    // Every sample is a monitor answer: none is the identification that the reopened port
    // starts.
    const std::regex sample_line(R"(sample \d+: ([0-9A-F]{2} ){7}[0-9A-F]{2}( .*)?)");
    std::istringstream printed(r.out);
    for (std::string line; std::getline(printed, line);) {
        // Lines without a sample are skipped; the offset of 2 drops "] " so that the text begins
        // with "sample".
        std::size_t at = line.find("] sample ");
        if (at == std::string::npos) continue;
        EXPECT_TRUE(std::regex_match(line.substr(at + 2), sample_line)) << line;
    }
    // The record file goes on in its own format, one line a sample, numbered on.
    std::vector<std::string> lines = lines_of(scratch.path() / "Mlog.txt");
    ASSERT_EQ(lines.size(), 8u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The numbers must run from 0 to 7 without a gap or a restart where the port was lost.
        EXPECT_EQ(lines[i].rfind(std::to_string(i) + "\t", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].back(), '\r');
    }
}

// ---- firmware-info --------------------------------------------------------------------------

TEST_F(CommandLineOnSimulator, FirmwareInfoDescribesTheEmbeddedImage) {
    // Needs neither a clock nor a port, so start() is not called.
    EXPECT_EQ(run({"firmware-info"}), cli::kExitOk);
    EXPECT_TRUE(said("Version:        QENDYV-002/00/2.10 2017-06-19\n"));
    EXPECT_TRUE(said("Records:        973 (1 header, 971 data, 1 end)\n"));
    // The end address is inclusive: 0xB7D8 - 0x4000 + 1 = 0x77D9, which is 30681.
    EXPECT_TRUE(said("Address ranges: 0x4000-0xB7D8 (30681 bytes)\n"));
    EXPECT_TRUE(said("Data bytes:     31053\n"));
    EXPECT_TRUE(said("Checksums:      all 973 hold\n"));
    // A build with the placeholder says so, so that nobody takes it for clock firmware.
    EXPECT_EQ(said("Kind:           the placeholder"), build_settings::kPlaceholderImage);
}

// ---- The program as a process ---------------------------------------------------------------

struct ProcessResult {
    // Stays -1 when the program could not be started, and is -1 too when a signal ended it, so it
    // cannot be confused with a real exit code.
    int exit_code = -1;
    std::string out;  // standard output and errors together
};

// Starts the program with `args` and collects what it prints until it ends (two minutes at
// most, then it is killed).
ProcessResult run_program(const std::vector<std::string>& args) {
    ProcessResult result;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams go to one pipe, which keeps them in the order they were written. The child
    // applies these actions in the order they are added.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // With /dev/null as its input the program reads end of file at once and cannot wait for a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> all = {ZELMON_EXECUTABLE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, which must therefore neither change nor go away
    // before the spawn. The list has to end with a null pointer.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, and takes the path as given without searching
    // PATH.
    int spawned = posix_spawn(&pid, ZELMON_EXECUTABLE, &actions, nullptr, argv.data(), environ);
    // The parent's write end must be closed as well: while it stayed open, read would never report
    // the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + 120s;
    char buffer[4096];
    for (;;) {
        // Worked out anew each round, so a program that keeps printing cannot stretch the two
        // minutes.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{pipe_fds[0], POLLIN, 0};
        // Zero is a timeout and a negative value an error such as an interrupting signal; both go
        // back to the deadline check.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        // Zero means the last write end was closed, which normally happens when the program exits.
        if (n <= 0) break;
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    // Collects the child so that no zombie remains, after a kill as well.
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST_F(CommandLineOnSimulator, TheProgramUpdatesTheClockOnThePtyAndExitsZero) {
    start();
    // The real path is passed, since "DEVICE" is replaced only in run(). The clock lives in this
    // process and the child reaches it through the pseudo-terminal.
    ProcessResult r = run_program({"update", "--port", device});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("] 973/973 records 100%  done"), std::string::npos);
    EXPECT_NE(r.out.find("Verdict: !!! EVERYTHING OK !!!"), std::string::npos) << r.out;
}

// Uses no fixture: with --simulate the program brings its own clock, so nothing has to be started
// here.
TEST(TheProgram, IdentifiesItsOwnSimulatedClockAndRefusesAJobWithoutAPort) {
    ProcessResult simulated = run_program({"identify", "--simulate"});
    EXPECT_EQ(simulated.exit_code, 0) << simulated.out;
    EXPECT_NE(simulated.out.find("Device: Halvorn"), std::string::npos) << simulated.out;

    ProcessResult no_port = run_program({"identify"});
    // The plain number is what a calling shell sees. The message is found in out because
    // run_program merges the error stream into it.
    EXPECT_EQ(no_port.exit_code, 2);
    EXPECT_NE(no_port.out.find("--port DEVICE (or --simulate) is required"), std::string::npos);
}

}  // namespace
