// Running a batch: the children, their output, the live lines, the signals and the summary.
// The children are started in a process group of their own, so a Ctrl-C on the terminal
// reaches only this parent, which decides what it means for the clocks.
#include "cli/batch/batch.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "cli/batch/batch_record.h"
#include "cli/process/exit_codes.h"
#include "cli/process/output_file.h"
#include "cli/process/signal_shield.h"
#include "cli/simulate/simulated_clock.h"
#include "version/version.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;
#endif

namespace cli::batch {

namespace {

using Clock = std::chrono::steady_clock;

[[maybe_unused]] double seconds_since_epoch() {  // unused where batches do not run
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// zelmon-logs/20261224-203015 in local time.
[[maybe_unused]] std::string default_log_dir() {  // unused where batches do not run
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("zelmon-logs/") + stamp;
}

}  // namespace

#ifdef _WIN32

int run(const Request&, std::ostream&, std::ostream& err, bool) {
    err << "zelmon: a batch of ports runs one child program per port; this build starts them "
           "on Linux only: run the job once per port\n";
    return kExitUsage;
}

#else

namespace {

// Signals the parent takes itself while the batch runs. SIGQUIT is among them: a core dump of
// the parent would stop no child, but it would end the batch's record.
constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

int g_signal_pipe[2] = {-1, -1};

extern "C" void NoteBatchSignal(int signal) {
    const int saved_errno = errno;
    unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t n = ::write(g_signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

const char* held_signal_name(int signal) {
    switch (signal) {
        case SIGINT:
            return "Ctrl-C (SIGINT)";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "a hang-up (SIGHUP)";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "a signal";
    }
}

// The signal handlers of the batch, and the pipe they write to; both undone at the end.
class HeldSignals {
public:
    HeldSignals() {
        if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        struct sigaction note {};
        note.sa_handler = NoteBatchSignal;
        sigemptyset(&note.sa_mask);
        note.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kHeldSignals); ++i) {
            sigaction(kHeldSignals[i], nullptr, &earlier_[i]);
            if (earlier_[i].sa_handler == SIG_IGN) continue;  // nohup: stays ignored
            sigaction(kHeldSignals[i], &note, nullptr);
        }
        installed_ = true;
    }
    ~HeldSignals() {
        if (!installed_) return;
        for (std::size_t i = 0; i < std::size(kHeldSignals); ++i)
            sigaction(kHeldSignals[i], &earlier_[i], nullptr);
        ::close(g_signal_pipe[0]);
        ::close(g_signal_pipe[1]);
        g_signal_pipe[0] = g_signal_pipe[1] = -1;
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    bool installed() const { return installed_; }
    int fd() const { return g_signal_pipe[0]; }

private:
    struct sigaction earlier_[std::size(kHeldSignals)]{};
    bool installed_ = false;
};

// This program's environment with the child's port in kChildPortVariable.
std::vector<std::string> child_environment(const std::string& port) {
    const std::string prefix = std::string(kChildPortVariable) + "=";
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind(prefix, 0) != 0) environment.emplace_back(*e);
    environment.push_back(prefix + port);
    return environment;
}

struct Child {
    std::size_t index = 0;  // into the records
    pid_t pid = -1;
    int output = -1;  // read end of its standard output and errors
    std::string pending;
    Clock::time_point started;
};

class BatchRun {
public:
    BatchRun(const Request& request, std::ostream& out, std::ostream& err, bool terminal)
        : request_(request),
          out_(out),
          err_(err),
          terminal_(terminal),
          start_(Clock::now()),
          started_at_(seconds_since_epoch()) {}

