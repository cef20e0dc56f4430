// Fuzzes the reading of the receiver's replies: the first two bytes are the reply's class and
// id, the rest its payload and checksum as the link keeps them. The acknowledgement is judged
// against each frame the run sends; the datum and the version record are read and shown.
// Invariants: only class 5 acknowledges, a reply of fewer than two payload bytes names no
// datum, and the texts shown stay within their fields.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gnss/ubx_frame.h"
#include "gnss/ubx_replies.h"
#include "gnss/version_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned cls = data[0];
    const unsigned id = data[1];
    std::string_view reply(reinterpret_cast<const char*>(data + 2), size - 2);

    for (const gnss::UbxFrame& sent : {gnss::MonVerPoll(), gnss::CfgDatPoll(),
                                       gnss::CfgCfgSaveToFlash(), gnss::CfgRstGnssStop()}) {
        gnss::AckVerdict v = gnss::CheckAcknowledgement(sent, cls, id, reply);
        if (v != gnss::AckVerdict::kNotForFrame && cls != 0x05) std::abort();
    }
    std::string_view payload = gnss::ReplyPayload(reply);
    if (payload.size() > reply.size()) std::abort();
    if (gnss::DatumNumber(reply) && payload.size() < 2) std::abort();

    gnss::VersionRecord received = gnss::ReceivedVersion(reply);
    if (received.length > gnss::kVersionRecordCapacity) std::abort();
    if (gnss::SoftwareText(received).size() > gnss::kSoftwareWidth - 1) std::abort();
    if (gnss::HardwareText(received).size() > gnss::kHardwareWidth - 1) std::abort();
    gnss::ExtensionsText(received, payload.size() + 2);
    gnss::VersionRecord expected = gnss::VersionRecord::From(payload.substr(0, payload.size() / 2));
    gnss::VersionFieldsMatch(expected, received, gnss::kSoftwareOffset, gnss::kSoftwareWidth);
    gnss::VersionField(received, gnss::kFirstExtensionOffset, gnss::kExtensionWidth);
    return 0;
}
