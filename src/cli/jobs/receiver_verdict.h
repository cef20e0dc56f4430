// The receiver jobs' verdicts, built from the receiver engine's outcome and what the job saw:
// how the run ended (or why CONTINUE was not pressed), what --verify found, what a dump wrote,
// and where the clock was left (its answer to the switch back, or to the "ID" asked after it).
#pragma once

#include <string>
#include <vector>

#include "cli/jobs/jobs.h"
#include "cli/jobs/receiver_drive.h"
#include "cli/steps/script.h"

namespace cli::jobs {

// How the verdicts name the script.
std::string script_label(const ReceiverOptions& o);

// The last step of a receiver job: its verdict and exit code.
void add_verdict(std::vector<Step>& steps, const ReceiverOptions& o, const Drive& drive,
                 const std::string& device);

}  // namespace cli::jobs
