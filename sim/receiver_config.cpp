// Filing the receiver's settings and listing the frames it took.
#include "sim/receiver_config.h"

#include <utility>

namespace sim {

namespace {

constexpr std::uint8_t kCfgPrt = 0x00, kCfgMsg = 0x01, kCfgInf = 0x02, kCfgTp5 = 0x31;
constexpr char kUart1 = 0x01;
constexpr char kTimePulse0 = 0x00;

}  // namespace

CfgKey cfg_key(std::uint8_t msg_id, std::string_view payload) {
    std::size_t key_bytes = 0;
    switch (msg_id) {
        case kCfgPrt:
            if (payload.empty()) return {msg_id, std::string(1, kUart1)};
            key_bytes = 1;
            break;
        case kCfgTp5:
            if (payload.empty()) return {msg_id, std::string(1, kTimePulse0)};
            key_bytes = 1;
            break;
        case kCfgInf:
            key_bytes = 1;
            break;
        case kCfgMsg:
            key_bytes = 2;
            break;
        default:
            break;
    }
    // A CFG-MSG payload of 01 07 01 is filed under item 01 07. With key_bytes at 0 the item is
    // empty, so such a message has one entry per id. substr() shortens itself to a payload with
    // fewer bytes than the key.
    return {msg_id, std::string(payload.substr(0, key_bytes))};
}

void ReceiverConfig::take(CfgFrame frame) {
    // The oldest frames are the ones kept: frame 4097 and later ones only raise the count.
    if (frames.size() < kKeptCfgFrames)
        frames.push_back(std::move(frame));
    else
        ++frames_not_kept;
}

}  // namespace sim
