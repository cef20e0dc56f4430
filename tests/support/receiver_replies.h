// What a receiver answers, built from its published values: the MON-VER record, the stored
// payloads with their two checksum bytes, and a frame's bytes as a string. Shared by the
// receiver engine's conversation tests and the receiver dialog's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

inline std::string ZeroPadded(const std::string& text, std::size_t width) {
    std::string f = text;
    f.resize(width, '\0');
    return f;
}

// A MON-VER payload: software (30), hardware (10), extensions (30 each).
inline std::string VersionPayload(const std::string& sw, const std::string& hw,
                                  const std::vector<std::string>& extensions) {
    std::string r = ZeroPadded(sw, 30) + ZeroPadded(hw, 10);
    for (const std::string& e : extensions) r += ZeroPadded(e, 30);
    return r;
}

// The record the LEA-M8T-0-10 reports (scripts 1 and 3 expect it).
inline std::string Lea010Record() {
    return VersionPayload(
        "EXT CORE 3.01 (111141)", "00080000",
        {"ROM BASE 2.01 (75331)", "FWVER=TIM 1.10", "PROTVER=22.00", "MOD=LEA-M8T-0",
         "FIS=0xEF4015 (100111)", "GPS;GLO;GAL;BDS", "SBAS;IMES;QZSS"});
}

// Two checksum bytes follow every stored payload; the run does not check them.
inline std::string WithChecksum(const std::string& payload) { return payload + "\x5A\xA5"; }

inline std::string Frame(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace testing_support
