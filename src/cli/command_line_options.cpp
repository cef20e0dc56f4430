// The options that the program and several jobs share (--port, --simulate and a batch's
// options) and the checks that make sense of them once the whole command line is read. Each
// subcommand's own options are its parser's (command_line_*_jobs.cpp).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "cli/batch.h"
#include "cli/batch_ports.h"
#include "cli/command_line_parts.h"
#include "link/network_names.h"

namespace cli::options {

const char* const kExitCodes =
    "Exit codes: 0 success; 1 the verdict failed (a wait ran out, an unexpected message box,\n"
    "update not OK, receiver run not \"SUCCESS 0 Errors\", no answer); 2 usage error (options\n"
    "or script); 3 the port could not be opened or was lost"
#ifdef _WIN32
    ".\n";
#else
    "; 129, 130, 131, 143: a hang-up,\n"
    "Ctrl-C, SIGQUIT or SIGTERM ended the run outside the phases that hold them off.\n";
#endif

const char* const kBatchForms =
    "Several clocks at once, one child program per port: --port DEVICE DEVICE ..., or --port\n"
    "repeated (before or after the job's name: they add up), --ports PATTERN (with or without\n"
    "--port), or --simulate N (with neither). --jobs, --log-dir or --summary make a batch of a\n"
    "single port. A device named twice, under one name or two, is refused, as is any other\n"
    "form (exit 2), before any port opens.\n\n";

namespace {

// The ports that name the clock's serial device on this platform.
#ifdef _WIN32
#define ZELMON_SERIAL_DEVICES "COM1, COM12 ..."
#else
#define ZELMON_SERIAL_DEVICES "/dev/ttyUSB0, /dev/ttyS0, COM1 ..."
#endif
const char* const kPortHelp =
    "Serial device of the clock (" ZELMON_SERIAL_DEVICES
    "), or its port on a terminal "
    "server: rfc2217://HOST:PORT (Telnet with RFC 2217; the server sets its line to 9600 8N1) "
    "or tcp://HOST:PORT (raw, the server's line already set)";
#undef ZELMON_SERIAL_DEVICES
const char* const kSimulateHelp =
    "Talk to the built-in simulated Halvorn clock instead of a device; identify, update and "
    "configure-receiver take --simulate N for a rack of N simulated clocks, each with its own "
    "serial number";
// A simulated rack: every clock has a pseudo-terminal and a few threads in this process.
constexpr unsigned kMostSimulatedClocks = 64;

// What each child of a batch is given besides its job and port: every option of `job` that
// was given, each value as it was read, written --NAME=VALUE (so a value that starts with a
// dash stays a value), without the options that make the batch.
std::vector<std::string> child_options_of(const CLI::App& job) {
    static const char* const kBatchOnly[] = {"--port",    "--ports",   "--simulate", "--jobs",
                                             "--log-dir", "--summary", "--help"};
    std::vector<std::string> options;
    for (const CLI::Option* option : job.get_options()) {
        if (option->count() == 0) continue;
        std::string name = option->get_name();
        if (std::find(std::begin(kBatchOnly), std::end(kBatchOnly), name) != std::end(kBatchOnly))
            continue;
        for (const std::string& value : option->results()) {
            if (name.rfind("--", 0) == 0) {
                options.push_back(name + "=" + value);
            } else {  // a short name takes its value as the next argument
                options.push_back(name);
                options.push_back(value);
            }
        }
    }
    return options;
}

// For a job that takes a batch: adds the ports --ports matches, decides whether the ports make
// a batch and, when they do, checks them and gives the children their options. Returns a
// usage error's text, "" when the batch holds.
std::string make_batch(const Subcommand& job, Invocation& inv) {
    if (!inv.ports_pattern.empty()) {
        if (inv.simulate) return "--ports and --simulate exclude each other";
        std::string error;
        std::vector<std::string> matched = batch::expand_port_pattern(inv.ports_pattern, error);
        if (matched.empty()) return "--ports: " + error;
        inv.ports.insert(inv.ports.end(), matched.begin(), matched.end());
    }
    inv.batch = inv.ports.size() > 1 || !inv.ports_pattern.empty() || inv.simulate_count > 1 ||
                inv.jobs > 0 || !inv.log_dir.empty() || !inv.summary.empty();
    if (!inv.batch) return "";
    std::string twice = batch::same_device_twice(inv.ports);
    if (!twice.empty()) return twice + ": a clock is worked by one run at a time";
    if (job.check_batch) {
        std::string error = job.check_batch(inv);
        if (!error.empty()) return error;
    }
    inv.child_options = child_options_of(*job.app);
    return "";
}

}  // namespace

void add_port_options(CLI::App& app, std::vector<std::string>& ports, unsigned& simulate_count) {
    app.add_option("--port", ports, kPortHelp)->type_name("DEVICE");
    app.add_option("--simulate", simulate_count, kSimulateHelp)
        ->expected(0, 1)
        ->default_str("1")
        ->type_name("[N]")
        ->check(CLI::Range(1u, kMostSimulatedClocks));
}

void add_batch_options(CLI::App& app, Invocation& inv) {
    app.add_option("--ports", inv.ports_pattern,
                   "Every device that the shell-style PATTERN matches "
                   "(\"/dev/serial/by-id/usb-*\"), a list of COM ports (COM3-COM10), or TCP "
                   "ports of one terminal server (rfc2217://HOST:4001-4016), each worked in "
                   "parallel as if it had its own --port")
        ->type_name("PATTERN");
    app.add_option("--jobs", inv.jobs, "With several ports: at most N at once (default: all)")
        ->type_name("N")
        ->check(CLI::Range(1u, 1000u));
    app.add_option("--log-dir", inv.log_dir,
                   "With several ports: the folder for each port's full output (default: "
                   "./zelmon-logs/DATE-TIME/)")
        ->type_name("DIR");
    app.add_option("--summary", inv.summary,
                   "With several ports: also write the summary table as JSON, one object per "
                   "port")
        ->type_name("FILE");
}

std::string resolve_ports(const std::vector<std::string>& ports_before, unsigned simulate_before,
                          const Subcommand* job, Invocation& inv) {
    if (simulate_before > 0 && inv.simulate_count > 0)
        return "--simulate is given twice, before the subcommand and after it";
    if (simulate_before > 0) inv.simulate_count = simulate_before;
    inv.ports.insert(inv.ports.begin(), ports_before.begin(), ports_before.end());
    inv.simulate = inv.simulate_count > 0;
    if (!inv.ports.empty() && inv.simulate) return "--port and --simulate exclude each other";
    const bool takes_batch = job && job->ports == PortUse::kBatch;
    if (takes_batch) {
        std::string error = make_batch(*job, inv);
        if (!error.empty()) return error;
    } else if (inv.ports.size() > 1) {
        return "only identify, update and configure-receiver take more than one --port";
    } else if (inv.simulate_count > 1) {
        return "only identify, update and configure-receiver take --simulate N";
    }
    // A child of a batch works the one port its parent named, and never starts a batch.
    if (const char* child_port = std::getenv(batch::kChildPortVariable)) {
        if (!takes_batch || inv.batch || inv.ports.size() != 1 || inv.ports.front() != child_port)
            return std::string("zelmon: this run was started by a batch (") +
                   batch::kChildPortVariable + "=" + child_port +
                   ") and works that one port only, with no batch options";
    }
    // A terminal server's port that is written wrong is refused before anything opens.
    for (const std::string& port : inv.ports) {
        std::string why;
        if (comm::is_network_port_name(port) && !comm::parse_network_port_name(port, &why))
            return "--port " + port + ": " + why;
    }
    if (!inv.ports.empty()) inv.port = inv.ports.front();
    return "";
}

}  // namespace cli::options
