// Reading the command line with CLI11: global options for the program, a subcommand per job.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "cli/batch.h"
#include "cli/batch_ports.h"
#include "cli/exit_codes.h"
#include "cli/script.h"
#include "gnss/config_polls.h"
#include "gnss/receiver_scripts.h"
#include "link/network_names.h"
#include "version/version.h"

namespace cli {

namespace {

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

const char* const kReceiverScriptHelp =
    "The built-in script, and the receiver it is for. For the LEA-M8T-0-10 (2017), whose "
    "scripts the dialog offers: 1 \"Standard (GPS, Galileo, Glonass, QZSS)\", 2 \"GPS only "
    "(LEA-6T like)\", 3 \"BeiDou oriented (GPS, Galileo, BeiDou)\"; 4 \"Test\", whose version "
    "record differs on purpose (two errors and a warning on that receiver). For the "
    "LEA-M8T-0-01 (no Galileo, weak BeiDou), whose scripts the dialog hides: 5 \"Standard (GPS, "
    "Glonass, QZSS)\", 6 \"GPS only (LEA-6T like)\", 7 \"Beidou oriented (GPS, Beidou)\"";

// The ports that name the clock's serial device on this platform.
#ifdef _WIN32
constexpr bool kWindows = true;
#define ZELMON_SERIAL_DEVICES "COM1, COM12 ..."
#else
constexpr bool kWindows = false;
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
const char* const kBatchForms =
    "Several clocks at once, one child program per port: --port DEVICE DEVICE ..., or --port\n"
    "repeated (before or after the job's name: they add up), --ports PATTERN (with or without\n"
    "--port), or --simulate N (with neither). --jobs, --log-dir or --summary make a batch of a\n"
    "single port. A device named twice, under one name or two, is refused, as is any other\n"
    "form (exit 2), before any port opens.\n\n";
// A simulated rack: every clock has a pseudo-terminal and a few threads in this process.
constexpr unsigned kMostSimulatedClocks = 64;

// The program and each job that talks to the clock take the same two options; given before
// the subcommand they belong to the program, and the same variables take them.
void add_port_options(CLI::App& app, std::vector<std::string>& ports, unsigned& simulate_count) {
    app.add_option("--port", ports, kPortHelp)->type_name("DEVICE");
    app.add_option("--simulate", simulate_count, kSimulateHelp)
        ->expected(0, 1)
        ->default_str("1")
        ->type_name("[N]")
        ->check(CLI::Range(1u, kMostSimulatedClocks));
}

// The jobs that work a rack of clocks at once take several ports and the batch's options.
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

// The table of bytes a receiver reports differently, for the help.
std::string reported_fields_text() {
    std::string text;
    for (const gnss::ReportedField& f : gnss::kReportedFields) {
        text += "  " + std::string(f.field) + " (byte " + std::to_string(f.offset);
        if (f.length == 0)
            text += " on";
        else if (f.length > 1)
            text += " to " + std::to_string(f.offset + f.length - 1);
        text += "): " + std::string(f.reason) + "\n";
    }
    return text;
}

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
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", version::line(name),
                         "Print the program's version and the commit it was built from");
    // The port options given before the subcommand: the same as after it, added to those.
    std::vector<std::string> ports_before;
    unsigned simulate_before = 0;

    add_port_options(app, ports_before, simulate_before);
    CLI::Option* headless = app.add_flag(
        "--headless", inv.headless, "Run the program without a display (in the headless host)");
    CLI::Option* run =
        app.add_option("--run", inv.script,
                       "Perform the operator script FILE (- for standard input) in the "
                       "headless program, then end")
            ->type_name("FILE");

    CLI::App* identify = app.add_subcommand(
        "identify", "Print the clock's identification, serial number, status and model");
    add_port_options(*identify, inv.ports, inv.simulate_count);
    add_batch_options(*identify, inv);

