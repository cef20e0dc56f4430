// The parsers of the subcommands, one function each: the subcommand with its options, its
// help and what it needs (command_line_parts.h), in the order the help lists them. The options
// several of them share are command_line.cpp's. They are kept in one file because every file
// that includes CLI11 makes CLI11's validator objects of its own as the program starts.
#include <CLI/CLI.hpp>

#include "cli/command_line_parts.h"
#include "gnss/config_polls.h"
#include "gnss/receiver_scripts.h"

namespace cli::options {

namespace {

// The scripts are listed here by hand, while the numbers accepted come from gnss::kScriptCount
// where the options are added. A change to that count leaves this text as it is, and also the "1
// to 7" in the help of receiver-dump and receiver-script, so they have to be changed together.
const char* const kReceiverScriptHelp =
    "The built-in script, and the receiver it is for. For the LEA-M8T-0-10 (2017), whose "
    "scripts the dialog offers: 1 \"Standard (GPS, Galileo, Glonass, QZSS)\", 2 \"GPS only "
    "(LEA-6T like)\", 3 \"BeiDou oriented (GPS, Galileo, BeiDou)\"; 4 \"Test\", whose version "
    "record differs on purpose (two errors and a warning on that receiver). For the "
    "LEA-M8T-0-01 (no Galileo, weak BeiDou), whose scripts the dialog hides: 5 \"Standard (GPS, "
    "Glonass, QZSS)\", 6 \"GPS only (LEA-6T like)\", 7 \"Beidou oriented (GPS, Beidou)\"";

// The table of bytes a receiver reports differently, for the help.
std::string reported_fields_text() {
    // Built anew whenever add_configure_receiver runs, which is for every command line, since
    // parse_command_line adds all the subcommands before it knows which one was given.
    std::string text;
    for (const gnss::ReportedField& f : gnss::kReportedFields) {
        text += "  " + std::string(f.field) + " (byte " + std::to_string(f.offset);
        // A length of 0 marks a field with no fixed end. For offset 4 the text is "byte 4 on" with
        // length 0, "byte 4" with length 1 and "byte 4 to 7" with length 4: the last byte named
        // still belongs to the field, hence the minus one.
        if (f.length == 0)
            text += " on";
        else if (f.length > 1)
            text += " to " + std::to_string(f.offset + f.length - 1);
        text += "): " + std::string(f.reason) + "\n";
    }
    return text;
}

// A batch reads the configuration file once for each port, so it must be a file.
std::string check_configure_batch(const Invocation& inv) {
    // make_batch asks this only once the ports make a batch, so a single port may still take its
    // script from "-". Without the check each child would be given --script-file=- as well, and
    // one standard input cannot be read in full by several programs.
    if (inv.receiver_file == "-")
        return "a batch reads --script-file once for each port: give a file, not standard input";
    return "";
}

std::string finish_configure(Invocation& inv) {
    // A script number of 0 can only mean that --script was not given, because the option's range
    // starts at 1. Both options together never get this far: they exclude each other during the
    // parse. finish_subcommand calls this after its port check, so a missing port is reported
    // first.
    if (inv.receiver_script == 0 && inv.receiver_file.empty())
        return "configure-receiver needs --script N or --script-file FILE";
    return "";
}

// Without --script the dump polls the settings of the standard script.
std::string finish_dump(Invocation& inv) {
    // The default is filled in after the parse and not in Invocation, because configure-receiver
    // uses the same field and finish_configure has to see 0 to notice that no script was named.
    if (inv.receiver_script == 0) inv.receiver_script = 1;
    return "";
}

}  // namespace

// The jobs that talk to the clock in its own command set.

Subcommand add_identify(CLI::App& program, Invocation& inv) {
    CLI::App* identify = program.add_subcommand(
        "identify", "Print the clock's identification, serial number, status and model");
    // The jobs bind the same fields of inv, which works because at most one subcommand is
    // accepted. Ports given before the job's name are collected apart and put in front by
    // resolve_ports: --port A identify --port B gives A, then B.
    add_port_options(*identify, inv.ports, inv.simulate_count);
    // These options go together with PortUse::kBatch below. Only make_batch expands --ports and
    // decides on a batch, and resolve_ports calls it for kBatch jobs alone, so on another kind of
    // job they would be read and then have no effect.
    add_batch_options(*identify, inv);
    identify->footer(
        std::string(
            "Waits for the main panel's answers to \"ID\", \"SN\" and \"ST\" and prints them with "
            "the\n"
            "window title that names the model. The verdict fails when the clock does not answer\n"
            "or its model is not known.\n\n") +
        kBatchForms + kExitCodes);
    // No check_batch and no finish: once the ports hold, finish_subcommand has nothing more to ask
    // and sets the mode.
    return {.app = identify, .mode = Mode::kIdentify, .ports = PortUse::kBatch};
}

Subcommand add_update(CLI::App& program, Invocation& inv) {
    CLI::App* update =
        program.add_subcommand("update", "Update the clock's firmware with the embedded image");
    add_port_options(*update, inv.ports, inv.simulate_count);
    add_batch_options(*update, inv);
    // Not one of the options that make a batch, so child_options_of keeps it and the update of
    // each clock in a batch runs with the same --force.
    update->add_flag("--force", inv.force,
                     "Hold Ctrl while the clock is read: offers the update whatever the clock "
                     "reports (a clock of another version, or one left in its boot loader "
                     "that still answers)");
    // The first literal is wrapped in std::string because two C strings cannot be joined with +.
    // kBatchForms ends with an empty line, which sets the exit codes apart from it.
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
    // --port takes several devices in the parser, here too. It is resolve_ports that turns down
    // monitor --port A B, after the parse and because of PortUse::kOne.
    add_port_options(*monitor, inv.ports, inv.simulate_count);
    // The range check makes 0 a usage error during the parse, so the job gets an interval of at
    // least 1. An interval larger than the number of samples still records one line, that of
    // sample 0.
    monitor->add_option("--interval", inv.interval, "Write every N-th sample to Mlog.txt")
        ->type_name("N")
        ->check(CLI::Range(1u, 99999999u))
        ->capture_default_str();
    // The count is of samples taken, not of lines written: at one a second the default of 10 lasts
    // about ten seconds, and with --interval 4 it writes samples 0, 4 and 8.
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
            "Runs the monitor dialog's recording without the window: Record with the interval,\n"
            "each sample printed as it is taken (one a second), then Stop Record. Samples 0, N,\n"
            "2N ... are appended to Mlog.txt in the working directory.\n\n") +
        kExitCodes);
    return {.app = monitor, .mode = Mode::kMonitor, .ports = PortUse::kOne};
}

