// The command line run in the test process.
#include "support/cli_in_process.h"

#include <optional>
#include <sstream>

#include "cli/command_line.h"
#include "cli/run.h"

namespace testing_support {

// Builds an argument vector, has it parsed, and runs the resulting invocation only when parsing
// has not already settled the exit code. Both stages write to the same two string streams, which
// become the result.
CliResult RunCliInProcess(std::vector<std::string> args, const std::string& device,
                          const std::string& input) {
    args.insert(args.begin(), "zelmon");
    std::vector<const char*> argv;
    for (std::string& a : args) {
        if (a == "DEVICE") a = device;
        // The pointer is taken after the replacement, and the strings must not change from here
        // on.
        argv.push_back(a.c_str());
    }
    std::ostringstream o, e;
    cli::Invocation invocation;
    std::optional<int> done =
        cli::parse_command_line(static_cast<int>(argv.size()), argv.data(), invocation, o, e);
    CliResult result;
    if (done) {
        result.exit_code = *done;
    } else {
        std::istringstream in(input);
        result.exit_code = cli::run_command_line(invocation, in, o, e, false);
    }
    result.out = o.str();
    result.err = e.str();
    return result;
}

}  // namespace testing_support