    CLI::App* update =
        app.add_subcommand("update", "Update the clock's firmware with the embedded image");
    add_port_options(*update, inv.ports, inv.simulate_count);
    add_batch_options(*update, inv);
    update->add_flag("--force", inv.force,
                     "Hold Ctrl while the clock is read: offers the update whatever the clock "
                     "reports (a clock of another version, or one left in its boot loader "
                     "that still answers)");

    CLI::App* monitor =
        app.add_subcommand("monitor", "Record the clock's monitor values into Mlog.txt");
    add_port_options(*monitor, inv.ports, inv.simulate_count);
    monitor->add_option("--interval", inv.interval, "Write every N-th sample to Mlog.txt")
        ->type_name("N")
        ->check(CLI::Range(1u, 99999999u))
        ->capture_default_str();
    monitor->add_option("--samples", inv.samples, "Samples to take (K seconds)")
        ->type_name("K")
        ->check(CLI::Range(1u, 99999999u))
        ->capture_default_str();
    monitor->add_flag("--reconnect", inv.reconnect,
                      "When the port is lost (an adapter unplugged), reopen the same device "
                      "every second and go on recording");

    monitor
        ->add_option("--csv", inv.csv,
                     "Also append each sample written to Mlog.txt to FILE as a CSV line: local "
                     "time stamp with its UTC offset (ISO 8601), sample number, the eight values "
                     "in decimal; a header line naming the columns "
                     "(time,sample,freq_adj_voltage_pin6_counts,"
                     "...) when FILE is new")
        ->type_name("FILE");

    CLI::App* plot_command = app.add_subcommand(
        "plot", "Draw a recorded Mlog.txt or monitor CSV as an SVG picture of the eight values");
    plot_command->add_option("FILE", inv.plot_file, "The recorded Mlog.txt or CSV")->required();
    plot_command
        ->add_option("-o", inv.plot_output, "The SVG file written (default: FILE with .svg)")
        ->type_name("OUT.svg");
    plot_command->add_flag("--full-range", inv.plot_full_range,
                           "Draw every lane from 0 to 255 instead of scaled to its values");

    CLI::App* ports =
        app.add_subcommand("ports", "List the serial ports of this machine, with what each one is");

    CLI::App* firmware = app.add_subcommand(
        "firmware-info", "Describe the embedded firmware image and check its checksums");

    CLI::App* configure = app.add_subcommand(
        "configure-receiver",
        "Configure the clock's GNSS receiver with a built-in script or a configuration file");
    add_port_options(*configure, inv.ports, inv.simulate_count);
    add_batch_options(*configure, inv);
    CLI::Option* script_number =
        configure->add_option("--script", inv.receiver_script, kReceiverScriptHelp)
            ->type_name("N")
            ->check(CLI::Range(1, gnss::kScriptCount));
    CLI::Option* script_file =
        configure
            ->add_option("--script-file", inv.receiver_file,
                         "A configuration file in the receiver maker's text format (MON-VER "
                         "first, then one \"NAME - CL ID LL LH payload\" entry a line; blank "
                         "and \"#\" lines skipped), or a one-line script as receiver-script "
                         "prints them. Every line is checked before the port opens")
            ->type_name("FILE")
            ->excludes(script_number);
    script_number->excludes(script_file);
    configure->add_flag("--verify", inv.verify,
                        "After the save, poll every configuration message the script set (per "
                        "port, pulse, protocol or message where it has one) and compare the "
                        "receiver's answer with what was sent: VERIFIED or DIFFERS per message");
    configure->add_flag("--no-save", inv.no_save,
                        "Untick \"Save in flash\": the configuration is not saved in the "
                        "receiver's flash. The dialog offers the box only when Ctrl is held as "
                        "its run starts, so Ctrl is held then (which also offers \"Stop GNSS\" "
                        "and \"Start GNSS\"; they are never pressed)");
    configure->add_flag("--stop-on-warning", inv.stop_on_warning,
                        "Tick \"Stop on Warning\": a warning (another first version "
                        "extension, a datum other than WGS84) stops the run");
    configure->add_flag("--keep-going", inv.keep_going,
                        "Untick \"Stop on Error\": a refused or unanswered message is counted "
                        "and the run goes on to \"SUCCESS n Errors\" (exit 0 still only when n "
                        "is 0); CONTINUE is pressed even after a version error");

