// The command-line jobs. Each is a list of steps for the step runner that works the program's
// own dialogs through the headless host, as an operator would, printing what it sees and
// ending with a verdict; firmware-info only reads the embedded image.
#pragma once

#include <string>
#include <vector>

#include "cli/process/reporter.h"
#include "cli/steps/script.h"
#include "gnss/config_file.h"

namespace cli::jobs {

// The main panel's three answers and the title; exit 1 when the clock does not answer or its
// model is not in the model table.
std::vector<Step> identify_job(const std::string& device);

// The update dialog's whole sequence: the dialog reads the clock, then Update (with `force`,
// Ctrl is held while the clock is read, which offers the update whatever it answers). Prints
// every status text and the records sent; exit 0 only on "!!! EVERYTHING OK !!!".
std::vector<Step> update_job(const std::string& device, bool force);

// The file the monitor records into, in the working folder.
inline constexpr char kMonitorRecordFile[] = "Mlog.txt";

// The monitor engine driven as the monitor dialog drives it, recording into Mlog.txt without
// the window: `samples` samples, one a second, every `interval`-th written to the file and,
// when `csv_file` is given, also appended there as a time-stamped CSV line (with a header when
// the file is new). With `reconnect`, a lost port is reopened every second (the same device
// path) and the recording goes on once it is back.
std::vector<Step> monitor_job(const std::string& device, unsigned interval, unsigned samples,
                              const std::string& csv_file = {}, bool reconnect = false);
// Why `path` cannot take the monitor's CSV lines (it is Mlog.txt itself, not a regular file,
// or a file of other lines), or "" when it can.
std::string monitor_csv_problem(const std::string& path);

// What configure-receiver is asked for; each option stands for a control of the receiver
// dialog.
struct ReceiverOptions {
    int script = 1;    // 1 to 7; scripts 4 to 7 are given to the run (hidden buttons)
    std::string file;  // a configuration file's path, whose entries are given to the run
    std::vector<gnss::ConfigFileEntry> file_entries;  // ... as read before the port opened
    bool no_save = false;          // "Save in flash" unticked (offered with Ctrl held)
    bool stop_on_warning = false;  // "Stop on Warning" ticked
    bool keep_going = false;       // "Stop on Error" unticked
    bool verify = false;           // poll back every configuration message the script set
    // receiver-dump: instead of CONTINUE after the version check, the version record and the
    // settings of `script` are polled and written to this file in the maker's format.
    std::string dump_to;
};

// The receiver configuration run with CONTINUE after the version check: prints each
// history line as it completes and the counters; with `verify`, polls every setting back and
// prints VERIFIED or DIFFERS for each; Return switches the clock back. Exit 0 only on
// "SUCCESS 0 Errors" (and, with `verify`, every setting verified).
std::vector<Step> configure_receiver_job(const std::string& device, const ReceiverOptions& options);

// receiver-dump: the receiver run started and its version check made (against `script`),
// then MON-VER and every setting of `script` polled and written to `options.dump_to` in the
// maker's format, which configure-receiver --script-file takes back; Return switches the
// clock back. Exit 0 only when every poll was answered and the file written.
std::vector<Step> receiver_dump_job(const std::string& device, const ReceiverOptions& options);

// The text of built-in receiver script `script` (1 to 7) as the program holds it, on a line.
int receiver_script(int script, Reporter& reporter);

// The serial ports of this machine, one a line: the name that opens it (a by-id name with
// the device it leads to) and what the system says it is. Exit 1 when there is none.
int list_ports(Reporter& reporter);

// The embedded image: version, records, address ranges, data bytes, checksums. Exit 1 when a
// record is malformed or a checksum does not hold.
int firmware_info(Reporter& reporter);

// A recorded Mlog.txt or monitor CSV as an SVG of the eight lanes, written to `output` (empty:
// the file's name with ".svg"), each lane scaled to its values or, with `full_range`, from 0
// to 255. Every malformed line is reported with its number and skipped. The recording is
// thinned as it is read, so a file of any length takes the same memory. Exit 0 when the
// picture is written, 1 when nothing could be plotted or written (also when memory ran out),
// 2 when the file cannot be read.
int plot_file(const std::string& file, const std::string& output, bool full_range,
              Reporter& reporter);
std::string default_plot_output(const std::string& file);

}  // namespace cli::jobs
