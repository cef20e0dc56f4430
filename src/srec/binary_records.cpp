// Reading binary S-records: one record at a time, with its faults and their texts.
#include "srec/binary_records.h"

#include <cstdio>

namespace srec {

namespace {

// Cuts a byte image into records of a type byte, a count byte and a body of address, data and
// checksum. read_record notes faults as bits instead of stopping at the first, and the iterator
// moves from one record's end to the next until a cut record or the image's end. The text
// functions turn a record and a fault into messages.
std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFFu);
    return buf;
}

}  // namespace

// One's complement of the low byte of the sum; the type is left out. Count 3 with bytes 0 and 0
// gives 0xFC.
std::uint8_t record_checksum(std::uint8_t count, const std::uint8_t* bytes, std::size_t n) {
    unsigned sum = count;
    for (std::size_t i = 0; i < n; ++i) sum += bytes[i];
    return static_cast<std::uint8_t>(~sum & 0xFFu);
}

// Zero marks an unknown type, and callers test for it.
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

// The order of the enumerators is the priority. The loop stops at bad_checksum, so that must
// remain the last one.
std::optional<Fault> Record::first_fault(unsigned ignored) const {
    unsigned left = faults & ~ignored;
    for (unsigned f = 0; f <= static_cast<unsigned>(Fault::bad_checksum); ++f)
        if (left >> f & 1u) return static_cast<Fault>(f);
    return std::nullopt;
}

// Big-endian: 0x01, 0x20 gives 0x0120. A result of 0 can also mean an unknown type or a short
// body.
std::uint32_t Record::address() const {
    std::size_t width = address_width(type);
    if (width == 0 || body.size() < width) return 0;
    std::uint32_t a = 0;
    for (std::size_t i = 0; i < width; ++i) a = a << 8 | body[i];
    return a;
}

std::span<const std::uint8_t> Record::data() const {
    std::size_t width = address_width(type);
    if (width == 0 || body.size() < width + 1) return {};
    // With type 1 and count 5, 5 - 2 - 1 = 2 data bytes remain. The check above keeps this
    // subtraction from wrapping.
    return body.subspan(width, body.size() - width - 1);
}

std::optional<Record> read_record(std::span<const std::uint8_t> image, std::size_t offset,
                                  std::size_t index) {
    if (offset >= image.size()) return std::nullopt;
    Record r;
    r.index = index;
    r.offset = offset;
    r.type = image[offset];
    auto mark = [&](Fault f) { r.faults |= bit(f); };
    std::size_t width = address_width(r.type);
    if (width == 0) mark(Fault::unknown_type);
    if (image.size() - offset < 2) {
        mark(Fault::lone_byte);
        return r;
    }
    r.count = image[offset + 1];
    if (r.count < width + 1) mark(Fault::count_too_small);
    if (r.count > kMaxCount) mark(Fault::count_too_large);
    // At least two bytes are left at this point, so the subtraction cannot wrap.
    if (image.size() - offset - 2 < r.count) {
        mark(Fault::runs_past_end);
        return r;
    }
    r.body = image.subspan(offset + 2, r.count);
    // A count of 0 leaves an empty body, on which back() must not be called.
    if (r.count >= 1 && r.body.back() != record_checksum(static_cast<std::uint8_t>(r.count),
                                                         r.body.data(), r.count - 1))
        mark(Fault::bad_checksum);
    return r;
}

// Must not be called at the end, where record_ is empty.
Records::iterator& Records::iterator::operator++() {
    if (record_->cut())
        record_.reset();
    else
        record_ = read_record(image_, record_->end_offset(), record_->index + 1);
    return *this;
}

std::string fault_text(const Record& r, Fault fault) {
    std::size_t width = address_width(r.type);
    switch (fault) {
        case Fault::lone_byte:
            return "truncated (a lone byte where a record begins, no count byte)";
        case Fault::unknown_type:
            return "unknown record type " + std::to_string(r.type);
        case Fault::count_too_small:
            return "bad count (" + std::to_string(r.count) + " bytes cannot hold the " +
                   std::to_string(width) + "-byte address and the checksum: count too small)";
        case Fault::count_too_large:
            return "bad count (" + std::to_string(r.count) + " bytes make a line longer than the " +
                   std::to_string(kMaxLineLength) + " characters the update can send)";
        case Fault::runs_past_end:
            return "truncated (count " + std::to_string(r.count) +
                   " runs past the end of the image)";
        case Fault::bad_checksum: {
            // Needs a body that is not empty; read_record sets this fault only when the count is
            // at least 1.
            unsigned want = record_checksum(static_cast<std::uint8_t>(r.count), r.body.data(),
                                            r.body.size() - 1);
            return "bad checksum (expected " + hex2(want) + ", found " + hex2(r.body.back()) + ")";
        }
    }
    return {};
}

// Counts records from 1 but offsets from 0: index 0 reads "record 1 at offset 0".
std::string record_place(const Record& r) {
    return "record " + std::to_string(r.index + 1) + " at offset " + std::to_string(r.offset);
}

}  // namespace srec
