// What the GNSS receiver knows about itself: its version record for each variant, its datum
// record, and the payload lengths it accepts for each CFG message.
#pragma once

#include <cstdint>
#include <string>

#include "sim/simulator.h"

namespace sim {

// The MON-VER payload: software version (30 bytes), hardware version (10), then extension
// strings of 30 bytes each, every field padded with zero bytes.
std::string version_record(ReceiverVariant variant);

// The CFG-DAT payload as the receiver reports it: datum number, name, ellipsoid and shifts.
std::string datum_record(std::uint16_t datum);

// What the receiver makes of a CFG message of this id and payload length.
enum class CfgLength { kSetting, kPoll, kRefused, kUnknownMessage };
CfgLength classify_cfg(std::uint8_t id, std::size_t length);

// A NAV-TIMEGPS payload for the given second.
std::string time_gps_record(std::uint32_t second);

}  // namespace sim