    int run();

private:
    // Set-up: this program's path, the terminal's width, the outputs, the simulated clocks,
    // the records and the logs. An exit code when the batch cannot start.
    std::optional<int> set_up();
    std::string own_program() const;
    bool simulated_clocks_started();
    std::size_t at_once() const;  // children running side by side
    void announce();
    // Starts the children as places free up, and reads them until the last has ended.
    void run_children(const HeldSignals& signals);
    // The summary table, the logs closed, the summary files and the verdict; the exit code.
    int summarise();
    int with_losses(int code) const;
    void close_logs();
    bool write_summary(const std::string& path, const std::string& json);
    void write_summaries(int code);
    void print_verdict();
    bool outputs_refused();
    bool logs_refused();
    bool start_child(std::size_t index);
    // One read of what the child printed; false when nothing was there (or it has ended).
    bool read_child(Child& child);
    // Waits for the children's output and the signals; reads what came.
    void wait_and_read(const HeldSignals& signals);
    void note_loss(const std::string& what);
    void end_child(Child& child);
    void take_signal(int signal);
    void show(const PortRecord& record, bool changed);
    void say(const std::string& text);  // a notice above the live lines
    void redraw();
    std::string stamp() const;

    const Request& request_;
    std::ostream& out_;
    std::ostream& err_;
    bool terminal_;
    Clock::time_point start_;
    double started_at_;  // seconds since the epoch, for the summary file
    std::string program_;
    std::string log_dir_;
    std::vector<std::unique_ptr<SimulatedClock> > simulated_;
    std::vector<std::string> ports_;
    std::vector<PortRecord> records_;
    std::vector<std::unique_ptr<OutputFile> > logs_;  // per port, opened before any child starts
    std::vector<bool> log_lost_;                      // per port: a write to its log failed
    std::vector<std::string> losses_;  // what could not be written whole, for the verdict
    bool poll_failed_ = false;         // poll() failed: the children are read without it
    std::vector<std::unique_ptr<Child> > running_;
    std::vector<unsigned> shown_tenth_;  // the progress tenth last printed, per port
    std::vector<Phase> shown_phase_;
    std::size_t next_ = 0;
    bool stopping_ = false;    // no more children are started
    bool terminated_ = false;  // the running children have been asked to end
    std::size_t drawn_lines_ = 0;
    std::size_t width_ = 80;  // the terminal's columns
};

std::string BatchRun::stamp() const {
    double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    char text[32];
    std::snprintf(text, sizeof text, "[%10.3f] ", seconds);
    return text;
}

void BatchRun::redraw() {
    if (!terminal_) return;
    std::string text;
    if (drawn_lines_ > 0) text += "\x1b[" + std::to_string(drawn_lines_) + "A";
    for (const PortRecord& r : records_) {
        // A line longer than the terminal would wrap, and the redraw would climb too few rows.
        std::string line = r.live_line();
        if (line.size() >= width_) line.resize(width_ - 1);
        text += "\r\x1b[K" + line + "\n";
    }
    drawn_lines_ = records_.size();
    out_ << text << std::flush;
}

void BatchRun::say(const std::string& text) {
    if (terminal_ && drawn_lines_ > 0) {
        // The notice goes above the live lines, which are drawn again below it.
        out_ << "\x1b[" << drawn_lines_ << "A\r\x1b[J";
        drawn_lines_ = 0;
    }
    out_ << stamp() << text << "\n" << std::flush;
    redraw();
}

void BatchRun::show(const PortRecord& record, bool changed) {
    if (terminal_) {
        redraw();
        return;
    }
    if (changed) out_ << stamp() << record.live_line() << "\n" << std::flush;
}

bool BatchRun::start_child(std::size_t index) {
    PortRecord& record = records_[index];
    auto child = std::make_unique<Child>();
    child->index = index;

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        record.ended(kExitFailed, 0, 0);
        record.verdict = "could not be started (no pipe)";
        return false;
    }
    std::vector<std::string> args = {program_, request_.job, "--port", record.port};
    args.insert(args.end(), request_.job_options.begin(), request_.job_options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing else goes to the child: this program's files are close-on-exec, and what it
    // was itself given (a build tool's pipes, say) is closed for the child here.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own: the terminal's Ctrl-C goes to this parent only.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : kHeldSignals) sigaddset(&defaults, s);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    std::vector<std::string> environment = child_environment(record.port);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int result =
        posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[1]);
    // Read without waiting: should poll() fail, the children are read in turn instead.
    ::fcntl(pipe_fds[0], F_SETFL, ::fcntl(pipe_fds[0], F_GETFL) | O_NONBLOCK);
    if (result != 0) {
        ::close(pipe_fds[0]);
        record.ended(kExitFailed, 0, 0);
        record.verdict = "could not be started: " + std::string(std::strerror(result));
        return false;
    }
    child->pid = pid;
    child->output = pipe_fds[0];
    child->started = Clock::now();
    record.phase = Phase::kIdentifying;
    record.last_running_phase = Phase::kIdentifying;
    shown_phase_[index] = record.phase;
    running_.push_back(std::move(child));
    show(record, true);
    return true;
}

bool BatchRun::read_child(Child& child) {
    char buffer[4096];
    ssize_t n = ::read(child.output, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) {
        end_child(child);
        return false;
    }
    OutputFile& log = *logs_[child.index];
    if (!log.write(std::string_view(buffer, static_cast<std::size_t>(n))) &&
        !log_lost_[child.index]) {
        log_lost_[child.index] = true;
        note_loss("the log of " + records_[child.index].port + " (" +
                  records_[child.index].log_file + ": " + log.problem() + ")");
        say("cannot write the log file " + records_[child.index].log_file + ": " + log.problem() +
            "; the rest of " + records_[child.index].port +
            "'s output is not kept there, and its run goes on");
    }
    child.pending.append(buffer, static_cast<std::size_t>(n));
    PortRecord& record = records_[child.index];
    std::size_t line_end;
    while ((line_end = child.pending.find('\n')) != std::string::npos) {
        std::string line = child.pending.substr(0, line_end);
        child.pending.erase(0, line_end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool had_serial = !record.serial_number.empty();
        record.take_line(line);
        unsigned tenth = record.records_total ? record.records * 10 / record.records_total : 0;
        bool changed = record.phase != shown_phase_[child.index] ||
                       tenth != shown_tenth_[child.index] ||
                       had_serial != !record.serial_number.empty();
        shown_tenth_[child.index] = tenth;
        shown_phase_[child.index] = record.phase;
        if (record.phase != Phase::kDone) show(record, changed);
    }
    return true;
}

void BatchRun::note_loss(const std::string& what) { losses_.push_back(what); }

void BatchRun::wait_and_read(const HeldSignals& signals) {
    std::vector<pollfd> fds;
    if (signals.installed()) fds.push_back({signals.fd(), POLLIN, 0});
    for (const auto& c : running_) fds.push_back({c->output, POLLIN, 0});
    // On a terminal the time-left figures are redrawn every second; elsewhere lines appear
    // only when something changed.
    int result = ::poll(fds.data(), fds.size(), terminal_ ? 1000 : -1);
    if (result < 0 && errno == EINTR) return;
    if (result < 0) {
        // The children run on whatever poll() says: they are read in turn, every tenth of a
        // second, until it works again.
        if (!poll_failed_)
            say(std::string("waiting for the children failed (poll: ") + std::strerror(errno) +
                "); their output is read every 0.1 s instead");
        poll_failed_ = true;
        ::usleep(100 * 1000);
        for (pollfd& p : fds) p.revents = POLLIN;
    } else if (poll_failed_) {
        poll_failed_ = false;
        say("waiting for the children works again");
    }
    std::size_t first_child = signals.installed() ? 1 : 0;
    if (signals.installed() && (fds[0].revents & POLLIN)) {
        unsigned char signal = 0;
        while (::read(signals.fd(), &signal, 1) == 1) take_signal(signal);
    }
    for (std::size_t f = first_child; f < fds.size(); ++f) {
        if (!(fds[f].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        for (const auto& c : running_)
            if (c->output == fds[f].fd) {
                // Without poll() a child's output is read until none is left.
                for (int reads = 0; read_child(*c) && poll_failed_ && reads < 64; ++reads) {
                }
            }
    }
}

void BatchRun::end_child(Child& child) {
    ::close(child.output);
    child.output = -1;
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    PortRecord& record = records_[child.index];
    if (!child.pending.empty()) record.take_line(child.pending);
    double seconds = std::chrono::duration<double>(Clock::now() - child.started).count();
    if (WIFSIGNALED(status))
        record.ended(std::nullopt, WTERMSIG(status), seconds);
    else
        record.ended(WEXITSTATUS(status), 0, seconds);
    if (!terminal_) out_ << stamp() << record.live_line() << "\n" << std::flush;
    std::string advice = record.recovery_advice();
    if (!advice.empty()) {
        say(record.port + ": the run ended without its verdict (" + record.verdict + ") while " +
            phase_name(record.last_running_phase) + "; " + advice);
    } else {
        redraw();
    }
}

void BatchRun::take_signal(int signal) {
    std::size_t critical = 0;
    for (const auto& c : running_)
        if (phase_is_critical(records_[c->index].phase)) ++critical;
    std::string name = held_signal_name(signal);
    if (!stopping_) {
        stopping_ = true;
        std::size_t waiting = records_.size() - next_;
        say(name + ": no more ports are started (" + std::to_string(waiting) +
            " not started); the " + std::to_string(running_.size()) +
            " running finish, since stopping one while it programs its clock or has it in "
            "pass-through would abandon the clock. A second signal ends the runs that are not "
            "doing so.");
        return;
    }
    if (terminated_) {
        say(name + " held off: " + std::to_string(running_.size()) + " runs are finishing (" +
            std::to_string(critical) + " programming or in pass-through)");
        return;
    }
    terminated_ = true;
    say(name +
        ": the running runs are asked to end (SIGTERM); each that programs its clock or "
        "has it in pass-through holds that off and finishes (" +
        std::to_string(critical) + " now)");
    for (const auto& c : running_) ::kill(c->pid, SIGTERM);
}

// The summary and the log folder, checked before anything starts: each must take a regular
// file, opened without blocking.
bool BatchRun::outputs_refused() {
    if (!request_.summary.empty()) {
        std::string refusal = output_refusal("--summary", request_.summary);
        if (!refusal.empty()) {
            err_ << refusal << "\n";
            return true;
        }
    }
    log_dir_ = request_.log_dir.empty() ? default_log_dir() : request_.log_dir;
    std::error_code error;
    std::string problem;
    namespace fs = std::filesystem;
    fs::file_status status = fs::status(log_dir_, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        problem = fs::is_fifo(status) ? "it is a FIFO (named pipe)"
                  : fs::is_character_file(status) || fs::is_block_file(status) ? "it is a device"
                  : fs::is_regular_file(status) ? "it is a file"
                                                : "it is no file";
        problem += ", not a folder";
    } else if (std::filesystem::create_directories(log_dir_, error); error) {
        problem = "cannot make it: " + error.message();
    } else {
        problem = output_problem(log_dir_ + "/summary.json");
        if (!problem.empty()) problem = "summary.json: " + problem;
    }
    if (problem.empty()) return false;
    err_ << "zelmon: the log folder " << log_dir_ << ": " << problem << "\n";
    return true;
}

// Every port's log opened before any child starts (close-on-exec, so no child holds another's).
bool BatchRun::logs_refused() {
    for (PortRecord& record : records_) {
        record.log_file = log_dir_ + "/" + log_file_name(record.port);
        logs_.push_back(std::make_unique<OutputFile>());
        if (!logs_.back()->open(record.log_file, OutputMode::kAppend)) {
            err_ << "zelmon: the log file " << record.log_file << ": " << logs_.back()->problem()
                 << "\n";
            return true;
        }
    }
    return false;
}

int BatchRun::run() {
    if (std::getenv(kChildPortVariable)) {  // the command line refuses this already
        err_ << "zelmon: a run started by a batch does not start a batch of its own\n";
        return kExitUsage;
    }
    if (std::optional<int> refused = set_up()) return *refused;
    announce();
    // Held until the summary is written: a signal then would cut the batch's record short.
    HeldSignals signals;
    run_children(signals);
    return summarise();
}

std::string BatchRun::own_program() const {
    if (!request_.program.empty()) return request_.program;
    char self[4096];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string("zelmon");
}

std::optional<int> BatchRun::set_up() {
    program_ = own_program();
    winsize size{};
    if (terminal_ && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20)
        width_ = size.ws_col;
    if (outputs_refused()) return kExitUsage;
    ports_ = request_.ports;
    if (!simulated_clocks_started()) return kExitNoPort;
    for (const std::string& port : ports_) {
        PortRecord record;
        record.port = port;
        records_.push_back(record);
    }
    if (logs_refused()) return kExitUsage;
    log_lost_.assign(records_.size(), false);
    shown_tenth_.assign(records_.size(), 0);
    shown_phase_.assign(records_.size(), Phase::kWaiting);
    return std::nullopt;
}

bool BatchRun::simulated_clocks_started() {
    if (request_.simulate == 0) return true;
    SignalsStayOnThisThread simulator_threads_without_signals;
    for (unsigned i = 0; i < request_.simulate; ++i) {
        std::unique_ptr<SimulatedClock> clock =
            SimulatedClock::start(err_, SimulatedClock::serial_number_of(i));
        if (!clock) return false;
        ports_.push_back(clock->device());
        simulated_.push_back(std::move(clock));
    }
    return true;
}

std::size_t BatchRun::at_once() const {
    return request_.jobs == 0 ? records_.size() : request_.jobs;
}

void BatchRun::announce() {
    out_ << stamp() << request_.job << " on " << records_.size() << " ports, " << at_once()
         << " at a time; the output of each goes to " << log_dir_ << "/\n"
         << std::flush;
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (request_.simulate > 0)
            out_ << stamp() << "simulated clock " << SimulatedClock::serial_number_of(i)
                 << " is on " << records_[i].port << "\n";
}

void BatchRun::run_children(const HeldSignals& signals) {
    const std::size_t at_once = this->at_once();
    while (true) {
        while (!stopping_ && next_ < records_.size() && running_.size() < at_once) {
            std::size_t index = next_++;
            start_child(index);
        }
        if (running_.empty() && (stopping_ || next_ >= records_.size())) break;

        wait_and_read(signals);
        std::erase_if(running_, [](const std::unique_ptr<Child>& c) { return c->output < 0; });
        redraw();
    }
    for (std::size_t i = next_; i < records_.size(); ++i) records_[i].phase = Phase::kNotStarted;
}

int BatchRun::summarise() {
    out_ << "\n" << summary_table(records_) << std::flush;
    close_logs();
    // A batch whose record is not whole has not succeeded, whatever its clocks did.
    int code = with_losses(batch_exit_code(records_));
    write_summaries(code);
    print_verdict();
    return with_losses(code);
}

int BatchRun::with_losses(int code) const {
    return code == kExitOk && !losses_.empty() ? kExitFailed : code;
}

void BatchRun::close_logs() {
    for (std::size_t i = 0; i < logs_.size(); ++i)
        if (!logs_[i]->close() && !log_lost_[i])
            note_loss("the log of " + records_[i].port + " (" + records_[i].log_file + ": " +
                      logs_[i]->problem() + ")");
}

bool BatchRun::write_summary(const std::string& path, const std::string& json) {
    std::string problem = write_output(path, json);
    if (!problem.empty()) {
        err_ << "zelmon: cannot write the summary " << path << ": " << problem << "\n";
        note_loss("the summary " + path + " (" + problem + ")");
    }
    return problem.empty();
}

void BatchRun::write_summaries(int code) {
    SummaryInfo info;
    info.job = request_.job;
    info.program = version::program_name(program_.c_str(), "zelmon");
    info.version = version::text();
    info.started = started_at_;
    info.ended = seconds_since_epoch();
    info.exit_code = code;
    std::string json = summary_json(records_, info);
    write_summary(log_dir_ + "/summary.json", json);
    if (!request_.summary.empty() && write_summary(request_.summary, json))
        out_ << "summary written to " << request_.summary << "\n";
}

void BatchRun::print_verdict() {
    std::size_t ok = static_cast<std::size_t>(std::count_if(
        records_.begin(), records_.end(), [](const PortRecord& r) { return r.succeeded(); }));
    out_ << "Verdict: " << ok << " of " << records_.size() << " ports succeeded";
    for (std::size_t i = 0; i < losses_.size(); ++i)
        out_ << (i == 0 ? "; not written whole: " : ", ") << losses_[i];
    out_ << "\n" << std::flush;
}

}  // namespace

int run(const Request& request, std::ostream& out, std::ostream& err, bool terminal) {
    BatchRun batch(request, out, err, terminal);
    return batch.run();
}

#endif

}  // namespace cli::batch
