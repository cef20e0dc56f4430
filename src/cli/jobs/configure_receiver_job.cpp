// The receiver jobs: the receiver configuration dialog (168) worked as an operator would.
// Opening it switches the clock into pass-through and checks the receiver's version with
// script 1; script 2 or 3 is chosen with its radio button and Start. A script the dialog has
// no shown button for (4 to 7, or a configuration file) is given to the run before the dialog
// opens, and the opening's start runs it. configure-receiver then presses CONTINUE (datum,
// configuration messages, save) and, with --verify, polls back every setting the script set;
// receiver-dump instead polls the version record and the settings and writes them as a
// configuration file. Return switches the clock back and closes the dialog; a clock that did
// not answer the switch back is asked "ID" then. Every history line is printed as it
// completes. From the opening until the dialog has closed the step runner holds the signals
// off, and a run that fails meanwhile ends only after Return has switched the clock back.
#include <algorithm>
#include <charconv>
#include <fstream>
#include <memory>

#include "app/shell.h"
#include "cli/jobs/history_follower.h"
#include "cli/jobs/job_steps.h"
#include "cli/jobs/jobs.h"
#include "cli/jobs/receiver_poll_steps.h"
#include "cli/process/exit_codes.h"
#include "cli/process/output_file.h"
#include "cli/steps/critical_phase.h"
#include "exchange/program_link.h"
#include "gnss/config_file.h"
#include "gnss/config_polls.h"
#include "gnss/receiver_config_dialog.h"
#include "gnss/receiver_controls.h"
#include "gnss/receiver_poll.h"
#include "gnss/receiver_run.h"
#include "gnss/receiver_scripts.h"
#include "gnss/receiver_state.h"
#include "link/link_api.h"
#include "resources/resource_ids.h"
#include "resources/tables.h"
#include "ui/templates.h"

namespace cli::jobs {

namespace {

using ui::headless::HeadlessDialog;

constexpr int kReceiverDialog = gnss::kReceiverConfigTemplate;
constexpr int kConfigureCommand = resources::menu_id::kConfigureReceiver;
constexpr char kCleanSuccess[] = "SUCCESS 0 Errors";
constexpr char kSuccessPrefix[] = "SUCCESS ";
constexpr char kVersionTimeout[] = " TIMEOUT ERROR_I";
constexpr char kExtensionLine[] = "Extension ? ";
// The lines with which a run ends by itself, short of the success line.
constexpr const char* kRunEndings[] = {" TIMEOUT ERROR_D", " TIMEOUT ERROR_S", " NAK ERROR_S"};

// The dialog ends each of these waits by itself (2 + 2 ticks switching, 4 ticks for the
// version, 2 ticks closing); the limits only catch a dialog that never came or never went.
constexpr std::chrono::seconds kOpenLimit{5};
constexpr std::chrono::seconds kVersionLimit{15};
constexpr std::chrono::seconds kCloseLimit{5};
// Every message has its limit in the dialog (three sends of 6 ticks at most); this one only
// bounds a receiver that keeps answering something else without end.
constexpr std::chrono::minutes kRunLimit{30};
// The clock's answers to "ID", "SN" and "ST"; a clock left in pass-through gives none.
constexpr std::chrono::seconds kIdentificationLimit{5};

// Controls of the main panel (dialog 102).
constexpr int kPanelIdentification = 1042;
constexpr int kPanelSerialNumber = 1043;
constexpr int kPanelTrace = 1034;  // every line received, as it comes

// What the clock answers to the switch back "@@@@" is its own affair, and a clock may take its
// port back without a word. When no answer came within the dialog's wait, the job asks "ID",
// as the dialog's Test Pelta does after its "@@@@", and waits this long for a line of the
// clock's: twice the dialog's own wait after a clock command.
constexpr int kIdAnswerTicks = 2 * gnss::RCV_SWITCH_TICKS;
constexpr unsigned long long kIdAnswerMs = kIdAnswerTicks * gnss::RCV_TICK_MS;
static_assert(kIdAnswerTicks == 4 && kIdAnswerMs == 1000, "the job's texts say 4 ticks (1 s)");

struct ReceiverWatch {
    HistoryFollower history;
    std::shared_ptr<PollOutcome> polls = std::make_shared<PollOutcome>();
    Verification verified;              // --verify: what the polls found
    std::vector<std::string> left_out;  // dump: what the file lacks, and why
    std::vector<std::string> refused;   // dump: the settings whose polls the receiver refused
    std::size_t written = 0;            // dump: the entries in the file
    bool awaiting_version = false;      // a start of ours is under way
    bool version_checked = false;       // ... and its version check has been shown
    bool continued = false;             // CONTINUE has been pressed
    bool run_over = false;              // the run has ended by itself
    unsigned long long identification_until = 0;
    std::string end_line;  // the bottom history line when the run was over
    std::string failure;   // why CONTINUE was not pressed
    // The "ID" asked after an unanswered switch back: whether it is out and awaited, until
    // when, the panel's line count as it went out, and the clock's answer once one came.
    bool asking_id = false;
    unsigned long long id_until = 0;
    unsigned lines_before_id = 0;
    std::optional<std::string> id_answer;
};

bool ends_with(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end.data(), end.size()) == 0;
}

// The number in a counter field ("Errors: 2").
int counter_value(const HeadlessDialog* d, int control) {
    std::string text = text_of(d, control);
    std::size_t colon = text.find(": ");
    int value = 0;
    if (colon != std::string::npos)
        std::from_chars(text.data() + colon + 2, text.data() + text.size(), value);
    return value;
}

void print_lines(Reporter& r, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) r.line("  " + printable(line));
}

