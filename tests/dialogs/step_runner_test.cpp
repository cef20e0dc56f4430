// The step runner in the headless host with the recording link: steps reach the dialogs as an
// operator's input would, also inside a modal dialog's loop; message boxes are answered only
// by answer steps; the first failing step ends the run with its line and the reason.
#include "cli/steps/step_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "cli/jobs/job_steps.h"
#include "cli/process/exit_codes.h"
#include "commands/command_dialogs.h"
#include "gnss/receiver_run.h"
#include "support/dialog_fixture.h"
#include "update/update_dialog.h"

namespace {

using testing_support::DialogTest;

class StepRunnerTest : public DialogTest {
public:
    StepRunnerTest() { host.use_real_clock(true); }

    // Steps read from a script; line numbers count from 1 in each piece.
    StepRunnerTest& script(const std::string& text) {
        cli::Script s = cli::parse_script(text);
        EXPECT_FALSE(s.error) << (s.error ? s.error->message : "");
        for (cli::Step& step : s.steps) steps_.push_back(std::move(step));
        return *this;
    }
    // The clock sends a line (made in code: scripts cannot speak for the clock).
    StepRunnerTest& clock_says(const std::string& line) {
        steps_.push_back(cli::jobs::call([this, line](cli::RunContext&) {
            link.deliver_line(line);
            return std::optional<cli::Ending>();
        }));
        return *this;
    }

    // Starts the program and runs the steps; returns the exit code.
    int run() {
        cli::Reporter reporter(out, err, false);
        cli::StepRunner runner(host, reporter, std::move(steps_), true);
        runner.attach();
        EXPECT_TRUE(app::StartMainWindow(host));
        if (!runner.ended()) host.run();
        outcome = runner.outcome();
        return outcome.exit_code;
    }

    bool sent(const std::string& text) {
        for (const std::string& s : link.sent_texts())
            if (s == text) return true;
        return false;
    }
    bool said(const std::string& part) { return out.str().find(part) != std::string::npos; }
    bool complained(const std::string& part) { return err.str().find(part) != std::string::npos; }

