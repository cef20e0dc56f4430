// The firmware image that the program carries: binary S-records back to back (type, count,
// address, data, checksum as raw bytes), embedded at build time from the clock's firmware build,
// with the version texts that name it. The bytes are passed on unread; nothing here checks or
// changes them (the build checks the image before it embeds it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "build_settings.h"

namespace update {

// The embedded image, exactly as built in.
std::span<const std::uint8_t> firmware_image();

// The identification of the firmware in the image, shown as the update version, and the prefix
// of the clock's answer to "ID" that offers the update.
inline constexpr std::string_view UPDATE_VERSION_TEXT = build_settings::kUpdateVersionText;
inline constexpr std::string_view UPDATE_VERSION_PREFIX = build_settings::kUpdateVersionPrefix;

}  // namespace update
