// The step runner: performs a script's steps (or a job's) in the headless host on the real
// clock, as an operator's clicks would arrive. The host calls it whenever the program is idle,
// also inside a modal dialog's loop, so steps go on while a dialog runs; it answers message
// boxes from the script's answer steps and ends the run on the first step that fails. A step
// starts only once the link has written what the step before made a dialog send. While an
// update programs the clock or the clock is in pass-through (critical_phase.h) the signals are
// held off, and a run that fails or is done meanwhile ends only once the dialog has reached
// its own end. The host and the link are set up by the session; what the steps mean for a job
// is the job's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/process/reporter.h"
#include "cli/process/signal_shield.h"
#include "cli/steps/critical_phase.h"
#include "cli/steps/script.h"
#include "link/link_api.h"
#include "ui/headless/headless_host.h"

namespace cli {

// What a job's own steps see of the program.
class RunContext {
public:
    RunContext(ui::headless::HeadlessHost& host, Reporter& reporter)
        : host_(host), reporter_(reporter) {}
    virtual ~RunContext() = default;

    ui::headless::HeadlessHost& host() { return host_; }
    Reporter& reporter() { return reporter_; }

    // The window in front: the dialog opened last, else the main panel (nullptr before the
    // main panel exists).
    ui::headless::HeadlessDialog* front();
    // The open dialog made from template `id`, or nullptr.
    ui::headless::HeadlessDialog* open_dialog(int template_id);
    // What a control shows: its text, or value/maximum for a progress bar. Empty when the
    // window or the control does not exist.
    static std::optional<std::string> shown(const ui::headless::HeadlessDialog* window,
                                            int control);
    // "dialog 132 "Update Halvorn 2017-06-19"" or "the main panel".
    std::string describe(const ui::headless::HeadlessDialog* window);

    // Ends the run at once with `ending` (a failure's message goes to the error stream).
    virtual void stop(Ending ending) = 0;

    // Called whenever the program is idle, before the next step.
    void set_idle_watch(std::function<void(RunContext&)> watch) { idle_watch_ = std::move(watch); }
    // Called whenever a dialog procedure sets a control's text or progress.
    void set_control_watch(std::function<void(const ui::headless::HeadlessDialog&, int)> watch) {
        control_watch_ = std::move(watch);
    }

    // Asked whenever the program is idle, for a phase that a job's own conversation is in (an
    // update the job drives itself): it counts as the windows' phases do.
    void set_phase_watch(std::function<Phase()> watch) { phase_watch_ = std::move(watch); }
    // A job's own receiver run, when the run has to end while the clock may be in
    // pass-through: presses the job's Return once its run is settled, and says whether it did.
    void set_pass_through_return(std::function<bool()> press) {
        pass_through_return_ = std::move(press);
    }

    // Called when the device goes away under the open port (the box "Port lost: DEVICE"):
    // true rides the loss out, the job reopening the port itself; otherwise, and without a
    // watch, the run ends with "port lost: DEVICE" and exit 3.
    void set_port_lost_watch(std::function<bool(RunContext&, const std::string& device)> watch) {
        port_lost_watch_ = std::move(watch);
    }
    // Opens the port again, as Open Port does; a failure shows no box and ends nothing. True
    // when it opened.
    bool reopen_port();

protected:
    ui::headless::HeadlessHost& host_;
    Reporter& reporter_;
    std::function<void(RunContext&)> idle_watch_;
    std::function<void(const ui::headless::HeadlessDialog&, int)> control_watch_;
    std::function<bool(RunContext&, const std::string&)> port_lost_watch_;
    std::function<Phase()> phase_watch_;
    std::function<bool()> pass_through_return_;
    // The phase the windows or the job's own conversation are in.
    Phase phase_now();
    bool reopening_ = false;  // an open failure's box is the job's own business
};

// "the port took only 12 of 40 bytes of a send within its write time-out".
std::string send_cut_text(const comm::SendCut& cut);

// How a run is performed beyond its steps.
struct RunOptions {
    bool echo = true;  // print every step with the time as it starts
    // An operator script: the first step waits until the main panel's identification has
    // settled (answered, or 5 s without a new answer), so that no step talks over it; and a signal
    // held off during an update or a pass-through ends the run once that is over.
    bool operator_script = false;
};

class StepRunner final : public RunContext {
public:
    StepRunner(ui::headless::HeadlessHost& host, Reporter& reporter, std::vector<Step> steps,
               RunOptions options);
    StepRunner(ui::headless::HeadlessHost& host, Reporter& reporter, std::vector<Step> steps,
               bool echo)
        : StepRunner(host, reporter, std::move(steps), RunOptions{echo, false}) {}
    ~StepRunner() override;

