// The receiver's records. The length rules are those of the receiver's protocol version:
// a CFG message whose payload has another length is refused with ACK-NAK, and one the
// receiver does not know at all as well.
#include "sim/receiver_records.h"

#include <cstring>
#include <initializer_list>

namespace sim {

namespace {

void append_field(std::string& out, const char* text, std::size_t width) {
    std::string field(text);
    field.resize(width, '\0');
    out += field;
}

void append_le(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void append_double(std::string& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    append_le(out, bits, 8);
}

bool one_of(std::size_t length, std::initializer_list<std::size_t> lengths) {
    for (std::size_t l : lengths)
        if (l == length) return true;
    return false;
}

}  // namespace

std::string version_record(ReceiverVariant variant) {
    std::string record;
    if (variant == ReceiverVariant::kLeaM8T_0_01) {
        append_field(record, "2.30 (93796)", 30);
        append_field(record, "00080000", 10);
        for (const char* e : {"2.01 (75331)", "PROTVER 17.00", "FIS 0xEF4015 (79189)",
                              "MOD LEA-M8T-0", "TIM RAW 1.02", "GPS;SBAS;GLO;BDS;IMES;QZSS"})
            append_field(record, e, 30);
        return record;  // 220 bytes
    }
    append_field(record, "EXT CORE 3.01 (111141)", 30);
    append_field(record, "00080000", 10);
    for (const char* e :
         {"ROM BASE 2.01 (75331)", "FWVER=TIM 1.10", "PROTVER=22.00", "MOD=LEA-M8T-0",
          "FIS=0xEF4015 (100111)", "GPS;GLO;GAL;BDS", "SBAS;IMES;QZSS"})
        append_field(record, e, 30);
    return record;  // 250 bytes
}

std::string datum_record(std::uint16_t datum) {
    std::string record;
    append_le(record, datum, 2);
    append_field(record, datum == 0 ? "WGS84" : "USER", 6);
    append_double(record, 6378137.0);                     // semi-major axis (m)
    append_double(record, 298.257223563);                 // inverse flattening
    for (int i = 0; i < 7; ++i) append_le(record, 0, 4);  // shifts, rotations, scale
    return record;                                        // 52 bytes
}

CfgLength classify_cfg(std::uint8_t id, std::size_t n) {
    auto rule = [n](std::initializer_list<std::size_t> settings,
                    std::initializer_list<std::size_t> polls = {0}) {
        if (one_of(n, polls)) return CfgLength::kPoll;
        return one_of(n, settings) ? CfgLength::kSetting : CfgLength::kRefused;
    };
    switch (id) {
        case 0x00:
            return rule({20}, {0, 1});  // PRT
        case 0x01:
            return rule({3, 8}, {2});  // MSG
        case 0x02:                     // INF: blocks of 10
            if (n == 1) return CfgLength::kPoll;
            return n > 0 && n % 10 == 0 ? CfgLength::kSetting : CfgLength::kRefused;
        case 0x04:
            return rule({4}, {});  // RST
        case 0x06:
            return rule({2, 44});  // DAT
        case 0x08:
            return rule({6});  // RATE
        case 0x09:
            return rule({12, 13}, {});  // CFG
        case 0x11:
            return rule({2});  // RXM
        case 0x13:
            return rule({4});  // ANT
        case 0x16:
            return rule({8});  // SBAS
        case 0x17:
            return rule({4, 12, 16, 20});  // NMEA
        case 0x1B:
            return rule({108});  // USB
        case 0x1E:
            return rule({20});  // ODO
        case 0x23:
            return rule({40, 44});  // NAVX5
        case 0x24:
            return rule({36});  // NAV5
        case 0x31:
            return rule({32}, {0, 1});  // TP5
        case 0x34:                      // RINV: flags and up to 30 bytes
            if (n == 0) return CfgLength::kPoll;
            return n <= 31 ? CfgLength::kSetting : CfgLength::kRefused;
        case 0x39:
            return rule({8});  // ITFM
        case 0x3B:
            return rule({44, 48});  // PM2
        case 0x3D:
            return rule({28});  // TMODE2
        case 0x3E:              // GNSS: header and 8-byte blocks
            if (n == 0) return CfgLength::kPoll;
            return n >= 4 && (n - 4) % 8 == 0 ? CfgLength::kSetting : CfgLength::kRefused;
        case 0x47:
            return rule({12});  // LOGFILTER
        default:
            return CfgLength::kUnknownMessage;
    }
}

std::string time_gps_record(std::uint32_t second) {
    std::string record;
    append_le(record, (second % 604800u) * 1000u, 4);  // time of week (ms)
    append_le(record, 0, 4);                           // fraction (ns)
    append_le(record, 1958, 2);                        // week
    record += static_cast<char>(18);                   // leap seconds
    record += static_cast<char>(0x07);                 // week, time of week, leap seconds valid
    append_le(record, 25, 4);                          // accuracy (ns)
    return record;                                     // 16 bytes
}

}  // namespace sim
