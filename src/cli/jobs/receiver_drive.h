// The receiver jobs' side of a receiver run: the receiver engine (gnss/receiver_engine.h), the
// window of the job's own that the link posts its lines and frames to and the engine posts its
// steps to, with the same 250 ms timer as the receiver dialog; the job's boxes that stand for
// the dialog's; and what the job has printed and seen. Each reaction of the engine goes to the
// link, to the window and to the job's output (every history line as it completes). The
// phases of the jobs and their verdicts are configure_receiver_job.cpp's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/jobs/receiver_history.h"
#include "cli/jobs/receiver_poll_steps.h"
#include "cli/process/reporter.h"
#include "cli/steps/step_runner.h"
#include "gnss/receiver_engine.h"
#include "ui/dialog.h"

namespace cli::jobs {

// The job's side of the run: its engine, the window the link and the engine post to, the
// job's boxes, and what it has printed and seen.
struct ReceiverDrive {
    std::unique_ptr<gnss::ReceiverEngine> engine;
    ui::WindowId window = ui::kNoWindow;
    // As the dialog ticks them when it opens; the options change them before they are read.
    gnss::RcvBoxes boxes;
    ReceiverHistory history;
    std::shared_ptr<PollOutcome> polls = std::make_shared<PollOutcome>();
    Verification verified;              // --verify: what the polls found
    std::vector<std::string> left_out;  // dump: what the file lacks, and why
    std::vector<std::string> refused;   // dump: the settings whose polls the receiver refused
    std::size_t written = 0;            // dump: the entries in the file
    bool awaiting_version = false;      // a start of ours is under way
    bool version_checked = false;       // ... and its version check has been printed
    bool continued = false;             // CONTINUE has been pressed
    bool run_over = false;              // the run has ended by itself
    std::string end_line;               // the history line the run ended or stopped at
    std::string failure;                // why CONTINUE was not pressed
    // The "ID" asked after an unanswered switch back: whether it is out and awaited, until
    // when, the job's window that takes the lines meanwhile, and the clock's answer once one
    // came.
    bool asking_id = false;
    unsigned long long id_until = 0;
    ui::WindowId id_window = ui::kNoWindow;
    std::optional<std::string> id_answer;

    bool closed() const { return !engine || engine->closed(); }
    gnss::RcvOutcome outcome() const { return engine ? engine->outcome() : gnss::RcvOutcome{}; }
};
using Drive = std::shared_ptr<ReceiverDrive>;

// Each line indented, made printable.
void print_lines(Reporter& r, const std::vector<std::string>& lines);

// A step button of the run, pressed by the job or posted by the run.
void press(RunContext& ctx, ReceiverDrive& drive, ui::Dialog& window, int command);

// The job's window, while it is open.
ui::Dialog* window_of(RunContext& ctx, const ReceiverDrive& drive);

// A press of the job's own: the run must still be open, or the job ends with why.
std::optional<Ending> press_now(RunContext& ctx, ReceiverDrive& drive, int command,
                                const char* name);

// Makes the engine and the job's window, registers the window with the link, starts the
// timer and opens the run: its start is posted, as the dialog's opening posts it.
void open_run(RunContext& ctx, const Drive& drive);

}  // namespace cli::jobs
