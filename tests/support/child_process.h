// A program started as a child process, its output (standard output and errors together) read
// as it comes, so that a test can act on what it prints (send it a signal, say) and then see
// how it ended. Every wait has a deadline; a child still running at the end is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
public:
    // Starts `program` with `args`, standard input from /dev/null, and SIGINT, SIGTERM, SIGHUP,
    // SIGQUIT and SIGPIPE at their default effect and unblocked whatever the test runner set.
    // Nullptr when it cannot be started.
    // `working_dir`: the folder it starts in ("" : this process's).
    static std::unique_ptr<ChildProcess> start(const std::string& program,
                                               const std::vector<std::string>& args,
                                               const std::string& working_dir = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads the output until it holds `text` (true) or `limit` has passed or the output has
    // ended (false).
    bool wait_for_output(const std::string& text, std::chrono::milliseconds limit);
    void send(int signal);
    // Reads the rest of the output and reaps the child; after `limit` it is killed. True when
    // it ended by itself.
    bool wait_for_end(std::chrono::milliseconds limit);

    const std::string& output() const { return output_; }
    pid_t pid() const { return pid_; }
    // How it ended (after wait_for_end): exit code, or the signal that ended it.
    bool exited() const { return exited_; }
    int exit_code() const { return exit_code_; }
    int end_signal() const { return end_signal_; }

private:
    ChildProcess() = default;
    // One read of what is there, waiting until `deadline` at most; false at the end of the
    // output or the deadline.
    bool read_some(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int output_fd_ = -1;
    bool reaped_ = false;
    std::string output_;
    bool exited_ = false;
    int exit_code_ = -1;
    int end_signal_ = 0;
};

// How often `part` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& part);

}  // namespace testing_support