    std::vector<cli::Step> steps_;
    std::ostringstream out, err;
    cli::Ending outcome;
};

TEST_F(StepRunnerTest, StepsWorkADialogFromTheMenuCloseItAndOpenTheNext) {
    script("menu \"Rxx\"\ntype 1001 \"1F\"\nclick 1");
    clock_says("3A");
    clock_says("3B");
    script(
        "wait 1003 \"3B\" 2s\n"
        "print 1002\n"
        "click 2\n"
        "menu 40031\n"
        "wait 1033 \"Reading device\" 2s\n"
        "print 1031\n"
        "print 1035\n");
    EXPECT_EQ(run(), cli::kExitOk) << err.str();
    EXPECT_TRUE(sent("R1F"));
    EXPECT_TRUE(sent("L1F"));
    EXPECT_TRUE(sent("ID"));
    EXPECT_TRUE(said("1002: 3A"));
    EXPECT_TRUE(said("1031: QENDYV-002/00/2.10 2017-06-19"));
    EXPECT_TRUE(said("1035: 0/973"));
    EXPECT_TRUE(said("] 4: menu 40031"));  // every step echoed with its time
}

TEST_F(StepRunnerTest, EnterAndTheCloseBoxReachTheDialogInFront) {
    script("menu \"Rxx\"\ntype 1001 \"2A\"\nenter\nclose\nmenu \"M\"\nescape\nprint 1042");
    EXPECT_EQ(run(), cli::kExitOk) << err.str();
    EXPECT_TRUE(sent("R2A"));      // Enter in the position field reads
    EXPECT_TRUE(sent("M"));        // the monitor opened after the close box ended the first
    EXPECT_TRUE(said("1042: ?"));  // with no dialog open, controls are the main panel's
}

TEST_F(StepRunnerTest, WaitsMatchExactlyByPrefixOrByDifference) {
    script(
        "wait title prefix \"Pelta HalvornUpDate\" 1s\n"
        "wait 1042 \"?\" 1s\n"
        "wait 1042 not \"QENDYV\" 1s\n"
        "wait 1042 prefix \"\" 1s");
    EXPECT_EQ(run(), cli::kExitOk) << err.str();
}

TEST_F(StepRunnerTest, AWaitThatRunsOutEndsTheRunNamingItsLineAndWhatTheControlShows) {
    script("# the answer never comes\nwait 1042 \"QENDYV\" 100ms\nprint 1042");
    EXPECT_EQ(run(), cli::kExitFailed);
    EXPECT_TRUE(complained("line 2 (wait 1042 \"QENDYV\" 100ms): ran out after"));
    EXPECT_TRUE(complained("1042 shows \"?\""));
    EXPECT_FALSE(said("1042: "));  // nothing after the failing step
}

TEST_F(StepRunnerTest, CtrlHeldWhileTheClockAnswersOffersTheUpdateForAnyModel) {
    script("ctrl down\nmenu \"Update\"");
    clock_says("JORZEL-100/01/1.00 2010-01-01");
    script("ctrl up\nwait 1033 \"Update possible\" 2s\nclick 1037");
    EXPECT_EQ(run(), cli::kExitOk) << err.str();
    EXPECT_TRUE(sent("RESET"));
}

struct BoxCase {
    const char* name;
    const char* script;
    int exit_code;
    bool reset_sent;
    const char* says;  // on the output for a success, on the errors for a failure
};

class MessageBoxSteps : public StepRunnerTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxSteps, AreAnsweredOnlyAsTheScriptSays) {
    const BoxCase& c = GetParam();
    script(c.script);
    EXPECT_EQ(run(), c.exit_code) << err.str();
    EXPECT_EQ(sent("RESET"), c.reset_sent);
    if (c.exit_code == cli::kExitOk)
        EXPECT_TRUE(said(c.says)) << out.str();
    else
        EXPECT_TRUE(complained(c.says)) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxSteps,
    ::testing::Values(
        BoxCase{"Unasked", "menu \"RESET\"", cli::kExitFailed, false,
                "no answer step expected during line 1 (menu \"RESET\"): \"Really want to "
                "Reset ?\" (caption \"WARNING\")"},
        BoxCase{"Yes", "answer yes \"Really want to Reset ?\"\nmenu \"RESET\"", cli::kExitOk, true,
                "\"Really want to Reset ?\" (caption \"WARNING\"): Yes"},
        BoxCase{"No", "answer no\nmenu \"RESET\"", cli::kExitOk, false, ": No"},
        BoxCase{"OtherText", "answer yes \"Reset?\"\nmenu \"RESET\"", cli::kExitFailed, false,
                "not \"Reset?\""},
        BoxCase{"NoSuchButton", "answer ok\nmenu \"RESET\"", cli::kExitFailed, false,
                "has no OK button"},
        BoxCase{"NeverAsked", "answer yes\nprint 1042", cli::kExitFailed, false,
                "line 1 (answer yes): no message box came for this answer"},
        BoxCase{"TwoAtOnce", "answer yes\nanswer no", cli::kExitFailed, false,
                "line 2 (answer no): the answer of line 1 (answer yes) still waits"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char* script;
    const char* says;
};

class RefusedSteps : public StepRunnerTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSteps, EndTheRunWithTheReason) {
    script(GetParam().script);
    EXPECT_EQ(run(), cli::kExitFailed);
    EXPECT_TRUE(complained(GetParam().says)) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedSteps,
    ::testing::Values(
        RefusedCase{"MenuBehindADialog", "menu \"Rxx\"\nmenu \"M\"",
                    "line 2 (menu \"M\"): the menu takes no input while dialog 105 \"Rxx Lxx "
                    "Commands\" is open"},
        RefusedCase{"Hidden", "click 1", "control 1 of the main panel is hidden"},
        RefusedCase{"Disabled", "menu \"Update\"\nclick 1037", "control 1037 of dialog 132"},
        RefusedCase{"ReadOnly", "menu \"Update\"\ntype 1030 \"x\"", "is read-only"},
        RefusedCase{"NotAButton", "menu \"Update\"\nclick 1031", "is not a button"},
        RefusedCase{"NotAField", "menu \"Rxx\"\ntype 1 \"x\"", "is not an entry field"},
        RefusedCase{"NoSuchControl", "menu \"Rxx\"\nclick 4242",
                    "dialog 105 \"Rxx Lxx Commands\" has no control 4242"},
        RefusedCase{"NoDialogForEnter", "enter", "line 1 (enter): no dialog is open"},
        RefusedCase{"PrintOfNothing", "print 4242", "the main panel has no control 4242"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepRunnerTest, APortThatCannotBeOpenedEndsTheRunWithThreeBeforeAnyStep) {
    link.fail_next_open(1);
    script("print 1042");
    EXPECT_EQ(run(), cli::kExitNoPort);
    EXPECT_TRUE(complained("Error 1 open COM1: "));
    EXPECT_FALSE(said("print 1042"));
}

TEST_F(StepRunnerTest, AProgramThatEndsBeforeTheLastStepFailsTheRun) {
    // With the port closed, Exit closes the main window at once and the program ends.
    steps_.push_back(cli::jobs::call([this](cli::RunContext&) {
        link.set_port_open(false);
        return std::optional<cli::Ending>();
    }));
    script("menu \"Exit\"\nsleep 1s\nprint 1042");
    EXPECT_EQ(run(), cli::kExitFailed);
    EXPECT_NE(outcome.message.find("the program ended before line"), std::string::npos)
        << outcome.message;
}

TEST_F(StepRunnerTest, AControlWatchSeesEveryTextEvenWhenLinesArriveTogether) {
    std::vector<std::string> statuses;
    steps_.push_back(cli::jobs::call([&statuses](cli::RunContext& ctx) {
        ctx.set_control_watch([&statuses](const ui::headless::HeadlessDialog& d, int control) {
            if (d.template_id() == 132 && control == update::kUpdStatus)
                statuses.push_back(d.text(control));
        });
        return std::optional<cli::Ending>();
    }));
    script("menu \"Update\"");
    clock_says("QENDYV-002/00/2.10 2017-06-19");
    script("click 1037");
    // The boot loader's menu line and "Erased" in one burst, before the program is idle.
    steps_.push_back(cli::jobs::call([this](cli::RunContext&) {
        host.post(link.active_dialog(), ui::Message{ui::kLineReceived, 0, 0, "(E)rase (P)rogram"});
        host.post(link.active_dialog(), ui::Message{ui::kLineReceived, 0, 0, "Erased"});
        return std::optional<cli::Ending>();
    }));
    script("wait 1033 \"!!! FLASHING IN PROGRESS !!! EP2\" 2s");
    EXPECT_EQ(run(), cli::kExitOk) << err.str();
    // The script is done after EP2, but the run ends only once the update has: the fake
    // clock says nothing more, so that is the menu line's time-out.
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"Reading device", "Update possible",
                                        "!!! FLASHING IN PROGRESS !!!- ERASING",
                                        "!!! FLASHING IN PROGRESS !!! EP2", "EP2 time out error"}));
}

