// The update job: the firmware update dialog (132) worked as an operator would. The dialog
// reads the clock when it opens; Update is pressed when the dialog offers it; the job then
// prints every status text and the records sent until the dialog is idle again. Meanwhile the
// step runner holds the signals off. A clock left in its boot loader by an update cut short
// answers no identification: with --force the job goes on as an operator would, Ctrl held,
// Read device and Update.
#include <memory>

#include "cli/command_name.h"
#include "cli/exit_codes.h"
#include "cli/job_steps.h"
#include "cli/jobs.h"
#include "cli/progress_bar.h"
#include "resources/resource_ids.h"
#include "update/firmware_image.h"
#include "update/srec_lines.h"
#include "update/update_dialog.h"

namespace cli::jobs {

namespace {

constexpr int kUpdateDialog = resources::template_id::kFirmwareUpdate;
constexpr int kUpdateCommand = resources::menu_id::kUpdate;
constexpr char kReading[] = "Reading device";
constexpr char kEverythingOk[] = "!!! EVERYTHING OK !!!";
// The boot loader's menu line.
constexpr char kLoaderMenu[] = "(E)rase (P)rogram";
// What recovers a clock left in its boot loader, named as the platform runs it.
std::string rescue_hint() {
    return "; a clock left in its boot loader by an update cut short answers nothing: \"" +
           command_program() + " update --force\" recovers it";
}
// The dialog answers within its own 11-tick limit; this only catches a dialog that never came.
constexpr std::chrono::seconds kReadLimit{10};
// Every step of the sequence has a limit of its own in the dialog; this one only bounds a
// clock that keeps prompting without end.
constexpr std::chrono::hours kSequenceLimit{1};

struct UpdateWatch {
    std::unique_ptr<RecordProgress> progress;
    int records = 0;        // the most records the progress bar has shown
    double pressed_at = 0;  // when Update was pressed
    std::string final_status;
    update::UpdOutcome outcome;  // how the dialog's engine ended the sequence
};

void watch_dialog(RunContext& ctx, UpdateWatch& w, const ui::headless::HeadlessDialog& d,
                  int control) {
    if (d.template_id() != kUpdateDialog) return;
    Reporter& r = ctx.reporter();
    switch (control) {
        case update::kUpdStatus:
            r.line("status: " + printable(d.text(control)));
            break;
        case update::kUpdCurrent: {
            std::string current = d.text(control);
            if (current != "?" && current != "---") r.line("current: " + printable(current));
            break;
        }
        case update::kUpdLoader:
            if (!d.text(control).empty()) r.line("boot loader: " + printable(d.text(control)));
            break;
        case update::kUpdProgress: {
            const ui::headless::ControlState* bar = d.control(control);
            if (!bar) break;
            if (bar->progress > w.records) w.records = bar->progress;
            if (std::optional<std::string> line =
                    w.progress->update(bar->progress, bar->progress_max, r.elapsed_seconds()))
                r.progress(*line);
            break;
        }
        default:
            break;
    }
}

std::string status_of(RunContext& ctx) {
    return text_of(ctx.open_dialog(kUpdateDialog), update::kUpdStatus);
}

}  // namespace

std::vector<Step> update_job(const std::string& device, bool force) {
    auto found = std::make_shared<Identification>();
    auto watch = std::make_shared<UpdateWatch>();
    std::vector<Step> steps;

    steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
        auto image = update::firmware_image();
        ctx.reporter().line("embedded image " + std::string(update::UPDATE_VERSION_TEXT) + ", " +
                            std::to_string(update::srec_record_count(image)) + " records");
        if (build_settings::kPlaceholderImage)
            ctx.reporter().line(
                "warning: this build carries the placeholder image, a test pattern for the "
                "simulator: it is not firmware for a clock");
        watch->progress = std::make_unique<RecordProgress>(ctx.reporter().terminal());
        RunContext* context = &ctx;
        ctx.set_control_watch([context, watch](const ui::headless::HeadlessDialog& d, int c) {
            watch_dialog(*context, *watch, d, c);
        });
        return std::nullopt;
    }));
    // A clock left in its boot loader by an update cut short answers no identification; with
    // --force the job goes on to rescue it.
    add_identification(
        steps, device, found,
        force ? IdentificationRule{false, "; with --force the update goes on all the same"}
              : IdentificationRule{true, rescue_hint()});

    if (force)
        steps.push_back(ctrl(true, "holding Ctrl: the update is offered whatever the clock"));
    steps.push_back(menu(kUpdateCommand, "choosing \"Update\": the dialog reads the clock"));
    steps.push_back(wait_for(
        "waiting for the dialog's reading", kReadLimit,
        [](RunContext& ctx) {
            return ctx.open_dialog(kUpdateDialog) && status_of(ctx) != kReading;
        },
        [](RunContext& ctx) {
            return ctx.open_dialog(kUpdateDialog) ? "the status is still " + quoted(status_of(ctx))
                                                  : std::string("the update dialog did not open");
        }));

    steps.push_back(call([force](RunContext& ctx) -> std::optional<Ending> {
        ui::headless::HeadlessDialog* d = ctx.open_dialog(kUpdateDialog);
        std::string status = status_of(ctx);
        if (status != "Update possible" && force && d && d->enabled(update::kUpdReadDevice)) {
            // No answer: Read device with Ctrl still held offers Update at once, until the
            // new reading runs out.
            ctx.reporter().line("the clock did not answer the dialog's \"ID\" (" +
                                printable(status) +
                                "); with Ctrl held, pressing Read device offers Update at once");
            ctx.host().click(d->id(), update::kUpdReadDevice);
            return std::nullopt;
        }
        if (status != "Update possible") {
            ctx.reporter().plain("Verdict: the clock did not answer the dialog's \"ID\" (" +
                                 printable(status) + ")" + rescue_hint());
            return Ending{kExitFailed, ""};
        }
        if (!d->enabled(update::kUpdUpdate)) {
            std::string current = d->text(update::kUpdCurrent);
            // An update cut short in the middle of a record line leaves half a line in the boot
            // loader; the "ID" that follows completes it, and the loader's error and menu lines
            // are what the clock then answers.
            bool loader_menu = current.find(kLoaderMenu) != std::string::npos;
            ctx.reporter().plain(
                "Verdict: the clock reports " + quoted(current) +
                "; the image updates only a clock whose answer begins with " +
                quoted(update::UPDATE_VERSION_PREFIX) +
                " and more, so Update is not offered (--force holds Ctrl to offer it all the "
                "same)" +
                (loader_menu
                     ? "; that is its boot loader's menu: an update cut short left it there, "
                       "and \"" +
                           command_program() + " update --force\" recovers it"
                     : std::string()));
            return Ending{kExitFailed, ""};
        }
        return std::nullopt;
    }));

    // From the press until the dialog is idle again the step runner holds the signals off: a
    // signal would leave the clock without firmware.
    steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
        watch->pressed_at = ctx.reporter().elapsed_seconds();
        return std::nullopt;
    }));
    steps.push_back(click(update::kUpdUpdate, "pressing Update"));
    if (force) steps.push_back(ctrl(false, "releasing Ctrl"));
    steps.push_back(wait_for(
        "the update runs; the dialog ends every step that takes too long", kSequenceLimit,
        [](RunContext& ctx) {
            ui::headless::HeadlessDialog* d = ctx.open_dialog(kUpdateDialog);
            return d && d->enabled(update::kUpdReturn);
        },
        [](RunContext& ctx) { return "the status is " + quoted(status_of(ctx)); }));
    steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
        ui::headless::HeadlessDialog* d = ctx.open_dialog(kUpdateDialog);
        watch->final_status = text_of(d, update::kUpdStatus);
        if (const update::UpdateEngine* engine = d ? update::EngineOf(*d) : nullptr)
            watch->outcome = engine->outcome();
        // The count the dialog ended with, shown once more if the bar last showed another: a
        // run that stopped between two tenths would otherwise leave an older count on screen.
        if (const ui::headless::ControlState* bar =
                d ? d->control(update::kUpdProgress) : nullptr) {
            watch->records = bar->progress;
            if (std::optional<std::string> line =
                    watch->progress->finish(bar->progress, bar->progress_max))
                ctx.reporter().progress(*line);
        }
        return std::nullopt;
    }));
    steps.push_back(click(update::kUpdReturn, "pressing Return"));

    steps.push_back(call([watch, device](RunContext& ctx) -> std::optional<Ending> {
        Reporter& r = ctx.reporter();
        const update::UpdOutcome& run = watch->outcome;
        double took = r.elapsed_seconds() - watch->pressed_at;
        // What the started firmware answered "ID" with, as received, and whether that is the
        // image's version: any line is taken as the answer.
        const bool named = run.new_id_received && update::NamesImageVersion(run.new_id);
        // A record or command the port took only part of never reached the clock whole.
        const std::string cut = sends_cut_note();
        std::string identification;
        if (named) {
            r.plain("New identification: " + printable(run.new_id));
            identification = "the clock's new identification " + quoted(run.new_id) +
                             " names the image's version " + quoted(update::UPDATE_VERSION_PREFIX);
        } else if (run.new_id_received) {
            identification = "the started firmware answered \"ID\" with " + quoted(run.new_id) +
                             ", which does not name the image's version " +
                             quoted(update::UPDATE_VERSION_PREFIX) + ": zelmon identify --port " +
                             printable(device) + " shows what the clock runs";
        }
        if (watch->final_status != kEverythingOk) {
            std::string text =
                "Verdict: the update did not complete: " + quoted(watch->final_status) + " after " +
                std::to_string(watch->records) + " records, " + clock_text(took);
            if (run.erase_sent && !run.start_sent)
                text +=
                    "; the boot loader was told to erase the flash, so the clock may be left "
                    "in its boot loader without firmware: recover it with zelmon update "
                    "--force --port " +
                    printable(device);
            else if (!identification.empty())
                text += "; " + identification;
            r.plain(text + cut);
            return Ending{kExitFailed, ""};
        }
        r.plain("Verdict: " + std::string(kEverythingOk) + " " + std::to_string(watch->records) +
                " records in " + clock_text(took) + "; " + identification + cut);
        return Ending{named && cut.empty() ? kExitOk : kExitFailed, ""};
    }));
    return steps;
}

}  // namespace cli::jobs
