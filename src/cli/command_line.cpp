// Reading the command line with CLI11: global options for the program, a subcommand per job.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/exit_codes.h"
#include "cli/script.h"

namespace cli {

namespace {

const char* const kExitCodes =
    "Exit codes: 0 success; 1 the verdict failed (a wait ran out, an unexpected message box,\n"
    "update not OK, no answer); 2 usage error (options or script); 3 the port could not be\n"
    "opened.\n";

const char* const kPortHelp = "Serial device of the clock (/dev/ttyUSB0, /dev/ttyS0, COM1 ...)";
const char* const kSimulateHelp =
    "Talk to the built-in simulated Halvorn clock instead of a device";

// The program and each job that talks to the clock take the same two options; given before
// the subcommand they belong to the program, and the same variables take them.
void add_port_options(CLI::App& app, Invocation& inv) {
    app.add_option("--port", inv.port, kPortHelp)->type_name("DEVICE");
    app.add_flag("--simulate", inv.simulate, kSimulateHelp);
}

}  // namespace

std::optional<int> parse_command_line(int argc, const char* const* argv, Invocation& inv,
                                      std::ostream& out, std::ostream& err) {
    CLI::App app{
        "ZELMon: operator tool for the Halvorn GNSS-disciplined rubidium clock. Without a\n"
        "subcommand it runs the program on screen; --headless runs it without a display, and\n"
        "--run FILE performs an operator script there.",
        "zelmon"};
    app.require_subcommand(0, 1);

    add_port_options(app, inv);
    CLI::Option* headless = app.add_flag(
        "--headless", inv.headless, "Run the program without a display (in the headless host)");
    CLI::Option* run =
        app.add_option("--run", inv.script,
                       "Perform the operator script FILE (- for standard input) in the "
                       "headless program, then end")
            ->type_name("FILE");

    CLI::App* identify = app.add_subcommand(
        "identify", "Print the clock's identification, serial number, status and model");
    add_port_options(*identify, inv);

    CLI::App* update =
        app.add_subcommand("update", "Update the clock's firmware with the embedded image");
    add_port_options(*update, inv);
    update->add_flag("--force", inv.force,
                     "Hold Ctrl while the clock is read: offers the update whatever the clock "
                     "reports (a clock of another version, or one left in its boot loader "
                     "that still answers)");

    CLI::App* monitor =
        app.add_subcommand("monitor", "Record the clock's monitor values into Mlog.txt");
    add_port_options(*monitor, inv);
    monitor->add_option("--interval", inv.interval, "Write every N-th sample to Mlog.txt")
        ->type_name("N")
        ->check(CLI::Range(1u, 99999999u))
        ->capture_default_str();
    monitor->add_option("--samples", inv.samples, "Samples to take (K seconds)")
        ->type_name("K")
        ->check(CLI::Range(1u, 99999999u))
        ->capture_default_str();

    CLI::App* firmware = app.add_subcommand(
        "firmware-info", "Describe the embedded firmware image and check its checksums");

    identify->footer(
        std::string(
            "Waits for the main panel's answers to \"ID\", \"SN\" and \"ST\" and prints them with "
            "the\n"
            "window title that names the model. The verdict fails when the clock does not answer\n"
            "or its model is not known.\n\n") +
        kExitCodes);
    update->footer(
        std::string(
            "Works the update dialog as an operator would: the dialog reads the clock; when it\n"
            "offers Update, Update is pressed, and every status text and the records sent are\n"
            "printed until the dialog is idle again. Exit 0 only on \"!!! EVERYTHING OK "
            "!!!\".\n\n") +
        kExitCodes);
    monitor->footer(
        std::string(
            "Works the monitor dialog: types the interval, presses Record, prints each sample as\n"
            "the dialog takes it (one a second), then Stop Record. Samples 0, N, 2N ... are\n"
            "appended to Mlog.txt in the working directory.\n\n") +
        kExitCodes);
    firmware->footer(
        std::string(
            "Prints the image's version text, record count, address ranges and data bytes, and\n"
            "whether every record's checksum holds. Reads no clock.\n\n") +
        kExitCodes);
    app.footer(std::string(kScriptHelp) + "\n" + kExitCodes +
               "\nExamples:\n"
               "  zelmon --port /dev/ttyUSB0                 the program on screen\n"
               "  zelmon --headless --port /dev/ttyUSB0 --run check.txt\n"
               "  zelmon identify --port /dev/ttyUSB0\n"
               "  zelmon update --port /dev/ttyUSB0\n"
               "  zelmon monitor --port /dev/ttyUSB0 --interval 10 --samples 600\n"
               "  zelmon --simulate                          the program with a simulated clock\n");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e, out, err);
        return code == 0 ? kExitOk : kExitUsage;
    }

    auto usage = [&](const std::string& message) -> std::optional<int> {
        err << message << "\nRun with --help for more information.\n";
        return kExitUsage;
    };

    if (!inv.port.empty() && inv.simulate) return usage("--port and --simulate exclude each other");
    bool port_given = !inv.port.empty() || inv.simulate;
    if (identify->parsed() || update->parsed() || monitor->parsed() || firmware->parsed()) {
        if (*headless || *run) return usage("--headless and --run do not go with a subcommand");
        if (firmware->parsed()) {
            if (port_given) return usage("firmware-info reads no clock: it takes no --port");
            inv.mode = Mode::kFirmwareInfo;
            return std::nullopt;
        }
        if (!port_given) return usage("the clock's --port DEVICE (or --simulate) is required");
        inv.mode = identify->parsed() ? Mode::kIdentify
                   : update->parsed() ? Mode::kUpdate
                                      : Mode::kMonitor;
        return std::nullopt;
    }
    if (*run) {
        if (!port_given) return usage("--run needs the clock's --port DEVICE (or --simulate)");
        inv.headless = true;
        inv.mode = Mode::kScript;
        return std::nullopt;
    }
    inv.mode = Mode::kDesktop;
    return std::nullopt;
}

}  // namespace cli