// The link thread writes a send on its own and posts nothing once it is written ("BT0", which
// leaves the beating dialog, has no answer). A step held back for that write goes on even when
// the write ends between the runner's look at the link and its plan of when to look again:
// with nothing left to come, a plan made from the second look alone would sleep for good.
// The guard wakes such a run from outside, long after the run should have ended, so that the
// fault fails the test instead of hanging it.
TEST_F(StepRunnerTest, AStepHeldBackForTheLinksWriteGoesOnOnceTheWriteIsDone) {
    steps_.push_back(cli::jobs::call([this](cli::RunContext&) {
        link.set_send_pending_for_looks(1);
        return std::optional<cli::Ending>();
    }));
    script("sleep 10ms\nprint 1042");
    std::mutex guard_mutex;
    std::condition_variable guard_cv;
    bool run_over = false;
    std::atomic<bool> woken_from_outside{false};
    std::thread guard([&] {
        std::unique_lock lock(guard_mutex);
        if (guard_cv.wait_for(lock, std::chrono::seconds(30), [&] { return run_over; })) return;
        woken_from_outside = true;
        host.post(ui::kNoWindow, ui::Message{});  // any post ends the host's wait
    });
    const int code = run();
    {
        std::lock_guard lock(guard_mutex);
        run_over = true;
    }
    guard_cv.notify_all();
    guard.join();
    EXPECT_FALSE(woken_from_outside) << "the run stood still once the link's write was done";
    EXPECT_EQ(code, cli::kExitOk) << err.str();
    EXPECT_TRUE(said("1042: ")) << out.str();
}

