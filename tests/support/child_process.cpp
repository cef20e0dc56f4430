// The child process of a test: posix_spawn with the signals reset, a pipe read with poll.
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

// Runs a program with its output in a pipe and follows it to its end. start puts both output
// streams on one pipe; read_some does the reading, adds to output_ and closes the descriptor at
// the end, and both waits loop over it with a fixed deadline. wait_for_end then collects the exit
// status and sets reaped_, after which neither send nor the destructor signals the pid. Without
// that, the destructor kills and reaps the child itself.
extern char** environ;

namespace testing_support {

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program,
                                                  const std::vector<std::string>& args,
                                                  const std::string& working_dir) {
    int pipe_fds[2];
    // O_CLOEXEC closes both original ends in the child at exec; the copies made by dup2 don't
    // carry the flag, so just standard output and errors hold the pipe there.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());

    // A test runner started in the background may have passed on ignored or blocked signals;
    // the child gets their usual effect.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&defaults, s);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, which must therefore not change or grow before the
    // spawn.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::unique_ptr<ChildProcess> child(new ChildProcess());
    int spawned =
        posix_spawn(&child->pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
    // The parent's write end is closed along with these: while it stayed open, read would never
    // report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return nullptr;
    }
    child->output_fd_ = pipe_fds[0];
    return child;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (output_fd_ >= 0) ::close(output_fd_);
}

bool ChildProcess::read_some(std::chrono::steady_clock::time_point deadline) {
    if (output_fd_ < 0) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so with 0.9 ms left the deadline counts as passed.
    if (left.count() <= 0) return false;
    pollfd p{output_fd_, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0) return true;  // interrupted: look again
    if (r == 0) return false;
    char buffer[4096];
    ssize_t n = ::read(output_fd_, buffer, sizeof buffer);
    // End of output or a read error: with -1 stored, later calls return false at once and the
    // destructor doesn't close the descriptor again.
    if (n <= 0) {
        ::close(output_fd_);
        output_fd_ = -1;
        return false;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool ChildProcess::wait_for_output(const std::string& text, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The search covers everything read since the start, so text that came earlier matches at once
    // and text split over two reads is still found.
    while (output_.find(text) == std::string::npos) {
        if (!read_some(deadline)) return output_.find(text) != std::string::npos;
    }
    return true;
}

void ChildProcess::send(int signal) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

bool ChildProcess::wait_for_end(std::chrono::milliseconds limit) {
    if (reaped_) return true;
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Draining the pipe first keeps a child with much to print from blocking on a full pipe and
    // never exiting.
    while (read_some(deadline)) {
    }
    // The output has ended (or the time is up): the child is ending, or must be ended. Its
    // end is awaited on a process descriptor, which becomes readable when it has exited.
    int status = 0;
    bool by_itself = false;
    int process_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (process_fd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{process_fd, POLLIN, 0};
        if (left.count() > 0) ::poll(&p, 1, static_cast<int>(left.count()));
        ::close(process_fd);
        // WNOHANG gives 0 for a child still running, which then counts as not ended by itself and
        // is killed below.
        by_itself = ::waitpid(pid_, &status, WNOHANG) == pid_;
    } else {
        // No process descriptors: a child whose output has ended is taken to be ending.
        by_itself = output_fd_ < 0 && ::waitpid(pid_, &status, 0) == pid_;
    }
    if (!by_itself) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    // From here the system may give the pid to another process, so it must not be signalled again.
    reaped_ = true;
    exited_ = WIFEXITED(status);
    exit_code_ = exited_ ? WEXITSTATUS(status) : -1;
    end_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return by_itself;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace testing_support
