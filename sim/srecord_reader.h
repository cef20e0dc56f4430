// The boot loader's reader of S-record text, fed one character at a time. Only the first
// record of a programming run ends with a line end, so a record ends where its own count
// byte says; line ends and blanks between records are skipped. Each record's syntax and
// checksum are checked on their own.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

struct SRecord {
    int type = 0;
    std::uint16_t address = 0;
    std::vector<std::uint8_t> data;
};

class SRecordReader {
public:
    enum class Result { kPending, kRecord, kChecksumError, kSyntaxError };

    // Takes one character; kRecord, kChecksumError and kSyntaxError end a record (the
    // reader is then ready for the next one).
    Result feed(char c);
    const SRecord& record() const { return record_; }
    void reset();

private:
    enum class State { kBetween, kType, kCount, kBody };
    Result fail();

    State state_ = State::kBetween;
    int high_nibble_ = -1;  // first digit of the byte being read, -1 when none
    unsigned count_ = 0;
    std::vector<std::uint8_t> bytes_;  // address, data and checksum as read
    SRecord record_;
};

}  // namespace sim
