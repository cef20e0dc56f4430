// The receiver jobs' drive of the receiver engine; see receiver_drive.h.
#include "cli/jobs/receiver_drive.h"

#include "cli/process/exit_codes.h"
#include "exchange/program_link.h"
#include "gnss/receiver_controls.h"
#include "gnss/receiver_link.h"
#include "gnss/receiver_run.h"

namespace cli::jobs {

void print_lines(Reporter& r, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) r.line("  " + printable(line));
}

namespace {

// What the engine asked for: to the link, the job's window (its posted steps, the timer, the
// closing), and the job's output: each history line as it completes, and the bottom line once
// the version check is made or the run has ended.
void apply(RunContext& ctx, ReceiverDrive& drive, ui::Dialog& window, const gnss::RcvReaction& r) {
    gnss::PerformOnLink(*drive.engine, r, exchange::link_of(ctx.host()));
    for (const gnss::RcvHistoryChange& c : r.history)
        print_lines(ctx.reporter(), drive.history.change(c));
    const gnss::RcvOutcome o = drive.engine->outcome();
    if (drive.awaiting_version && o.version_checked) {
        drive.awaiting_version = false;
        drive.version_checked = true;
        // The run now waits for the operator: the line is complete.
        print_lines(ctx.reporter(), drive.history.flush());
    }
    if (drive.continued && !drive.run_over && o.ended()) {
        drive.run_over = true;
        drive.end_line = o.end_line;
        print_lines(ctx.reporter(), drive.history.flush());
    }
    for (int command : r.posts) window.post(ui::command_message(command));
    if (r.close) {
        window.kill_timer(gnss::RCV_TIMER);
        window.end(1);
    }
}

}  // namespace

// A step button of the run, pressed by the job or posted by the run.
void press(RunContext& ctx, ReceiverDrive& drive, ui::Dialog& window, int command) {
    apply(ctx, drive, window, drive.engine->command(command, drive.boxes));
}

namespace {

// The link's notifications, the timer and the posted steps, handed to the engine (the polls
// have a window of their own, which the link addresses while they are out).
void on_message(RunContext& ctx, ReceiverDrive& drive, ui::Dialog& window, const ui::Message& m) {
    gnss::ReceiverEngine& e = *drive.engine;
    switch (m.id) {
        case ui::kCommand:
            press(ctx, drive, window, ui::CommandOf(m));
            break;
        case ui::kTimer:
            if (m.wparam == static_cast<std::uintptr_t>(gnss::RCV_TIMER))
                apply(ctx, drive, window, e.tick());
            break;
        case ui::kLineReceived:
            apply(ctx, drive, window, e.line(m.text));
            break;
        case ui::kReplyFrame:
            apply(ctx, drive, window, e.reply_frame(m.wparam, m.lparam, m.text));
            break;
        case ui::kOtherFrame:
            apply(ctx, drive, window, e.other_frame(m.wparam, m.lparam));
            break;
        default:
            break;
    }
}

}  // namespace

ui::Dialog* window_of(RunContext& ctx, const ReceiverDrive& drive) {
    return ctx.host().dialog(drive.window);
}

// A press of the job's own: the run must still be open.
std::optional<Ending> press_now(RunContext& ctx, ReceiverDrive& drive, int command,
                                const char* name) {
    ui::Dialog* window = window_of(ctx, drive);
    if (!window || drive.closed())
        return Ending{kExitFailed, std::string("the run is over: no ") + name};
    press(ctx, drive, *window, command);
    return std::nullopt;
}

// Makes the engine and the job's window, registers the window with the link, starts the
// timer and opens the run: its start is posted, as the dialog's opening posts it.
void open_run(RunContext& ctx, const Drive& drive) {
    drive->engine = std::make_unique<gnss::ReceiverEngine>(gnss::receiver_run(ctx.host()),
                                                           gnss::script_walk(ctx.host()));
    // The run owns the job's steps and so the drive: once the run is over, a late message to
    // the window finds the drive gone and does nothing.
    RunContext* context = &ctx;
    std::weak_ptr<ReceiverDrive> weak = drive;
    drive->window = ctx.host().open_receiver([context, weak](ui::Dialog& w, const ui::Message& m) {
        if (Drive d = weak.lock(); d && !d->closed()) on_message(*context, *d, w, m);
    });
    exchange::link_of(ctx.host()).set_active_dialog(drive->window);
    ui::Dialog* window = window_of(ctx, *drive);
    window->set_timer(gnss::RCV_TIMER, gnss::RCV_TICK_MS);
    apply(ctx, *drive, *window, drive->engine->open());
}

}  // namespace cli::jobs