// ---- While the clock must not be left ----------------------------------------------------

struct PhaseCase {
    const char* name;
    const char* script;  // after the phase has begun
    int exit_code;
    const char* named;  // the failed step, on the errors; empty for a script that is done
};

// A step that fails while the update programs the clock (a control disabled meanwhile, a wait
// that runs out, a field that takes no typing) does not end the run, and neither does the script's
// end: the update goes on to its own end, here the time-out of a clock that says nothing more after
// "RESET", and only then does the run exit, naming the failed step.
class StepsDuringAnUpdate : public StepRunnerTest,
                            public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(StepsDuringAnUpdate, EndTheRunOnlyOnceTheUpdateHasEnded) {
    const PhaseCase& c = GetParam();
    script("menu \"Update\"");
    clock_says("QENDYV-002/00/2.10 2017-06-19");
    script("wait 1033 \"Update possible\" 2s\nclick 1037");
    std::vector<std::string> statuses;
    steps_.push_back(cli::jobs::call([&statuses](cli::RunContext& ctx) {
        ctx.set_control_watch([&statuses](const ui::headless::HeadlessDialog& d, int control) {
            if (d.template_id() == 132 && control == update::kUpdStatus)
                statuses.push_back(d.text(control));
        });
        return std::optional<cli::Ending>();
    }));
    script(c.script);
    EXPECT_EQ(run(), c.exit_code) << err.str();
    if (*c.named) {
        EXPECT_TRUE(complained(c.named)) << err.str();
        EXPECT_TRUE(complained("the run stopped at " + std::string(c.named))) << err.str();
    }
    EXPECT_TRUE(said("the run ends once the update has ended")) << out.str();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "WJOR1 time out error");
    ASSERT_NE(host.top_dialog(), nullptr);
    ASSERT_NE(update::EngineOf(*host.top_dialog()), nullptr);
    EXPECT_EQ(update::EngineOf(*host.top_dialog())->upd_state(), update::UPD_IDLE);
    EXPECT_FALSE(said("1042: "));  // no step after the failing one
    // ESC went out after the failure: the sequence was not cut short.
    EXPECT_EQ(link.last_text(), "\x1b");
}

