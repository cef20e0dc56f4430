// S-record text lines, binary writing and the image check for the build-time tools.
#include "srec_records.h"

#include <cstdio>

namespace srec_tools {

namespace {

// Text lines become records in parse_text_line, while make_record builds them from an address and
// data; append_binary lays either kind back to back in an image, which check_binary_image then
// walks as a whole. Address widths, checksums and fault texts come from the shared srec code, so
// lines and images are judged alike. The -1 returned here for a non-hex character lets
// parse_text_line reject a line before it converts any digits.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFFu);
    return buf;
}

}  // namespace

bool parse_text_line(std::string_view line, BinaryRecord& out, std::string& error) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                             line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty() || line[0] != 'S') {
        error = "not an S-record (a record begins with the letter S)";
        return false;
    }
    // The size test comes first because a lone "S" has no type character to look at.
    if (line.size() < 2 || line[1] < '0' || line[1] > '9' ||
        srec::address_width(line[1] - '0') == 0) {
        error = "unknown record type" + (line.size() >= 2 ? " S" + std::string(1, line[1]) : "");
        return false;
    }
    std::string_view hex = line.substr(2);
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (hex_value(hex[i]) < 0) {
            // Columns count from 1 and the two type characters are already cut off, so index 0 of
            // hex is column 3.
            error = "not hex (character '" + std::string(1, hex[i]) + "' in column " +
                    std::to_string(i + 3) + ")";
            return false;
        }
    }
    if (hex.size() < 2) {
        error = "bad count (the count field is missing)";
        return false;
    }
    if (hex.size() % 2 != 0) {
        error = "not hex (odd number of hex digits)";
        return false;
    }
    // The line in binary form: type, then the bytes the hex digits spell (count first).
    std::vector<std::uint8_t> binary{static_cast<std::uint8_t>(line[1] - '0')};
    for (std::size_t i = 0; i < hex.size(); i += 2)
        binary.push_back(static_cast<std::uint8_t>(hex_value(hex[i]) * 16 + hex_value(hex[i + 1])));
    std::uint8_t count = binary[1];
    // Type and count are not counted themselves: "S9030000FC" gives 5 bytes in binary, so have is
    // 3 and matches the count 03.
    std::size_t have = binary.size() - 2;
    if (count != have) {
        error = "bad count (count " + hex2(count) + " says " + std::to_string(count) +
                " bytes follow, the line has " + std::to_string(have) + ")";
        return false;
    }
    std::optional<srec::Record> record = srec::read_record(binary, 0);
    if (std::optional<srec::Fault> fault = record->first_fault()) {
        error = srec::fault_text(*record, *fault);
        return false;
    }
    out.type = binary[0];
    out.body.assign(binary.begin() + 2, binary.end());
    return true;
}

// The count is stored in one byte, so a body must not exceed 255 bytes.
void append_binary(const BinaryRecord& record, std::vector<std::uint8_t>& image) {
    image.push_back(record.type);
    image.push_back(static_cast<std::uint8_t>(record.body.size()));
    image.insert(image.end(), record.body.begin(), record.body.end());
}

BinaryRecord make_record(std::uint8_t type, std::uint32_t address,
                         const std::vector<std::uint8_t>& data) {
    BinaryRecord r;
    r.type = type;
    std::size_t width = srec::address_width(type);
    // The high byte goes first: with a width of 2, 0xB7D8 gives B7, then D8. Testing before the
    // decrement ends the loop at 0 without the unsigned index wrapping inside it.
    for (std::size_t i = width; i-- > 0;)
        r.body.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    r.body.insert(r.body.end(), data.begin(), data.end());
    // The 1 stands for the checksum, which is not in the body yet; the count must be known first
    // because it enters the checksum. A 2-byte address with 32 data bytes gives 35.
    std::uint8_t count = static_cast<std::uint8_t>(r.body.size() + 1);
    r.body.push_back(srec::record_checksum(count, r.body.data(), r.body.size()));
    return r;
}

std::string check_binary_image(const std::vector<std::uint8_t>& image, std::size_t* record_count) {
    if (image.empty()) return "the image is empty";
    std::size_t records = 0;
    unsigned last_type = 0;
    for (const srec::Record& r : srec::Records(image)) {
        if (std::optional<srec::Fault> fault = r.first_fault())
            return srec::record_place(r) + ": " + srec::fault_text(r, *fault);
        last_type = r.type;
        ++records;
    }
    if (last_type < 7) return "the last record is not an end record (S7, S8 or S9)";
    // Written only for a sound image; after a fault the caller's variable keeps its old value.
    if (record_count) *record_count = records;
    return {};
}

}  // namespace srec_tools
