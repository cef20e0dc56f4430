// The run's output: stamped lines, the progress line, errors.
#include "cli/process/reporter.h"

#include <cstdio>

namespace cli {

std::string printable(std::string_view device_text) {
    std::string out;
    out.reserve(device_text.size());
    for (char ch : device_text) {
        auto b = static_cast<unsigned char>(ch);
        // Bytes 0x80 to 0x9F must be caught here, before the Latin-1 branch would pass them on as
        // C1 controls.
        if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else if (b < 0x80) {
            out += ch;
        } else {
            // Two-byte UTF-8, the top two bits in the first byte and the low six in the second:
            // 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string quoted(std::string_view device_text) { return "\"" + printable(device_text) + "\""; }

Reporter::Reporter(std::ostream& out, std::ostream& err, bool terminal)
    : out_(out), err_(err), terminal_(terminal), start_(std::chrono::steady_clock::now()) {}

// The steady clock does not jump when the system time is set, so stamps never run backwards.
double Reporter::elapsed_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

namespace {
std::string stamp(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "[%10.3f] ", seconds);
    return text;
}
}  // namespace

// A redrawn progress line is left without a newline, so whatever prints next calls this first or
// it would land on the same line.
void Reporter::end_progress_line() {
    if (!progress_showing_) return;
    out_ << '\n';
    progress_showing_ = false;
}

void Reporter::line(std::string_view text) {
    end_progress_line();
    out_ << stamp(elapsed_seconds()) << text << '\n' << std::flush;
}

void Reporter::plain(std::string_view text) {
    end_progress_line();
    out_ << text << '\n' << std::flush;
}

void Reporter::progress(std::string_view text) {
    // progress_showing_ stays false here, since the line already has its newline and a second one
    // would leave a blank line.
    if (!terminal_) {
        out_ << text << '\n' << std::flush;
        return;
    }
    // Back to the start of the line, the new text, then clear what the old one left.
    out_ << '\r' << text << "\x1b[K" << std::flush;
    progress_showing_ = true;
}

void Reporter::error(std::string_view text) {
    end_progress_line();
    // Output goes out before the error, so the two keep their order when both streams reach the
    // same terminal.
    out_ << std::flush;
    err_ << stamp(elapsed_seconds()) << text << '\n' << std::flush;
}

bool draws_in_place(bool stdout_is_terminal, const char* term) {
    if (!stdout_is_terminal) return false;
    // A string_view must not be built from a null pointer, so an unset TERM is treated as empty.
    std::string_view name = term ? term : "";
    if (name == "dumb") return false;
#ifdef _WIN32
    return true;  // the console draws in place with no TERM at all
#else
    return !name.empty();
#endif
}

}  // namespace cli
