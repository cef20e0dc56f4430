// S-records for the build-time tools: reading one text line ("S1..." hex) into a binary record,
// writing binary records, and checking that a binary image is a clean run of records. The
// program's own line generator (src/update/) works the other way and is not shared with these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace srec_tools {

// One record in the binary form the program embeds: type, count, then `count` bytes (address,
// data, checksum).
struct BinaryRecord {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> body;  // address, data and checksum; its size is the count
};

// The checksum of a record: ones' complement of the low byte of the sum of the count, the
// address and the data bytes.
std::uint8_t record_checksum(std::uint8_t count, const std::uint8_t* bytes, std::size_t n);

// Address width in bytes of a record type, or 0 for a type that does not exist (S4).
std::size_t address_width(unsigned type);

// Reads one text line. On failure returns false and puts the reason into `error`; a line end
// (CR, LF) at the end of `line` is ignored.
bool parse_text_line(std::string_view line, BinaryRecord& out, std::string& error);

// Appends `record` in binary form to `image`.
void append_binary(const BinaryRecord& record, std::vector<std::uint8_t>& image);

// Builds a record from its type, address and data, with the count and checksum filled in.
BinaryRecord make_record(std::uint8_t type, std::uint32_t address,
                         const std::vector<std::uint8_t>& data);

// The longest text line the program's update dialog can hand to the link (its line buffer
// holds 200 characters with the terminator), and the count that produces it: 4 + 2 * count.
inline constexpr std::size_t kMaxLineLength = 199;
inline constexpr std::size_t kMaxCount = (kMaxLineLength - 4) / 2;

// Checks a binary image: records back to back from offset 0 to the last byte, every type
// known, every count large enough for address and checksum and small enough for the line
// buffer, every checksum correct, and an end record (S7, S8 or S9) last. Returns an empty
// text when the image is sound, otherwise the first fault found with its offset.
std::string check_binary_image(const std::vector<std::uint8_t>& image,
                               std::size_t* record_count = nullptr);

}  // namespace srec_tools