    CLI::App* dump = app.add_subcommand(
        "receiver-dump",
        "Write the receiver's settings to a configuration file in the receiver maker's format");
    add_port_options(*dump, inv.ports, inv.simulate_count);
    dump->add_option("-o,--output", inv.dump_output, "The file written")
        ->type_name("FILE")
        ->capture_default_str();
    dump->add_option("--script", inv.receiver_script,
                     "Whose settings are polled: those the built-in script N sets (1 to 7, as "
                     "configure-receiver --script; default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, gnss::kScriptCount));

    CLI::App* script_text = app.add_subcommand(
        "receiver-script", "Print the text of a built-in receiver configuration script");
    script_text->add_option("N", inv.receiver_script, "The script's number, 1 to 7")
        ->required()
        ->check(CLI::Range(1, gnss::kScriptCount));

    identify->footer(
        std::string(
            "Waits for the main panel's answers to \"ID\", \"SN\" and \"ST\" and prints them with "
            "the\n"
            "window title that names the model. The verdict fails when the clock does not answer\n"
            "or its model is not known.\n\n") +
        kBatchForms + kExitCodes);
    update->footer(
        std::string(
            "Works the update dialog as an operator would: the dialog reads the clock; when it\n"
            "offers Update, Update is pressed, and every status text and the records sent are\n"
            "printed until the dialog is idle again. Exit 0 only on \"!!! EVERYTHING OK "
            "!!!\".\n\n"
            "From pressing Update until the dialog is idle again, Ctrl-C, SIGTERM and a hang-up\n"
            "(SIGHUP) are held off with a notice, since stopping then would leave the clock\n"
            "without firmware: the update ends by itself and the exit code is its verdict.\n\n") +
        kBatchForms + kExitCodes);
    monitor->footer(
        std::string(
            "Works the monitor dialog: types the interval, presses Record, prints each sample as\n"
            "the dialog takes it (one a second), then Stop Record. Samples 0, N, 2N ... are\n"
            "appended to Mlog.txt in the working directory.\n\n") +
        kExitCodes);
    plot_command->footer(
        "Eight lanes, one per monitor value, each with its last value and scaled to its\n"
        "values: their lowest and highest with a margin of a tenth of the difference, at least\n"
        "2 counts, the scale's numbers at the lane's left edge (--full-range: 0 to 255). The\n"
        "time axis is in seconds from the first sample for Mlog.txt (its sample number counts\n"
        "the seconds since Record; a later recording in the same file follows the one before)\n"
        "and in local time for the CSV of monitor --csv. A malformed line is reported with its\n"
        "number and skipped. A recording of any length is thinned as it is read (the lowest and\n"
        "highest value of every slice of the width kept, so a spike of one sample shows): the\n"
        "memory taken does not grow with the file. Reads no clock.\n\n"
        "Exit codes: 0 written; 1 nothing to plot, or the picture could not be written (also\n"
        "when memory ran out); 2 usage error or the file cannot be read.\n");
    ports->footer(
#ifdef _WIN32
        "One line per COM port present: its name, then its friendly name from the system's\n"
        "device lists (\"USB Serial Port (COM5)\"). Opens none of them.\n\n"
#else
        "One line per serial device: each /dev/serial/by-id name with the device it leads to,\n"
        "then the ttyUSB, ttyACM and ttyS devices present, each with what it is: a USB\n"
        "adapter's maker, product and serial number, or a serial port's I/O address and IRQ.\n"
        "Opens none of them.\n\n"
#endif
        "Exit codes: 0 listed; 1 no serial port found; 2 usage error.\n");
    firmware->footer(
        std::string(
            "Prints the image's version text, record count, address ranges and data bytes, and\n"
            "whether every record's checksum holds. Reads no clock.\n\n") +
        kExitCodes);
    configure->footer(
        std::string(
            "Works the receiver configuration dialog as an operator would. Opening it switches\n"
            "the clock into pass-through to its receiver (\"@@@@GPS\") and checks the\n"
            "receiver's version with script 1; for script 2 or 3 its radio button is ticked and\n"
            "Start pressed again. After the version check CONTINUE is pressed: the datum, every\n"
            "configuration message with its acknowledgement, then the save in flash. Each\n"
            "history line is printed as it completes, then the step, error and warning\n"
            "counters. Return then sends \"@@@@\", which switches the clock back, and the\n"
            "dialog closes. A clock that gives no answer to \"@@@@\" is asked \"ID\" then,\n"
            "and has 4 ticks (1 s) to answer. Exit 0 only on \"SUCCESS 0 Errors\" with the\n"
            "clock's answer to \"@@@@\" or to that \"ID\" seen: without either the verdict says\n"
            "the clock may still be in pass-through and names the command that switches it\n"
            "back.\n\n"
            "Scripts 4 to 7 have hidden radio buttons in the dialog, and a configuration file\n"
            "has none: the job gives such a script to the run, and every start of the dialog\n"
            "runs it as it would a built-in one (version check against its MON-VER entry, every\n"
            "CFG entry, the save). A file that does not read is refused before the port opens,\n"
            "with its line number and the reason (exit 2).\n\n"
            "--verify polls, after the save, every configuration message the script set (one\n"
            "poll per port of CFG-PRT, per pulse of CFG-TP5, per protocol of CFG-INF, per\n"
            "message of CFG-MSG) and prints VERIFIED, DIFFERS with the differing bytes, DIFFERS\n"
            "(corrupted reply) for a reply whose UBX checksum does not hold, or NOT VERIFIED:\n"
            "refused by the receiver for a poll answered with ACK-NAK (which ends that poll at\n"
            "once), per message. Exit 1 on any of these or an unanswered poll. A receiver\n"
            "reports some bytes other than it was sent; they are not compared:\n" +
            reported_fields_text() +
            "\n"
            "From the opening until the dialog has switched the clock back, Ctrl-C, SIGTERM and\n"
            "a hang-up (SIGHUP) are held off with a notice: the run ends by itself and the exit\n"
            "code is its verdict.\n\n") +
        kBatchForms + kExitCodes);
    dump->footer(
        std::string(
            "Opens the receiver configuration dialog, which switches the clock into pass-through\n"
            "and checks the receiver's version against script N. Then, instead of CONTINUE, it\n"
            "polls MON-VER and every setting script N sets (per port, pulse, protocol and\n"
            "message where a message has several) and writes them, the version record first,\n"
            "one \"NAME - CL ID LL LH payload\" entry a line, to FILE; configure-receiver\n"
            "--script-file FILE takes it back. Return then switches the clock back; a clock\n"
            "that gives no answer to \"@@@@\" is asked \"ID\" then, as by configure-receiver.\n"
            "Exit 0 only when every poll was answered, the file written and the clock's answer\n"
            "to \"@@@@\" or to that \"ID\" seen; a setting left out is named, and a poll the\n"
            "receiver refuses (ACK-NAK) ends at once: the file holds what was answered and the\n"
            "verdict names every setting refused. A reply whose UBX checksum does not hold is\n"
            "left out as corrupted.\n\n"
            "Ctrl-C, SIGTERM and a hang-up are held off while the clock is in pass-through.\n\n") +
        kExitCodes);
    script_text->footer(
        "Prints built-in script N exactly as the program holds and sends it: one line of\n"
        "entries \"NAME - CC II LL LH PP ...\" (class, id, payload length, payload in hex),\n"
        "the MON-VER record the receiver must report first. Reads no clock.\n\n"
        "Exit codes: 0 printed; 2 usage error.\n");
    app.footer(std::string(kScriptHelp) + "\n" + kExitCodes + examples_text(name, kWindows));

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

    if (simulate_before > 0 && inv.simulate_count > 0)
        return usage("--simulate is given twice, before the subcommand and after it");
    if (simulate_before > 0) inv.simulate_count = simulate_before;
    inv.ports.insert(inv.ports.begin(), ports_before.begin(), ports_before.end());
    inv.simulate = inv.simulate_count > 0;
    if (!inv.ports.empty() && inv.simulate)
        return usage("--port and --simulate exclude each other");
    CLI::App* batch_job = identify->parsed()    ? identify
                          : update->parsed()    ? update
                          : configure->parsed() ? configure
                                                : nullptr;
    if (batch_job) {
        if (!inv.ports_pattern.empty()) {
            if (inv.simulate) return usage("--ports and --simulate exclude each other");
            std::string error;
            std::vector<std::string> matched = batch::expand_port_pattern(inv.ports_pattern, error);
            if (matched.empty()) return usage("--ports: " + error);
            inv.ports.insert(inv.ports.end(), matched.begin(), matched.end());
        }
        inv.batch = inv.ports.size() > 1 || !inv.ports_pattern.empty() || inv.simulate_count > 1 ||
                    inv.jobs > 0 || !inv.log_dir.empty() || !inv.summary.empty();
        if (inv.batch) {
            std::string twice = batch::same_device_twice(inv.ports);
            if (!twice.empty()) return usage(twice + ": a clock is worked by one run at a time");
            if (inv.receiver_file == "-")
                return usage(
                    "a batch reads --script-file once for each port: give a file, not "
                    "standard input");
            inv.child_options = child_options_of(*batch_job);
        }
    } else if (inv.ports.size() > 1) {
        return usage("only identify, update and configure-receiver take more than one --port");
    } else if (inv.simulate_count > 1) {
        return usage("only identify, update and configure-receiver take --simulate N");
    }
    // A child of a batch works the one port its parent named, and never starts a batch.
    if (const char* child_port = std::getenv(batch::kChildPortVariable)) {
        if (!batch_job || inv.batch || inv.ports.size() != 1 || inv.ports.front() != child_port)
            return usage(std::string("zelmon: this run was started by a batch (") +
                         batch::kChildPortVariable + "=" + child_port +
                         ") and works that one port only, with no batch options");
    }
    // A terminal server's port that is written wrong is refused before anything opens.
    for (const std::string& port : inv.ports) {
        std::string why;
        if (comm::is_network_port_name(port) && !comm::parse_network_port_name(port, &why))
            return usage("--port " + port + ": " + why);
    }
    if (!inv.ports.empty()) inv.port = inv.ports.front();
    bool port_given = !inv.port.empty() || inv.simulate;
    if (!app.get_subcommands().empty()) {
        inv.job_name = app.get_subcommands().front()->get_name();
        if (*headless || *run) return usage("--headless and --run do not go with a subcommand");
        if (plot_command->parsed()) {
            if (port_given) return usage("plot reads no clock: it takes no --port");
            inv.mode = Mode::kPlot;
            return std::nullopt;
        }
        if (ports->parsed()) {
            if (port_given) return usage("ports opens no port: it takes no --port");
            inv.mode = Mode::kPorts;
            return std::nullopt;
        }
        if (firmware->parsed() || script_text->parsed()) {
            const char* name = firmware->parsed() ? "firmware-info" : "receiver-script";
            if (port_given) return usage(std::string(name) + " reads no clock: it takes no --port");
            inv.mode = firmware->parsed() ? Mode::kFirmwareInfo : Mode::kReceiverScript;
            return std::nullopt;
        }
        if (!port_given) return usage("the clock's --port DEVICE (or --simulate) is required");
        if (configure->parsed() && inv.receiver_script == 0 && inv.receiver_file.empty())
            return usage("configure-receiver needs --script N or --script-file FILE");
        inv.mode = identify->parsed()  ? Mode::kIdentify
                   : update->parsed()  ? Mode::kUpdate
                   : monitor->parsed() ? Mode::kMonitor
                   : dump->parsed()    ? Mode::kReceiverDump
                                       : Mode::kConfigureReceiver;
        if (dump->parsed() && inv.receiver_script == 0) inv.receiver_script = 1;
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
