// Reading the command line with CLI11: the program's own options, the options that the program
// and several jobs share (--port, --simulate and a batch's options) with the checks that make
// sense of them once the whole command line is read, and the parse that puts them together with
// one parser per subcommand (command_line_jobs.cpp). CLI11 is included in these two files only,
// since every file that includes it makes CLI11's validator objects of its own as the program
// starts.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "cli/batch/batch.h"
#include "cli/batch/batch_ports.h"
#include "cli/command_line_parts.h"
#include "cli/process/exit_codes.h"
#include "cli/steps/script.h"
#include "link/network_names.h"
#include "version/version.h"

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

namespace cli {

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// The examples of the program's help, each started as `name`; the desktop program's own
// lines name zelmon (zelmon.exe on Windows), which is the program with a display on every
// platform. On Windows the ports are COM ports.
std::string examples_text(const std::string& name, bool windows) {
    struct Example {
        bool desktop;
        const char* arguments;
        const char* note;
    };
    static const Example kExamples[] = {
        {true, "--port PORT", "the program on screen"},
        {false, "--headless --port PORT --run check.txt", ""},
        {false, "identify --port PORT", ""},
        {false, "update --port PORT", ""},
        {false, "monitor --port PORT --interval 10 --samples 600", ""},
        {false, "plot Mlog.txt -o today.svg", ""},
        {false, "ports", "the serial ports present"},
        {false, "configure-receiver --port PORT --script 1", ""},
        {false, "configure-receiver --port PORT --script-file m8t.txt --verify", ""},
        {false, "receiver-dump --port PORT -o m8t.txt", ""},
        {false, "receiver-script 5", ""},
        {true, "--simulate", "the program with a simulated clock"},
    };
    const std::string port = windows ? "COM3" : "/dev/ttyUSB0";
    const std::string desktop = windows ? "zelmon.exe" : "zelmon";
    std::string text = "\nExamples:\n";
    for (const Example& e : kExamples) {
        std::string command = "  ";
        command += e.desktop ? desktop : name;
        command += ' ';
        std::string arguments = e.arguments;
        if (std::size_t at = arguments.find("PORT"); at != std::string::npos)
            arguments.replace(at, 4, port);
        command += arguments;
        if (*e.note) {
            command.resize(std::max<std::size_t>(command.size() + 1, 45), ' ');
            command += e.note;
        }
        text += command;
        text += '\n';
    }
    return text;
}

// What the program itself takes besides a subcommand.
struct ProgramOptions {
    // The port options given before the subcommand: the same as after it, added to those.
    std::vector<std::string> ports_before;
    unsigned simulate_before = 0;
    CLI::Option* headless = nullptr;
    CLI::Option* run = nullptr;
};

void add_program_options(CLI::App& app, const std::string& name, ProgramOptions& program,
                         Invocation& inv) {
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", version::line(name),
                         "Print the program's version and the commit it was built from");
    options::add_port_options(app, program.ports_before, program.simulate_before);
    program.headless = app.add_flag("--headless", inv.headless,
                                    "Run the program without a display (in the headless host)");
    program.run = app.add_option("--run", inv.script,
                                 "Perform the operator script FILE (- for standard input) in the "
                                 "headless program, then end")
                      ->type_name("FILE");
}

// The checks of a subcommand once the ports hold, and its mode. Returns a usage error's text,
// "" when the subcommand may run.
std::string finish_subcommand(const options::Subcommand& job, const ProgramOptions& program,
                              Invocation& inv) {
    inv.job_name = job.app->get_name();
    if (*program.headless || *program.run)
        return "--headless and --run do not go with a subcommand";
    const bool port_given = !inv.port.empty() || inv.simulate;
    if (job.ports == options::PortUse::kNone) {
        if (port_given) return inv.job_name + " " + job.without_port + ": it takes no --port";
    } else if (!port_given) {
        return "the clock's --port DEVICE (or --simulate) is required";
    }
    if (job.finish) {
        std::string error = job.finish(inv);
        if (!error.empty()) return error;
    }
    inv.mode = job.mode;
    return "";
}

// Without a subcommand: the headless program with a script, or the program on screen.
std::string finish_program(const ProgramOptions& program, Invocation& inv) {
    if (*program.run) {
        if (inv.port.empty() && !inv.simulate)
            return "--run needs the clock's --port DEVICE (or --simulate)";
        inv.headless = true;
        inv.mode = Mode::kScript;
        return "";
    }
    inv.mode = Mode::kDesktop;
    return "";
}

}  // namespace

std::optional<int> parse_command_line(int argc, const char* const* argv, Invocation& inv,
                                      std::ostream& out, std::ostream& err) {
    // The name the program was started as (zelmon, zelmon-cli, zelmon-cli.exe) names it in
    // the usage, the examples and --version.
    const std::string name = version::program_name(argc > 0 ? argv[0] : nullptr, "zelmon");
    CLI::App app{
        "ZELMon: operator tool for the Halvorn GNSS-disciplined rubidium clock. Without a\n"
        "subcommand it runs the program on screen; --headless runs it without a display, and\n"
        "--run FILE performs an operator script there.",
        name};
    ProgramOptions program;
    add_program_options(app, name, program, inv);
    // In the order the help lists them.
    const options::Subcommand subcommands[] = {
        options::add_identify(app, inv),
        options::add_update(app, inv),
        options::add_monitor(app, inv),
        options::add_plot(app, inv),
        options::add_ports(app, inv),
        options::add_firmware_info(app, inv),
        options::add_configure_receiver(app, inv),
        options::add_receiver_dump(app, inv),
        options::add_receiver_script(app, inv),
    };
    app.footer(std::string(kScriptHelp) + "\n" + options::kExitCodes +
               examples_text(name, kWindows));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e, out, err);
        return code == 0 ? kExitOk : kExitUsage;
    }

    const options::Subcommand* job = nullptr;
    for (const options::Subcommand& subcommand : subcommands)
        if (subcommand.app->parsed()) job = &subcommand;
    std::string error =
        options::resolve_ports(program.ports_before, program.simulate_before, job, inv);
    if (error.empty())
        error = job ? finish_subcommand(*job, program, inv) : finish_program(program, inv);
    if (error.empty()) return std::nullopt;
    err << error << "\nRun with --help for more information.\n";
    return kExitUsage;
}

}  // namespace cli
