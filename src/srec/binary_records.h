// The binary S-records of a firmware image (type, count, then `count` bytes of address, data and
// checksum, back to back), read one record at a time with the faults each record shows. This is
// the one reader of that form: the build-time tools check an image with it, the update walks the
// embedded image with it and firmware-info summarises it. Each caller decides which faults stop
// it; nothing here prints, sends or changes the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>

namespace srec {

// The longest text line the update can hand to the link (its line buffer holds 200 characters
// with the terminator), and the largest count, whose line is 4 + 2 * count characters.
inline constexpr std::size_t kMaxLineLength = 199;
inline constexpr std::size_t kMaxCount = (kMaxLineLength - 4) / 2;

// The checksum of a record: ones' complement of the low byte of the sum of the count, the
// address and the data bytes.
std::uint8_t record_checksum(std::uint8_t count, const std::uint8_t* bytes, std::size_t n);

// Address width in bytes of a record type, or 0 for a type that does not exist (S4, or any
// value above 9).
std::size_t address_width(unsigned type);

// What can be wrong with one record, in the order a check reports them. The first two mean the
// record is cut: nothing can follow it.
enum class Fault : std::uint8_t {
    lone_byte,        // a single byte where a record begins: no count
    unknown_type,     // a type with no address width
    count_too_small,  // the count cannot hold the address and the checksum
    count_too_large,  // the record's text line would not fit the update's line buffer
    runs_past_end,    // the count reaches past the end of the image
    bad_checksum,     // the checksum byte is not the checksum of the record
};

struct Record {
    std::size_t index = 0;   // position in the image, 0 for the first record
    std::size_t offset = 0;  // of the type byte
    unsigned type = 0;
    std::size_t count = 0;               // 0 for a lone byte
    std::span<const std::uint8_t> body;  // address, data and checksum; empty when cut
    unsigned faults = 0;                 // one bit per Fault

    bool has(Fault f) const { return (faults >> static_cast<unsigned>(f) & 1u) != 0; }
    bool cut() const { return has(Fault::lone_byte) || has(Fault::runs_past_end); }
    // The first fault in the order of Fault, if any; `ignored` bits are passed over.
    std::optional<Fault> first_fault(unsigned ignored = 0) const;
    // Address and data bytes; both need a whole record of a known type.
    std::uint32_t address() const;
    std::span<const std::uint8_t> data() const;
    std::size_t end_offset() const { return offset + 2 + count; }
};

// The bit of a fault in Record::faults, for the `ignored` set of first_fault.
constexpr unsigned bit(Fault f) { return 1u << static_cast<unsigned>(f); }

// Reads the record that starts at `offset`; nothing when `offset` is at or past the end.
std::optional<Record> read_record(std::span<const std::uint8_t> image, std::size_t offset,
                                  std::size_t index = 0);

// Every record of an image in order, ending after the last byte or after a cut record:
//   for (const srec::Record& r : srec::Records(image)) ...
class Records {
public:
    explicit Records(std::span<const std::uint8_t> image) : image_(image) {}

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        iterator() = default;
        iterator(std::span<const std::uint8_t> image)
            : image_(image), record_(read_record(image, 0)) {}
        const Record& operator*() const { return *record_; }
        const Record* operator->() const { return &*record_; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(const iterator& other) const {
            return record_.has_value() == other.record_.has_value() &&
                   (!record_ || record_->offset == other.record_->offset);
        }

    private:
        std::span<const std::uint8_t> image_;
        std::optional<Record> record_;
    };

    iterator begin() const { return iterator(image_); }
    iterator end() const { return {}; }

private:
    std::span<const std::uint8_t> image_;
};

// The reason for a fault of a record, e.g. "bad checksum (expected 80, found 81)"; a text that
// begins with the kind of fault ("truncated", "unknown record type", "bad count", "bad checksum").
std::string fault_text(const Record& record, Fault fault);

// Where a record stands, for a fault message: "record 2 at offset 8".
std::string record_place(const Record& record);

}  // namespace srec
