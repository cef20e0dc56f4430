// Fields and display texts of receiver version records.
#include "gnss/version_record.h"

#include <algorithm>

namespace gnss {

namespace {
// Copies raw bytes into a bounded record and cuts display texts and comparisons out of it. All
// field reads go through VersionField, which stops at the record's length, so short records need
// no special care in the text functions.
constexpr std::size_t kShownFieldLimit = 29;  // the dialog's fields show one less than the width
constexpr std::size_t kExtensionStop = 15;
}  // namespace

VersionRecord VersionRecord::From(std::string_view bytes) {
    VersionRecord r;
    r.length = std::min(bytes.size(), kVersionRecordCapacity);
    std::copy_n(bytes.begin(), r.length, r.bytes.begin());
    return r;
}

std::string VersionField(const VersionRecord& record, std::size_t offset, std::size_t width) {
    std::string out;
    // A record of 35 bytes cuts the hardware field to 5; one ending before offset puts end below
    // i, and the loop does not run.
    std::size_t end = std::min(record.length, offset + width);
    for (std::size_t i = offset; i < end && record.bytes[i] != 0; ++i)
        out.push_back(static_cast<char>(record.bytes[i]));
    return out;
}

bool VersionFieldsMatch(const VersionRecord& expected, const VersionRecord& received,
                        std::size_t offset, std::size_t width) {
    // Without this test two records too short for the field would match as equal empty strings.
    if (expected.length <= offset || received.length <= offset) return false;
    return VersionField(expected, offset, width) == VersionField(received, offset, width);
}

std::string SoftwareText(const VersionRecord& record) {
    return VersionField(record, kSoftwareOffset, std::min(kSoftwareWidth, kShownFieldLimit));
}

std::string HardwareText(const VersionRecord& record) {
    return VersionField(record, kHardwareOffset, kHardwareWidth - 1);
}

std::string ExtensionsText(const VersionRecord& record, std::size_t span) {
    std::string out = VersionField(record, kFirstExtensionOffset, kShownFieldLimit);
    std::size_t offset = kFirstExtensionOffset + kExtensionWidth;
    out += "\r\n";
    out += VersionField(record, offset, kShownFieldLimit);
    // With a span of 162 the offsets 100 and 130 are shown, but not 160, since 175 is not below
    // 162.
    for (offset += kExtensionWidth; offset + kExtensionStop < span; offset += kExtensionWidth) {
        out += "\r\n";
        out += VersionField(record, offset, kShownFieldLimit);
    }
    return out;
}

}  // namespace gnss
