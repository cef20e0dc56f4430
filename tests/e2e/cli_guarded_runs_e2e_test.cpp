// Runs that never abandon the clock, end to end against the simulated clock: an operator
// script whose update is sent signals, or whose step fails, while the clock is programmed; a
// first step that must not talk over the main panel's identification; steps in quick
// succession that must each reach the line; and a clock left in its boot loader by an update
// that was killed, which `update --force` recovers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "cli/process/exit_codes.h"
#include "commands/command_dialogs.h"
#include "sim/simulator.h"
#include "support/child_process.h"
#include "support/cli_in_process.h"
#include "update/update_dialog.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::occurrences;
namespace fs = std::filesystem;

constexpr char kUpdateNotice[] =
    "an update is in progress: stopping now would leave the clock without firmware; it goes on "
    "and ends by itself";

// A scratch folder for scripts and the clock's transcript.
class GuardedRuns : public ::testing::Test {
protected:
    GuardedRuns() {
        std::string pattern = (fs::temp_directory_path() / "zelmon-guard-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
    }
    ~GuardedRuns() override {
        clock.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void start(sim::Options options = {}) {
        options.transcript_path = (dir / "transcript.txt").string();
        clock = std::make_unique<sim::Simulator>(std::move(options));
        device = clock->start();
        ASSERT_FALSE(device.empty());
    }

    std::string write_script(const std::string& text) {
        fs::path p = dir / "script.txt";
        std::ofstream(p) << text;
        return p.string();
    }

    int run(std::vector<std::string> args) {
        testing_support::CliResult r = testing_support::RunCliInProcess(std::move(args), device);
        out = r.out;
        err = r.err;
        return r.exit_code;
    }

    // Everything the program wrote to the line, in order (the transcript's ">>" entries,
    // escaped: "ID\r\n").
    std::string sent_by_program() {
        // The clock takes the line's bytes at the line's pace: the last sends of a run that has
        // closed the device may still be on their way.
        EXPECT_TRUE(clock->wait_for([](const sim::Summary& s) { return s.line_quiet; }, 60s))
            << sim::format_summary(clock->summary());
        clock->stop();
        return sent_so_far();
    }

    // The same while the clock runs on: the bytes the program wrote last may still be on
    // their way through the paced line when the run has ended.
    std::string sent_so_far() {
        std::ifstream in(dir / "transcript.txt");
        std::string all;
        for (std::string line; std::getline(in, line);) {
            std::size_t mark = line.find(" >> \"");
            if (mark == std::string::npos) continue;
            std::size_t from = mark + 5;
            std::size_t to = line.rfind('"');
            if (to > from) all += line.substr(from, to - from);
        }
        return all;
    }

    bool updated() {
        sim::Summary s = clock->summary();
        return s.records_programmed == 973 && s.new_firmware_started && s.checksum_errors == 0;
    }

    fs::path dir;
    std::unique_ptr<sim::Simulator> clock;
    std::string device;
    std::string out, err;
};

constexpr char kStartUpdate[] =
    "menu 40031\n"
    "wait 1033 \"Update possible\" 60s\n"
    "click 1037\n";

// Ctrl-C, a kill, a hang-up and Ctrl-\ while the script's update programs the clock are held
// off: the update ends well, the end names every signal, and the script stops there.
TEST_F(GuardedRuns, SignalsToAScriptUpdatingTheClockWaitForTheUpdateToEnd) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::string script = write_script(std::string(kStartUpdate) +
                                      "wait 1033 \"!!! EVERYTHING OK !!!\" 120s\n"
                                      "menu 40031\n");
    std::unique_ptr<ChildProcess> zelmon =
        ChildProcess::start(ZELMON_EXECUTABLE, {"--headless", "--port", device, "--run", script});
    ASSERT_TRUE(zelmon);
    // The step after the press has begun: Update has been pressed.
    ASSERT_TRUE(zelmon->wait_for_output("4: wait 1033", 60s)) << zelmon->output();
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) zelmon->send(s);

