// The receiver's version record (the MON-VER payload): the software version (30 bytes), the
// hardware version (10 bytes) and extension strings of 30 bytes each, every field a string
// padded with zero bytes. Used for the record a script expects and the one the receiver
// reports; the fields are read within the record only, never past its end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gnss {

inline constexpr std::size_t kVersionRecordCapacity = 290;
inline constexpr std::size_t kSoftwareOffset = 0;
inline constexpr std::size_t kSoftwareWidth = 30;
inline constexpr std::size_t kHardwareOffset = 30;
inline constexpr std::size_t kHardwareWidth = 10;
inline constexpr std::size_t kFirstExtensionOffset = 40;
inline constexpr std::size_t kExtensionWidth = 30;

struct VersionRecord {
    std::array<std::uint8_t, kVersionRecordCapacity> bytes{};
    std::size_t length = 0;

    // A record holding `bytes`, cut to the capacity.
    static VersionRecord From(std::string_view bytes);
};

// The string of the field at `offset`: up to its first zero byte, its `width`, or the end of
// the record, whichever comes first; empty when the record ends before the field.
std::string VersionField(const VersionRecord& record, std::size_t offset, std::size_t width);

// True when both records hold the field at `offset` and its strings are equal (exactly,
// case-sensitive). A field that one record does not reach never matches.
bool VersionFieldsMatch(const VersionRecord& expected, const VersionRecord& received,
                        std::size_t offset, std::size_t width);

// What the dialog shows of a record: the software version (at most 29 characters), the
// hardware version (at most 9), and the extensions joined by CR LF: the ones at offsets 40 and
// 70, then each further one (100, 130, ...) whose offset is below span - 15. `span` is the
// record length for an expected record and the received length (payload + 2) for a reply.
std::string SoftwareText(const VersionRecord& record);
std::string HardwareText(const VersionRecord& record);
std::string ExtensionsText(const VersionRecord& record, std::size_t span);

}  // namespace gnss
