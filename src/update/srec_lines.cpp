// The S-record line generator over the binary image.
#include "update/srec_lines.h"

#include <cstdio>

#include "update/firmware_image.h"

namespace update {

namespace {

// Whether a whole record, with a line that fits the buffer, starts at `at`.
bool record_at(std::span<const std::uint8_t> image, std::size_t at) {
    // The highest start of a record is the image length minus 2: type and count must remain.
    if (image.size() < 2 || at > image.size() - 2) return false;
    std::size_t count = image[at + 1];
    if (image.size() - at - 2 < count) return false;
    return 4 + 2 * count < kSrecLineCapacity;
}

}  // namespace

SrecWalk& srec_walk() {
    static SrecWalk walk;
    return walk;
}

void reset_srec_walk() { srec_walk() = SrecWalk{}; }

int srec_emit(int next) { return srec_emit(firmware_image(), srec_walk(), next); }

int srec_emit(std::span<const std::uint8_t> image, SrecWalk& walk, int next) {
    if (next == 0) {
        walk.srec_cursor = 0;
        return 1;
    }
    if (!record_at(image, walk.srec_cursor)) return 0;
    std::size_t at = walk.srec_cursor;
    char buf[kSrecLineCapacity];
    // The type digit is written with "%x" (one digit for the types in use), the count and every
    // following byte as two upper-case hex digits.
    int n = std::snprintf(buf, sizeof buf, "S%x%02X", image[at], image[at + 1]);
    std::size_t count = image[at + 1];
    for (std::size_t i = 0; i < count; ++i)
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%02X",
                           image[at + 2 + i]);
    walk.srec_line.assign(buf, static_cast<std::size_t>(n));
    walk.srec_cursor = at + 2 + count;
    return 1;
}

std::size_t srec_record_count(std::span<const std::uint8_t> image) {
    std::size_t records = 0;
    for (std::size_t at = 0; record_at(image, at); at += 2u + image[at + 1]) ++records;
    return records;
}

}  // namespace update