// The jobs that read no clock: a recorded file, the machine's serial ports, the embedded
// image.

Subcommand add_plot(CLI::App& program, Invocation& inv) {
    CLI::App* plot = program.add_subcommand(
        "plot", "Draw a recorded Mlog.txt or monitor CSV as an SVG picture of the eight values");
    // A name without dashes makes this a positional argument. Since it is required, a plot without
    // a file already fails in the parse and ends with the usage exit code, so no finish function
    // has to look for an empty path.
    plot->add_option("FILE", inv.plot_file, "The recorded Mlog.txt or CSV")->required();
    // No default is captured for the help, because the field is empty until the option is given
    // and the real default depends on FILE. The text states it instead.
    plot->add_option("-o", inv.plot_output, "The SVG file written (default: FILE with .svg)")
        ->type_name("OUT.svg");
    plot->add_flag("--full-range", inv.plot_full_range,
                   "Draw every lane from 0 to 255 instead of scaled to its values");
    // The exit codes are written out here in place of kExitCodes, since 1 and 2 have meanings of
    // their own for this job and no port is opened that could give 3.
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
    // without_port is the middle of a sentence that finish_subcommand completes: zelmon --port
    // COM3 plot Mlog.txt is refused with "plot reads no clock: it takes no --port". The check is
    // needed because the program itself accepts --port before the job's name, though this parser
    // has none.
    return {.app = plot,
            .mode = Mode::kPlot,
            .ports = PortUse::kNone,
            .without_port = "reads no clock"};
}