// A line received while "ID" is awaited, as the main panel shows it: the clock's answer when
// it is text of the clock's own by the rule of the switch back's answer (an NMEA sentence or
// the bytes of a receiver frame are not).
void watch_id_answer(RunContext& ctx, ReceiverWatch& w, const HeadlessDialog& d, int control) {
    if (!w.asking_id || w.id_answer || &d != ctx.host().panel() || control != kPanelTrace) return;
    // The trace also shows the link starting and stopping: only a line received counts.
    if (app::panel_state(ctx.host()).lines_received == w.lines_before_id) return;
    const std::string line = d.text(control);
    if (std::optional<std::string_view> answer = gnss::SwitchBackAnswer(line))
        w.id_answer = std::string(*answer);
}

void watch_history(RunContext& ctx, ReceiverWatch& w, const HeadlessDialog& d, int control) {
    watch_id_answer(ctx, w, d, control);
    if (d.template_id() != kReceiverDialog || control != gnss::kRcvHistory) return;
    print_lines(ctx.reporter(), w.history.follow(d.text(control)));
    const std::string& bottom = w.history.bottom();
    if (w.awaiting_version &&
        ((bottom.starts_with(kExtensionLine) && bottom.size() > std::size(kExtensionLine) - 1) ||
         ends_with(bottom, kVersionTimeout))) {
        w.awaiting_version = false;
        w.version_checked = true;
        // The dialog now waits for the operator: the line is complete.
        print_lines(ctx.reporter(), w.history.flush());
    }
    if (w.continued && !w.run_over) {
        bool over = bottom.starts_with(kSuccessPrefix);
        for (const char* ending : kRunEndings) over = over || ends_with(bottom, ending);
        if (over) {
            w.run_over = true;
            w.end_line = bottom;
            print_lines(ctx.reporter(), w.history.flush());
        }
    }
}

HeadlessDialog* receiver_dialog(RunContext& ctx) { return ctx.open_dialog(kReceiverDialog); }

std::string counters_text(const HeadlessDialog* d) {
    return text_of(d, gnss::kRcvSteps) + ", " + text_of(d, gnss::kRcvErrors) + ", " +
           text_of(d, gnss::kRcvWarnings);
}

