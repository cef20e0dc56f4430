// Performing steps in the headless host: one step each time the program falls idle.
#include "cli/steps/step_runner.h"

#include <cstdio>

#include "app/shell.h"
#include "cli/process/command_name.h"
#include "cli/process/exit_codes.h"
#include "cli/steps/port_names.h"
#include "exchange/program_link.h"
#include "link/link_api.h"
#include "ui/dialog.h"

namespace cli {

using ui::headless::HeadlessDialog;

// ---------------------------------------------------------------------------------------------
// RunContext

HeadlessDialog* RunContext::front() {
    if (HeadlessDialog* d = host_.top_dialog()) return d;
    return host_.panel();
}

HeadlessDialog* RunContext::open_dialog(int template_id) {
    HeadlessDialog* d = host_.top_dialog();
    return d && d->template_id() == template_id ? d : nullptr;
}

std::optional<std::string> RunContext::shown(const HeadlessDialog* window, int control) {
    if (!window) return std::nullopt;
    const ui::headless::ControlState* c = window->control(control);
    if (!c) return std::nullopt;
    if (c->kind == ui::ControlKind::Progress)
        return std::to_string(c->progress) + "/" + std::to_string(c->progress_max);
    return c->text;
}

std::string RunContext::describe(const HeadlessDialog* window) {
    if (!window) return "no window";
    if (window == host_.panel()) return "the main panel";
    const ui::DialogTemplate* t = window->dialog_template();
    return "dialog " + std::to_string(window->template_id()) + " " +
           quoted(t && t->caption ? t->caption : "");
}

bool text_matches(const std::string& shown, Match match, const std::string& text) {
    switch (match) {
        case Match::kExact:
            return shown == text;
        case Match::kPrefix:
            return shown.compare(0, text.size(), text) == 0;
        case Match::kNot:
            return shown != text;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// StepRunner

namespace {

std::string seconds_text(unsigned long long ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ms) / 1000.0);
    return text;
}

const char* answer_word(int answer) {
    switch (answer) {
        case ui::kIdYes:
            return "Yes";
        case ui::kIdNo:
            return "No";
        default:
            return "OK";
    }
}

bool clickable(ui::ControlKind kind) {
    return kind == ui::ControlKind::PushButton || kind == ui::ControlKind::DefaultButton ||
           kind == ui::ControlKind::CheckBox || kind == ui::ControlKind::RadioButton;
}

// A wait, a sleep or a wait-for: looked at on every idle moment until it is done or runs out.
bool lasts(const Step& step) {
    return step.kind == StepKind::kWait || step.kind == StepKind::kSleep ||
           step.kind == StepKind::kWaitFor;
}

}  // namespace

namespace {

// The main panel asks "ID", "SN" and "ST" in turn as the link starts; a clock that has given
// no new answer for this long is not going to (a clock in its boot loader, or in
// pass-through).
constexpr unsigned long long kIdentificationSettleMs = 5000;

// A dialog whose end does not come (a receiver that keeps the run going) lets the run end
// after this all the same.
constexpr unsigned long long kWindDownLimitMs = 60ull * 60 * 1000;
// How often the runner looks again, with no message or timer, while a job's idle watch or a
// wind-down may depend on the time alone.
constexpr unsigned long long kIdleSafetyMs = 1000;

}  // namespace

StepRunner::StepRunner(ui::headless::HeadlessHost& host, Reporter& reporter,
                       std::vector<Step> steps, RunOptions options)
    : RunContext(host, reporter),
      steps_(std::move(steps)),
      echo_(options.echo),
      operator_script_(options.operator_script) {}

StepRunner::~StepRunner() = default;

void StepRunner::attach() {
    host_.set_blocking_modal(true);
    host_.set_idle_hook([this] { on_idle(); });
    host_.set_message_box_handler(
        [this](const ui::headless::MessageBoxRecord& box) { return on_message_box(box); });
    host_.set_control_observer([this](const HeadlessDialog& d, int control) {
        if (control_watch_ && !ended()) control_watch_(d, control);
    });
}

std::string StepRunner::where(const Step& step) const {
    if (step.line > 0) return "line " + std::to_string(step.line) + " (" + step.source + ")";
    return step.source;
}

void StepRunner::end(Ending ending) {
    if (ending_ || deferred_) return;
    if (phase_ != Phase::kNone) {
        // Leaving now would abandon the clock halfway: the run ends once the dialog is done.
        reporter_.line("the run ends " + phase_end(phase_));
        deferred_ = std::move(ending);
        deferred_at_ = now();
        return;
    }
    quit_with(std::move(ending));
}

void StepRunner::quit_with(Ending ending) {
    if (ending_) return;
    ending_ = std::move(ending);
    host_.quit(ending_->exit_code);
}

void StepRunner::enter_phase(Phase phase) {
    if (phase_ == Phase::kNone) shield_ = std::make_unique<SignalShield>(phase_notice(phase));
    phase_ = phase;
}

void StepRunner::announce(const Step& step) {
    Phase starts = phase_started_by(step, host_);
    if (starts == Phase::kNone) return;
    enter_phase(starts);
    phase_announced_ = true;
}

void StepRunner::leave_phase() {
    std::vector<int> held = shield_ ? shield_->held_signals() : std::vector<int>{};
    shield_.reset();
    const Phase was = phase_;
    phase_ = Phase::kNone;
    returned_ = false;
    if (was == Phase::kPassThrough) reporter_.line(switch_back_report(host_));
    if (!held.empty())
        reporter_.line(signal_names(held) + " came " + phase_during(was) + " and " +
                       (held.size() == 1 ? "was" : "were") + " held off");
    if (deferred_) {
        Ending e = std::move(*deferred_);
        deferred_.reset();
        if (e.exit_code != kExitOk && !e.message.empty())
            reporter_.error("the run stopped at " + e.message);
        quit_with(std::move(e));
        return;
    }
    if (!held.empty() && operator_script_) {
        // The operator asked the script to stop; it stops as soon as the clock allows.
        std::string message =
            "the script stops: " + signal_names(held) + " came " + phase_during(was);
        reporter_.error(message);
        quit_with(Ending{kExitFailed, message});
    }
}

void StepRunner::follow_phase() {
    Phase now_in = phase_now();
    if (now_in != Phase::kNone) {
        enter_phase(now_in);
        phase_announced_ = false;
        return;
    }
    // A phase announced by the step just performed shows from the next idle moment on (a
    // menu command opens its dialog once the main window has taken it).
    if (phase_announced_) {
        phase_announced_ = false;
        return;
    }
    if (phase_ != Phase::kNone) leave_phase();
}

bool StepRunner::identification_settled() {
    if (!operator_script_ || identification_done_) return true;
    const app::ClockIdentity& identity = app::clock_identity(host_);
    // Each answer gives the clock the whole time again for the next question.
    if (!identification_quiet_since_ || identity.answers() != identification_answers_) {
        identification_quiet_since_ = now();
        identification_answers_ = identity.answers();
    }
    bool answered = identity.answered();
    bool given_up = now() - *identification_quiet_since_ >= kIdentificationSettleMs;
    if (!answered && !given_up) return false;
    identification_done_ = true;
    if (!answered && echo_)
        reporter_.line(
            "the clock did not answer its identification (5 s without an answer); the script "
            "starts all the same");
    return true;
}

unsigned long long StepRunner::next_idle_due() const {
    unsigned long long now_ms = now();
    unsigned long long due = ~0ull;
    auto at = [&](unsigned long long t) { due = std::min(due, t); };
    if (ended()) return due;
    if (deferred_) {
        // Winding down follows the dialog, which its own timer drives; this is a safety net.
        at(std::min(deferred_at_ + kWindDownLimitMs, now_ms + kIdleSafetyMs));
        return due;
    }
    // A job's idle watch may look at the time (a clock's silence): once a second suffices.
    if (idle_watch_) at(now_ms + kIdleSafetyMs);
    // The send of the step before is written within the link's longest hold, with no message.
    // A step held back for it is looked at again soon even when the write has gone out since
    // the look that held it: nothing else may ever come ("BT0" has no answer).
    if (held_for_link_ || link_writing()) at(now_ms + 1);
    if (operator_script_ && !identification_done_ && identification_quiet_since_)
        at(*identification_quiet_since_ + kIdentificationSettleMs);
    if (next_started_ && next_ < steps_.size())
        at(limit_from_ + static_cast<unsigned long long>(steps_[next_].duration.count()));
    return due;
}

bool StepRunner::link_writing() const {
    // Two sends in a row would leave only the second on the line: the send of the step
    // before is written first.
    const comm::LinkApi* link = exchange::find_link(host_);
    return link && link->send_pending();
}

void StepRunner::stop(Ending ending) {
    if (ended()) return;
    if (ending.exit_code != kExitOk && !ending.message.empty()) reporter_.error(ending.message);
    end(std::move(ending));
}

Ending StepRunner::outcome() const {
    if (ending_) return *ending_;
    if (next_ >= steps_.size()) return Ending{kExitOk, ""};
    return Ending{kExitFailed, "the program ended before " + where(steps_[next_])};
}

void StepRunner::fail(const Step& step, const std::string& why) {
    std::string message = where(step) + ": " + why;
    reporter_.error(message);
    end(Ending{kExitFailed, message});
}

HeadlessDialog* StepRunner::modal_front() { return host_.top_dialog(); }

void StepRunner::start_step(const Step& step) {
    if (echo_ && !step.source.empty())
        reporter_.line(step.line > 0 ? std::to_string(step.line) + ": " + step.source
                                     : step.source);
}

std::string send_cut_text(const comm::SendCut& cut) {
    return "the port took only " + std::to_string(cut.written) + " of " +
           std::to_string(cut.total) + " bytes of a send within its write time-out";
}

void StepRunner::report_sends_cut() {
    const comm::LinkApi* found = exchange::find_link(host_);
    if (!found) return;
    const comm::LinkApi& link = *found;
    const unsigned cut = link.sends_cut();
    if (cut == sends_cut_seen_) return;
    sends_cut_seen_ = cut;
    reporter_.line(send_cut_text(link.last_send_cut()) +
                   ": the rest never reached the clock (the line is held up: flow control, or a "
                   "device that takes nothing)");
}

void StepRunner::on_idle() {
    // Whatever the look does, the host is told when to ask again: at once after a step has
    // moved on, else at the earliest time something here can change without a message or a
    // timer of the program (a sleep's end, a wait's limit).
    struct Plan {
        StepRunner& runner;
        std::size_t next_before;
        bool started_before;
        ~Plan() { runner.plan_next_look(next_before, started_before); }
    } plan{*this, next_, next_started_};
    look();
}

void StepRunner::plan_next_look(std::size_t next_before, bool started_before) {
    const bool moved = next_ != next_before || next_started_ != started_before;
    host_.idle_until(moved ? now() : next_idle_due());
}

void StepRunner::look() {
    held_for_link_ = false;
    if (ended()) return;
    report_sends_cut();
    follow_phase();
    if (ended()) return;
    if (deferred_) {
        wind_down_ended_run();
        return;
    }
    if (idle_watch_) idle_watch_(*this);
    if (ended() || deferred_) return;
    if (!next_started_ && !next_may_start()) return;
    if (next_ >= steps_.size()) {
        finish_steps();
        return;
    }
    if (lasts(steps_[next_]))
        go_on_with_lasting_step();
    else
        perform_next_step();
}

void StepRunner::wind_down_ended_run() {
    // The run is over; the dialog is brought to its own end first.
    wind_down(phase_, host_, reporter_, returned_, pass_through_return_);
    if (now() - deferred_at_ >= kWindDownLimitMs) {
        Ending e = std::move(*deferred_);
        deferred_.reset();
        quit_with(std::move(e));
    }
}

bool StepRunner::next_may_start() {
    if (!identification_settled()) return false;
    if (link_writing()) {
        held_for_link_ = true;
        return false;
    }
    return true;
}

void StepRunner::finish_steps() {
    if (armed_) {
        fail(steps_[*armed_], "no message box came for this answer");
        return;
    }
    end(Ending{kExitOk, ""});
}

void StepRunner::perform_next_step() {
    // Advanced before it is performed: a step that opens a modal dialog returns only when the
    // dialog ends, and the steps after it run from inside the dialog's loop meanwhile.
    const std::size_t index = next_++;
    running_ = index;
    const Step& step = steps_[index];
    start_step(step);
    execute(step);
}

void StepRunner::go_on_with_lasting_step() {
    const std::size_t index = next_;
    const Step& step = steps_[index];
    if (!next_started_) {
        next_started_ = true;
        started_at_ = now();
        limit_from_ = started_at_;
        if (step.progress) progress_seen_ = step.progress(*this);
        running_ = index;
        start_step(step);
    }
    const unsigned long long waited = now() - started_at_;
    const LastingLook seen = look_at_lasting(step, waited);
    if (ended()) return;
    if (seen.done) {
        finish_lasting_step(step, waited);
        return;
    }
    if (step.progress) {
        const unsigned progress = step.progress(*this);
        if (progress != progress_seen_) {
            progress_seen_ = progress;
            limit_from_ = now();
        }
    }
    if (now() - limit_from_ >= static_cast<unsigned long long>(step.duration.count())) {
        if (step.may_run_out) {
            finish_lasting_step(step, waited);
            return;
        }
        next_started_ = false;
        fail(step,
             "ran out after " + seconds_text(waited) + (seen.why.empty() ? "" : "; " + seen.why));
    }
}

StepRunner::LastingLook StepRunner::look_at_lasting(const Step& step, unsigned long long waited) {
    LastingLook seen;
    switch (step.kind) {
        case StepKind::kSleep:
            seen.done = waited >= static_cast<unsigned long long>(step.duration.count());
            break;
        case StepKind::kWaitFor:
            seen.done = step.done && step.done(*this);
            if (!seen.done && step.why) seen.why = step.why(*this);
            break;
        default:
            seen = look_at_awaited_text(step);
            break;
    }
    return seen;
}

StepRunner::LastingLook StepRunner::look_at_awaited_text(const Step& step) {
    HeadlessDialog* window = front();
    const std::optional<std::string> text = text_of(step, window);
    LastingLook seen;
    seen.done = text && text_matches(*text, step.match, step.text);
    if (seen.done) return seen;
    if (step.title)
        seen.why = "the title is " + quoted(*text);
    else if (!text)
        seen.why = describe(window) + " has no control " + std::to_string(step.number);
    else
        seen.why = std::to_string(step.number) + " shows " + quoted(*text);
    return seen;
}

void StepRunner::finish_lasting_step(const Step& step, unsigned long long waited) {
    next_started_ = false;
    ++next_;
    if (echo_ && step.kind != StepKind::kSleep && !step.source.empty())
        reporter_.line("  done after " + seconds_text(waited));
}

std::optional<std::string> StepRunner::text_of(const Step& step, const HeadlessDialog* window) {
    if (step.title) return host_.main_title();
    return shown(window, step.number);
}

void StepRunner::execute(const Step& step) {
    switch (step.kind) {
        case StepKind::kMenu:
            choose_menu(step);
            return;
        case StepKind::kClick:
        case StepKind::kType:
            click_or_type(step);
            return;
        case StepKind::kEnter:
        case StepKind::kEscape:
        case StepKind::kCloseBox:
            press_key(step);
            return;
        case StepKind::kCtrl:
            host_.set_ctrl(step.down);
            return;
        case StepKind::kAnswer:
            arm_answer(step);
            return;
        case StepKind::kPrint:
            print_text(step);
            return;
        case StepKind::kCall:
            run_call(step);
            return;
        case StepKind::kWait:
        case StepKind::kSleep:
        case StepKind::kWaitFor:
            return;
    }
}

void StepRunner::choose_menu(const Step& step) {
    if (HeadlessDialog* open = modal_front()) {
        fail(step, "the menu takes no input while " + describe(open) + " is open");
        return;
    }
    if (host_.main_window() == ui::kNoWindow) {
        fail(step, "the main window is gone");
        return;
    }
    // As a click in the menu bar: the command goes to the main window.
    announce(step);
    host_.post(host_.main_window(), ui::command_message(step.number));
}

void StepRunner::click_or_type(const Step& step) {
    HeadlessDialog* window = front();
    const ui::headless::ControlState* c = window ? window->control(step.number) : nullptr;
    const std::string name = "control " + std::to_string(step.number) + " of " + describe(window);
    if (!c) {
        fail(step, describe(window) + " has no control " + std::to_string(step.number));
    } else if (!c->visible) {
        fail(step, name + " is hidden");
    } else if (!c->enabled) {
        fail(step, name + " is disabled");
    } else if (step.kind == StepKind::kClick) {
        click_control(step, *window, *c, name);
    } else {
        type_text(step, *window, *c, name);
    }
}

void StepRunner::click_control(const Step& step, HeadlessDialog& window,
                               const ui::headless::ControlState& control, const std::string& name) {
    if (!clickable(control.kind)) {
        fail(step, name + " is not a button");
        return;
    }
    announce(step);
    host_.click(window.id(), step.number);
}

void StepRunner::type_text(const Step& step, HeadlessDialog& window,
                           const ui::headless::ControlState& control, const std::string& name) {
    if (control.kind != ui::ControlKind::Edit && control.kind != ui::ControlKind::ComboBox)
        fail(step, name + " is not an entry field");
    else if (control.style & ui::kReadOnly)
        fail(step, name + " is read-only");
    else
        host_.type(window.id(), step.number, step.text);
}

void StepRunner::press_key(const Step& step) {
    HeadlessDialog* open = modal_front();
    if (!open) {
        fail(step, "no dialog is open");
        return;
    }
    announce(step);
    if (step.kind == StepKind::kEnter)
        host_.press_enter(open->id());
    else if (step.kind == StepKind::kEscape)
        host_.press_escape(open->id());
    else
        host_.press_close_box(open->id());
}

void StepRunner::arm_answer(const Step& step) {
    if (armed_) {
        fail(step, "the answer of " + where(steps_[*armed_]) + " still waits for its box");
        return;
    }
    armed_ = running_;
}

void StepRunner::print_text(const Step& step) {
    HeadlessDialog* window = front();
    const std::optional<std::string> text = text_of(step, window);
    if (!text) {
        fail(step, describe(window) + " has no control " + std::to_string(step.number));
        return;
    }
    const std::string name = step.title ? "title" : std::to_string(step.number);
    reporter_.line("  " + name + ": " + printable(*text));
}

void StepRunner::run_call(const Step& step) {
    if (!step.call) return;
    if (std::optional<Ending> e = step.call(*this)) stop(std::move(*e));
}

Phase RunContext::phase_now() {
    Phase phase = phase_of(host_);
    if (phase == Phase::kNone && phase_watch_) phase = phase_watch_();
    return phase;
}

bool RunContext::reopen_port() {
    comm::LinkApi* link = exchange::find_link(host_);
    if (!link) return false;
    reopening_ = true;
    bool opened = link->open_link();
    reopening_ = false;
    return opened;
}

void StepRunner::on_port_lost(const std::string& device) {
    if (!deferred_ && port_lost_watch_ && port_lost_watch_(*this, device)) return;
    std::string message = "port lost: " + printable(device);
    reporter_.error(message);
    // Nothing can bring a dialog to its end without the port: the run ends now, and says what
    // recovers a clock that it leaves halfway.
    Phase phase = phase_ != Phase::kNone ? phase_ : phase_now();
    if (phase == Phase::kUpdate)
        reporter_.error(
            "the clock was being programmed and may be left in its boot loader without "
            "firmware: recover it with " +
            command_program() + " update --force --port " + printable(device));
    else if (phase == Phase::kPassThrough)
        reporter_.error("the clock was in pass-through to its receiver and may be left there: " +
                        pass_through_remedy(device));
    deferred_.reset();
    quit_with(Ending{kExitNoPort, message});
}

int StepRunner::on_message_box(const ui::headless::MessageBoxRecord& box) {
    bool yes_no = (box.flags & 0xF) == ui::kMbYesNo;
    int fallback = yes_no ? ui::kIdNo : ui::kIdOk;
    if (ended()) return fallback;
    constexpr std::string_view kPortLostBox = "Port lost: ";
    if (box.caption == "RS232" && box.text.rfind(kPortLostBox, 0) == 0) {
        on_port_lost(box.text.substr(kPortLostBox.size()));
        return fallback;
    }
    if (reopening_ && box.caption == "RS232") return fallback;
    if (deferred_) return fallback;
    std::string shown_box = quoted(box.text) + " (caption " + quoted(box.caption) + ")";
    if (!armed_) {
        // The link's open failure: the run cannot talk to the clock at all.
        if (box.caption == "RS232") {
            std::string message = describe_open_error(box.text);
            reporter_.error(message);
            end(Ending{kExitNoPort, message});
            return fallback;
        }
        std::string during = running_ ? " during " + where(steps_[*running_]) : "";
        std::string message =
            "a message box came that no answer step expected" + during + ": " + shown_box;
        reporter_.error(message);
        end(Ending{kExitFailed, message});
        return fallback;
    }
    const Step& answer = steps_[*armed_];
    armed_.reset();
    // A box's text may end in a line that says why (an open failure's reason): the step's text
    // is the whole text or its first line.
    std::string_view first_line = std::string_view(box.text).substr(0, box.text.find('\n'));
    if (answer.has_text && answer.text != box.text && answer.text != first_line) {
        fail(answer, "the message box says " + shown_box + ", not " + quoted(answer.text));
        return fallback;
    }
    bool fits = yes_no ? (answer.answer == ui::kIdYes || answer.answer == ui::kIdNo)
                       : answer.answer == ui::kIdOk;
    if (!fits) {
        fail(answer, std::string("the message box ") + shown_box + " has no " +
                         answer_word(answer.answer) + " button");
        return fallback;
    }
    if (echo_) reporter_.line("  message box " + shown_box + ": " + answer_word(answer.answer));
    return answer.answer;
}

}  // namespace cli
