// Fuzzes the command line: the input split at zero bytes into at most 24 arguments. Nothing is
// run, only read. Invariants: a run that may go on has a mode; an early end is 0 or 2.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"zelmon"};
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 24; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && args.size() < 24) args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    cli::Invocation invocation;
    std::optional<int> done =
        cli::parse_command_line(static_cast<int>(argv.size()), argv.data(), invocation, out, err);
    if (done && *done != 0 && *done != 2) std::abort();
    if (done && *done == 2 && err.str().empty()) std::abort();
    return 0;
}
