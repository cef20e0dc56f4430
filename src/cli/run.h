// Performs what the command line asked for when it is not the desktop program: an operator
// script in the headless program, or one of the jobs. The entry point calls this.
#pragma once

#include <istream>
#include <ostream>

#include "cli/command_line.h"

namespace cli {

// `in` is read for `--run -`; `terminal`: `out` is a terminal. Returns the exit code.
int run_command_line(const Invocation& invocation, std::istream& in, std::ostream& out,
                     std::ostream& err, bool terminal);

// The same on the process's standard streams.
int run_command_line(const Invocation& invocation);

}  // namespace cli