INSTANTIATE_TEST_SUITE_P(
    Phase, StepsDuringAnUpdate,
    ::testing::Values(
        PhaseCase{"DisabledReturn", "click 2\nprint 1042", cli::kExitFailed,
                  "line 1 (click 2): control 2 of dialog 132"},
        PhaseCase{"ShortWait", "wait 1033 \"!!! EVERYTHING OK !!!\" 300ms\nprint 1042",
                  cli::kExitFailed, "line 1 (wait 1033 \"!!! EVERYTHING OK !!!\" 300ms): ran out"},
        PhaseCase{"ReadOnlyField", "type 1030 \"x\"\nprint 1042", cli::kExitFailed,
                  "line 1 (type 1030 \"x\"): control 1030 of dialog 132 \"Update Halvorn "
                  "2017-06-19\" is read-only"},
        PhaseCase{"ScriptDone", "", cli::kExitOk, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A job that drives its update itself, with no dialog: its call that starts the update holds
// the signals off before it acts, and a failure meanwhile ends the run only once the job's
// phase watch says the update is over (here a timer of the job's own window ends it).
TEST_F(StepRunnerTest, AJobsOwnUpdateEndsTheRunOnlyOnceItHasEnded) {
    bool updating = false;
    bool ended_by_tick = false;
    cli::Step start = cli::jobs::call(
        [&](cli::RunContext& ctx) {
            ctx.set_phase_watch(
                [&updating] { return updating ? cli::Phase::kUpdate : cli::Phase::kNone; });
            updating = true;
            ui::WindowId w = ctx.host().open_receiver([&](ui::Dialog& d, const ui::Message& m) {
                if (m.id != ui::kTimer) return;
                d.kill_timer(1);
                updating = false;
                ended_by_tick = true;
            });
            ctx.host().dialog(w)->set_timer(1, 300);
            return std::optional<cli::Ending>();
        },
        "starting the job's update");
    start.starts_update = true;
    steps_.push_back(std::move(start));
    EXPECT_EQ(cli::phase_started_by(steps_.back(), host), cli::Phase::kUpdate);
    steps_.push_back(cli::jobs::call([](cli::RunContext&) {
        return std::optional<cli::Ending>(cli::Ending{cli::kExitFailed, "the job gave up"});
    }));
    EXPECT_EQ(run(), cli::kExitFailed) << err.str();
    EXPECT_TRUE(said("the run ends once the update has ended")) << out.str();
    EXPECT_TRUE(ended_by_tick) << "the run ended before the update";
    EXPECT_EQ(outcome.message, "the job gave up");
}

// A job's own receiver run that fails while the clock may be in pass-through: the run waits
// until the job's run is settled, has the job press its Return, and ends once the run has
// closed.
TEST_F(StepRunnerTest, AJobsOwnPassThroughEndsTheRunOnlyOnceItsReturnHasClosedIt) {
    bool open = false;
    bool settled = false;
    int asked_while_busy = 0;
    cli::Step start = cli::jobs::call(
        [&](cli::RunContext& ctx) {
            ctx.set_phase_watch(
                [&open] { return open ? cli::Phase::kPassThrough : cli::Phase::kNone; });
            ctx.set_pass_through_return([&] {
                if (!settled) {
                    ++asked_while_busy;
                    return false;
                }
                open = false;  // Return closes the run at once here
                return true;
            });
            open = true;
            ui::WindowId w = ctx.host().open_receiver([&](ui::Dialog& d, const ui::Message& m) {
                if (m.id != ui::kTimer) return;
                d.kill_timer(1);
                settled = true;
            });
            ctx.host().dialog(w)->set_timer(1, 300);
            return std::optional<cli::Ending>();
        },
        "starting the job's receiver run");
    start.starts_pass_through = true;
    steps_.push_back(std::move(start));
    EXPECT_EQ(cli::phase_started_by(steps_.back(), host), cli::Phase::kPassThrough);
    steps_.push_back(cli::jobs::call([](cli::RunContext&) {
        return std::optional<cli::Ending>(cli::Ending{cli::kExitFailed, "the job gave up"});
    }));
    EXPECT_EQ(run(), cli::kExitFailed) << err.str();
    EXPECT_TRUE(said("the run ends once the clock is switched back")) << out.str();
    EXPECT_GT(asked_while_busy, 0) << "Return was not held back until the run was settled";
    EXPECT_TRUE(settled);
    EXPECT_FALSE(open) << "the run ended before the job's Return";
    EXPECT_EQ(outcome.message, "the job gave up");
}

// A script that is done, or fails, while the receiver dialog has the clock in pass-through
// ends only after Return has switched the clock back ("@@@@" is the last thing sent), once
// the run waits for no reply of the receiver (here the version poll's time-out).
class StepsInPassThrough : public StepRunnerTest,
                           public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(StepsInPassThrough, EndTheRunOnlyOnceReturnHasSwitchedTheClockBack) {
    const PhaseCase& c = GetParam();
    script(c.script);
    EXPECT_EQ(run(), c.exit_code) << err.str();
    if (*c.named) {
        EXPECT_TRUE(complained(c.named)) << err.str();
    }
    EXPECT_TRUE(said("the run ends once the clock is switched back")) << out.str();
    EXPECT_TRUE(said("pressing Return: \"@@@@\" switches the clock back")) << out.str();
    EXPECT_EQ(link.last_text(), "@@@@");
    EXPECT_EQ(host.top_dialog(), nullptr) << "the receiver dialog is still open";
    EXPECT_FALSE(said("1042: "));
}

INSTANTIATE_TEST_SUITE_P(Phase, StepsInPassThrough,
                         ::testing::Values(PhaseCase{"NoSuchControl",
                                                     "menu 40067\nclick 4242\nprint 1042",
                                                     cli::kExitFailed, "line 2 (click 4242)"},
                                           PhaseCase{"ScriptDone", "menu 40067", cli::kExitOk, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