// A button of the receiver dialog, clicked from a job's own step; a failure ends the run.
std::optional<Ending> press(RunContext& ctx, int control, const char* name) {
    HeadlessDialog* d = receiver_dialog(ctx);
    if (!d || !ctx.host().click(d->id(), control))
        return Ending{kExitFailed, std::string("the dialog does not offer ") + name};
    return std::nullopt;
}

// The receiver variant of each built-in script, as the dialog's group boxes name them.
const char* receiver_of(int script) {
    return script <= 4 ? "LEA-M8T-0-10 (2017)" : "LEA-M8T-0-01 (No Galileo, weak BeiDou)";
}

// How the verdicts name the script.
std::string script_label(const ReceiverOptions& o) {
    return o.file.empty() ? "script " + std::to_string(o.script) : "the script of " + o.file;
}

// The scripts the dialog's shown radio buttons offer; the others are given to the run.
constexpr int kOfferedScripts = 3;

bool given_to_the_run(const ReceiverOptions& o) {
    return !o.file.empty() || o.script > kOfferedScripts;
}

// The settings of the script the run sends.
std::vector<gnss::PolledSetting> settings_of(const ReceiverOptions& o) {
    return o.file.empty() ? gnss::SettingsOf(gnss::BuiltinScript(o.script))
                          : gnss::SettingsOf(o.file_entries);
}

// The text of the script's radio button.
std::string script_title(int script) {
    if (const ui::DialogTemplate* t = resources::tables().find(kReceiverDialog)) {
        for (const ui::ControlTemplate& c : t->controls)
            if (c.id == gnss::kRcvScriptButtons[script - 1]) return c.text;
    }
    return "";
}

// The main panel has the clock's three answers (its step is back at 0 once the status came).
bool identified(HeadlessDialog* panel) {
    return panel && app::panel_state(panel->host()).ident_step == 0 &&
           text_of(panel, kPanelIdentification) != "?";
}

// The clock's identification as the main panel has it. A clock left in pass-through by an
// earlier run does not answer; the dialog's start ends a pass-through first, so the job goes
// on without it.
void add_identification_if_answered(std::vector<Step>& steps, const std::string& device,
                                    std::shared_ptr<ReceiverWatch> watch) {
    steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
        watch->identification_until = ctx.host().now_ms() + kIdentificationLimit.count() * 1000;
        return std::nullopt;
    }));
    steps.push_back(wait_for(
        "waiting for the clock's identification on " + device, kIdentificationLimit * 2,
        [watch](RunContext& ctx) {
            return identified(ctx.host().panel()) ||
                   ctx.host().now_ms() >= watch->identification_until;
        },
        [](RunContext&) { return std::string(); }));
    steps.push_back(call([](RunContext& ctx) -> std::optional<Ending> {
        HeadlessDialog* panel = ctx.host().panel();
        if (identified(panel)) {
            ctx.reporter().plain("Identification: " +
                                 printable(text_of(panel, kPanelIdentification)));
            ctx.reporter().plain("Serial number:  " +
                                 printable(text_of(panel, kPanelSerialNumber)));
            ctx.reporter().plain("Title:          " + printable(ctx.host().main_title()));
        } else {
            ctx.reporter().line(
                "the clock did not answer \"ID\" (a clock left in pass-through answers "
                "nothing); the dialog's start switches it back first");
        }
        return std::nullopt;
    }));
}

