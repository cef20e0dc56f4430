// The receiver jobs: the receiver engine (gnss/receiver_engine.h) driven directly, on the same
// link and with the same 250 ms timer as the receiver configuration dialog, through a window of
// the job's own that the link posts its lines and frames to and the engine posts its steps to.
// The job's boxes stand for the dialog's: script 1 and its start as the run opens (script 2 or
// 3 is then ticked and started again), Stop on Warning, Stop on Error and Save in flash as the
// options say. A script the dialog has no shown button for (4 to 7, or a configuration file)
// is given to the run before it opens. configure-receiver then presses CONTINUE (datum,
// configuration messages, save) and, with --verify, polls back every setting the script set;
// receiver-dump instead polls the version record and the settings and writes them as a
// configuration file. Return switches the clock back and closes the run; a clock that did not
// answer the switch back is asked "ID" then. Every history line is printed as it completes;
// the verdicts come from the engine's outcome. From the start until the run has closed the
// step runner holds the signals off, and a run that fails meanwhile ends only after Return
// has switched the clock back.
#include <algorithm>
#include <fstream>
#include <memory>

#include "app/shell.h"
#include "cli/jobs/job_steps.h"
#include "cli/jobs/jobs.h"
#include "cli/jobs/receiver_drive.h"
#include "cli/jobs/receiver_history.h"
#include "cli/jobs/receiver_poll_steps.h"
#include "cli/jobs/receiver_verdict.h"
#include "cli/process/exit_codes.h"
#include "cli/process/output_file.h"
#include "cli/steps/critical_phase.h"
#include "exchange/program_link.h"
#include "gnss/config_file.h"
#include "gnss/config_polls.h"
#include "gnss/receiver_config_dialog.h"
#include "gnss/receiver_controls.h"
#include "gnss/receiver_engine.h"
#include "gnss/receiver_link.h"
#include "gnss/receiver_run.h"
#include "gnss/receiver_scripts.h"
#include "gnss/receiver_state.h"
#include "link/link_api.h"
#include "resources/tables.h"
#include "ui/templates.h"

