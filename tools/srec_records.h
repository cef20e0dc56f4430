// S-records for the build-time tools: reading one text line ("S1..." hex) into a binary record,
// writing binary records, and checking that a binary image is a clean run of records. The
// records themselves are read by the shared reader (src/srec/); the program's own line
// generator (src/update/) works the other way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "srec/binary_records.h"

namespace srec_tools {

// One record in the binary form the program embeds: type, count, then `count` bytes (address,
// data, checksum).
struct BinaryRecord {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> body;  // address, data and checksum; its size is the count
};

// Reads one text line. On failure returns false and puts the reason into `error`; a line end
// (CR, LF) at the end of `line` is ignored.
bool parse_text_line(std::string_view line, BinaryRecord& out, std::string& error);

// Appends `record` in binary form to `image`.
void append_binary(const BinaryRecord& record, std::vector<std::uint8_t>& image);

// Builds a record from its type, address and data, with the count and checksum filled in.
BinaryRecord make_record(std::uint8_t type, std::uint32_t address,
                         const std::vector<std::uint8_t>& data);

// Checks a binary image: records back to back from offset 0 to the last byte, every type
// known, every count large enough for address and checksum and small enough for the line
// buffer, every checksum correct, and an end record (S7, S8 or S9) last. Returns an empty
// text when the image is sound, otherwise the first fault found with its place ("record 2 at
// offset 8: bad checksum (...)").
std::string check_binary_image(const std::vector<std::uint8_t>& image,
                               std::size_t* record_count = nullptr);

}  // namespace srec_tools
