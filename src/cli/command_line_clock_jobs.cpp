// The parsers of the jobs that talk to the clock in its own command set: identify, update and
// monitor, each its options and its help. The receiver's jobs are command_line_receiver_jobs';
// the ports they share, command_line_options'.
#include <CLI/CLI.hpp>

#include "cli/command_line_parts.h"

namespace cli::options {

// Only sets up the parser: CLI11 binds the options to fields of inv and writes them when
// parse_command_line calls app.parse, so inv must stay alive and in place until then. The CLI::App
// belongs to program, and the pointer returned in Subcommand is good only as long as program
// lives.
Subcommand add_identify(CLI::App& program, Invocation& inv) {
    CLI::App* identify = program.add_subcommand(
        "identify", "Print the clock's identification, serial number, status and model");
    add_port_options(*identify, inv.ports, inv.simulate_count);
    add_batch_options(*identify, inv);
    identify->footer(
        std::string(
            "Waits for the main panel's answers to \"ID\", \"SN\" and \"ST\" and prints them with "
            "the\n"
            "window title that names the model. The verdict fails when the clock does not answer\n"
            "or its model is not known.\n\n") +
        kBatchForms + kExitCodes);
    // With kBatch, resolve_ports hands the ports to make_batch. Without further batch options, one
    // --port or a bare --simulate (count 1) stays a single run, while two devices or --simulate 3
    // make a batch.
    return {.app = identify, .mode = Mode::kIdentify, .ports = PortUse::kBatch};
}

Subcommand add_update(CLI::App& program, Invocation& inv) {
    CLI::App* update =
        program.add_subcommand("update", "Update the clock's firmware with the embedded image");
    add_port_options(*update, inv.ports, inv.simulate_count);
    add_batch_options(*update, inv);
    // A flag that was given has the result "true", so child_options_of passes it to the children
    // of a batch as --force=true.
    update->add_flag("--force", inv.force,
                     "Hold Ctrl while the clock is read: offers the update whatever the clock "
                     "reports (a clock of another version, or one left in its boot loader "
                     "that still answers)");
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
    return {.app = update, .mode = Mode::kUpdate, .ports = PortUse::kBatch};
}

Subcommand add_monitor(CLI::App& program, Invocation& inv) {
    CLI::App* monitor =
        program.add_subcommand("monitor", "Record the clock's monitor values into Mlog.txt");
    add_port_options(*monitor, inv.ports, inv.simulate_count);
    // capture_default_str takes the field's value at this moment, so the help shows the default
    // set in Invocation. With --interval 10 --samples 600 the samples 0, 10 ... 590 are written:
    // 60 of them in ten minutes.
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
    monitor->footer(
        std::string(
            "Works the monitor dialog: types the interval, presses Record, prints each sample as\n"
            "the dialog takes it (one a second), then Stop Record. Samples 0, N, 2N ... are\n"
            "appended to Mlog.txt in the working directory.\n\n") +
        kExitCodes);
    // With kOne, resolve_ports refuses a second --port and a --simulate above 1, and
    // finish_subcommand still demands one port or the simulated clock. That is why the batch
    // options are not added to this job.
    return {.app = monitor, .mode = Mode::kMonitor, .ports = PortUse::kOne};
}

}  // namespace cli::options
