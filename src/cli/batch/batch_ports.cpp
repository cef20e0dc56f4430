// Expanding the port options of a batch and refusing a device named twice.
#include "cli/batch/batch_ports.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "link/network_names.h"

#ifndef _WIN32
#include <glob.h>
#include <sys/stat.h>
#endif

namespace cli::batch {

namespace {

// Windows numbers its serial ports from 1; the comm API takes names up to COM256.
constexpr unsigned kHighestComPort = 256;

// "COMn" (any case) -> n; 0 when `name` is not one.
unsigned com_number(std::string_view name) {
    // The length limits allow "COM" plus one to three digits, so n stays at 999 or less and can't
    // overflow. "COM0" gives 0 just like a name that is no COM port, and "COM007" gives 7, the
    // same as "COM7".
    if (name.size() < 4 || name.size() > 6) return 0;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
    unsigned n = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n;
}

// Serves comparisons that ignore case. The cast to unsigned char is needed because toupper is
// undefined for negative values, which a plain char above 0x7F can have.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// `error` is left untouched when the text is no COM list, so the caller must pass it empty to tell
// "not a list" from "a wrong list". expand_port_pattern relies on this.
std::optional<std::vector<std::string>> expand_com_list(std::string_view list, std::string& error) {
    std::vector<std::string> ports;
    std::size_t start = 0;
    // With <= rather than <, the text after a trailing comma still counts as an item. "COM3,"
    // therefore ends with an empty item, which is no COM name, and an empty list is turned away
    // the same way.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string_view item = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::size_t dash = item.find('-');
        std::string_view first = item.substr(0, dash);
        // A single name is treated as a range of one: "COM5" gives from = to = 5. Both ends need
        // the prefix, so "COM3-10" is not taken as a COM list.
        std::string_view last = dash == std::string_view::npos ? first : item.substr(dash + 1);
        unsigned from = com_number(first), to = com_number(last);
        // com_number can't tell "COM0" from a name that is no COM port, so the text is looked at
        // again here. Without this, "COM0" would be passed on as a path pattern and lose its own
        // message.
        if (from == 0 && first.size() >= 3 && upper(first.substr(0, 3)) == "COM" &&
            first.find_first_not_of("0123456789", 3) == std::string_view::npos) {
            error = "COM ports are numbered from 1: " + std::string(item);
            return std::nullopt;
        }
        if (from == 0 || to == 0) return std::nullopt;  // not a COM list at all
        // com_number accepts three digits, so 257 to 999 get this far and are refused here.
        if (from > kHighestComPort || to > kHighestComPort) {
            error = "COM ports go up to COM" + std::to_string(kHighestComPort) + ": " +
                    std::string(item);
            return std::nullopt;
        }
        if (to < from) {
            error = "the range " + std::string(item) + " runs backwards";
            return std::nullopt;
        }
        // Names are rebuilt from the number, so "com3" comes out as "COM3". The order given is
        // kept, and so are repeats: "COM3,COM3" yields two entries, which same_device_twice can
        // detect.
        for (unsigned n = from; n <= to; ++n) ports.push_back("COM" + std::to_string(n));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return ports;
}

std::optional<std::vector<std::string>> expand_network_list(std::string_view list,
                                                            std::string& error) {
    if (!comm::is_network_port_name(list)) return std::nullopt;
    // The ports follow the last colon, after the host (an IPv6 address ends with "]").
    std::size_t bracket = list.rfind(']');
    std::size_t colon = list.rfind(':');
    if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket) ||
        list.substr(0, colon).find("://") == std::string_view::npos) {
        error =
            "a terminal server's ports are written rfc2217://HOST:4001-4016: " + std::string(list);
        return std::nullopt;
    }
    // The colon stays in `server`, so appending a number gives a complete port name.
    const std::string_view server = list.substr(0, colon + 1);
    std::vector<unsigned> numbers;
    std::string_view rest = list.substr(colon + 1);
    auto number = [](std::string_view text) -> unsigned {
        // Five digits reach at most 99999, which can't overflow before the range test below. 0
        // stands for every kind of bad number, including port 0 itself.
        if (text.empty() || text.size() > 5) return 0;
        unsigned n = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        return n <= 65535 ? n : 0;
    };
    // As in expand_com_list, a trailing comma leaves an empty last item. Here it is an error,
    // because the scheme has already shown that a network list was meant.
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t comma = rest.find(',', start);
        std::string_view item = rest.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::size_t dash = item.find('-');
        unsigned from = number(item.substr(0, dash));
        unsigned to = dash == std::string_view::npos ? from : number(item.substr(dash + 1));
        if (from == 0 || to == 0) {
            error = "TCP ports are numbers from 1 to 65535: " + std::string(item);
            return std::nullopt;
        }
        if (to < from) {
            error = "the range " + std::string(item) + " runs backwards";
            return std::nullopt;
        }
        for (unsigned n = from; n <= to; ++n) numbers.push_back(n);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Sorting puts equal numbers side by side, so the loop below finds repeats by looking one
    // entry back: "4003,4001-4003" becomes 4001, 4002, 4003, 4003 and is refused at the last.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> ports;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::string name = std::string(server) + std::to_string(numbers[i]);
        if (i > 0 && numbers[i] == numbers[i - 1]) {
            error = "the port " + name + " is named twice";
            return std::nullopt;
        }
        std::string why;
        // Only numbers were checked so far. Parsing each full name lets the link code judge the
        // rest, such as the host, and its reason opens the message.
        if (!comm::parse_network_port_name(name, &why)) {
            error = why + ": " + name;
            return std::nullopt;
        }
        ports.push_back(std::move(name));
    }
    return ports;
}

