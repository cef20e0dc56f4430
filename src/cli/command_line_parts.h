// The pieces parse_command_line() is put together from: the options that the program and
// several jobs share, with the checks that make sense of them once all are read, and one
// parser per subcommand, which adds the subcommand with its options and help and says what it
// needs. Only command_line*.cpp use it; the rest of the program sees command_line.h.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace CLI {
class App;
}

namespace cli::options {

// Which clocks a subcommand works.
enum class PortUse {
    kNone,   // reads no clock and takes no --port
    kOne,    // one clock: --port DEVICE or --simulate
    kBatch,  // one clock or a batch of several, one child program per port
};

// A subcommand as the rest of the command line sees it once its options are read.
struct Subcommand {
    CLI::App* app = nullptr;  // its options and its help
    Mode mode = Mode::kDesktop;
    PortUse ports = PortUse::kOne;
    // kNone: why a --port is refused ("reads no clock").
    const char* without_port = "";
    // A batch's own check of the subcommand's options: a usage error's text, "" when they hold.
    std::string (*check_batch)(const Invocation&) = nullptr;
    // The last check of the subcommand's options, and what they leave to be filled in: a usage
    // error's text, "" when they hold.
    std::string (*finish)(Invocation&) = nullptr;
};

// The help's end for the jobs that talk to the clock: their exit codes.
extern const char* const kExitCodes;
// The help of the jobs that take a batch: its forms of ports.
extern const char* const kBatchForms;

// --port and --simulate. The program and every job that talks to the clock take them; given
// before the subcommand they are the program's, read into `ports` and `simulate_count` of
// its own and added to the job's by resolve_ports().
void add_port_options(CLI::App& app, std::vector<std::string>& ports, unsigned& simulate_count);

// --ports, --jobs, --log-dir and --summary, of the jobs that work a rack of clocks at once.
void add_batch_options(CLI::App& app, Invocation& inv);

// Puts the port options given before the subcommand (`ports_before`, `simulate_before`) and
// after it together, expands --ports and decides on a batch when `job` takes one, and checks
// the result: one form of port, a device named once, a batch's child working only its port, a
// terminal server's port written right. Sets `inv.port` to the first port. Returns a usage
// error's text, "" when the ports hold.
std::string resolve_ports(const std::vector<std::string>& ports_before, unsigned simulate_before,
                          const Subcommand* job, Invocation& inv);

// One parser per subcommand: adds it to `program`, its options read into `inv`.
Subcommand add_identify(CLI::App& program, Invocation& inv);
Subcommand add_update(CLI::App& program, Invocation& inv);
Subcommand add_monitor(CLI::App& program, Invocation& inv);
Subcommand add_plot(CLI::App& program, Invocation& inv);
Subcommand add_ports(CLI::App& program, Invocation& inv);
Subcommand add_firmware_info(CLI::App& program, Invocation& inv);
Subcommand add_configure_receiver(CLI::App& program, Invocation& inv);
Subcommand add_receiver_dump(CLI::App& program, Invocation& inv);
Subcommand add_receiver_script(CLI::App& program, Invocation& inv);

}  // namespace cli::options
