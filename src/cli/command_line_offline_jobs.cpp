// The parsers of the jobs that read no clock: plot (a recorded file), ports (the machine's
// serial ports) and firmware-info (the embedded image), each its options and its help.
#include <CLI/CLI.hpp>

#include "cli/command_line_parts.h"

namespace cli::options {

// Registers the job with CLI11 and returns its description. The options are bound to fields of
// `inv` by reference and filled only when the command line is parsed, after this returns, so `inv`
// must stay alive and in place until then.
Subcommand add_plot(CLI::App& program, Invocation& inv) {
    CLI::App* plot = program.add_subcommand(
        "plot", "Draw a recorded Mlog.txt or monitor CSV as an SVG picture of the eight values");
    plot->add_option("FILE", inv.plot_file, "The recorded Mlog.txt or CSV")->required();
    // The default is only named in the help: without -o, parsing leaves `inv.plot_output` as it
    // was.
    plot->add_option("-o", inv.plot_output, "The SVG file written (default: FILE with .svg)")
        ->type_name("OUT.svg");
    plot->add_flag("--full-range", inv.plot_full_range,
                   "Draw every lane from 0 to 255 instead of scaled to its values");
    // The exit codes are spelled out because kExitCodes speaks of verdicts and lost ports, which
    // this job does not have.
    plot->footer(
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
    // check_batch and finish keep their null defaults. With kNone, resolve_ports() makes no batch
    // of this job: it refuses a second port, and the whole run when batch::kChildPortVariable is
    // set.
    return {.app = plot,
            .mode = Mode::kPlot,
            .ports = PortUse::kNone,
            .without_port = "reads no clock"};
}

// The Invocation is unnamed because the job has no options to fill; the parameter keeps the
// signature the same as the other parsers'.
Subcommand add_ports(CLI::App& program, Invocation&) {
    CLI::App* ports = program.add_subcommand(
        "ports", "List the serial ports of this machine, with what each one is");
    // The exit code line after the #endif joins whichever text is compiled in as an adjacent
    // literal, so neither branch may end in a comma or a semicolon.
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
    return {.app = ports,
            .mode = Mode::kPorts,
            .ports = PortUse::kNone,
            .without_port = "opens no port"};
}

Subcommand add_firmware_info(CLI::App& program, Invocation&) {
    CLI::App* firmware = program.add_subcommand(
        "firmware-info", "Describe the embedded firmware image and check its checksums");
    // kExitCodes is a pointer, not a literal, so it cannot be joined by adjacency; the std::string
    // makes the + a concatenation, since two pointers cannot be added.
    firmware->footer(
        std::string(
            "Prints the image's version text, record count, address ranges and data bytes, and\n"
            "whether every record's checksum holds. Reads no clock.\n\n") +
        kExitCodes);
    return {.app = firmware,
            .mode = Mode::kFirmwareInfo,
            .ports = PortUse::kNone,
            .without_port = "reads no clock"};
}

}  // namespace cli::options