    ASSERT_TRUE(zelmon->wait_for_end(180s)) << zelmon->output();
    const std::string& all = zelmon->output();
    ASSERT_TRUE(zelmon->exited()) << "ended by signal " << zelmon->end_signal() << "\n" << all;
    EXPECT_EQ(zelmon->exit_code(), cli::kExitFailed) << all;
    EXPECT_EQ(occurrences(all, kUpdateNotice), 1u) << all;
    EXPECT_NE(all.find("SIGINT, SIGTERM, SIGHUP and SIGQUIT came during the update and were "
                       "held off"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("the script stops"), std::string::npos) << all;
    EXPECT_EQ(all.find("5: menu 40031"), std::string::npos) << "the script went on\n" << all;
    EXPECT_TRUE(updated()) << sim::format_summary(clock->summary());
}

// A step that fails while the clock is programmed (a wait too short for the update, Return
// clicked while it is disabled) leaves the update to its end; the run then exits 1, naming
// the step.
struct FailingStep {
    const char* name;
    const char* step;
    const char* reason;
};

class AStepFailingDuringAScriptsUpdate : public GuardedRuns,
                                         public ::testing::WithParamInterface<FailingStep> {};

TEST_P(AStepFailingDuringAScriptsUpdate, LetsTheUpdateFinish) {
    const FailingStep& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    std::string script = write_script(std::string(kStartUpdate) + c.step + "\nprint 1033\n");
    EXPECT_EQ(run({"--headless", "--port", "DEVICE", "--run", script}), cli::kExitFailed)
        << out << err;
    std::string named = "line 4 (" + std::string(c.step) + "): ";
    EXPECT_NE(err.find(named), std::string::npos) << out << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << out << err;
    EXPECT_NE(err.find("the run stopped at " + named), std::string::npos) << out << err;
    EXPECT_EQ(out.find("1033: "), std::string::npos) << "the script went on\n" << out;
    EXPECT_TRUE(updated()) << sim::format_summary(clock->summary()) << out << err;
}

INSTANTIATE_TEST_SUITE_P(Steps, AStepFailingDuringAScriptsUpdate,
                         ::testing::Values(FailingStep{"ShortWait",
                                                       "wait 1033 \"!!! EVERYTHING OK !!!\" 2s",
                                                       "ran out after"},
                                           FailingStep{"DisabledReturn", "click 2", "is disabled"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A script whose first step opens the update: the dialog's "ID" goes out only after the main
// panel's "ST", so that the boot loader never takes an "S" of the panel as Start.
TEST_F(GuardedRuns, TheFirstStepWaitsForTheMainPanelsIdentification) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::string script =
        write_script(std::string(kStartUpdate) + "wait 1033 \"!!! EVERYTHING OK !!!\" 120s\n");
    EXPECT_EQ(run({"--headless", "--port", "DEVICE", "--run", script}), cli::kExitOk) << err;
    EXPECT_TRUE(updated()) << sim::format_summary(clock->summary());
    std::string sent = sent_by_program();
    std::size_t panel_status = sent.find("ST\\r\\n");
    std::size_t dialog_id = sent.find("ID\\r\\n", sent.find("ID\\r\\n") + 1);
    ASSERT_NE(panel_status, std::string::npos) << sent.substr(0, 200);
    ASSERT_NE(dialog_id, std::string::npos) << sent.substr(0, 200);
    EXPECT_LT(panel_status, dialog_id) << sent.substr(0, 200);
    EXPECT_EQ(sent.rfind("ID\\r\\nSN\\r\\nST\\r\\nID\\r\\nRESET\\r\\n", 0), 0u)
        << sent.substr(0, 200);
}

// Steps in the same instant that each make a dialog send: every send reaches the line, in
// order (leaving the status dialog stops the beating with BT0, the next dialog asks FS9).
TEST_F(GuardedRuns, StepsInQuickSuccessionPutEverySendOnTheLine) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::string script = write_script(
        "menu 40010\nclick 2\nmenu 40027\nclick 2\nmenu 40010\n"
        "click 2\n");
    EXPECT_EQ(run({"--headless", "--port", "DEVICE", "--run", script}), cli::kExitOk) << err;
    // The first of the five commands missing from what the program sent after the
    // identification, in order; "" when all are there.
    auto missing = [](const std::string& sent) -> std::string {
        std::string rest = sent.substr(sent.find("ST\\r\\n") + 1);
        std::size_t at = 0;
        for (const char* command : {"BT5", "BT0", "FS9", "BT5", "BT0"}) {
            std::size_t found = rest.find(std::string(command) + "\\r\\n", at);
            if (found == std::string::npos) return command;
            at = found + 1;
        }
        return "";
    };
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!missing(sent_so_far()).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    std::string sent = sent_by_program();
    EXPECT_EQ(missing(sent), "") << "missing from " << sent;
}

// A killed update can stop in the middle of a record line: the "ID" that follows completes it
// and the boot loader answers with its menu. The job's verdict then names the way back too.
TEST_F(GuardedRuns, AClockAnsweringWithItsBootLoadersMenuIsSentToUpdateWithForce) {
    sim::Options loader_like;
    loader_like.id_text = "(E)rase (P)rogram";
    ASSERT_NO_FATAL_FAILURE(start(loader_like));
    EXPECT_EQ(run({"update", "--port", "DEVICE"}), cli::kExitFailed);
    EXPECT_NE(out.find("Verdict: the clock reports \"(E)rase (P)rogram\""), std::string::npos)
        << out << err;
    EXPECT_NE(out.find("that is its boot loader's menu: an update cut short left it there, and "
                       "\"zelmon update --force\" recovers it"),
              std::string::npos)
        << out << err;
    EXPECT_EQ(clock->summary().resets, 0u);
}

// An update killed while it programs the clock leaves the clock in its boot loader, erased and
// deaf to "ID". Without --force the job fails and names --force; with it, the job goes on as
// an operator would (Ctrl held, Read device, Update) and the clock runs new firmware again.
TEST_F(GuardedRuns, UpdateWithForceRescuesAClockLeftInItsBootLoader) {
    ASSERT_NO_FATAL_FAILURE(start());
    {
        std::unique_ptr<ChildProcess> killed =
            ChildProcess::start(ZELMON_EXECUTABLE, {"update", "--port", device});
        ASSERT_TRUE(killed);
        // A tenth of the records has gone out.
        ASSERT_TRUE(killed->wait_for_output("records  10%", 60s)) << killed->output();
        killed->send(SIGKILL);
        killed->wait_for_end(30s);
    }
    // The records the killed run had already written still reach the clock, at the line's
    // pace: the next run starts once the clock has taken the last of them.
    ASSERT_TRUE(clock->wait_for(
        [](const sim::Summary& s) { return s.records_programmed > 0 && s.line_quiet; }, 120s))
        << sim::format_summary(clock->summary());
    ASSERT_EQ(clock->summary().mode, sim::Mode::kLoader);
    ASSERT_FALSE(clock->summary().new_firmware_started);

    EXPECT_EQ(run({"update", "--port", "DEVICE"}), cli::kExitFailed);
    EXPECT_NE((out + err).find("\"zelmon update --force\" recovers it"), std::string::npos)
        << out << err;
    EXPECT_EQ(clock->summary().mode, sim::Mode::kLoader);

    EXPECT_EQ(run({"update", "--port", "DEVICE", "--force"}), cli::kExitOk) << out << err;
    EXPECT_NE(out.find("pressing Read device offers Update at once"), std::string::npos) << out;
    EXPECT_NE(out.find("Verdict: !!! EVERYTHING OK !!! 973 records"), std::string::npos) << out;
    EXPECT_TRUE(clock->summary().new_firmware_started) << sim::format_summary(clock->summary());
    EXPECT_EQ(clock->summary().mode, sim::Mode::kClock);
}

}  // namespace