// Takes no options of its own. The unnamed Invocation keeps the call the same as for the other
// jobs in parse_command_line.
Subcommand add_ports(CLI::App& program, Invocation&) {
    CLI::App* ports = program.add_subcommand(
        "ports", "List the serial ports of this machine, with what each one is");
    // The platform's text and the exit codes are adjacent literals that the compiler joins into
    // one argument, so neither branch may end with a comma. Each branch ends with an empty line to
    // part it from the exit codes.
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
    firmware->footer(
        std::string(
            "Prints the image's version text, record count, address ranges and data bytes, and\n"
            "whether every record's checksum holds. Reads no clock.\n\n") +
        kExitCodes);
    // Like the other kNone jobs it is refused with --simulate as well as with --port, because
    // finish_subcommand counts either one as a port given.
    return {.app = firmware,
            .mode = Mode::kFirmwareInfo,
            .ports = PortUse::kNone,
            .without_port = "reads no clock"};
}

// The receiver's jobs, which work the GNSS receiver behind the clock's pass-through (and
// receiver-script, which only prints a built-in script).

Subcommand add_configure_receiver(CLI::App& program, Invocation& inv) {
    CLI::App* configure = program.add_subcommand(
        "configure-receiver",
        "Configure the clock's GNSS receiver with a built-in script or a configuration file");
    add_port_options(*configure, inv.ports, inv.simulate_count);
    // In a batch --script 2 reaches each child as --script=2 and the flags below as, for example,
    // --verify=true. The options added by this call are left out, so a child does not start a
    // batch of its own.
    add_batch_options(*configure, inv);
    // The pointer is kept for the exclusion below. No default is captured for the help: the field
    // holds 0 here, which stands for no script and is not a number the option accepts.
    CLI::Option* script_number =
        configure->add_option("--script", inv.receiver_script, kReceiverScriptHelp)
            ->type_name("N")
            ->check(CLI::Range(1, gnss::kScriptCount));
    // The path is only stored by the parser. "-" passes here and is turned down by
    // check_configure_batch when the run is a batch.
    CLI::Option* script_file =
        configure
            ->add_option("--script-file", inv.receiver_file,
                         "A configuration file in the receiver maker's text format (MON-VER "
                         "first, then one \"NAME - CL ID LL LH payload\" entry a line; blank "
                         "and \"#\" lines skipped), or a one-line script as receiver-script "
                         "prints them. Every line is checked before the port opens")
            ->type_name("FILE")
            ->excludes(script_number);
    // The two options exclude each other in whichever order they are given: --script 2
    // --script-file m8t.txt ends in the parse as a usage error. The run therefore has one source
    // for its script, and finish_configure only has to deal with neither being given.
    script_number->excludes(script_file);
    configure->add_flag("--verify", inv.verify,
                        "After the save, poll every configuration message the script set (per "
                        "port, pulse, protocol or message where it has one) and compare the "
                        "receiver's answer with what was sent: VERIFIED or DIFFERS per message");
    // The field has the opposite sense of the dialog's box: false, the default, leaves "Save in
    // flash" ticked. --keep-going is turned round in the same way for "Stop on Error", while
    // --stop-on-warning follows its box directly.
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
    // reported_fields_text() is joined in the middle so that the list of bytes not compared comes
    // from gnss::kReportedFields and follows changes to that table. Each of its entries ends its
    // own line, and the "\n" after it adds the empty line.
    configure->footer(
        std::string(
            "Runs the receiver configuration dialog's sequence without the window. Its start\n"
            "switches the clock into pass-through to its receiver (\"@@@@GPS\") and checks the\n"
            "receiver's version with script 1; for script 2 or 3 its radio button is ticked and\n"
            "Start pressed again. After the version check CONTINUE is pressed: the datum, every\n"
            "configuration message with its acknowledgement, then the save in flash. Each\n"
            "history line is printed as it completes, then the step, error and warning\n"
            "counters. Return then sends \"@@@@\", which switches the clock back, and the\n"
            "run closes. A clock that gives no answer to \"@@@@\" is asked \"ID\" then,\n"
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
            "From the start until the run has switched the clock back, Ctrl-C, SIGTERM and\n"
            "a hang-up (SIGHUP) are held off with a notice: the run ends by itself and the exit\n"
            "code is its verdict.\n\n") +
        kBatchForms + kExitCodes);
    // check_batch runs first, from make_batch and only for a batch; finish runs later, from
    // finish_subcommand, for single runs and batches alike. Both run before parse_command_line
    // returns, so a batch without a script is refused as a whole and not once by each child.
    return {.app = configure,
            .mode = Mode::kConfigureReceiver,
            .ports = PortUse::kBatch,
            .check_batch = check_configure_batch,
            .finish = finish_configure};
}