    // Installs the idle hook, the message box handler and the control observer on the host,
    // and makes its modal dialogs block. Call before the main window is created: the port is
    // opened then, and a failure shows its box at once.
    void attach();

    void on_idle();
    int on_message_box(const ui::headless::MessageBoxRecord& box);

    // Stops the run with `ending` (the first ending counts); the host's loop then returns, at
    // once or, during an update or a pass-through, once that has ended.
    void end(Ending ending);
    void stop(Ending ending) override;
    bool ended() const { return ending_.has_value(); }
    // The ending; when the program stopped by itself, the run failed unless every step was done.
    Ending outcome() const;

private:
    void on_port_lost(const std::string& device);
    unsigned long long next_idle_due() const;
    // One look at the run as the program falls idle, and when the host should ask again.
    void look();
    void plan_next_look(std::size_t next_before, bool started_before);
    // The run is over but waits for the dialog's own end: brings it there, within a limit.
    void wind_down_ended_run();
    // Whether the next step may start now: the identification has settled and the link has
    // written the send of the step before (else the step is held back for it).
    bool next_may_start();
    // After the last step: an answer step still armed fails the run, else it ends well.
    void finish_steps();
    void start_step(const Step& step);

    // A step done at once: performed as it starts.
    void perform_next_step();
    void execute(const Step& step);
    void choose_menu(const Step& step);
    void click_or_type(const Step& step);
    void click_control(const Step& step, ui::headless::HeadlessDialog& window,
                       const ui::headless::ControlState& control, const std::string& name);
    void type_text(const Step& step, ui::headless::HeadlessDialog& window,
                   const ui::headless::ControlState& control, const std::string& name);
    void press_key(const Step& step);
    void arm_answer(const Step& step);
    void print_text(const Step& step);
    void run_call(const Step& step);
    // What a wait or a print step reads: the main window's title or a control of `window`.
    std::optional<std::string> text_of(const Step& step,
                                       const ui::headless::HeadlessDialog* window);

    // A step that lasts (a wait, a sleep, a wait-for): starts at its first look, is done once
    // what it waits for is there, and fails once its time has run out.
    struct LastingLook {
        bool done = false;
        std::string why;  // what was seen instead, for the message of a step that runs out
    };
    void go_on_with_lasting_step();
    LastingLook look_at_lasting(const Step& step, unsigned long long waited);
    LastingLook look_at_awaited_text(const Step& step);
    void finish_lasting_step(const Step& step, unsigned long long waited);

    void fail(const Step& step, const std::string& why);
    std::string where(const Step& step) const;
    ui::headless::HeadlessDialog* modal_front();
    unsigned long long now() const { return host_.now_ms(); }
    // Follows the phase the program is in; raises and lowers the signal shield.
    void follow_phase();
    void enter_phase(Phase phase);
    // The step about to be performed starts a phase: the shield goes up before it acts.
    void announce(const Step& step);
    void leave_phase();
    void quit_with(Ending ending);
    bool identification_settled();
    bool link_writing() const;
    // The last look held the next step back for the link's write (see next_idle_due).
    bool held_for_link_ = false;
    // Says each send that the port took only part of, once, as the program falls idle.
    void report_sends_cut();
    unsigned sends_cut_seen_ = 0;

    std::vector<Step> steps_;
    bool echo_;
    bool operator_script_;
    Phase phase_ = Phase::kNone;
    bool phase_announced_ = false;  // entered by the step just performed; not yet seen
    std::unique_ptr<SignalShield> shield_;
    std::optional<Ending> deferred_;  // the ending that waits for the phase to end
    unsigned long long deferred_at_ = 0;
    bool returned_ = false;  // the wind-down has pressed Return
    // An operator script's wait for the identification: since when the panel's count of
    // answers has stood at identification_answers_.
    std::optional<unsigned long long> identification_quiet_since_;
    unsigned identification_answers_ = 0;
    bool identification_done_ = false;
    std::size_t next_ = 0;       // the step to perform next
    bool next_started_ = false;  // next_ is a wait or sleep under way
    unsigned long long started_at_ = 0;
    // The wait's limit counts from here: its start, or the last change of its progress.
    unsigned long long limit_from_ = 0;
    unsigned progress_seen_ = 0;
    std::optional<std::size_t> running_;  // the step performed last (for messages)
    std::optional<std::size_t> armed_;    // an answer step waiting for its message box
    std::optional<Ending> ending_;
};

// Whether `shown` satisfies `match` against `text`.
bool text_matches(const std::string& shown, Match match, const std::string& text);

}  // namespace cli