// The forms are tried in turn: COM list, network list, then path pattern. An error set by one of
// the first two stops the search, so a mistyped range is reported as such and not as a pattern
// without matches.
std::vector<std::string> expand_port_pattern(std::string_view pattern, std::string& error) {
    error.clear();
    if (std::optional<std::vector<std::string>> com = expand_com_list(pattern, error)) return *com;
    if (!error.empty()) return {};
    if (std::optional<std::vector<std::string>> net = expand_network_list(pattern, error))
        return *net;
    if (!error.empty()) return {};
    std::vector<std::string> ports;
#ifndef _WIN32
    glob_t found{};
    std::string text(pattern);
    // GLOB_ERR makes glob stop at a directory it can't read. Any nonzero result leaves `ports`
    // empty and ends in the "no port matches" message below.
    int result = ::glob(text.c_str(), GLOB_ERR, nullptr, &found);
    if (result == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) ports.emplace_back(found.gl_pathv[i]);
    }
    ::globfree(&found);
    // This is plain byte order, so ttyUSB10 comes before ttyUSB2.
    std::sort(ports.begin(), ports.end());
#endif
    // On Windows no pattern is matched, so text that is neither kind of list always ends here.
    if (ports.empty()) error = "no port matches " + std::string(pattern);
    return ports;
}

std::string same_device_twice(const std::vector<std::string>& ports) {
    for (std::size_t i = 0; i < ports.size(); ++i) {
        for (std::size_t j = i + 1; j < ports.size(); ++j) {
            bool same = ports[i] == ports[j];
            unsigned a = com_number(ports[i]), b = com_number(ports[j]);
            // The test for 0 matters: two names that are no COM ports both give 0 and would
            // otherwise count as equal.
            if (a != 0 && a == b) same = true;
            // One TCP port of a server is one clock, whichever scheme names it.
            auto x = comm::parse_network_port_name(ports[i]);
            auto y = comm::parse_network_port_name(ports[j]);
            // Hosts are compared as text without regard to case; no name is looked up.
            if (x && y && x->port == y->port && upper(x->host) == upper(y->host)) same = true;
#ifndef _WIN32
            struct stat first {
            }, second{};
            // stat follows links, so a by-id link and its ttyUSB show the same file. The st_rdev
            // test also catches two separate device nodes with one device number. If either path
            // can't be read, the pair counts as different.
            if (!same && ::stat(ports[i].c_str(), &first) == 0 &&
                ::stat(ports[j].c_str(), &second) == 0) {
                same = (first.st_dev == second.st_dev && first.st_ino == second.st_ino) ||
                       (S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode) &&
                        first.st_rdev == second.st_rdev);
            }
#endif
            if (same) {
                if (ports[i] == ports[j]) return "the port " + ports[i] + " is named twice";
                return ports[i] + " and " + ports[j] + " are the same device";
            }
        }
    }
    return "";
}

}  // namespace cli::batch
