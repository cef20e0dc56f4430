// Dispatch of the command-line runs: reading the script, starting the simulated clock, and
// handing the steps to the headless program.
#include "cli/run.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/batch/batch.h"
#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"
#include "cli/process/output_file.h"
#include "cli/process/reporter.h"
#include "cli/process/signal_shield.h"
#include "cli/simulate/simulated_clock.h"
#include "cli/steps/session.h"
#include "gnss/config_file.h"

namespace cli {

namespace {

// A script is a page of steps; anything past this is not one (a device, /dev/zero, a log
// given by mistake) and is refused before it fills the memory.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

enum class ScriptRead { kOk, kUnreadable, kTooLarge };

// Reads up to one byte past the limit, so that a script of exactly 1 MiB is taken.
ScriptRead read_bounded(std::istream& in, std::string& text) {
    text.clear();
    char chunk[65536];
    while (text.size() <= kMaxScriptBytes) {
        std::size_t want = std::min(sizeof chunk, kMaxScriptBytes + 1 - text.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (in.gcount() == 0) break;
    }
    if (in.bad()) return ScriptRead::kUnreadable;
    return text.size() > kMaxScriptBytes ? ScriptRead::kTooLarge : ScriptRead::kOk;
}

ScriptRead read_bounded(int fd, std::string& text) {
    text.clear();
    char chunk[65536];
    while (text.size() <= kMaxScriptBytes) {
        std::size_t want = std::min(sizeof chunk, kMaxScriptBytes + 1 - text.size());
        ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ScriptRead::kUnreadable;
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text.size() > kMaxScriptBytes ? ScriptRead::kTooLarge : ScriptRead::kOk;
}

// Reads a whole file given on the command line (`path` "-": standard input), at most 1 MiB.
// `what` names it in the messages ("the script").
bool read_given_file(const std::string& path, std::istream& in, const char* what, std::string& text,
                     std::ostream& err) {
    ScriptRead result = ScriptRead::kOk;
    std::string why;
    if (path == "-") {
        result = read_bounded(in, text);
    } else {
#ifdef _WIN32
        // A folder does not open as a file here at all: say what it is before trying.
        struct stat folder {};
        bool is_folder = ::stat(path.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
        int fd = is_folder ? -1 : ::open(path.c_str(), O_RDONLY | O_BINARY);
#else
        constexpr bool is_folder = false;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
#endif
        struct stat kind {};
        if (is_folder) {
            result = ScriptRead::kUnreadable;
            why = "it is a directory";
        } else if (fd < 0) {
            result = ScriptRead::kUnreadable;
            why = std::strerror(errno);
        } else if (::fstat(fd, &kind) == 0 && S_ISDIR(kind.st_mode)) {
            result = ScriptRead::kUnreadable;
            why = "it is a directory";
        } else {
            result = read_bounded(fd, text);
            if (result == ScriptRead::kUnreadable) why = std::strerror(errno);
        }
        if (fd >= 0) ::close(fd);
    }
    const std::string name = path == "-" ? "from standard input" : path;
    if (result == ScriptRead::kUnreadable) {
        err << "zelmon: cannot read " << what << " " << name << (why.empty() ? "" : ": " + why)
            << "\n";
        return false;
    }
    if (result == ScriptRead::kTooLarge) {
        err << "zelmon: cannot read " << what << " " << name << ": it is larger than 1 MiB\n";
        return false;
    }
    return true;
}

// Reads the whole script before the port is opened, so that a fault in it stops the run
// before anything reaches the clock.
bool read_script(const std::string& path, std::istream& in, Script& script, std::ostream& err) {
    std::string text;
    if (!read_given_file(path, in, "the script", text, err)) return false;
    script = parse_script(text);
    if (script.error) {
        err << "zelmon: " << (path == "-" ? "standard input" : path) << ":" << script.error->line
            << ": " << script.error->message << "\n";
        return false;
    }
    return true;
}

// Reads and checks a receiver configuration file before the port is opened.
bool read_receiver_file(const std::string& path, std::istream& in,
                        std::vector<gnss::ConfigFileEntry>& entries, std::ostream& err) {
    std::string text;
    if (!read_given_file(path, in, "the configuration file", text, err)) return false;
    gnss::ConfigFile read = gnss::ReadConfigFile(text);
    if (read.fault) {
        err << "zelmon: " << (path == "-" ? "standard input" : path) << ":" << read.fault->line
            << ": " << read.fault->reason << "\n";
        return false;
    }
    entries = std::move(read.entries);
    return true;
}

}  // namespace

namespace {

// The jobs that need no clock, or nothing when the invocation names one that does.
std::optional<int> run_without_a_clock(const Invocation& inv, Reporter& reporter) {
    switch (inv.mode) {
        case Mode::kFirmwareInfo:
            return jobs::firmware_info(reporter);
        case Mode::kPorts:
            return jobs::list_ports(reporter);
        case Mode::kPlot:
            return jobs::plot_file(inv.plot_file, inv.plot_output, inv.plot_full_range, reporter);
        case Mode::kReceiverScript:
            return jobs::receiver_script(inv.receiver_script, reporter);
        default:
            return std::nullopt;
    }
}

int run_batch(const Invocation& inv, std::ostream& out, std::ostream& err, bool terminal) {
    batch::Request request;
    request.job = inv.job_name;
    request.job_options = inv.child_options;
    request.ports = inv.ports;
    request.simulate = inv.simulate_count;
    request.jobs = inv.jobs;
    request.log_dir = inv.log_dir;
    request.summary = inv.summary;
    return batch::run(request, out, err, terminal);
}

// Why a file the job writes could not be kept, "" when every one can. Every file is checked
// before the port opens: the clock is never touched for a run whose output could not be kept,
// or whose open would block.
std::string outputs_refusal(const Invocation& inv) {
    if (inv.mode == Mode::kReceiverDump) return output_refusal("-o", inv.dump_output);
    if (inv.mode != Mode::kMonitor) return "";
    std::string record = output_problem(jobs::kMonitorRecordFile);
    if (!record.empty())
        return std::string("zelmon: ") + jobs::kMonitorRecordFile +
               " in the working folder cannot take the samples: " + record;
    if (inv.csv.empty()) return "";
    std::string refusal = output_refusal("--csv", inv.csv);
    if (!refusal.empty()) return refusal;
    std::string csv = jobs::monitor_csv_problem(inv.csv);
    return csv.empty() ? "" : "zelmon: " + csv;
}

int run_script(const Invocation& inv, Script script, const std::string& device, Reporter& reporter,
               const PortFactory& ports) {
    std::size_t count = script.steps.size();
    reporter.line("script " +
                  (inv.script == "-" ? std::string("from standard input") : inv.script) + ": " +
                  std::to_string(count) + " steps on " + device);
    int code = run_program_with_steps(device, std::move(script.steps), RunOptions{true, true},
                                      reporter, ports);
    if (code == kExitOk) reporter.line("script done");
    return code;
}

// The steps of the job the invocation names, on `device`; nothing for a mode that is no job.
std::optional<std::vector<Step>> job_steps(const Invocation& inv, const std::string& device,
                                           std::vector<gnss::ConfigFileEntry> file_entries) {
    switch (inv.mode) {
        case Mode::kIdentify:
            return jobs::identify_job(device);
        case Mode::kUpdate:
            return jobs::update_job(device, inv.force);
        case Mode::kMonitor:
            return jobs::monitor_job(device, inv.interval, inv.samples, inv.csv, inv.reconnect);
        case Mode::kConfigureReceiver:
            return jobs::configure_receiver_job(
                device, jobs::ReceiverOptions{inv.receiver_script, inv.receiver_file,
                                              std::move(file_entries), inv.no_save,
                                              inv.stop_on_warning, inv.keep_going, inv.verify, ""});
        case Mode::kReceiverDump: {
            jobs::ReceiverOptions dump;
            dump.script = inv.receiver_script;
            dump.dump_to = inv.dump_output;
            return jobs::receiver_dump_job(device, dump);
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

int run_command_line(const Invocation& inv, std::istream& in, std::ostream& out, std::ostream& err,
                     bool terminal) {
    Reporter reporter(out, err, terminal);
    if (std::optional<int> code = run_without_a_clock(inv, reporter)) return *code;

    // A configuration file is checked before any port opens, for one clock or a rack.
    std::vector<gnss::ConfigFileEntry> receiver_file_entries;
    if (inv.mode == Mode::kConfigureReceiver && !inv.receiver_file.empty() &&
        !read_receiver_file(inv.receiver_file, in, receiver_file_entries, err))
        return kExitUsage;

    if (inv.batch) return run_batch(inv, out, err, terminal);

    Script script;
    if (inv.mode == Mode::kScript && !read_script(inv.script, in, script, err)) return kExitUsage;

    if (std::string refusal = outputs_refusal(inv); !refusal.empty()) {
        err << refusal << "\n";
        return kExitUsage;
    }

    std::unique_ptr<SimulatedClock> simulated;
    std::string device = inv.port;
    PortFactory ports;
    if (inv.simulate) {
        SignalsStayOnThisThread simulator_thread_without_signals;
        simulated = SimulatedClock::start(err);
        if (!simulated) return kExitNoPort;
        device = simulated->device();
        ports = simulated->port_factory();
        reporter.line("the simulated clock is on " + device);
    }

    if (inv.mode == Mode::kScript)
        return run_script(inv, std::move(script), device, reporter, ports);
    std::optional<std::vector<Step>> steps =
        job_steps(inv, device, std::move(receiver_file_entries));
    if (!steps) return kExitUsage;
    return run_program_with_steps(device, std::move(*steps), RunOptions{true, false}, reporter,
                                  ports);
}

int run_command_line(const Invocation& invocation) {
#ifdef _WIN32
    bool terminal = draws_in_place(::_isatty(::_fileno(stdout)) != 0, std::getenv("TERM"));
#else
    // Output into a pipe whose reader has gone (zelmon update | head) must not kill the
    // program halfway through a firmware update: the write fails and the run goes on.
    std::signal(SIGPIPE, SIG_IGN);
    bool terminal = draws_in_place(::isatty(STDOUT_FILENO) != 0, std::getenv("TERM"));
#endif
    return run_command_line(invocation, std::cin, std::cout, std::cerr, terminal);
}

}  // namespace cli
