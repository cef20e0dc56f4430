// A batch: one job (identify, update, configure-receiver) on many clocks at once. Every port
// runs as a child process of this same program with the job's own options, so each keeps the
// program-lifetime state that one clock's run needs; this parent only starts them (at most
// `jobs` at a time), shows one live line per port, keeps each child's output in a log file,
// holds off the signals that would abandon a clock, and ends with one summary.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cli::batch {

struct Request {
    std::string program;                   // the program to start for each port ("" : this program)
    std::string job;                       // "identify", "update" or "configure-receiver"
    std::vector<std::string> job_options;  // given to every child after its job and --port DEVICE
    std::vector<std::string> ports;
    unsigned simulate = 0;  // this many simulated clocks stand in for the ports
    unsigned jobs = 0;      // at most this many children at once; 0: all
    std::string log_dir;    // "" : zelmon-logs/DATE-TIME/ in the working directory
    std::string summary;    // JSON file for the production record; "" : none
};

// Set in the environment of every child to the one port it works: a run that finds it set
// refuses more than one port and every option of a batch, so that no child starts a batch of
// its own whatever its command line holds.
inline constexpr const char* kChildPortVariable = "ZELMON_BATCH_PORT";

// Runs the batch; `terminal`: `out` is a terminal, whose live lines are redrawn in place.
// Returns the batch's exit code (batch_record.h).
int run(const Request& request, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace cli::batch
