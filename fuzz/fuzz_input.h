// Reading a fuzzer's input as a sequence of small values: bytes, numbers in a range and texts
// up to a delimiter, so that one input drives several choices. Past the end every read gives
// zero or an empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A number from 0 to count - 1 (0 when count is 0).
    std::size_t pick(std::size_t count) { return count == 0 ? 0 : byte() % count; }
    // The bytes up to `end` (not included, and passed over) or `limit` bytes.
    std::string text(char end, std::size_t limit) {
        std::string out;
        while (at_ < size_ && out.size() < limit) {
            char c = static_cast<char>(data_[at_++]);
            if (c == end) break;
            out += c;
        }
        return out;
    }
    std::string rest() {
        std::string out(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
        at_ = size_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fuzzing