// After the dialog has closed with its switch back unanswered: "ID" with CR LF, on the link
// as every send of the run, and a line of the clock's within kIdAnswerTicks confirms that it
// has its port back. It goes out only once the run is over, Return has sent "@@@@" and no poll
// is out; nothing is sent when the answer came. A clock that ignored the switch back passes
// "ID" CR LF on to its receiver, which takes it as plain text: a UBX receiver acts only on
// frames that begin with its two sync bytes and hold a right checksum, and answers no text
// line.
void add_id_after_unanswered_switch_back(std::vector<Step>& steps,
                                         std::shared_ptr<ReceiverWatch> watch) {
    steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
        if (gnss::SwitchBackOutcome(gnss::receiver_run(ctx.host())) !=
                gnss::SwitchBack::kUnanswered ||
            receiver_dialog(ctx) || gnss::PollsUnderWay(ctx.host()))
            return std::nullopt;
        const unsigned lines = app::panel_state(ctx.host()).lines_received;
        comm::LinkApi* link = exchange::find_link(ctx.host());
        if (!link || !link->send_command(gnss::kClockId)) return std::nullopt;
        ctx.reporter().line(
            "asking the clock \"ID\", as Test Pelta does: the switch back went "
            "unanswered, and a clock back in its own command mode answers it");
        watch->asking_id = true;
        watch->lines_before_id = lines;
        watch->id_until = ctx.host().now_ms() + kIdAnswerMs;
        return std::nullopt;
    }));
    // The runner looks again at the wait's limit at the latest, when the time is up.
    steps.push_back(wait_for(
        "", std::chrono::milliseconds(kIdAnswerMs + gnss::RCV_TICK_MS),
        [watch](RunContext& ctx) {
            return !watch->asking_id || watch->id_answer || ctx.host().now_ms() >= watch->id_until;
        },
        [](RunContext&) { return std::string(); }));
    steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
        if (!watch->asking_id) return std::nullopt;
        watch->asking_id = false;
        if (watch->id_answer)
            ctx.reporter().line("  the clock's answer to \"ID\": " + quoted(*watch->id_answer));
        else
            ctx.reporter().line("  no answer to \"ID\" within 4 ticks (1 s)");
        return std::nullopt;
    }));
}

// The end of a verdict whose switch back went unanswered: what may be left, and the remedy.
std::string switch_back_missing(ui::Host& host, const std::string& device) {
    const bool sent =
        gnss::SwitchBackOutcome(gnss::receiver_run(host)) != gnss::SwitchBack::kNotSent;
    return std::string(sent ? "the clock's answer to the switch back \"@@@@\" was missing"
                            : "the switch back \"@@@@\" was not sent") +
           ", so the clock may still be in pass-through to its receiver: " +
           pass_through_remedy(device);
}

}  // namespace

