// S-record reading: "S", a type digit, a count of two hexadecimal digits, then count bytes
// (address, data, checksum) as two digits each. The loader of this clock has 16-bit
// addresses, so it takes the types 0 (header), 1 (data) and 9 (end) only. The checksum is
// the ones' complement of the low byte of the sum of the count, address and data bytes.
#include "sim/srecord_reader.h"

#include "sim/sim_text.h"

namespace sim {

void SRecordReader::reset() {
    state_ = State::kBetween;
    high_nibble_ = -1;
    count_ = 0;
    bytes_.clear();
}

SRecordReader::Result SRecordReader::fail() {
    reset();
    return Result::kSyntaxError;
}

SRecordReader::Result SRecordReader::feed(char c) {
    switch (state_) {
        case State::kBetween:
            if (c == 'S') {
                state_ = State::kType;
                return Result::kPending;
            }
            // Line ends after the first record, blanks and other control bytes are skipped.
            if (static_cast<unsigned char>(c) <= ' ') return Result::kPending;
            return fail();
        case State::kType:
            if (c != '0' && c != '1' && c != '9') return fail();
            record_ = SRecord{};
            record_.type = c - '0';
            state_ = State::kCount;
            high_nibble_ = -1;
            return Result::kPending;
        case State::kCount:
        case State::kBody: {
            int d = hex_digit(c);
            if (d < 0) return fail();
            if (high_nibble_ < 0) {
                high_nibble_ = d;
                return Result::kPending;
            }
            auto byte = static_cast<std::uint8_t>(high_nibble_ * 16 + d);
            high_nibble_ = -1;
            if (state_ == State::kCount) {
                // Two address bytes and the checksum at least.
                if (byte < 3) return fail();
                count_ = byte;
                bytes_.clear();
                state_ = State::kBody;
                return Result::kPending;
            }
            bytes_.push_back(byte);
            if (bytes_.size() < count_) return Result::kPending;
            unsigned sum = count_;
            for (std::size_t i = 0; i + 1 < bytes_.size(); ++i) sum += bytes_[i];
            const bool good = static_cast<std::uint8_t>(~sum) == bytes_.back();
            record_.address = static_cast<std::uint16_t>(bytes_[0] << 8 | bytes_[1]);
            record_.data.assign(bytes_.begin() + 2, bytes_.end() - 1);
            reset();
            return good ? Result::kRecord : Result::kChecksumError;
        }
    }
    return fail();
}

}  // namespace sim
