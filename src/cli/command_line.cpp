// Reading the command line with CLI11: the program's own options, then one parser per
// subcommand (command_line_*_jobs.cpp) and the options they share (command_line_options.cpp),
// put together and made sense of here.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/command_line_parts.h"
#include "cli/exit_codes.h"
#include "cli/script.h"
#include "version/version.h"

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
