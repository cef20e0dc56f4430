// The walk over the embedded firmware image that turns one stored record at a time into one
// S-record text line, on demand: the update dialog asks for the next line at each prompt of the
// clock's boot loader. The caller decides how a line goes on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace update {

// Room for the text of one line, terminator included. The longest line of the clock's image
// (its header record) is 96 characters; a record's line is 4 + 2 * count characters.
inline constexpr std::size_t kSrecLineCapacity = 200;

// State of the walk. The program object keeps the walk of the embedded image, so it survives
// closing the update dialog; only a rewind sets the cursor back to 0.
struct SrecWalk {
    std::size_t srec_cursor = 0;  // offset of the next record to read
    std::string srec_line;        // the line produced last, kept when the walk reports the end
};

// Rewind: the cursor back to 0, the line untouched.
void srec_rewind(SrecWalk& walk);

// If a record of `image` starts at the cursor, returns its line (also kept in srec_line) and
// moves the cursor past it; otherwise returns nothing and changes nothing. A record that would
// run past the end of the image, or whose line would not fit the line buffer, counts as the
// end of the walk: a cut record is never sent.
std::optional<std::string> srec_emit(std::span<const std::uint8_t> image, SrecWalk& walk);

// The number of records the walk of `image` yields (read over the binary form; no text made).
std::size_t srec_record_count(std::span<const std::uint8_t> image);

}  // namespace update
