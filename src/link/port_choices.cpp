// The field text and list entries of the Serial Port dialog.
#include "link/port_choices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace comm {

// Converts port names to field text and gathers the list of selectable ports. On Windows the list
// is fixed; elsewhere the device directory is scanned, first for by-id entries and then for each
// numbered family. Directory errors are not reported: they end the scan concerned, and whatever
// was found so far is still returned.
std::string port_field_text(std::string_view name) {
    std::string_view rest = name;
    if (rest.substr(0, 4) == "\\\\.\\") rest.remove_prefix(4);
    if (rest.substr(0, 3) == "COM" && rest.size() > 3 &&
        std::all_of(rest.begin() + 3, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(rest.substr(3));
    return std::string(name);
}

namespace {

namespace fs = std::filesystem;

// The entries of `dir` whose names begin with `prefix` and go on with a number, in number order.
std::vector<std::string> numbered(const fs::path& dir, std::string_view prefix) {
    std::vector<std::pair<unsigned long, std::string>> found;
    std::error_code ec;
    // The error_code overloads do not throw for a missing or unreadable directory; a failed open
    // leaves ec set and the loop is skipped.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        // At most six digits keeps std::stoul within range, so it cannot throw.
        if (digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        found.emplace_back(std::stoul(digits), name);
    }
    // Pairs compare by number first, so ttyUSB2 comes before ttyUSB10, which a plain name sort
    // would reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(std::move(f.second));
    return names;
}

// The serial core reports the UART type of each line; 0 means no UART answers there.
bool has_no_uart(const fs::path& sys_tty, const std::string& name) {
    std::ifstream type(sys_tty / name / "type");
    int value = -1;
    // A type file that is missing or unreadable gives false, so the device stays in the list; only
    // a 0 actually read removes it.
    return type >> value && value == 0;
}

}  // namespace

std::vector<std::string> present_serial_devices(const std::string& dev,
                                                const std::string& sys_tty) {
    std::vector<std::string> out;
    const fs::path root(dev);
    std::error_code ec;
    std::vector<std::string> by_id;
    // The by-id path itself is listed, not its link target, so one adapter can appear here and
    // again under its ttyUSB or ttyACM name.
    for (fs::directory_iterator it(root / "serial" / "by-id", ec), end; !ec && it != end;
         it.increment(ec))
        by_id.push_back((root / "serial" / "by-id" / it->path().filename()).string());
    std::sort(by_id.begin(), by_id.end());
    out.insert(out.end(), by_id.begin(), by_id.end());
    for (const char* family : {"ttyUSB", "ttyACM", "ttyS"}) {
        for (const std::string& name : numbered(root, family)) {
            if (std::string_view(family) == "ttyS" && has_no_uart(sys_tty, name)) continue;
            out.push_back((root / name).string());
        }
    }
    return out;
}

std::vector<std::string> serial_port_choices() {
#ifdef _WIN32
    return {"1", "2", "3", "4", "5", "6", "7", "8"};
#else
    return present_serial_devices("/dev", "/sys/class/tty");
#endif
}

}  // namespace comm