namespace {

std::vector<Step> receiver_job(const std::string& device, const ReceiverOptions& o) {
    auto watch = std::make_shared<ReceiverWatch>();
    std::vector<Step> steps;
    const bool dump = !o.dump_to.empty();

    steps.push_back(call([watch, o, dump](RunContext& ctx) -> std::optional<Ending> {
        if (dump) {
            ctx.reporter().line("dumping the version record and the " +
                                std::to_string(settings_of(o).size()) + " settings of script " +
                                std::to_string(o.script) + " " + quoted(script_title(o.script)) +
                                " to " + o.dump_to);
            // The version check is made against the script whose settings are dumped.
            gnss::GiveScript(ctx.host(), std::string(gnss::BuiltinScript(o.script)));
        } else if (!o.file.empty()) {
            ctx.reporter().line("configuration file " + o.file + ", " +
                                std::to_string(gnss::ScriptLength(o.file_entries)) +
                                " characters as a script; it is given to the run");
            if (!gnss::GiveEntries(ctx.host(), o.file_entries))
                return Ending{kExitUsage, "the configuration file does not fit the script buffer"};
        } else {
            ctx.reporter().line(
                "script " + std::to_string(o.script) + " " + quoted(script_title(o.script)) +
                " for the " + receiver_of(o.script) + ", " +
                std::to_string(gnss::BuiltinScript(o.script).size()) + " characters" +
                (given_to_the_run(o) ? "; its radio button is hidden, so it is given to the run"
                                     : ""));
            if (given_to_the_run(o))
                gnss::GiveScript(ctx.host(), std::string(gnss::BuiltinScript(o.script)));
        }
        RunContext* context = &ctx;
        ctx.set_control_watch([context, watch](const HeadlessDialog& d, int control) {
            watch_history(*context, *watch, d, control);
        });
        return std::nullopt;
    }));
    add_identification_if_answered(steps, device, watch);

    // "Save in flash" is offered only when Ctrl is held as the run starts.
    if (o.no_save)
        steps.push_back(ctrl(true, "holding Ctrl: the start then offers \"Save in flash\""));
    steps.push_back(call([watch](RunContext&) -> std::optional<Ending> {
        watch->awaiting_version = true;
        return std::nullopt;
    }));
    steps.push_back(menu(kConfigureCommand,
                         "choosing \"Configure LEA-M8T\": the dialog switches the clock into "
                         "pass-through and checks the receiver"));
    steps.push_back(wait_for(
        "waiting for the dialog", kOpenLimit,
        [](RunContext& ctx) { return receiver_dialog(ctx) != nullptr; },
        [](RunContext&) { return std::string("the receiver configuration dialog did not open"); }));
    if (o.script != 1 && !given_to_the_run(o) && !dump) {
        // The dialog starts with script 1 as it opens; the radio buttons are offered until
        // its version check, and Start begins again with the one ticked.
        steps.push_back(click(
            gnss::kRcvScriptButtons[o.script - 1],
            "ticking script " + std::to_string(o.script) + " " + quoted(script_title(o.script))));
        steps.push_back(call(
            [watch](RunContext& ctx) -> std::optional<Ending> {
                watch->awaiting_version = true;
                watch->version_checked = false;
                return press(ctx, gnss::kRcvStart, "Start");
            },
            "pressing Start: the run begins again with this script"));
    }
    if (o.no_save) {
        steps.push_back(ctrl(false, "releasing Ctrl"));
        steps.push_back(click(gnss::kRcvSaveInFlash, "unticking \"Save in flash\""));
    }
    if (o.stop_on_warning)
        steps.push_back(click(gnss::kRcvStopOnWarning, "ticking \"Stop on Warning\""));
    if (o.keep_going) steps.push_back(click(gnss::kRcvStopOnError, "unticking \"Stop on Error\""));

    steps.push_back(wait_for(
        "waiting for the version check", kVersionLimit,
        [watch](RunContext&) { return watch->version_checked; },
        [watch](RunContext&) {
            return "the history's last line is " + quoted(watch->history.bottom());
        }));

    steps.push_back(call([watch, o, dump](RunContext& ctx) -> std::optional<Ending> {
        HeadlessDialog* d = receiver_dialog(ctx);
        print_lines(ctx.reporter(), watch->history.flush());
        if (dump) {
            // A dump reads whatever the receiver holds; its version only has to come.
            if (ends_with(watch->history.bottom(), kVersionTimeout))
                watch->failure =
                    "the receiver did not answer the version poll (the clock did not switch to "
                    "pass-through, or its receiver is silent): nothing is dumped";
            return std::nullopt;
        }
        int errors = counter_value(d, gnss::kRcvErrors);
        int warnings = counter_value(d, gnss::kRcvWarnings);
        if (ends_with(watch->history.bottom(), kVersionTimeout)) {
            watch->failure =
                "the receiver did not answer the version poll (the clock did not switch to "
                "pass-through, or its receiver is silent)";
        } else if (errors > 0 && !o.keep_going) {
            watch->failure = "the receiver's version is not the one " + script_label(o) +
                             " expects; CONTINUE is not pressed (--keep-going presses it)";
        } else if (warnings > 0 && o.stop_on_warning) {
            watch->failure = "the receiver's first extension differs from " + script_label(o) +
                             "'s, and --stop-on-warning stops there";
        }
        if (!watch->failure.empty()) return std::nullopt;
        ctx.reporter().line("pressing CONTINUE: datum, configuration messages" +
                            std::string(o.no_save ? "" : ", save"));
        watch->continued = true;
        return press(ctx, gnss::kRcvContinue, "CONTINUE");
    }));

    steps.push_back(wait_for(
        "the run goes on; the dialog ends every step that takes too long", kRunLimit,
        [watch](RunContext& ctx) {
            if (!watch->continued || watch->run_over) return true;
            // Paused on an error or a warning: CONTINUE is offered again.
            HeadlessDialog* d = receiver_dialog(ctx);
            return d && d->enabled(gnss::kRcvContinue);
        },
        [watch](RunContext&) {
            return "the history's last line is " + quoted(watch->history.bottom());
        }));

    steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
        HeadlessDialog* d = receiver_dialog(ctx);
        print_lines(ctx.reporter(), watch->history.flush());
        if (watch->end_line.empty()) watch->end_line = watch->history.bottom();
        ctx.reporter().line("counters: " + counters_text(d));
        if (!d->checked(gnss::kRcvBackToClock))
            return Ending{kExitFailed, "\"Back to Pelta on Return\" is not ticked"};
        return std::nullopt;
    }));
    if (o.verify) {
        // Verified only after a run that came to its end; a run that stopped set less.
        add_polls(
            steps, "verifying every setting of the script by poll",
            [watch] { return watch->end_line.starts_with(kSuccessPrefix); }, settings_of(o),
            watch->polls);
        steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
            if (watch->polls->polled)
                watch->verified = print_verification(ctx.reporter(), watch->polls->results);
            return std::nullopt;
        }));
    }
    if (dump) {
        add_polls(
            steps, "polling the version record and every setting",
            [watch] { return watch->failure.empty(); },
            [&o] {
                std::vector<gnss::PolledSetting> polled = {gnss::VersionPoll()};
                for (gnss::PolledSetting& s : settings_of(o)) polled.push_back(std::move(s));
                return polled;
            }(),
            watch->polls);
        steps.push_back(call([watch, o](RunContext& ctx) -> std::optional<Ending> {
            if (!watch->polls->polled) return std::nullopt;
            std::string text = dump_text(watch->polls->results, watch->left_out);
            for (const std::string& why : watch->left_out)
                ctx.reporter().line("  left out: " + why);
            for (const gnss::PollResult& result : watch->polls->results)
                if (result.fate == gnss::PollFate::kRefused)
                    watch->refused.push_back(result.setting.label());
            if (!watch->polls->results.front().reply) {
                watch->left_out.insert(watch->left_out.begin(), "no version record");
                return std::nullopt;  // a file without MON-VER is no configuration file
            }
            // What configure-receiver --script-file would say of it.
            gnss::ConfigFile back = gnss::ReadConfigFile(text);
            if (back.fault)
                watch->left_out.push_back("the file does not read back: line " +
                                          std::to_string(back.fault->line) + ": " +
                                          back.fault->reason);
            // Opened without blocking: the clock is in pass-through and signals are held off.
            if (std::string problem = write_output(o.dump_to, text); !problem.empty()) {
                watch->left_out.push_back("the file " + o.dump_to +
                                          " could not be written: " + problem);
                return std::nullopt;
            }
            watch->written = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
            ctx.reporter().line("wrote " + std::to_string(watch->written) + " entries to " +
                                o.dump_to);
            return std::nullopt;
        }));
    }
    steps.push_back(click(gnss::kRcvReturn, "pressing Return: \"@@@@\" switches the clock back"));
    steps.push_back(wait_for(
        "waiting for the dialog to close", kCloseLimit,
        [](RunContext& ctx) { return receiver_dialog(ctx) == nullptr; },
        [](RunContext&) { return std::string("the dialog is still open"); }));
    add_id_after_unanswered_switch_back(steps, watch);

    steps.push_back(call([watch, o, dump, device](RunContext& ctx) -> std::optional<Ending> {
        Reporter& r = ctx.reporter();
        gnss::GiveScript(ctx.host(), "");
        // Every verdict ends with where the clock was left: back in its own command mode only
        // when its answer to the switch back, or to the "ID" asked after it, was seen.
        const bool answered =
            gnss::SwitchBackOutcome(gnss::receiver_run(ctx.host())) == gnss::SwitchBack::kAnswered;
        const bool back = answered || watch->id_answer.has_value();
        // A send the port took only part of never reached the receiver whole.
        const std::string cut = sends_cut_note(ctx.host());
        const std::string left =
            cut + (answered ? "; the clock is back in its own command mode"
                   : back   ? "; the clock is back in its own command mode: it answered \"ID\" "
                              "after the switch back"
                            : "; " + switch_back_missing(ctx.host(), device));
        const int back_code = back && cut.empty() ? kExitOk : kExitFailed;
        if (!watch->failure.empty()) {
            r.plain("Verdict: " + watch->failure + left);
            return Ending{kExitFailed, ""};
        }
        const Verification& verified = watch->verified;
        if (dump) {
            if (!watch->left_out.empty()) {
                // What was written, which settings the receiver refused, and the first of the
                // other reasons.
                std::string text = "Verdict: the dump is not whole: ";
                text += watch->written > 0
                            ? "the version record and " + std::to_string(watch->written - 1) +
                                  " settings written to " + o.dump_to
                            : std::string("nothing written");
                if (!watch->refused.empty()) {
                    text += "; the receiver refused the polls of " +
                            std::to_string(watch->refused.size()) + " settings:";
                    for (std::size_t i = 0; i < watch->refused.size(); ++i)
                        text += (i ? ", " : " ") + watch->refused[i];
                }
                const std::size_t others = watch->left_out.size() - watch->refused.size();
                for (const std::string& why : watch->left_out) {
                    if (others == 0 || why.find("refused by the receiver") != std::string::npos)
                        continue;
                    text += "; " + why +
                            (others > 1 ? " (and " + std::to_string(others - 1) + " more)" : "");
                    break;
                }
                r.plain(text + left);
                return Ending{kExitFailed, ""};
            }
            r.plain("Verdict: the version record and " + std::to_string(watch->written - 1) +
                    " settings written to " + o.dump_to + left);
            return Ending{back_code, ""};
        }
        if (watch->end_line != kCleanSuccess) {
            bool success = watch->end_line.starts_with(kSuccessPrefix);
            r.plain(
                "Verdict: " + std::string(success ? "the run ended with " : "the run stopped at ") +
                quoted(watch->end_line) + left);
            return Ending{kExitFailed, ""};
        }
        const std::string configured =
            std::string(kCleanSuccess) + ": " + script_label(o) + " configured" +
            (o.no_save ? " (not saved in flash)" : " and saved in flash");
        if (o.verify && !verified.clean()) {
            r.plain("Verdict: " + configured + ", but " + std::to_string(verified.differing) +
                    " settings differ and " + std::to_string(verified.unanswered) +
                    " polls were not answered" +
                    (verified.refused ? ", " + std::to_string(verified.refused) +
                                            " polls refused by the receiver"
                                      : std::string()) +
                    left);
            return Ending{kExitFailed, ""};
        }
        r.plain("Verdict: " + configured + (o.verify ? ", every setting verified by poll" : "") +
                left);
        return Ending{back_code, ""};
    }));
    return steps;
}

}  // namespace

std::vector<Step> configure_receiver_job(const std::string& device, const ReceiverOptions& o) {
    ReceiverOptions options = o;
    options.dump_to.clear();
    return receiver_job(device, options);
}

std::vector<Step> receiver_dump_job(const std::string& device, const ReceiverOptions& o) {
    return receiver_job(device, o);
}

}  // namespace cli::jobs
