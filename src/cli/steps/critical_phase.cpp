// Recognising the update and pass-through phases, and ending them as their dialogs would.
#include "cli/steps/critical_phase.h"

#include "cli/process/command_name.h"
#include "exchange/program_link.h"
#include "gnss/receiver_config_dialog.h"
#include "gnss/receiver_controls.h"
#include "gnss/receiver_run.h"
#include "link/link_api.h"
#include "resources/resource_ids.h"
#include "update/update_dialog.h"

namespace cli {

namespace {

// Works out from the dialog in front, or from the step about to run, whether the clock is being
// updated or is in pass-through, and supplies the wording for each case. phase_of() looks at the
// present state and phase_started_by() looks ahead, before the dialog shows any change.
// wind_down() is meant for repeated idle calls: it waits for the receiver run to settle, then
// presses Return once. Afterwards switch_back_report() turns the recorded outcome into a message.
constexpr int kUpdateDialog = resources::template_id::kFirmwareUpdate;
constexpr int kConfigureReceiverCommand = resources::menu_id::kConfigureReceiver;

constexpr char kUpdateNotice[] =
    "an update is in progress: stopping now would leave the clock without firmware; it goes on "
    "and ends by itself";
constexpr char kReceiverNotice[] =
    "a receiver configuration is in progress: stopping now would leave the clock in "
    "pass-through to its receiver; it goes on and ends by itself";

// The update dialog's conversation is under way: past the identification, not yet idle.
bool updating(ui::headless::HeadlessDialog& d) {
    const update::UpdateEngine* engine = update::EngineOf(d);
    // A dialog without an engine counts as not updating.
    return engine && engine->updating();
}

// The receiver run waits for nothing and moves on by nothing: a press of Return now cuts no
// exchange with the receiver short.
bool receiver_settled(ui::headless::HeadlessDialog& d) {
    const gnss::ReceiverEngine* engine = gnss::EngineOf(d);
    return engine && engine->settled();
}

}  // namespace

Phase phase_of(ui::headless::HeadlessHost& host) {
    ui::headless::HeadlessDialog* d = host.top_dialog();
    if (!d) return Phase::kNone;
    if (d->template_id() == kUpdateDialog && updating(*d)) return Phase::kUpdate;
    // The receiver dialog counts for as long as it is in front, whatever its engine is doing,
    // whereas the update dialog counts only while its engine is updating.
    if (d->template_id() == resources::template_id::kReceiverConfig) return Phase::kPassThrough;
    return Phase::kNone;
}

Phase phase_started_by(const Step& step, ui::headless::HeadlessHost& host) {
    ui::headless::HeadlessDialog* d = host.top_dialog();
    switch (step.kind) {
        case StepKind::kMenu:
            // The menu command counts only with no dialog open; with one in front the result is
            // kNone.
            return !d && step.number == kConfigureReceiverCommand ? Phase::kPassThrough
                                                                  : Phase::kNone;
        case StepKind::kClick:
            return d && d->template_id() == kUpdateDialog && step.number == update::kUpdUpdate
                       ? Phase::kUpdate
                       : Phase::kNone;
        case StepKind::kEnter:
            // Enter acts through the default button, so it starts an update only if Update is the
            // default at this moment.
            return d && d->template_id() == kUpdateDialog &&
                           d->default_button() == update::kUpdUpdate
                       ? Phase::kUpdate
                       : Phase::kNone;
        case StepKind::kCall:
            // A call with both flags set is reported as an update.
            if (step.starts_update) return Phase::kUpdate;
            return step.starts_pass_through ? Phase::kPassThrough : Phase::kNone;
        default:
            return Phase::kNone;
    }
}

const char* phase_notice(Phase phase) {
    // Every phase but kPassThrough gets the update wording, kNone included, so ask only while a
    // phase lasts. The same holds for phase_during() and phase_end().
    return phase == Phase::kPassThrough ? kReceiverNotice : kUpdateNotice;
}

std::string phase_during(Phase phase) {
    return phase == Phase::kPassThrough ? "while the clock was in pass-through"
                                        : "during the update";
}

std::string phase_end(Phase phase) {
    return phase == Phase::kPassThrough ? "once the clock is switched back"
                                        : "once the update has ended";
}

namespace {

std::string port_name(ui::Host& host) {
    const comm::LinkApi* link = exchange::find_link(host);
    // Without a link the remedy still reads as a command, with DEVICE in the place of the port
    // name.
    return link ? link->port_name() : "DEVICE";
}

}  // namespace

std::string pass_through_remedy(const std::string& device) {
    return command_program() + " configure-receiver --port " + printable(device) +
           " switches it back first (or send \"@@@@\" in the Terminal)";
}

std::string switch_back_report(ui::Host& host) {
    const gnss::ReceiverRun& run = gnss::receiver_run(host);
    switch (gnss::SwitchBackOutcome(run)) {
        case gnss::SwitchBack::kAnswered:
            return "  the clock's answer to \"@@@@\": " + quoted(run.switch_back_answer);
        case gnss::SwitchBack::kNotSent:
            return "  no answer to \"@@@@\": it was not sent (the port was closed, or Return came "
                   "with \"Back to Pelta on Return\" unticked); the clock may be left in "
                   "pass-through: " +
                   pass_through_remedy(port_name(host));
        case gnss::SwitchBack::kUnanswered:
            break;
    }
    // Reached through the break for kUnanswered; unlike kNotSent, this case means "@@@@" went out
    // and the wait ran out.
    return "  no answer to \"@@@@\" within the 2 ticks the dialog waits before it closes; the "
           "clock may be left in pass-through: " +
           pass_through_remedy(port_name(host));
}

void wind_down(Phase phase, ui::headless::HeadlessHost& host, Reporter& reporter, bool& returned,
               const std::function<bool()>& job_return) {
    // An update ends by itself: every one of its waits has a limit.
    if (phase != Phase::kPassThrough || returned) return;
    ui::headless::HeadlessDialog* d = host.top_dialog();
    // With no receiver dialog in front, the run can only be a job's. If job_return is empty or
    // says false, `returned` stays false and the next idle call asks again.
    if (!d || d->template_id() != resources::template_id::kReceiverConfig) {
        // A job's own run: the job presses its Return once its run is settled.
        if (job_return && job_return()) returned = true;
        return;
    }
    // Leaves `returned` false, so a later idle call tries again once the exchange with the
    // receiver is over.
    if (!receiver_settled(*d)) return;
    // Has to come before the click: with the box unticked, Return closes the dialog without
    // sending "@@@@", and the clock may stay in pass-through.
    if (!d->checked(gnss::kRcvBackToClock)) {
        reporter.line("ticking \"Back to Pelta on Return\"");
        d->set_checked(gnss::kRcvBackToClock, true);
    }
    reporter.line("pressing Return: \"@@@@\" switches the clock back");
    // Set before the click, so that a call arriving while the click is being handled returns early
    // and does not press Return a second time.
    returned = true;
    host.click(d->id(), gnss::kRcvReturn);
}

}  // namespace cli
