// UBX frame recognition for receive mode 3.
#include "link/ubx_recogniser.h"

namespace comm {

std::optional<UbxEvent> UbxRecogniser::feed(std::uint8_t b, ReplyFilter filter) {
    switch (state_) {
        case kHunt:
            state_ = b == 0xB5 ? kSync : kHunt;
            return std::nullopt;
        case kSync:
            // A second 0xB5 does not restart the sync: the frame is missed, and the next
            // 0xB5 0x62 is waited for.
            state_ = b == 0x62 ? kClass : kHunt;
            return std::nullopt;
        case kClass:
            cls_ = b;
            state_ = kId;
            return std::nullopt;
        case kId:
            id_ = b;
            position_ = 0;
            if (cls_ == filter.cls && (id_ == filter.id_a || id_ == filter.id_b)) match_ = true;
            if (filter.acknowledgements && cls_ == kUbxClassAck) match_ = true;
            state_ = kLengthLow;
            return std::nullopt;
        case kLengthLow:
            length_ = b;
            state_ = kLengthHigh;
            return std::nullopt;
        case kLengthHigh:
            length_ = static_cast<std::uint16_t>(length_ | (b << 8));
            total_ = static_cast<std::size_t>(length_) + 2;
            if (total_ > kMaxFrameTotal) total_ = kMaxFrameTotal;
            state_ = kBody;
            return std::nullopt;
        case kBody:
            if (match_) buffer_[position_] = b;
            ++position_;
            if (position_ < total_) return std::nullopt;
            UbxEvent event;
            event.matched = match_;
            event.cls = cls_;
            event.id = id_;
            if (match_) {
                event.length = total_;
                event.data = buffer_.data();
            }
            match_ = false;
            state_ = kHunt;
            return event;
    }
    return std::nullopt;
}

}  // namespace comm
