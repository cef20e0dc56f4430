// The update job: the firmware update's engine (update/update_engine.h) driven directly, on the
// same link and with the same 250 ms timer as the update dialog, through a window of the job's
// own that the link posts its lines, prompts and cut sends to. The engine reads the clock;
// Update goes when the engine offers it; the job prints every status text and the records
// sent until the engine is idle again, and builds its verdict from the engine's outcome.
// Meanwhile the step runner holds the signals off. A clock left in its boot loader by an update
// cut short answers no identification: with --force the job goes on as an operator would, with
// Ctrl held, Read device and Update.
#include <memory>

#include "cli/jobs/job_steps.h"
#include "cli/jobs/jobs.h"
#include "cli/process/command_name.h"
#include "cli/process/exit_codes.h"
#include "cli/process/progress_bar.h"
#include "exchange/command_pattern.h"
#include "exchange/program_link.h"
#include "link/link_api.h"
#include "update/firmware_image.h"
#include "update/srec_lines.h"
#include "update/update_dialog.h"
#include "update/update_engine.h"
#include "update/update_link.h"

namespace cli::jobs {

namespace {

constexpr int kTimer = 1;
// The boot loader's menu line.
constexpr char kLoaderMenu[] = "(E)rase (P)rogram";
// What recovers a clock left in its boot loader, named as the platform runs it.
std::string rescue_hint() {
    return "; a clock left in its boot loader by an update cut short answers nothing: \"" +
           command_program() + " update --force\" recovers it";
}
// The engine answers within its own 11-tick limit; this only catches a reading that never
// came.
constexpr std::chrono::seconds kReadLimit{10};
// Every step of the sequence has a limit of its own in the engine; this one only bounds a
// clock that keeps prompting without end.
constexpr std::chrono::hours kSequenceLimit{1};

// The job's side of the update: its engine, the window the link posts to, and what it has
// shown.
struct UpdateDrive {
    std::unique_ptr<update::UpdateEngine> engine;
    ui::WindowId window = ui::kNoWindow;
    bool ctrl_held = false;  // --force: the Ctrl key of an operator, until Update is pressed
    std::unique_ptr<RecordProgress> progress;
    double pressed_at = 0;  // when Update was pressed
};

// What the engine asked for: to the link, the timer, and the job's output as the dialog's
// fields would show it.
void apply(RunContext& ctx, UpdateDrive& drive, ui::Dialog* window, const update::UpdReaction& r) {
    update::PerformOnLink(r, exchange::link_of(ctx.host()),
                          [&ctx] { exchange::SendCommand(ctx.host(), "BT0"); });
    Reporter& rep = ctx.reporter();
    for (const update::UpdShow& s : r.shows) {
        switch (s.field) {
            case update::UpdField::kStatus:
                rep.line("status: " + printable(s.text));
                break;
            case update::UpdField::kCurrent:
                if (s.text != "?" && s.text != "---") rep.line("current: " + printable(s.text));
                break;
            case update::UpdField::kLoader:
                if (!s.text.empty()) rep.line("boot loader: " + printable(s.text));
                break;
            case update::UpdField::kProgress:
                if (std::optional<std::string> line = drive.progress->update(
                        std::stoi(s.text), drive.engine->image_records(), rep.elapsed_seconds()))
                    rep.progress(*line);
                break;
            default:
                break;
        }
    }
    if (window && r.timer == update::UpdTimer::kStart)
        window->set_timer(kTimer, update::UPD_TICK_MS);
    if (window && r.timer == update::UpdTimer::kStop) window->kill_timer(kTimer);
}

ui::Dialog* window_of(RunContext& ctx, const UpdateDrive& drive) {
    return ctx.host().dialog(drive.window);
}

// The link's notifications and the timer, handed to the engine.
void on_message(RunContext& ctx, UpdateDrive& drive, ui::Dialog& window, const ui::Message& m) {
    update::UpdateEngine& e = *drive.engine;
    switch (m.id) {
        case ui::kTimer:
            if (m.wparam == kTimer) apply(ctx, drive, &window, e.tick());
            break;
        case ui::kLineReceived:
            apply(ctx, drive, &window, e.line(m.text, drive.ctrl_held));
            break;
        case ui::kPromptReceived:
            apply(ctx, drive, &window, e.prompt(exchange::link_of(ctx.host()).send_pending()));
            break;
        case ui::kSendCut:
            apply(
                ctx, drive, &window,
                e.send_cut(static_cast<std::size_t>(m.wparam), static_cast<std::size_t>(m.lparam)));
            break;
        default:
            break;
    }
}

// Opens the job's window, registers it with the link, and starts the engine's reading.
std::optional<Ending> start_reading(RunContext& ctx, const std::shared_ptr<UpdateDrive>& drive) {
    drive->engine = std::make_unique<update::UpdateEngine>(update::firmware_image(),
                                                           update::ProgramSrecWalk(ctx.host()));
    // The run owns the job's steps and so the drive: once the run is over, a late message to
    // the window finds the drive gone and does nothing.
    RunContext* context = &ctx;
    std::weak_ptr<UpdateDrive> weak = drive;
    drive->window = ctx.host().open_receiver([context, weak](ui::Dialog& w, const ui::Message& m) {
        if (std::shared_ptr<UpdateDrive> d = weak.lock()) on_message(*context, *d, w, m);
    });
    exchange::link_of(ctx.host()).set_active_dialog(drive->window);
    apply(ctx, *drive, window_of(ctx, *drive),
          drive->engine->open(exchange::ClockLeftBeating(ctx.host())));
    return std::nullopt;
}

std::string status_of(const UpdateDrive& drive) {
    return drive.engine ? drive.engine->status() : std::string();
}

// The clock answered, but not as a clock the image updates.
std::string not_offered(const std::string& current) {
    // An update cut short in the middle of a record line leaves half a line in the boot
    // loader; the "ID" that follows completes it, and the loader's error and menu lines are
    // what the clock then answers.
    bool loader_menu = current.find(kLoaderMenu) != std::string::npos;
    return "Verdict: the clock reports " + quoted(current) +
           "; the image updates only a clock whose answer begins with " +
           quoted(update::UPDATE_VERSION_PREFIX) +
           " and more, so Update is not offered (--force holds Ctrl to offer it all the same)" +
           (loader_menu ? "; that is its boot loader's menu: an update cut short left it there, "
                          "and \"" +
                              command_program() + " update --force\" recovers it"
                        : std::string());
}

// What the reading found: with --force and no answer, Read device with Ctrl held offers
// Update at once; otherwise a clock that did not answer, or is not offered the update, ends the
// job with its verdict.
std::optional<Ending> after_reading(RunContext& ctx, UpdateDrive& drive, bool force) {
    update::UpdateEngine& e = *drive.engine;
    const update::UpdOutcome& read = e.outcome();
    std::string status = e.status();
    if (read.kind != update::UpdOutcomeKind::kIdentified && force && e.operator_free()) {
        // No answer: Read device with Ctrl still held offers Update at once, until the
        // new reading runs out.
        ctx.reporter().line("the clock did not answer the dialog's \"ID\" (" + printable(status) +
                            "); with Ctrl held, pressing Read device offers Update at once");
        apply(ctx, drive, window_of(ctx, drive),
              e.read_device(exchange::ClockLeftBeating(ctx.host()), drive.ctrl_held));
        return std::nullopt;
    }
    if (read.kind != update::UpdOutcomeKind::kIdentified) {
        ctx.reporter().plain("Verdict: the clock did not answer the dialog's \"ID\" (" +
                             printable(status) + ")" + rescue_hint());
        return Ending{kExitFailed, ""};
    }
    if (!e.update_offered()) {
        ctx.reporter().plain(not_offered(read.identification));
        return Ending{kExitFailed, ""};
    }
    return std::nullopt;
}

// What the started firmware answered "ID" with, as received, and whether that is the image's
// version: any line is taken as the answer. "" when no line came.
std::string new_identification(const update::UpdOutcome& run, const std::string& device) {
    if (run.new_id_received && run.new_id_names_image)
        return "the clock's new identification " + quoted(run.new_id) +
               " names the image's version " + quoted(update::UPDATE_VERSION_PREFIX);
    if (run.new_id_received)
        return "the started firmware answered \"ID\" with " + quoted(run.new_id) +
               ", which does not name the image's version " +
               quoted(update::UPDATE_VERSION_PREFIX) + ": zelmon identify --port " +
               printable(device) + " shows what the clock runs";
    return std::string();
}

// The update ended before "!!! EVERYTHING OK !!!": where it stopped, and what that leaves the
// clock in.
std::string not_completed(const update::UpdOutcome& run, double took,
                          const std::string& identification, const std::string& device) {
    std::string text = "Verdict: the update did not complete: " + quoted(run.status) + " after " +
                       std::to_string(run.records_sent) + " records, " + clock_text(took);
    if (run.left_in_boot_loader())
        text +=
            "; the boot loader was told to erase the flash, so the clock may be left "
            "in its boot loader without firmware: recover it with zelmon update "
            "--force --port " +
            printable(device);
    else if (!identification.empty())
        text += "; " + identification;
    return text;
}

// The conversation is over: the verdict from the engine's outcome.
std::optional<Ending> verdict(RunContext& ctx, UpdateDrive& drive, const std::string& device) {
    Reporter& r = ctx.reporter();
    // The conversation is over: the link posts to no window of the job any more.
    ctx.host().destroy_window(drive.window);
    const update::UpdOutcome run = drive.engine->outcome();
    const int records = run.records_sent;
    // The count the update ended with, shown once more if the bar last showed another: a
    // run that stopped between two tenths would otherwise leave an older count on screen.
    if (std::optional<std::string> line =
            drive.progress->finish(records, drive.engine->image_records()))
        r.progress(*line);
    double took = r.elapsed_seconds() - drive.pressed_at;
    const bool named = run.new_id_received && run.new_id_names_image;
    if (named) r.plain("New identification: " + printable(run.new_id));
    const std::string identification = new_identification(run, device);
    // A record or command the port took only part of never reached the clock whole.
    const std::string cut = sends_cut_note(ctx.host());
    if (run.kind != update::UpdOutcomeKind::kCompleted) {
        r.plain(not_completed(run, took, identification, device) + cut);
        return Ending{kExitFailed, ""};
    }
    r.plain("Verdict: " + std::string(update::UPD_EVERYTHING_OK_TEXT) + " " +
            std::to_string(records) + " records in " + clock_text(took) + "; " + identification +
            cut);
    return Ending{named && cut.empty() ? kExitOk : kExitFailed, ""};
}

// What the job says of the image it carries, before it asks the clock anything; from here
// on the engine's update, while it runs, is the run's update phase.
Step announce_image(const std::shared_ptr<UpdateDrive>& drive) {
    return call([drive](RunContext& ctx) -> std::optional<Ending> {
        auto image = update::firmware_image();
        ctx.reporter().line("embedded image " + std::string(update::UPDATE_VERSION_TEXT) + ", " +
                            std::to_string(update::srec_record_count(image)) + " records");
        if (build_settings::kPlaceholderImage)
            ctx.reporter().line(
                "warning: this build carries the placeholder image, a test pattern for the "
                "simulator: it is not firmware for a clock");
        drive->progress = std::make_unique<RecordProgress>(ctx.reporter().terminal());
        // While the engine programs the clock, the run is in the update phase.
        std::weak_ptr<UpdateDrive> weak = drive;
        ctx.set_phase_watch([weak] {
            std::shared_ptr<UpdateDrive> d = weak.lock();
            return d && d->engine && d->engine->updating() ? Phase::kUpdate : Phase::kNone;
        });
        return std::nullopt;
    });
}

// --force: the operator holds Ctrl (or lets it go).
Step hold_ctrl(const std::shared_ptr<UpdateDrive>& drive, bool held, std::string words) {
    return call(
        [drive, held](RunContext&) -> std::optional<Ending> {
            drive->ctrl_held = held;
            return std::nullopt;
        },
        std::move(words));
}

// The engine reads the clock as the dialog does when it opens, and the job decides from the
// reading whether Update goes.
void add_reading(std::vector<Step>& steps, const std::shared_ptr<UpdateDrive>& drive, bool force) {
    steps.push_back(call([drive](RunContext& ctx) { return start_reading(ctx, drive); },
                         "reading the clock as the update dialog does"));
    steps.push_back(wait_for(
        "waiting for the reading", kReadLimit,
        [drive](RunContext&) { return drive->engine && drive->engine->idle(); },
        [drive](RunContext&) { return "the status is still " + quoted(status_of(*drive)); }));
    steps.push_back(
        call([drive, force](RunContext& ctx) { return after_reading(ctx, *drive, force); }));
}

// Update, and the whole sequence until the engine is idle again. From Update on the step
// runner holds the signals off: a signal would leave the clock without firmware.
void add_update(std::vector<Step>& steps, const std::shared_ptr<UpdateDrive>& drive, bool force) {
    Step press = call(
        [drive](RunContext& ctx) -> std::optional<Ending> {
            if (!drive->engine->update_offered())
                return Ending{kExitFailed, "the engine does not offer the update"};
            drive->pressed_at = ctx.reporter().elapsed_seconds();
            apply(ctx, *drive, window_of(ctx, *drive), drive->engine->update());
            return std::nullopt;
        },
        "pressing Update");
    press.starts_update = true;
    steps.push_back(std::move(press));
    if (force) steps.push_back(hold_ctrl(drive, false, "releasing Ctrl"));
    steps.push_back(wait_for(
        "the update runs; every step that takes too long ends it", kSequenceLimit,
        [drive](RunContext&) { return drive->engine->idle(); },
        [drive](RunContext&) { return "the status is " + quoted(status_of(*drive)); }));
}

}  // namespace

std::vector<Step> update_job(const std::string& device, bool force) {
    auto found = std::make_shared<Identification>();
    auto drive = std::make_shared<UpdateDrive>();
    std::vector<Step> steps;
    steps.push_back(announce_image(drive));
    // A clock left in its boot loader by an update cut short answers no identification; with
    // --force the job goes on to rescue it.
    add_identification(
        steps, device, found,
        force ? IdentificationRule{false, "; with --force the update goes on all the same"}
              : IdentificationRule{true, rescue_hint()});
    if (force)
        steps.push_back(
            hold_ctrl(drive, true, "holding Ctrl: the update is offered whatever the clock"));
    add_reading(steps, drive, force);
    add_update(steps, drive, force);
    steps.push_back(
        call([drive, device](RunContext& ctx) { return verdict(ctx, *drive, device); }));
    return steps;
}

}  // namespace cli::jobs
