// UBX frame building and the checksum.
#include "gnss/ubx_frame.h"

#include <algorithm>

namespace gnss {

// Turns a class, an id and a payload into a finished frame and checks frames already built. The
// builder and the fixed requests share one checksum routine, which writes its two bytes right
// behind the range it sums, so the caller must own count + 2 writable bytes. The validity check
// repeats the sum without writing, since its input is read-only.
void UbxChecksum(std::uint8_t* start, std::size_t count) {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    for (std::size_t i = 0; i < count; ++i) {
        a = static_cast<std::uint8_t>(a + start[i]);
        // Adding the updated a makes b depend on byte order: 0A 04 00 00 takes b through 0A, 18,
        // 26, 34.
        b = static_cast<std::uint8_t>(b + a);
    }
    start[count] = a;
    start[count + 1] = b;
}

bool BuildUbxFrame(std::uint8_t msg_class, std::uint8_t msg_id,
                   std::span<const std::uint8_t> payload, UbxFrame& out) {
    if (payload.size() > kUbxMaxPayload) return false;
    // Built in a local and copied out last, so payload may even view the bytes of out.
    UbxFrame frame;
    frame.bytes[0] = kUbxSync1;
    frame.bytes[1] = kUbxSync2;
    frame.bytes[2] = msg_class;
    frame.bytes[3] = msg_id;
    frame.bytes[4] = static_cast<std::uint8_t>(payload.size() & 0xFF);
    frame.bytes[5] = static_cast<std::uint8_t>(payload.size() >> 8);
    std::copy(payload.begin(), payload.end(), frame.bytes.begin() + 6);
    // The sum leaves out the sync pair; a payload of 120 bytes puts CK_B at index 127, the last
    // one.
    UbxChecksum(&frame.bytes[2], payload.size() + 4);
    frame.length = payload.size() + kUbxOverhead;
    out = frame;
    return true;
}

bool UbxFrameIsValid(std::span<const std::uint8_t> frame) {
    if (frame.size() < kUbxOverhead || frame[0] != kUbxSync1 || frame[1] != kUbxSync2) return false;
    std::size_t n = frame[4] + 256u * frame[5];
    // Exact equality here keeps a too large length field from driving the loop past the span.
    if (frame.size() != n + kUbxOverhead) return false;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    for (std::size_t i = 2; i < n + 6; ++i) {
        a = static_cast<std::uint8_t>(a + frame[i]);
        b = static_cast<std::uint8_t>(b + a);
    }
    return frame[n + 6] == a && frame[n + 7] == b;
}

namespace {

UbxFrame Fixed(std::uint8_t msg_class, std::uint8_t msg_id,
               std::initializer_list<std::uint8_t> payload) {
    UbxFrame frame;
    BuildUbxFrame(msg_class, msg_id, std::span(payload.begin(), payload.size()), frame);
    return frame;
}

constexpr std::uint8_t kIdCfgRst = 0x04;
constexpr std::uint8_t kIdCfgCfg = 0x09;

}  // namespace

UbxFrame MonVerPoll() { return Fixed(kClassMon, kIdMonVer, {}); }

UbxFrame CfgDatPoll() { return Fixed(kClassCfg, kIdCfgDat, {}); }

// navBbrMask 0x0000 (keep every stored datum), resetMode 0x08 / 0x09, reserved 0.
UbxFrame CfgRstGnssStop() { return Fixed(kClassCfg, kIdCfgRst, {0x00, 0x00, 0x08, 0x00}); }

UbxFrame CfgRstGnssStart() { return Fixed(kClassCfg, kIdCfgRst, {0x00, 0x00, 0x09, 0x00}); }

// clearMask 0, saveMask 0x0000FFFF, loadMask 0, deviceMask 0x03 (battery-backed RAM, flash).
UbxFrame CfgCfgSaveToFlash() {
    return Fixed(kClassCfg, kIdCfgCfg,
                 {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03});
}

}  // namespace gnss
