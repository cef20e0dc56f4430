// A command-line run of the whole program: the headless host on the real clock, the real link
// on the serial device, the main window with its panel, and a step runner that performs the
// steps while the program runs. What the steps are is the script's or the job's.
#pragma once

#include <string>
#include <vector>

#include "cli/process/reporter.h"
#include "cli/simulate/simulated_clock.h"
#include "cli/steps/script.h"
#include "cli/steps/step_runner.h"

namespace cli {

// Runs the program against `device` until the steps are done or one fails; returns the exit
// code (3 when the port cannot be opened). The link's ports come from `ports` (the
// platform's serial port when empty).
int run_program_with_steps(const std::string& device, std::vector<Step> steps, RunOptions options,
                           Reporter& reporter, PortFactory ports = {});

}  // namespace cli
