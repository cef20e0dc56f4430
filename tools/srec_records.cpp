// S-record reading, writing and image checks for the build-time tools.
#include "srec_records.h"

#include <cstdio>

namespace srec_tools {

namespace {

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

std::uint8_t record_checksum(std::uint8_t count, const std::uint8_t* bytes, std::size_t n) {
    unsigned sum = count;
    for (std::size_t i = 0; i < n; ++i) sum += bytes[i];
    return static_cast<std::uint8_t>(~sum & 0xFFu);
}

std::size_t address_width(unsigned type) {
    switch (type) {
        case 0:
        case 1:
        case 5:
        case 9:
            return 2;
        case 2:
        case 6:
        case 8:
            return 3;
        case 3:
        case 7:
            return 4;
        default:
            return 0;
    }
}

bool parse_text_line(std::string_view line, BinaryRecord& out, std::string& error) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                             line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty() || line[0] != 'S') {
        error = "not an S-record (a record begins with the letter S)";
        return false;
    }
    if (line.size() < 2 || line[1] < '0' || line[1] > '9' || address_width(line[1] - '0') == 0) {
        error = "unknown record type" + (line.size() >= 2 ? " S" + std::string(1, line[1]) : "");
        return false;
    }
    unsigned type = static_cast<unsigned>(line[1] - '0');
    std::string_view hex = line.substr(2);
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (hex_value(hex[i]) < 0) {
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
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(hex_value(hex[i]) * 16 + hex_value(hex[i + 1])));
    std::uint8_t count = bytes[0];
    std::size_t have = bytes.size() - 1;
    if (count != have) {
        error = "bad count (count " + hex2(count) + " says " + std::to_string(count) +
                " bytes follow, the line has " + std::to_string(have) + ")";
        return false;
    }
    if (count < address_width(type) + 1) {
        error = "bad count (" + std::to_string(count) + " bytes cannot hold the " +
                std::to_string(address_width(type)) + "-byte address and the checksum)";
        return false;
    }
    if (count > kMaxCount) {
        error = "bad count (" + std::to_string(count) + " bytes make a line longer than the " +
                std::to_string(kMaxLineLength) + " characters the update can send)";
        return false;
    }
    std::uint8_t want = record_checksum(count, bytes.data() + 1, have - 1);
    if (bytes.back() != want) {
        error = "bad checksum (expected " + hex2(want) + ", found " + hex2(bytes.back()) + ")";
        return false;
    }
    out.type = static_cast<std::uint8_t>(type);
    out.body.assign(bytes.begin() + 1, bytes.end());
    return true;
}

void append_binary(const BinaryRecord& record, std::vector<std::uint8_t>& image) {
    image.push_back(record.type);
    image.push_back(static_cast<std::uint8_t>(record.body.size()));
    image.insert(image.end(), record.body.begin(), record.body.end());
}

BinaryRecord make_record(std::uint8_t type, std::uint32_t address,
                         const std::vector<std::uint8_t>& data) {
    BinaryRecord r;
    r.type = type;
    std::size_t width = address_width(type);
    for (std::size_t i = width; i-- > 0;)
        r.body.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    r.body.insert(r.body.end(), data.begin(), data.end());
    std::uint8_t count = static_cast<std::uint8_t>(r.body.size() + 1);
    r.body.push_back(record_checksum(count, r.body.data(), r.body.size()));
    return r;
}

std::string check_binary_image(const std::vector<std::uint8_t>& image, std::size_t* record_count) {
    std::size_t offset = 0;
    std::size_t records = 0;
    unsigned last_type = 0;
    auto at = [&](std::size_t where) {
        return "record " + std::to_string(records + 1) + " at offset " + std::to_string(where) +
               ": ";
    };
    if (image.empty()) return "the image is empty";
    while (offset < image.size()) {
        if (image.size() - offset < 2) return at(offset) + "truncated (no count byte)";
        unsigned type = image[offset];
        std::uint8_t count = image[offset + 1];
        if (type > 9 || address_width(type) == 0)
            return at(offset) + "unknown record type " + std::to_string(type);
        if (count < address_width(type) + 1)
            return at(offset) + "count " + std::to_string(count) + " too small";
        if (count > kMaxCount)
            return at(offset) + "count " + std::to_string(count) + " too large for a line";
        if (image.size() - offset - 2 < count)
            return at(offset) + "truncated (count " + std::to_string(count) + ")";
        const std::uint8_t* body = image.data() + offset + 2;
        std::uint8_t want = record_checksum(count, body, count - 1u);
        if (body[count - 1] != want)
            return at(offset) + "bad checksum (expected " + hex2(want) + ", found " +
                   hex2(body[count - 1]) + ")";
        last_type = type;
        offset += 2u + count;
        ++records;
    }
    if (last_type < 7) return "the last record is not an end record (S7, S8 or S9)";
    if (record_count) *record_count = records;
    return {};
}

}  // namespace srec_tools
