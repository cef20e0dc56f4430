#include "version/version.h"

namespace version {

std::string text() {
    std::string commit = build_commit();
    std::string result = kProjectVersion;
    if (!commit.empty()) result += " (commit " + commit + ")";
    return result;
}

std::string line(std::string_view program) {
    std::string result(program);
    result += ' ';
    result += text();
    return result;
}

std::string program_name(const char* argv0, std::string_view fallback) {
    std::string_view path = argv0 ? std::string_view(argv0) : std::string_view();
    std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return std::string(path.empty() ? fallback : path);
}

}  // namespace version
