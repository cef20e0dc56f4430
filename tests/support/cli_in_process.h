// Runs the command line in this process, as `zelmon ARGS` would, for the end-to-end tests of
// the jobs and operator scripts.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CliResult {
    int exit_code = 0;
    std::string out;
    std::string err;
};

// Runs `zelmon ARGS` with `input` as standard input. Every argument "DEVICE" is replaced by
// `device` (the simulated clock's pseudo-terminal). Program state is not reset here: the
// fixture resets the state of the dialogs its runs use.
CliResult RunCliInProcess(std::vector<std::string> args, const std::string& device,
                          const std::string& input = "");

}  // namespace testing_support
