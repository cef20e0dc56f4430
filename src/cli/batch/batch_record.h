// What a batch knows of each clock it works on: the run's state as read from the lines its
// child program prints (serial number, identification before and after, phase, records and
// verdict), and the summary of a whole batch as a table for the operator and as JSON for the
// production record. Nothing here starts a process or touches a port; batch.h runs the
// children and feeds their lines in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli::batch {

// Where a clock's run is, as far as its printed lines tell.
enum class Phase {
    kWaiting,      // not started yet
    kIdentifying,  // the child runs; the clock's answers are awaited
    kIdentified,   // the main panel has the clock's answers
    kUpdating,     // the update dialog reads the clock and works the boot loader
    kProgramming,  // S-records go to the boot loader: the clock has no firmware now
    kFinishing,    // the update dialog copies the module parameters after programming
    kPassThrough,  // the clock is switched through to its receiver
    kDone,         // the child ended
    kNotStarted,   // the batch was stopped before this port's turn
};

// The words for a phase in the live lines and the table.
const char* phase_name(Phase phase);

// A phase in which the clock must not be abandoned: stopping there leaves it without
// firmware or in pass-through.
bool phase_is_critical(Phase phase);

struct PortRecord {
    std::string port;
    std::string serial_number;
    std::string id_before;  // the identification when the run began
    std::string id_after;   // the new firmware's identification, when it names the image's
                            // version (update only)
    Phase phase = Phase::kWaiting;
    Phase last_running_phase = Phase::kWaiting;  // the phase the child was in when it ended
    unsigned records = 0;                        // records programmed so far
    unsigned records_total = 0;
    std::string time_left;         // as the child's progress line gives it, "" when not known
    std::string verdict;           // the child's verdict line, or what the batch saw instead
    bool verdict_seen = false;     // the child printed its own "Verdict:" line
    std::string last_line;         // the last line the child printed
    std::optional<int> exit_code;  // how the child ended; empty while it runs
    int end_signal = 0;            // the signal that ended it, 0 when it exited
    double seconds = 0;            // from its start to its end
    std::string log_file;

    // Reads one line of the child's output (without its line end).
    void take_line(std::string_view line);
    // The child has ended with `code` (or was killed by `signal`, code then empty).
    void ended(std::optional<int> code, int signal, double run_seconds);

    bool succeeded() const { return exit_code && *exit_code == 0; }
    // The one-line view of the port: port, serial number, phase, progress, time left.
    std::string live_line() const;
    // For a child that died or could not finish: the state its clock may be in and the
    // command that recovers it; "" when nothing is left to do.
    std::string recovery_advice() const;
};

// The batch's exit code: 0 when every port succeeded, 3 when a port could not be opened,
// otherwise 1 (a verdict failed, a child died, or a port was never started).
int batch_exit_code(const std::vector<PortRecord>& ports);

// The table of the whole batch, one row per port, in columns.
std::string summary_table(const std::vector<PortRecord>& ports);

// How a port's run ended, as the summary file names it (outcome_name): its own verdict held
// (kOk) or failed (kFailed: a failed verdict, a child that died or could not be started); its
// port could not be opened or was lost (kPortLost, exit code 3); it was refused before the
// clock was touched (kRefused, exit code 2: a usage error, a file that cannot be written); the
// batch was stopped before its turn (kNotStarted).
enum class Outcome { kOk, kFailed, kPortLost, kNotStarted, kRefused };
Outcome outcome_of(const PortRecord& port);
const char* outcome_name(Outcome outcome);  // "ok", "failed", "port_lost", ...

// The version of the summary file's layout, raised whenever a key changes meaning or goes;
// new keys may come without it.
inline constexpr int kSummaryFormatVersion = 1;

// What the summary file says about the batch as a whole.
struct SummaryInfo {
    std::string job;      // "identify", "update" or "configure-receiver"
    std::string program;  // the program's name ("zelmon", "zelmon-cli")
    std::string version;  // the program's version text (version::text())
    double started = 0;   // when the batch began and ended, seconds since the epoch
    double ended = 0;
    int exit_code = 0;  // the batch's own exit code
};

// The summary as a JSON object for the production record: the format and its version, the
// program and its version, the job, the start and end times (ISO 8601 in local time with its
// UTC offset), the batch's exit code, and "ports": one object per port with its outcome
// beside the verdict text and the absolute path of its log file. The manual page describes it.
std::string summary_json(const std::vector<PortRecord>& ports, const SummaryInfo& info);

// A JSON string literal of `text` (quotes, backslashes and control characters escaped;
// bytes of 0x80 and more read as Latin-1, as the clock's texts are).
std::string json_string(std::string_view text);

// The name of a port's log file: the device path with its separators made safe for a file
// name ("/dev/serial/by-id/usb-X" -> "dev_serial_by-id_usb-X.log").
std::string log_file_name(std::string_view port);

}  // namespace cli::batch
