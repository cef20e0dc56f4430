// Recognition of UBX frames in the receiver's byte stream, one byte at a time. A frame whose
// class and id match the reply filter (or an acknowledgement, where the filter asks for them)
// has its payload and checksum bytes kept; every other
// complete frame is only announced. Checksums are not verified here: the receiver
// configuration checks what it needs. Pure: no port, no thread, no window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/link_api.h"

namespace comm {

struct UbxEvent {
    bool matched = false;  // true: a reply frame (payload kept); false: another frame, skipped
    std::uint8_t cls = 0;
    std::uint8_t id = 0;
    std::size_t length = 0;              // matched: payload length + 2 checksum bytes, at most 290
    const std::uint8_t* data = nullptr;  // matched: the stored bytes, valid until the next feed
};

class UbxRecogniser {
public:
    static constexpr std::size_t kMaxFrameTotal = 290;  // payload + checksum bytes kept
    static constexpr std::size_t kBufferSize = 300;

    enum State : int { kHunt, kSync, kClass, kId, kLengthLow, kLengthHigh, kBody };

    std::optional<UbxEvent> feed(std::uint8_t byte, ReplyFilter filter);

    State state() const { return state_; }

private:
    State state_ = kHunt;
    std::uint8_t cls_ = 0;
    std::uint8_t id_ = 0;
    std::uint16_t length_ = 0;
    std::size_t total_ = 0;
    std::size_t position_ = 0;
    bool match_ = false;
    std::array<std::uint8_t, kBufferSize> buffer_{};
};

}  // namespace comm
