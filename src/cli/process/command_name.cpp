// The name of the program that runs a job, from the running program's own.
#include "cli/process/command_name.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>

namespace cli {

namespace {

// The running program's file name, without its folder.
std::string own_name() {
    std::array<char, 4096> path{};
#ifdef _WIN32
    DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::string full(path.data(), n < path.size() ? n : 0);
#else
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    std::string full(path.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
#endif
    std::size_t slash = full.find_last_of("/\\");
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

}  // namespace

std::string command_program_for(std::string_view own, bool windows) {
    if (windows) return "zelmon-cli.exe";
    if (own == "zelmon" || own == "zelmon-cli") return std::string(own);
    return "zelmon";
}

std::string command_program() {
#ifdef _WIN32
    return command_program_for(own_name(), true);
#else
    return command_program_for(own_name(), false);
#endif
}

}  // namespace cli
