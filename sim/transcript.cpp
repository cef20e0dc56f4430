// Transcript entries look like `   1.234 >> "ID\r\n"` (from the program) and
// `   1.240 << "QENDYV-002/00/2.10 2017-06-19\r\n"` (from the clock).
#include "sim/transcript.h"

namespace sim {

// Writes line traffic as readable text, with control and non-ASCII bytes escaped. add() and
// add_masked() go through begin(), which keeps extending the open entry while the direction stays
// the same and otherwise closes it and starts another. note(), end_entry() and close() also end an
// open entry. Without a file the writing methods do nothing.
std::string escape_bytes(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else {
            char hex[8];
            // c is unsigned, so 0xB5 prints as \xB5 without sign extension; four characters and
            // the terminator fit the buffer.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

Transcript::~Transcript() { close(); }

bool Transcript::open(const std::string& path, TimePoint start) {
    close();
    start_ = start;
    // Not a failure: file_ stays null, which turns the transcript off.
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    std::fputs("# what crossed the line: >> from the program, << from the clock\n", file_);
    return true;
}

void Transcript::begin(Direction direction, TimePoint at) {
    // The time shown is that of the entry's first bytes: "I" at 1.234 and "D" at 1.300 from the
    // program become one entry "ID" at 1.234.
    if (in_entry_ && direction == direction_) return;
    end_entry();
    const double seconds = std::chrono::duration<double>(at - start_).count();
    std::fprintf(file_, "%10.3f %s \"", seconds,
                 direction == Direction::kFromProgram ? ">>" : "<<");
    in_entry_ = true;
    direction_ = direction;
}

void Transcript::add(Direction direction, std::string_view bytes, TimePoint at) {
    if (!file_ || bytes.empty()) return;
    begin(direction, at);
    // Plain bytes end a masked run, so a later masked byte in this entry writes a new marker.
    in_mask_ = false;
    std::fputs(escape_bytes(bytes).c_str(), file_);
}

void Transcript::add_masked(Direction direction, TimePoint at) {
    if (!file_) return;
    begin(direction, at);
    // Further bytes of the run write nothing, so its length does not show either.
    if (!in_mask_) std::fputs("<access sequence>", file_);
    in_mask_ = true;
}

void Transcript::note(std::string_view text, TimePoint at) {
    if (!file_) return;
    end_entry();
    const double seconds = std::chrono::duration<double>(at - start_).count();
    // A string_view need not end in a zero byte, hence the explicit length.
    std::fprintf(file_, "%10.3f -- %.*s\n", seconds, static_cast<int>(text.size()), text.data());
    std::fflush(file_);
}

void Transcript::end_entry() {
    if (!file_ || !in_entry_) return;
    std::fputs("\"\n", file_);
    std::fflush(file_);
    in_entry_ = false;
    in_mask_ = false;
}

void Transcript::close() {
    if (!file_) return;
    // Writes the closing quote while the file is still open.
    end_entry();
    std::fclose(file_);
    // Makes a second close(), such as the destructor's, do nothing.
    file_ = nullptr;
}

}  // namespace sim