Subcommand add_receiver_dump(CLI::App& program, Invocation& inv) {
    CLI::App* dump = program.add_subcommand(
        "receiver-dump",
        "Write the receiver's settings to a configuration file in the receiver maker's format");
    add_port_options(*dump, inv.ports, inv.simulate_count);
    // Both names belong to one option, and the help shows the file name set in Invocation as its
    // default. That value is never empty unless the user gives an empty one, so the job needs no
    // fallback name here.
    dump->add_option("-o,--output", inv.dump_output, "The file written")
        ->type_name("FILE")
        ->capture_default_str();
    // "default 1" is written in the text and not captured from the field, which is still 0 at this
    // point and would be shown as such. finish_dump puts the 1 in after the parse.
    dump->add_option("--script", inv.receiver_script,
                     "Whose settings are polled: those the built-in script N sets (1 to 7, as "
                     "configure-receiver --script; default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, gnss::kScriptCount));
    dump->footer(
        std::string(
            "Starts the receiver configuration run, which switches the clock into pass-through\n"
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
    // ports is not named here, so it has the value that Subcommand gives it by default. The batch
    // options are not added, and resolve_ports names this job among those that take neither
    // several ports nor --simulate N by leaving it out of its messages.
    return {.app = dump, .mode = Mode::kReceiverDump, .finish = finish_dump};
}

Subcommand add_receiver_script(CLI::App& program, Invocation& inv) {
    CLI::App* script_text = program.add_subcommand(
        "receiver-script", "Print the text of a built-in receiver configuration script");
    // Required and checked against the range, so the script number is valid when the parse
    // succeeds. The job needs neither a finish function nor a default, unlike receiver-dump, which
    // shares the field.
    script_text->add_option("N", inv.receiver_script, "The script's number, 1 to 7")
        ->required()
        ->check(CLI::Range(1, gnss::kScriptCount));
    script_text->footer(
        "Prints built-in script N exactly as the program holds and sends it: one line of\n"
        "entries \"NAME - CC II LL LH PP ...\" (class, id, payload length, payload in hex),\n"
        "the MON-VER record the receiver must report first. Reads no clock.\n\n"
        "Exit codes: 0 printed; 2 usage error.\n");
    // The job only prints text that the program holds, so a --port or --simulate given before its
    // name is refused and not silently ignored.
    return {.app = script_text,
            .mode = Mode::kReceiverScript,
            .ports = PortUse::kNone,
            .without_port = "reads no clock"};
}

}  // namespace cli::options
