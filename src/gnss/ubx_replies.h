// The receiver's replies as the configuration run reads them: the acknowledgement of the frame
// just sent, the datum number of a CFG-DAT reply and the version record of a MON-VER reply.
// Each reply frame arrives as its payload followed by the two checksum bytes (at most 290
// bytes in all). A reply too short to hold what is read is never taken for a good one: no
// byte is read from an earlier reply or from the checksum.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gnss/ubx_frame.h"
#include "gnss/version_record.h"

namespace gnss {

// The payload of a reply frame: what the link stored without the two checksum bytes.
std::string_view ReplyPayload(std::string_view payload_and_checksum);

enum class AckVerdict {
    kNotForFrame,  // not an acknowledgement of `sent`: ignored, the wait goes on
    kAccepted,     // ACK-ACK naming the class and id of `sent`
    kRejected,     // ACK-NAK naming the class and id of `sent`
};

// Class 0x05, a payload naming the class and id of the frame in the transmit buffer, and id 1
// (ACK-ACK) or 0 (ACK-NAK). Anything else, a payload shorter than two bytes included, is not
// an acknowledgement of that frame.
AckVerdict CheckAcknowledgement(const UbxFrame& sent, unsigned msg_class, unsigned msg_id,
                                std::string_view payload_and_checksum);

// Whether the two bytes stored behind a reply's payload are the UBX checksum of its class, id,
// length and payload. The link keeps at most 290 bytes of a reply: one cut there lost its
// checksum bytes, and one that fills the 290 bytes and does not check is taken as cut.
enum class ReplyChecksum { kHolds, kWrong, kCut };
ReplyChecksum CheckReplyChecksum(unsigned msg_class, unsigned msg_id,
                                 std::string_view payload_and_checksum);

// The datum number of a CFG-DAT reply (its first two payload bytes, little-endian; 0 is
// WGS84), or nothing when the payload is shorter than two bytes.
std::optional<unsigned> DatumNumber(std::string_view payload_and_checksum);

// The version record of a MON-VER reply: its payload only.
VersionRecord ReceivedVersion(std::string_view payload_and_checksum);

}  // namespace gnss
