// The step runner: performs a script's steps (or a job's) in the headless host on the real
// clock, as an operator's clicks would arrive. The host calls it whenever the program is idle,
// also inside a modal dialog's loop, so steps go on while a dialog runs; it answers message
// boxes from the script's answer steps and ends the run on the first step that fails. The host
// and the link are set up by the session; what the steps mean for a job is the job's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/reporter.h"
#include "cli/script.h"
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

protected:
    ui::headless::HeadlessHost& host_;
    Reporter& reporter_;
    std::function<void(RunContext&)> idle_watch_;
    std::function<void(const ui::headless::HeadlessDialog&, int)> control_watch_;
};

class StepRunner final : public RunContext {
public:
    // `echo`: print every step with the time as it starts.
    StepRunner(ui::headless::HeadlessHost& host, Reporter& reporter, std::vector<Step> steps,
               bool echo);

    // Installs the idle hook, the message box handler and the control observer on the host,
    // and makes its modal dialogs block. Call before the main window is created: the port is
    // opened then, and a failure shows its box at once.
    void attach();

    void on_idle();
    int on_message_box(const ui::headless::MessageBoxRecord& box);

    // Stops the run with `ending` (the first ending counts); the host's loop then returns.
    void end(Ending ending);
    void stop(Ending ending) override;
    bool ended() const { return ending_.has_value(); }
    // The ending; when the program stopped by itself, the run failed unless every step was done.
    Ending outcome() const;

private:
    void start_step(const Step& step);
    void execute(const Step& step);
    void fail(const Step& step, const std::string& why);
    std::string where(const Step& step) const;
    ui::headless::HeadlessDialog* modal_front();
    unsigned long long now() const { return host_.now_ms(); }

    std::vector<Step> steps_;
    bool echo_;
    std::size_t next_ = 0;       // the step to perform next
    bool next_started_ = false;  // next_ is a wait or sleep under way
    unsigned long long started_at_ = 0;
    std::optional<std::size_t> running_;  // the step performed last (for messages)
    std::optional<std::size_t> armed_;    // an answer step waiting for its message box
    std::optional<Ending> ending_;
};

// Whether `shown` satisfies `match` against `text`.
bool text_matches(const std::string& shown, Match match, const std::string& text);

}  // namespace cli