namespace cli::jobs {

namespace {

// The run ends each of these waits by itself (2 + 2 ticks switching, 4 ticks for the version,
// 2 ticks closing); the limits only catch a run that never ticked.
constexpr std::chrono::seconds kVersionLimit{15};
constexpr std::chrono::seconds kCloseLimit{5};
// Every message has its limit in the run (three sends of 6 ticks at most); this one only
// bounds a receiver that keeps answering something else without end.
constexpr std::chrono::minutes kRunLimit{30};

// What the clock answers to the switch back "@@@@" is its own affair, and a clock may take its
// port back without a word. When no answer came within the run's wait, the job asks "ID", as
// the dialog's Test Pelta does after its "@@@@", and waits this long for a line of the
// clock's: twice the run's own wait after a clock command.
constexpr int kIdAnswerTicks = 2 * gnss::RCV_SWITCH_TICKS;
constexpr unsigned long long kIdAnswerMs = kIdAnswerTicks * gnss::RCV_TICK_MS;
static_assert(kIdAnswerTicks == 4 && kIdAnswerMs == 1000, "the job's texts say 4 ticks (1 s)");

// The receiver variant of each built-in script, as the dialog's group boxes name them.
const char* receiver_of(int script) {
    return script <= 4 ? "LEA-M8T-0-10 (2017)" : "LEA-M8T-0-01 (No Galileo, weak BeiDou)";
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
    if (const ui::DialogTemplate* t = resources::tables().find(gnss::kReceiverConfigTemplate)) {
        for (const ui::ControlTemplate& c : t->controls)
            if (c.id == gnss::kRcvScriptButtons[script - 1]) return c.text;
    }
    return "";
}

// The clock's answer to the "ID" asked after an unanswered switch back: the first line that
// is text of the clock's own by the rule of the switch back's answer (an NMEA sentence or the
// bytes of a receiver frame are not), taken from the link by a window of the job's own.
void take_id_answer(ReceiverDrive& drive, const ui::Message& m) {
    if (m.id != ui::kLineReceived || !drive.asking_id || drive.id_answer) return;
    if (std::optional<std::string_view> answer = gnss::SwitchBackAnswer(m.text))
        drive.id_answer = std::string(*answer);
}

// ---- The phases of a receiver job --------------------------------------------------------------

// What the job runs, said first; a script the dialog would not offer is given to the run.
void add_introduction(std::vector<Step>& steps, const ReceiverOptions& o, const Drive& drive) {
    const bool dump = !o.dump_to.empty();
    steps.push_back(call([drive, o, dump](RunContext& ctx) -> std::optional<Ending> {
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
        // From the start until the run has closed, the clock may be in pass-through; a run
        // that has to end meanwhile presses Return once the run is settled.
        std::weak_ptr<ReceiverDrive> weak = drive;
        ctx.set_phase_watch([weak] {
            Drive d = weak.lock();
            return d && d->engine && !d->closed() ? Phase::kPassThrough : Phase::kNone;
        });
        ctx.set_pass_through_return([context, weak] {
            Drive d = weak.lock();
            ui::Dialog* window = d ? window_of(*context, *d) : nullptr;
            if (!window || d->closed() || !d->engine->settled() || d->polls->under_way())
                return false;
            context->reporter().line("pressing Return: \"@@@@\" switches the clock back");
            press(*context, *d, *window, gnss::kRcvReturn);
            return true;
        });
        return std::nullopt;
    }));
}

// The clock's identification as the main panel has it. A clock left in pass-through by an
// earlier run does not answer; the run's start ends a pass-through first, so the job goes on
// without it.
bool identified(RunContext& ctx) { return app::clock_identity(ctx.host()).answered(); }

void add_identification_if_answered(std::vector<Step>& steps, const std::string& device) {
    steps.push_back(identification_wait(device));
    steps.push_back(call([](RunContext& ctx) -> std::optional<Ending> {
        if (identified(ctx)) {
            const app::ClockIdentity& found = app::clock_identity(ctx.host());
            ctx.reporter().plain("Identification: " + printable(*found.identification));
            ctx.reporter().plain("Serial number:  " + printable(*found.serial_number));
            ctx.reporter().plain("Title:          " + printable(found.title()));
        } else {
            ctx.reporter().line(
                "the clock did not answer \"ID\" (a clock left in pass-through answers "
                "nothing); the run's start switches it back first");
        }
        return std::nullopt;
    }));
}

// The run opens with script 1 and starts; a script of a shown button other than 1 is ticked
// and started again, as an operator would, and the boxes are set as the options say.
void add_start(std::vector<Step>& steps, const ReceiverOptions& o, const Drive& drive) {
    const bool dump = !o.dump_to.empty();
    // "Save in flash" is offered only when Ctrl is held as the run starts.
    if (o.no_save) {
        steps.push_back(call(
            [drive](RunContext&) -> std::optional<Ending> {
                drive->boxes.ctrl_down = true;
                return std::nullopt;
            },
            "holding Ctrl: the start then offers \"Save in flash\""));
    }
    Step open = call(
        [drive](RunContext& ctx) -> std::optional<Ending> {
            drive->awaiting_version = true;
            open_run(ctx, drive);
            return std::nullopt;
        },
        "starting the run of \"Configure LEA-M8T\": it switches the clock into pass-through "
        "and checks the receiver");
    open.starts_pass_through = true;
    steps.push_back(std::move(open));
    if (o.script != 1 && !given_to_the_run(o) && !dump) {
        // The run starts with script 1 as it opens; the script choice is offered until its
        // version check, and Start begins again with the one ticked.
        const int script = o.script;
        steps.push_back(call(
            [drive, script](RunContext&) -> std::optional<Ending> {
                drive->boxes.selector = script;
                return std::nullopt;
            },
            "ticking script " + std::to_string(o.script) + " " + quoted(script_title(o.script))));
        steps.push_back(call(
            [drive](RunContext& ctx) -> std::optional<Ending> {
                drive->awaiting_version = true;
                drive->version_checked = false;
                return press_now(ctx, *drive, gnss::kRcvStart, "Start");
            },
            "pressing Start: the run begins again with this script"));
    }
    auto set_box = [drive](bool gnss::RcvBoxes::*box, bool on, std::string words) {
        return call(
            [drive, box, on](RunContext&) -> std::optional<Ending> {
                drive->boxes.*box = on;
                return std::nullopt;
            },
            std::move(words));
    };
    if (o.no_save) {
        steps.push_back(set_box(&gnss::RcvBoxes::ctrl_down, false, "releasing Ctrl"));
        steps.push_back(
            set_box(&gnss::RcvBoxes::save_in_flash, false, "unticking \"Save in flash\""));
    }
    if (o.stop_on_warning)
        steps.push_back(
            set_box(&gnss::RcvBoxes::stop_on_warning, true, "ticking \"Stop on Warning\""));
    if (o.keep_going)
        steps.push_back(
            set_box(&gnss::RcvBoxes::stop_on_error, false, "unticking \"Stop on Error\""));
}

// The version check, and whether the job goes on: a dump needs only the record to come;
// configure-receiver presses CONTINUE unless the version differs (without --keep-going) or
// the first extension does with --stop-on-warning.
void add_version_check(std::vector<Step>& steps, const ReceiverOptions& o, const Drive& drive) {
    const bool dump = !o.dump_to.empty();
    steps.push_back(wait_for(
        "waiting for the version check", kVersionLimit,
        [drive](RunContext&) { return drive->version_checked; },
        [drive](RunContext&) {
            return "the history's last line is " + quoted(drive->history.bottom());
        }));
    steps.push_back(call([drive, o, dump](RunContext& ctx) -> std::optional<Ending> {
        print_lines(ctx.reporter(), drive->history.flush());
        const gnss::RcvOutcome checked = drive->outcome();
        const bool timed_out = checked.end == gnss::RcvEnd::kVersionTimeout;
        if (dump) {
            // A dump reads whatever the receiver holds; its version only has to come.
            if (timed_out)
                drive->failure =
                    "the receiver did not answer the version poll (the clock did not switch to "
                    "pass-through, or its receiver is silent): nothing is dumped";
            return std::nullopt;
        }
        if (timed_out) {
            drive->failure =
                "the receiver did not answer the version poll (the clock did not switch to "
                "pass-through, or its receiver is silent)";
        } else if (checked.errors > 0 && !o.keep_going) {
            drive->failure = "the receiver's version is not the one " + script_label(o) +
                             " expects; CONTINUE is not pressed (--keep-going presses it)";
        } else if (checked.warnings > 0 && o.stop_on_warning) {
            drive->failure = "the receiver's first extension differs from " + script_label(o) +
                             "'s, and --stop-on-warning stops there";
        }
        if (!drive->failure.empty()) return std::nullopt;
        ctx.reporter().line("pressing CONTINUE: datum, configuration messages" +
                            std::string(o.no_save ? "" : ", save"));
        drive->continued = true;
        return press_now(ctx, *drive, gnss::kRcvContinue, "CONTINUE");
    }));
}

// After CONTINUE: the run goes on until it ends by itself or pauses on an error or a warning
// (CONTINUE offered again); then the counters.
void add_run_to_its_end(std::vector<Step>& steps, const Drive& drive) {
    steps.push_back(wait_for(
        "the run goes on; the run ends every step that takes too long", kRunLimit,
        [drive](RunContext&) {
            if (!drive->continued || drive->run_over || drive->closed()) return true;
            return drive->outcome().continue_offered;
        },
        [drive](RunContext&) {
            return "the history's last line is " + quoted(drive->history.bottom());
        }));
    steps.push_back(call([drive](RunContext& ctx) -> std::optional<Ending> {
        print_lines(ctx.reporter(), drive->history.flush());
        if (drive->end_line.empty()) drive->end_line = drive->history.bottom();
        const gnss::RcvOutcome o = drive->outcome();
        ctx.reporter().line("counters: Steps: " + std::to_string(o.steps) + ", Errors: " +
                            std::to_string(o.errors) + ", Warnings: " + std::to_string(o.warnings));
        return std::nullopt;
    }));
}

// --verify: every setting of the script polled back, after a run that came to its end (a run
// that stopped set less).
void add_verification(std::vector<Step>& steps, const ReceiverOptions& o, const Drive& drive) {
    add_polls(
        steps, "verifying every setting of the script by poll",
        [drive] { return drive->outcome().end == gnss::RcvEnd::kCompleted; },
        [drive] { return !drive->closed(); }, settings_of(o), gnss::PollPurpose::kCompare,
        drive->polls);
    steps.push_back(call([drive](RunContext& ctx) -> std::optional<Ending> {
        if (drive->polls->polled)
            drive->verified = print_verification(ctx.reporter(), drive->polls->results);
        return std::nullopt;
    }));
}

// receiver-dump: the version record and every setting polled and written in the maker's
// format, once the version record came.
void add_dump(std::vector<Step>& steps, const ReceiverOptions& o, const Drive& drive) {
    std::vector<gnss::PolledSetting> polled = {gnss::VersionPoll()};
    for (gnss::PolledSetting& s : settings_of(o)) polled.push_back(std::move(s));
    add_polls(
        steps, "polling the version record and every setting",
        [drive] { return drive->failure.empty(); }, [drive] { return !drive->closed(); },
        std::move(polled), gnss::PollPurpose::kRead, drive->polls);
    steps.push_back(call([drive, o](RunContext& ctx) -> std::optional<Ending> {
        if (!drive->polls->polled) return std::nullopt;
        std::string text = dump_text(drive->polls->results, drive->left_out);
        for (const std::string& why : drive->left_out) ctx.reporter().line("  left out: " + why);
        for (const gnss::PollResult& result : drive->polls->results)
            if (result.fate == gnss::PollFate::kRefused)
                drive->refused.push_back(result.setting.label());
        if (!drive->polls->results.front().reply) {
            drive->left_out.insert(drive->left_out.begin(), "no version record");
            return std::nullopt;  // a file without MON-VER is no configuration file
        }
        // What configure-receiver --script-file would say of it.
        gnss::ConfigFile back = gnss::ReadConfigFile(text);
        if (back.fault)
            drive->left_out.push_back("the file does not read back: line " +
                                      std::to_string(back.fault->line) + ": " + back.fault->reason);
        // Opened without blocking: the clock is in pass-through and signals are held off.
        if (std::string problem = write_output(o.dump_to, text); !problem.empty()) {
            drive->left_out.push_back("the file " + o.dump_to +
                                      " could not be written: " + problem);
            return std::nullopt;
        }
        drive->written = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        ctx.reporter().line("wrote " + std::to_string(drive->written) + " entries to " + o.dump_to);
        return std::nullopt;
    }));
}

// Return: "@@@@" switches the clock back and the run closes 2 ticks later. A switch back that
// went unanswered is followed by "ID" with CR LF, on the link as every send of the run, and a
// line of the clock's within kIdAnswerTicks confirms that it has its port back. It goes out
// only once the run has closed, Return has sent "@@@@" and no poll is out; nothing is sent when
// the answer came. A clock that ignored the switch back passes "ID" CR LF on to its receiver,
// which takes it as plain text: a UBX receiver acts only on frames that begin with its two
// sync bytes and hold a right checksum, and answers no text line.
void add_switch_back(std::vector<Step>& steps, const Drive& drive) {
    steps.push_back(call(
        [drive](RunContext& ctx) { return press_now(ctx, *drive, gnss::kRcvReturn, "Return"); },
        "pressing Return: \"@@@@\" switches the clock back"));
    steps.push_back(wait_for(
        "waiting for the run to close", kCloseLimit,
        [drive](RunContext&) { return drive->closed(); },
        [](RunContext&) { return std::string("the run has not closed"); }));
    steps.push_back(call([drive](RunContext& ctx) -> std::optional<Ending> {
        // The conversation is over: the link posts to no window of the job any more.
        ctx.host().destroy_window(drive->window);
        if (drive->outcome().switch_back != gnss::SwitchBack::kUnanswered || !drive->closed() ||
            drive->polls->under_way())
            return std::nullopt;
        comm::LinkApi* link = exchange::find_link(ctx.host());
        if (!link) return std::nullopt;
        // The lines that come from now on reach the job's own window (the main panel still
        // takes them as it takes every line).
        std::weak_ptr<ReceiverDrive> weak = drive;
        drive->id_window = ctx.host().open_receiver([weak](ui::Dialog&, const ui::Message& m) {
            if (Drive d = weak.lock()) take_id_answer(*d, m);
        });
        link->set_active_dialog(drive->id_window);
        if (!link->send_command(gnss::kClockId)) {
            ctx.host().destroy_window(drive->id_window);
            return std::nullopt;
        }
        ctx.reporter().line(
            "asking the clock \"ID\", as Test Pelta does: the switch back went "
            "unanswered, and a clock back in its own command mode answers it");
        drive->asking_id = true;
        drive->id_until = ctx.host().now_ms() + kIdAnswerMs;
        return std::nullopt;
    }));
    // The runner looks again at the wait's limit at the latest, when the time is up.
    steps.push_back(wait_for(
        "", std::chrono::milliseconds(kIdAnswerMs + gnss::RCV_TICK_MS),
        [drive](RunContext& ctx) {
            return !drive->asking_id || drive->id_answer || ctx.host().now_ms() >= drive->id_until;
        },
        [](RunContext&) { return std::string(); }));
    steps.push_back(call([drive](RunContext& ctx) -> std::optional<Ending> {
        if (!drive->asking_id) return std::nullopt;
        drive->asking_id = false;
        ctx.host().destroy_window(drive->id_window);
        if (drive->id_answer)
            ctx.reporter().line("  the clock's answer to \"ID\": " + quoted(*drive->id_answer));
        else
            ctx.reporter().line("  no answer to \"ID\" within 4 ticks (1 s)");
        return std::nullopt;
    }));
}

std::vector<Step> receiver_job(const std::string& device, const ReceiverOptions& o) {
    auto drive = std::make_shared<ReceiverDrive>();
    std::vector<Step> steps;
    add_introduction(steps, o, drive);
    add_identification_if_answered(steps, device);
    add_start(steps, o, drive);
    add_version_check(steps, o, drive);
    add_run_to_its_end(steps, drive);
    if (o.verify) add_verification(steps, o, drive);
    if (!o.dump_to.empty()) add_dump(steps, o, drive);
    add_switch_back(steps, drive);
    add_verdict(steps, o, drive, device);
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
