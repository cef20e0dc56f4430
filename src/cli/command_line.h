// The program's command line: the desktop program (the default), the headless program with an
// operator script, and the command-line jobs, each with its --help. Only the reading of the
// options is here; running them is run.h's, the desktop host is the entry point's.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

enum class Mode {
    kDesktop,       // the program on screen (or, with --headless, with no display and no steps)
    kScript,        // --run FILE: the program in the headless host performing a script
    kIdentify,      // identify
    kUpdate,        // update [--force]
    kMonitor,       // monitor --interval N --samples K
    kFirmwareInfo,  // firmware-info
    kConfigureReceiver,  // configure-receiver --script N [--no-save] [--stop-on-warning] ...
    kReceiverScript,     // receiver-script N
    kReceiverDump,       // receiver-dump [-o FILE]
    kPlot,               // plot FILE [-o OUT.svg]
    kPorts,              // ports
};

struct Invocation {
    Mode mode = Mode::kDesktop;
    bool headless = false;
    bool simulate = false;  // the built-in simulated clock instead of a device
    std::string port;       // empty: the program's default port
    // A batch: identify, update and configure-receiver on several clocks at once, one child
    // program per port (cli/batch/batch.h).
    bool batch = false;
    // What each child is given after its job and --port DEVICE: the job's own options as
    // they were read (--NAME=VALUE), without those that make the batch.
    std::vector<std::string> child_options;
    std::vector<std::string> ports;  // every --port, before the job then after it; --ports
    std::string ports_pattern;       // --ports PATTERN
    unsigned simulate_count = 0;     // --simulate [N]: N simulated clocks (1 without N)
    unsigned jobs = 0;               // --jobs N: at most N ports at once; 0: all
    std::string log_dir;             // --log-dir DIR; empty: zelmon-logs/DATE-TIME
    std::string summary;             // --summary FILE: the summary as JSON
    std::string job_name;            // the subcommand given, "" for none
    std::string script;              // --run: a path, or "-" for standard input
    bool force = false;       // update: hold Ctrl, which offers the update whatever the clock is
    unsigned interval = 1;    // monitor: every interval-th sample goes to Mlog.txt
    unsigned samples = 10;    // monitor: samples to take, one a second
    std::string csv;          // monitor --csv: also append each recorded sample here
    std::string plot_file;    // plot: the recorded Mlog.txt or CSV
    std::string plot_output;  // plot -o: the SVG written; empty: FILE with ".svg"
    bool plot_full_range = false;  // plot --full-range: every lane from 0 to 255
    bool reconnect = false;  // monitor: a lost port is reopened every second, recording goes on

    int receiver_script = 0;       // configure-receiver, receiver-script: the script's number
    bool no_save = false;          // configure-receiver: "Save in flash" unticked
    bool stop_on_warning = false;  // configure-receiver: "Stop on Warning" ticked
    bool keep_going = false;       // configure-receiver: "Stop on Error" unticked
    std::string receiver_file;     // configure-receiver --script-file: the file's path
    bool verify = false;           // configure-receiver: poll back what the script set
    std::string dump_output = "receiver-dump.txt";  // receiver-dump -o: the file written
};

// Reads the command line into `invocation`. Returns an exit code when the program should end
// at once: 0 after --help, 2 (printed on `err`) for a usage error.
std::optional<int> parse_command_line(int argc, const char* const* argv, Invocation& invocation,
                                      std::ostream& out, std::ostream& err);

// The modes that run_command_line() performs; the others are the desktop program's.
inline bool runs_from_command_line(const Invocation& invocation) {
    return invocation.mode != Mode::kDesktop;
}

}  // namespace cli
