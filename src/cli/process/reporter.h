// What a command-line run prints: lines stamped with the seconds since the start, one progress
// line that a terminal redraws in place (plain lines elsewhere), and errors. Texts that come
// from the clock are made safe for a terminal before they are printed.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace cli {

// The clock's single-byte text as UTF-8 for the terminal: control characters (C0, DEL and
// C1) become \xNN, so that a line from the device can never move the cursor or retitle the
// terminal; the other bytes are read as Latin-1.
std::string printable(std::string_view device_text);

// `text` between double quotes, made printable.
std::string quoted(std::string_view device_text);

// Whether a run draws in place (progress lines redrawn with a carriage return, a batch's live
// lines moved with cursor sequences): only when standard output is a terminal that can, so
// never into a pipe or file, nor when TERM is "dumb" (or, outside Windows, unset or empty,
// which says nothing of what the terminal understands). No run colours its output, so
// NO_COLOR has nothing to turn off.
bool draws_in_place(bool stdout_is_terminal, const char* term);

class Reporter {
public:
    // `terminal`: `out` is a terminal, so the progress line is redrawn with a carriage return.
    Reporter(std::ostream& out, std::ostream& err, bool terminal);

    double elapsed_seconds() const;
    // "[   12.345] text" on the output.
    void line(std::string_view text);
    // The text as it is, on a line of its own.
    void plain(std::string_view text);
    // The progress line: redrawn in place on a terminal, a plain line otherwise.
    void progress(std::string_view text);
    // An error on the error stream, stamped like a line.
    void error(std::string_view text);
    bool terminal() const { return terminal_; }

private:
    void end_progress_line();

    std::ostream& out_;
    std::ostream& err_;
    bool terminal_;
    bool progress_showing_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace cli
