// The census of a program's processes, from /proc/N/stat: parent, process group, start time.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/process_census.h"

namespace testing_support {

namespace {

// Stays partly filled when read_stat() fails, so callers use it only after a true result.
struct Stat {
    pid_t parent = 0;
    pid_t group = 0;
    unsigned long long start = 0;
};

// Fields 4 (parent), 5 (group) and 22 (start time) of /proc/N/stat; the name (field 2) is
// in parentheses and may hold spaces and parentheses itself, so fields count from its end.
bool read_stat(const std::filesystem::path& dir, Stat& stat) {
    // For "12 (a) b) S 7 12 ..." the last ')' is the one after "b", so counting starts at S as
    // field 3 and gives parent 7 and group 12.
    std::ifstream in(dir / "stat");
    std::string text;
    // A process can end between the listing of /proc and this read; the caller then skips it.
    if (!std::getline(in, text)) return false;
    std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return false;
    std::istringstream fields(text.substr(name_end + 1));
    std::string field;
    for (int number = 3; fields >> field; ++number) {
        if (number == 4) stat.parent = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
        if (number == 5) stat.group = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
        if (number == 22) {
            stat.start = std::strtoull(field.c_str(), nullptr, 10);
            return true;
        }
    }
    return false;
}

// The kernel separates the arguments with zero bytes, which become spaces here. A process that is
// already gone gives an empty text.
std::string command_line(const std::filesystem::path& dir) {
    std::ifstream in(dir / "cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

}  // namespace

std::vector<std::pair<int, std::string>> open_files(pid_t pid) {
    std::vector<std::pair<int, std::string>> files;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        // A descriptor may be closed while the folder is being walked; its own error code lets
        // that one entry be skipped and the rest kept.
        std::error_code unreadable;
        std::filesystem::path target = std::filesystem::read_symlink(entry.path(), unreadable);
        if (!unreadable)
            files.emplace_back(std::stoi(entry.path().filename().string()), target.string());
    }
    return files;
}

std::vector<pid_t> children_with(pid_t pid, const std::string& variable) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // /proc also holds entries that are not processes; only names made of digits alone reach
        // std::stol.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        Stat stat;
        if (!read_stat(entry.path(), stat) || stat.parent != pid) continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        std::string environment((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Entries are separated by zero bytes. The zero put in front lets the first entry match
        // too, and the "=" at the end makes the whole name count: "AB" matches neither "XAB=1" nor
        // "ABC=1".
        if (('\0' + environment).find('\0' + variable + "=") != std::string::npos)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

ProcessCensus::ProcessCensus(pid_t root) : root_(root) {
    // Started in the body, when the flag, the mutex and the containers that the thread uses are
    // already built.
    thread_ = std::thread([this] {
        while (!stop_.load()) {
            look();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
}

ProcessCensus::~ProcessCensus() { stop(); }

void ProcessCensus::stop() {
    // A second call, such as the destructor's after an explicit stop(), finds no thread to join
    // and takes no further look.
    if (!thread_.joinable()) return;
    stop_.store(true);
    thread_.join();
    // Runs on the caller's thread after the join, so two looks never overlap. It catches a process
    // started since the thread's last look.
    look();
}

void ProcessCensus::look() {
    std::map<pid_t, Stat> all;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        Stat stat;
        if (read_stat(entry.path(), stat)) all[static_cast<pid_t>(std::stol(name))] = stat;
    }
    // Everything below the root, found by following each process's parent up.
    std::vector<pid_t> below;
    for (const auto& [pid, stat] : all) {
        pid_t up = stat.parent;
        // The entries are read at different moments, so the parent links may not fit together; 64
        // steps bound the walk even if they form a loop.
        for (int depth = 0; up > 1 && depth < 64; ++depth) {
            if (up == root_) {
                below.push_back(pid);
                break;
            }
            auto parent = all.find(up);
            if (parent == all.end()) break;
            up = parent->second.parent;
        }
    }
    // Taken only after /proc has been read, so the slow part does not keep the readers of the
    // results waiting.
    std::lock_guard<std::mutex> lock(mutex_);
    for (pid_t pid : below) {
        const Stat& stat = all[pid];
        // A process seen before it leads its own group is passed over now and taken by a later
        // look.
        if (stat.group != pid) continue;
        // The insert succeeds only the first time for a number and start time, so the command line
        // is the one seen at that first look.
        if (leaders_.insert({pid, stat.start}).second)
            leader_lines_.push_back(command_line("/proc/" + std::to_string(pid)));
    }
}

std::size_t ProcessCensus::group_leaders_seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return leaders_.size();
}

std::string ProcessCensus::group_leaders_text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (const std::string& line : leader_lines_) text += "  " + line + "\n";
    return text;
}

}  // namespace testing_support
