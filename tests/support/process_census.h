// Counts the processes a program under test starts, from outside: a thread looks at /proc every
// few milliseconds and keeps every process it sees below the root process (its children,
// theirs, and so on). A process is told apart by its number and start time, so a number used
// again is a new process. Linux only.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// The files process `pid` holds open, by descriptor: what /proc/PID/fd/N leads to ("pipe:[12]",
// "/tmp/x/a.log"). Empty when the process is gone.
std::vector<std::pair<int, std::string>> open_files(pid_t pid);

// The processes whose parent is `pid` and whose environment (as they were started with it)
// holds `variable`.
std::vector<pid_t> children_with(pid_t pid, const std::string& variable);

class ProcessCensus {
public:
    // Starts looking below `root`.
    explicit ProcessCensus(pid_t root);
    ~ProcessCensus();
    ProcessCensus(const ProcessCensus&) = delete;
    ProcessCensus& operator=(const ProcessCensus&) = delete;

    // Takes one last look and stops.
    void stop();

    // The processes seen below the root that lead a process group of their own, as a batch
    // starts each of its children (a helper that a child clones for itself stays in the
    // child's group and is not counted).
    std::size_t group_leaders_seen() const;
    // Their command lines, for a failure message.
    std::string group_leaders_text() const;

private:
    void look();

    pid_t root_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::set<std::pair<pid_t, unsigned long long>> leaders_;
    std::vector<std::string> leader_lines_;
    std::thread thread_;
};

}  // namespace testing_support
