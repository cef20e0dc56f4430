// The S-record line generator over the binary image.
#include "update/srec_lines.h"

#include <cstdio>

#include "srec/binary_records.h"

namespace update {

namespace {

// The line buffer and the reader's longest line agree: a count the reader lets through fits.
static_assert(4 + 2 * srec::kMaxCount < kSrecLineCapacity);

// Whether the record is one the walk turns into a line: whole, with a line that fits the
// buffer. Its type, count and checksum are passed on as they stand; the build checks those.
bool sendable(const srec::Record& record) {
    return !record.cut() && !record.has(srec::Fault::count_too_large);
}

}  // namespace

void srec_rewind(SrecWalk& walk) { walk.srec_cursor = 0; }

std::optional<std::string> srec_emit(std::span<const std::uint8_t> image, SrecWalk& walk) {
    std::optional<srec::Record> record = srec::read_record(image, walk.srec_cursor);
    if (!record || !sendable(*record)) return std::nullopt;
    char buf[kSrecLineCapacity];
    // The type digit is written with "%x" (one digit for the types in use), the count and every
    // following byte as two upper-case hex digits.
    int n = std::snprintf(buf, sizeof buf, "S%x%02X", record->type,
                          static_cast<unsigned>(record->count));
    for (std::uint8_t byte : record->body)
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%02X", byte);
    walk.srec_line.assign(buf, static_cast<std::size_t>(n));
    walk.srec_cursor = record->end_offset();
    return walk.srec_line;
}

std::size_t srec_record_count(std::span<const std::uint8_t> image) {
    std::size_t records = 0;
    for (const srec::Record& r : srec::Records(image)) {
        if (!sendable(r)) break;
        ++records;
    }
    return records;
}

}  // namespace update
