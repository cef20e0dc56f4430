// Reading acknowledgements, datum and version replies.
#include "gnss/ubx_replies.h"

namespace gnss {

namespace {
constexpr std::size_t kChecksumBytes = 2;

// The cast keeps bytes from 0x80 up positive where char is signed; otherwise they would spoil
// comparisons and sums.
std::uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }
}  // namespace

std::string_view ReplyPayload(std::string_view payload_and_checksum) {
    if (payload_and_checksum.size() < kChecksumBytes) return {};
    return payload_and_checksum.substr(0, payload_and_checksum.size() - kChecksumBytes);
}

ReplyChecksum CheckReplyChecksum(unsigned msg_class, unsigned msg_id,
                                 std::string_view payload_and_checksum) {
    constexpr std::size_t kKept = 290;  // what the link keeps of a reply
    if (payload_and_checksum.size() < kChecksumBytes) return ReplyChecksum::kWrong;
    const std::string_view payload = ReplyPayload(payload_and_checksum);
    std::uint8_t a = 0, b = 0;
    // Both sums wrap at 256, and b adds up the successive values of a, so the order of the bytes
    // counts. Class 5, id 1 and payload 06 01 give a = 0x0F and b = 0x38.
    auto add = [&](std::uint8_t byte) {
        a = static_cast<std::uint8_t>(a + byte);
        b = static_cast<std::uint8_t>(b + a);
    };
    add(static_cast<std::uint8_t>(msg_class));
    add(static_cast<std::uint8_t>(msg_id));
    // The length field is not among the stored bytes, so it is rebuilt from the payload's size,
    // low byte first.
    add(static_cast<std::uint8_t>(payload.size() & 0xFF));
    add(static_cast<std::uint8_t>(payload.size() >> 8));
    for (char c : payload) add(static_cast<std::uint8_t>(c));
    if (Byte(payload_and_checksum, payload.size()) == a &&
        Byte(payload_and_checksum, payload.size() + 1) == b)
        return ReplyChecksum::kHolds;
    return payload_and_checksum.size() >= kKept ? ReplyChecksum::kCut : ReplyChecksum::kWrong;
}

AckVerdict CheckAcknowledgement(const UbxFrame& sent, unsigned msg_class, unsigned msg_id,
                                std::string_view payload_and_checksum) {
    // An empty frame reports class and id 0, so without this test a payload of two zero bytes
    // would seem to name it. The checksum is not looked at here; that is CheckReplyChecksum's
    // part.
    if (msg_class != kClassAck || sent.empty()) return AckVerdict::kNotForFrame;
    std::string_view payload = ReplyPayload(payload_and_checksum);
    if (payload.size() < 2) return AckVerdict::kNotForFrame;
    if (Byte(payload, 0) != sent.msg_class() || Byte(payload, 1) != sent.msg_id())
        return AckVerdict::kNotForFrame;
    if (msg_id == kIdAckAck) return AckVerdict::kAccepted;
    if (msg_id == kIdAckNak) return AckVerdict::kRejected;
    return AckVerdict::kNotForFrame;
}

std::optional<unsigned> DatumNumber(std::string_view payload_and_checksum) {
    std::string_view payload = ReplyPayload(payload_and_checksum);
    // The size is taken without the checksum, so a reply of three stored bytes has a payload of
    // one and gives nothing.
    if (payload.size() < 2) return std::nullopt;
    return Byte(payload, 0) + 256u * Byte(payload, 1);
}

// Were the checksum left on, its two bytes could be read as text of the last field.
VersionRecord ReceivedVersion(std::string_view payload_and_checksum) {
    return VersionRecord::From(ReplyPayload(payload_and_checksum));
}

}  // namespace gnss
