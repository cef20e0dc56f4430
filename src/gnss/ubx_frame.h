// UBX frames as the receiver configuration builds and sends them: the frame image that is
// handed to the link (at most 128 bytes, the link's binary transmit buffer), the checksum, the
// builder, the fixed request frames and the reply filters that go with each request. Reading
// the receiver's replies is left to ubx_replies.h; putting frames on the line to the link.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/link_api.h"

namespace gnss {

inline constexpr std::uint8_t kUbxSync1 = 0xB5;
inline constexpr std::uint8_t kUbxSync2 = 0x62;
inline constexpr std::size_t kUbxOverhead = 8;  // sync, class, id, length and the checksum
inline constexpr std::size_t kUbxFrameCapacity = comm::kBinaryTransmitCapacity;
inline constexpr std::size_t kUbxMaxPayload = kUbxFrameCapacity - kUbxOverhead;  // 120

inline constexpr std::uint8_t kClassAck = 0x05;
inline constexpr std::uint8_t kClassCfg = 0x06;
inline constexpr std::uint8_t kClassMon = 0x0A;
inline constexpr std::uint8_t kIdAckNak = 0x00;
inline constexpr std::uint8_t kIdAckAck = 0x01;
inline constexpr std::uint8_t kIdCfgDat = 0x06;
inline constexpr std::uint8_t kIdMonVer = 0x04;

// One complete frame, as the program last put it in the link's binary transmit buffer.
struct UbxFrame {
    std::array<std::uint8_t, kUbxFrameCapacity> bytes{};
    std::size_t length = 0;  // payload length + 8; 0 when no frame is held

    std::span<const std::uint8_t> wire() const { return {bytes.data(), length}; }
    std::uint8_t msg_class() const { return length >= kUbxOverhead ? bytes[2] : 0; }
    std::uint8_t msg_id() const { return length >= kUbxOverhead ? bytes[3] : 0; }
    bool empty() const { return length == 0; }
};

// The 8-bit Fletcher checksum of the UBX protocol over `count` bytes starting at `start` (the
// class byte of a frame): CK_A is written at start[count], CK_B at start[count + 1].
void UbxChecksum(std::uint8_t* start, std::size_t count);

// Builds the frame for class, id and payload into `out`. A payload that does not fit the
// 128-byte transmit buffer is refused: `out` is left as it was and the result is false.
bool BuildUbxFrame(std::uint8_t msg_class, std::uint8_t msg_id,
                   std::span<const std::uint8_t> payload, UbxFrame& out);

// True when the frame's sync characters, length field and checksum agree with its bytes.
bool UbxFrameIsValid(std::span<const std::uint8_t> frame);

// The fixed request frames, checksum included.
UbxFrame MonVerPoll();         // B5 62 0A 04 00 00 0E 34
UbxFrame CfgDatPoll();         // B5 62 06 06 00 00 0C 2A
UbxFrame CfgRstGnssStop();     // controlled GNSS stop, 12 bytes
UbxFrame CfgRstGnssStart();    // controlled GNSS start, 12 bytes
UbxFrame CfgCfgSaveToFlash();  // save everything to battery-backed RAM and flash, 21 bytes

// The reply filters set with each request.
inline constexpr comm::ReplyFilter kMonVerFilter{kClassMon, kIdMonVer, kIdMonVer};
inline constexpr comm::ReplyFilter kCfgDatFilter{kClassCfg, kIdCfgDat, kIdCfgDat};
inline constexpr comm::ReplyFilter kAckFilter{kClassAck, kIdAckAck, kIdAckNak};

}  // namespace gnss
