// The phases of a run in which the program must not let go of the clock: an update programming
// it (from Update until the update dialog is idle again) and a receiver configuration with the
// clock in pass-through (the receiver dialog open, until Return has switched it back). The
// step runner holds off signals while one lasts, and a run that has to end meanwhile ends only
// once the dialog has reached its own end. This file says what the windows show; what the run
// does about it is the step runner's.
#pragma once

#include <functional>
#include <string>

#include "cli/process/reporter.h"
#include "cli/steps/script.h"
#include "ui/headless/headless_host.h"

namespace cli {

enum class Phase { kNone, kUpdate, kPassThrough };

// The phase the program is in now, from the dialog in front and its conversation state.
Phase phase_of(ui::headless::HeadlessHost& host);

// The phase that `step` starts when it is performed now: pressing Update in the update dialog
// (or a job's call that starts its update), or choosing the receiver configuration (its
// opening switches the clock into pass-through). kNone for every other step.
Phase phase_started_by(const Step& step, ui::headless::HeadlessHost& host);

// The notice written when the first signal is held off in `phase`.
const char* phase_notice(Phase phase);
// "during the update", "while the clock was in pass-through".
std::string phase_during(Phase phase);
// "once the update has ended", "once the clock is switched back".
std::string phase_end(Phase phase);

// Said when the receiver dialog has closed, as the last line of its history: the clock's
// answer to the switch back "@@@@", or why there was none.
std::string switch_back_report(ui::Host& host);

// What brings a clock on `device` out of a pass-through it may have been left in: "zelmon
// configure-receiver --port DEVICE switches it back first (...)".
std::string pass_through_remedy(const std::string& device);

// Brings the phase to its end on behalf of a run that is over: an update runs on to its own
// verdict or time-out; a receiver run is left to finish what it waits for, then Return (with
// "Back to Pelta on Return" ticked) switches the clock back. A job's own receiver run (no
// receiver dialog open) is handed to `job_return`, which presses the job's Return once its
// run is settled and says whether it did. Call whenever the program is idle; `returned`
// remembers that Return has been pressed.
void wind_down(Phase phase, ui::headless::HeadlessHost& host, Reporter& reporter, bool& returned,
               const std::function<bool()>& job_return);

}  // namespace cli
