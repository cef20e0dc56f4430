// The built-in receiver configuration scripts. They are kept as their entries (name, class,
// id, payload) in the order they are sent, with the pieces that several scripts share written
// once, and turned into the script text once, on first use. Scripts 1 to 4 are for the
// LEA-M8T-0-10 receiver (scripts 1 and 4 differ in the version record and the added CFG-DAT
// entry of the test script 4), scripts 5 to 7 for the LEA-M8T-0-01 without Galileo.
#include "gnss/receiver_scripts.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace gnss {

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
    const char* name;
    std::uint8_t msg_class;
    std::uint8_t msg_id;
    Bytes payload;
};

using Script = std::vector<Entry>;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A string field of `width` bytes, padded with zero bytes.
Bytes Padded(std::string_view text, std::size_t width) {
    Bytes out(text.begin(), text.end());
    out.resize(width, 0);
    return out;
}

// ---- The version records the receivers report ---------------------------------------------

enum class Record { kM8T010, kM8T010OtherFis, kTest, kM8T001 };

Entry MonVer(Record record) {
    std::string_view software = "EXT CORE 3.01 (111141)";
    std::string_view hardware = "00080000";
    std::vector<std::string_view> extensions = {
        "ROM BASE 2.01 (75331)", "FWVER=TIM 1.10",  "PROTVER=22.00", "MOD=LEA-M8T-0",
        "FIS=0xEF4015 (100111)", "GPS;GLO;GAL;BDS", "SBAS;IMES;QZSS"};
    switch (record) {
        case Record::kM8T010:
            break;
        case Record::kM8T010OtherFis:
            extensions[4] = "FIS=0xC22536 (100111)";
            break;
        case Record::kTest:
            // Differs from the LEA-M8T-0-10 record in the software and hardware versions and
            // the first extension, so that the version check finds two errors and a warning.
            software = "EXT DORE 3.01 (111141)";
            hardware = "00090000";
            extensions[0] = "ROM BBSE 2.01 (75331)";
            break;
        case Record::kM8T001:
            software = "2.30 (93796)";
            extensions = {"2.01 (75331)",  "PROTVER 17.00", "FIS 0xEF4015 (79189)",
                          "MOD LEA-M8T-0", "TIM RAW 1.02",  "GPS;SBAS;GLO;BDS;IMES;QZSS"};
            break;
    }
    Bytes payload = Concat({Padded(software, 30), Padded(hardware, 10)});
    for (std::string_view e : extensions) payload = Concat({payload, Padded(e, 30)});
    return {"MON-VER", 0x0A, 0x04, payload};
}

// ---- Messages ------------------------------------------------------------------------------

// The two receiver variants differ in these settings.
enum class Variant { kM8T010, kM8T001 };

Entry CfgAnt(Variant v) {
    // flags 0x001B; pins 0xB9F0, or 0xFDF0 on the LEA-M8T-0-01.
    return {"CFG-ANT",
            0x06,
            0x13,
            {0x1B, 0x00, 0xF0, static_cast<std::uint8_t>(v == Variant::kM8T010 ? 0xB9 : 0xFD)}};
}

Entry CfgDat() { return {"CFG-DAT", 0x06, 0x06, {0x00, 0x00}}; }  // datum 0, WGS84

// The satellite systems, by system id, and the block each has in CFG-GNSS: id, reserved and
// maximum tracking channels, 00, the enable byte, then the signal flags.
enum System : unsigned {
    kGps = 1u << 0,
    kSbas = 1u << 1,
    kGalileo = 1u << 2,
    kBeidou = 1u << 3,
    kImes = 1u << 4,
    kQzss = 1u << 5,
    kGlonass = 1u << 6,
};

struct GnssBlock {
    System system;
    std::array<std::uint8_t, 8> bytes;  // with the enable byte (index 4) 00
};

constexpr GnssBlock kGnssBlocks[] = {
    {kGps, {0x00, 0x08, 0x10, 0x00, 0x00, 0x00, 0x01, 0x01}},
    {kSbas, {0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01}},
    {kGalileo, {0x02, 0x04, 0x08, 0x00, 0x00, 0x00, 0x01, 0x01}},
    {kBeidou, {0x03, 0x08, 0x10, 0x00, 0x00, 0x00, 0x01, 0x01}},
    {kImes, {0x04, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x03}},
    {kQzss, {0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x05}},
    {kGlonass, {0x06, 0x08, 0x0E, 0x00, 0x00, 0x00, 0x01, 0x01}},
};

// Message version 0, 32 channels in hardware, 32 to use, then one block per system; the
// LEA-M8T-0-01 has no Galileo and so no Galileo block.
Entry CfgGnss(Variant v, unsigned enabled) {
    Bytes blocks;
    std::uint8_t count = 0;
    for (const GnssBlock& b : kGnssBlocks) {
        if (b.system == kGalileo && v == Variant::kM8T001) continue;
        Bytes block(b.bytes.begin(), b.bytes.end());
        block[4] = (enabled & b.system) ? 0x01 : 0x00;
        blocks = Concat({blocks, block});
        ++count;
    }
    return {"CFG-GNSS", 0x06, 0x3E, Concat({{0x00, 0x20, 0x20, count}, blocks})};
}

// Information messages: none in UBX (protocol 0); errors, warnings and notices in NMEA
// (protocol 1) on ports 0, 1, 3 and 4, or on all six on the LEA-M8T-0-01, which also gets
// none for protocol 3.
Entry CfgInfUbx() { return {"CFG-INF", 0x06, 0x02, Bytes(10, 0x00)}; }

Entry CfgInfNmea(Variant v) {
    if (v == Variant::kM8T010)
        return {
            "CFG-INF", 0x06, 0x02, {0x01, 0x00, 0x00, 0x00, 0x07, 0x07, 0x00, 0x07, 0x07, 0x00}};
    return {"CFG-INF", 0x06, 0x02, {0x01, 0x00, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}};
}

Entry CfgInfProtocol3() {
    return {"CFG-INF", 0x06, 0x02, {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
}

Entry CfgItfm() {
    return {"CFG-ITFM", 0x06, 0x39, {0xF3, 0xAC, 0x62, 0xAD, 0x1E, 0x63, 0x00, 0x00}};
}

Entry CfgLogFilter() { return {"CFG-LOGFILTER", 0x06, 0x47, Concat({{0x01}, Bytes(11, 0x00)})}; }

// Output rates: one per receiver port (I2C, UART1, UART2, USB, SPI, reserved). Six messages go
// out once per solution on UART1, the port the clock reads; every other one is switched off.
struct MessageId {
    std::uint8_t msg_class;
    std::uint8_t msg_id;
};

constexpr MessageId kOnUart1[] = {
    {0x0A, 0x09},  // MON-HW
    {0x01, 0x02},  // NAV-POSLLH
    {0x01, 0x03},  // NAV-STATUS
    {0x01, 0x30},  // NAV-SVINFO
    {0x01, 0x20},  // NAV-TIMEGPS
    {0x0D, 0x01},  // TIM-TP
};

Entry CfgMsg(MessageId m) {
    bool on = false;
    for (MessageId u : kOnUart1) on = on || (u.msg_class == m.msg_class && u.msg_id == m.msg_id);
    return {"CFG-MSG",
            0x06,
            0x01,
            {m.msg_class, m.msg_id, 0x00, static_cast<std::uint8_t>(on ? 1 : 0), 0x00, 0x00, 0x00,
             0x00}};
}

// The NMEA sentences and the proprietary ones, in sending order.
constexpr MessageId kNmeaSentences[] = {
    {0xF0, 0x00}, {0xF0, 0x01}, {0xF0, 0x02}, {0xF0, 0x03}, {0xF0, 0x04}, {0xF0, 0x05},
    {0xF0, 0x06}, {0xF0, 0x07}, {0xF0, 0x08}, {0xF0, 0x09}, {0xF0, 0x0A}, {0xF0, 0x0D},
    {0xF0, 0x0F}, {0xF1, 0x00}, {0xF1, 0x03}, {0xF1, 0x04},
};

// The UBX messages of the LEA-M8T-0-10 scripts, in sending order; the NMEA sentences follow
// them.
constexpr MessageId kUbxMessagesM8T010[] = {
    {0x0B, 0x30}, {0x0B, 0x33}, {0x0B, 0x31}, {0x0B, 0x01}, {0x21, 0x08}, {0x0A, 0x0B},
    {0x0A, 0x09}, {0x0A, 0x02}, {0x0A, 0x06}, {0x0A, 0x07}, {0x0A, 0x21}, {0x0A, 0x08},
    {0x01, 0x60}, {0x01, 0x22}, {0x01, 0x31}, {0x01, 0x04}, {0x01, 0x61}, {0x01, 0x39},
    {0x01, 0x09}, {0x01, 0x34}, {0x01, 0x01}, {0x01, 0x02}, {0x01, 0x07}, {0x01, 0x35},
    {0x01, 0x32}, {0x01, 0x06}, {0x01, 0x03}, {0x01, 0x30}, {0x01, 0x24}, {0x01, 0x25},
    {0x01, 0x23}, {0x01, 0x20}, {0x01, 0x26}, {0x01, 0x21}, {0x01, 0x11}, {0x01, 0x12},
    {0x02, 0x61}, {0x02, 0x14}, {0x02, 0x15}, {0x02, 0x59}, {0x02, 0x13}, {0x02, 0x20},
    {0x0D, 0x04}, {0x0D, 0x03}, {0x0D, 0x01}, {0x0D, 0x06},
};

// The UBX messages of the LEA-M8T-0-01 scripts, which switch the NMEA sentences off first,
// right after the version record, and these after CFG-LOGFILTER.
constexpr MessageId kUbxMessagesM8T001[] = {
    {0x0B, 0x30}, {0x0B, 0x33}, {0x0B, 0x31}, {0x0B, 0x01}, {0x21, 0x08}, {0x0A, 0x0B},
    {0x0A, 0x09}, {0x0A, 0x02}, {0x0A, 0x06}, {0x0A, 0x07}, {0x0A, 0x21}, {0x0A, 0x08},
    {0x01, 0x60}, {0x01, 0x22}, {0x01, 0x31}, {0x01, 0x04}, {0x01, 0x09}, {0x01, 0x34},
    {0x01, 0x01}, {0x01, 0x02}, {0x01, 0x07}, {0x01, 0x35}, {0x01, 0x32}, {0x01, 0x06},
    {0x01, 0x03}, {0x01, 0x30}, {0x01, 0x24}, {0x01, 0x23}, {0x01, 0x20}, {0x01, 0x21},
    {0x01, 0x11}, {0x01, 0x12}, {0x02, 0x30}, {0x02, 0x31}, {0x02, 0x14}, {0x02, 0x15},
    {0x02, 0x13}, {0x02, 0x20}, {0x0D, 0x04}, {0x0D, 0x03}, {0x0D, 0x01}, {0x0D, 0x06},
};

// Stationary model, automatic 2D/3D, elevation mask 5 degrees, DOP masks 25.0, accuracy masks
// 100 m and 350 m, DGNSS time-out 60 s, UTC standard 3; static hold up to 200 m on the
// LEA-M8T-0-01 (payload offset 28), off on the LEA-M8T-0-10.
Entry CfgNav5(Variant v) {
    Bytes p = {0xFF, 0xFF, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x10, 0x27, 0x00, 0x00,
               0x05, 0x00, 0xFA, 0x00, 0xFA, 0x00, 0x64, 0x00, 0x5E, 0x01, 0x00, 0x3C,
               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    if (v == Variant::kM8T001) p[28] = 0xC8;
    return {"CFG-NAV5", 0x06, 0x24, p};
}

Entry CfgNavx5(Variant v) {
    if (v == Variant::kM8T010)
        return {
            "CFG-NAVX5", 0x06, 0x23, {0x02, 0x00, 0xFF, 0xFF, 0x3F, 0x02, 0x00, 0x00, 0x03, 0x02,
                                      0x01, 0x20, 0x09, 0x00, 0x01, 0x01, 0x00, 0x00, 0x4B, 0x07,
                                      0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x64,
                                      0x64, 0x00, 0x00, 0x01, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00}};
    return {"CFG-NAVX5", 0x06, 0x23, {0x00, 0x00, 0xFF, 0xFF, 0x3F, 0x00, 0x00, 0x00, 0x03, 0x02,
                                      0x01, 0x14, 0x09, 0x00, 0x01, 0x01, 0x00, 0x00, 0xDC, 0x06,
                                      0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x64,
                                      0x64, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00}};
}

Entry CfgNmea() {
    return {"CFG-NMEA", 0x06, 0x17, {0x00, 0x40, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
}

Entry CfgOdo() {
    return {"CFG-ODO", 0x06, 0x1E, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x46,
                                    0x19, 0x66, 0x0A, 0x32, 0x00, 0x00, 0x99, 0x4C, 0x00, 0x00}};
}

Entry CfgPm2(Variant v) {
    if (v == Variant::kM8T010)
        return {"CFG-PM2", 0x06, 0x3B, {0x02, 0x06, 0x00, 0x00, 0x00, 0x14, 0x42, 0x01, 0xE8, 0x03,
                                        0x00, 0x00, 0x10, 0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x4F, 0xC1,
                                        0x03, 0x00, 0x86, 0x02, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00,
                                        0x64, 0x40, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}};
    return {
        "CFG-PM2", 0x06, 0x3B, {0x01, 0x06, 0x00, 0x00, 0x00, 0x94, 0x02, 0x00, 0xE8, 0x03, 0x00,
                                0x00, 0x10, 0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x4F, 0xC1, 0x03, 0x00, 0x86,
                                0x02, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00, 0x64, 0x40, 0x01, 0x00}};
}

// The four ports: I2C at address 0x42, UART1 at 9600 baud 8N1 (the clock's own line), USB,
// each taking UBX, NMEA and RTCM and giving UBX and NMEA; SPI off.
Script CfgPrts() {
    return {
        {"CFG-PRT", 0x06, 0x00, {0x00, 0x00, 0x00, 0x00, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"CFG-PRT", 0x06, 0x00, {0x01, 0x00, 0x00, 0x00, 0xC0, 0x08, 0x00, 0x00, 0x80, 0x25,
                                 0x00, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"CFG-PRT", 0x06, 0x00, {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"CFG-PRT", 0x06, 0x00, {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
}

// One solution a second on the GPS time reference.
Entry CfgRate() { return {"CFG-RATE", 0x06, 0x08, {0xE8, 0x03, 0x01, 0x00, 0x01, 0x00}}; }

Entry CfgRinv() {
    return {"CFG-RINV", 0x06, 0x34, Concat({{0x00}, Padded("Notice: no data saved!", 23)})};
}

Entry CfgRxm(Variant v) {
    return {"CFG-RXM",
            0x06,
            0x11,
            {static_cast<std::uint8_t>(v == Variant::kM8T010 ? 0x48 : 0x08), 0x00}};
}

// SBAS off (on in script 2), usage 0x03, at most 3 channels; the scan mask of each variant.
Entry CfgSbas(Variant v, bool sbas_on) {
    if (v == Variant::kM8T010)
        return {"CFG-SBAS",
                0x06,
                0x16,
                {static_cast<std::uint8_t>(sbas_on ? 0x01 : 0x00), 0x03, 0x03, 0x00, 0x89, 0xA3,
                 0x07, 0x00}};
    return {"CFG-SBAS", 0x06, 0x16, {0x00, 0x03, 0x03, 0x00, 0x51, 0xA2, 0x06, 0x00}};
}

// Survey-in at position 0, minimum duration 3600 s; the fixed-position accuracy (12000 mm or
// 0) and the survey-in accuracy limit (1500 mm, or 1000 mm in script 2).
Entry CfgTmode2(bool fixed_accuracy_12m, bool limit_1m) {
    Bytes accuracy = fixed_accuracy_12m ? Bytes{0xE0, 0x2E, 0x00, 0x00} : Bytes(4, 0x00);
    Bytes limit = limit_1m ? Bytes{0xE8, 0x03, 0x00, 0x00} : Bytes{0xDC, 0x05, 0x00, 0x00};
    return {"CFG-TMODE2", 0x06, 0x3D,
            Concat({{0x01, 0x00, 0x00, 0x00},
                    Bytes(12, 0x00),
                    accuracy,
                    {0x10, 0x0E, 0x00, 0x00},
                    limit})};
}

// Time pulse 0: one 100 ms pulse a second on the GPS grid once locked, none before; time
// pulse 2: not active.
Script CfgTp5s() {
    return {
        {"CFG-TP5", 0x06, 0x31, {0x00, 0x01, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x40, 0x42, 0x0F,
                                 0x00, 0x40, 0x42, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x86,
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7, 0x00, 0x00, 0x00}},
        {"CFG-TP5", 0x06, 0x31, {0x01, 0x01, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00,
                                 0x00, 0x01, 0x00, 0x00, 0x00, 0x48, 0xE8, 0x01, 0x00, 0xA0, 0x86,
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00}},
    };
}

// The receiver's USB identity. The vendor text is the receiver's own default, so that the
// configuration leaves it as the receiver came.
Entry CfgUsb(Variant v) {
    Bytes head = {0x46,
                  0x15,
                  0xA8,
                  0x01,
                  0x00,
                  0x00,
                  0x00,
                  0x00,
                  0x64,
                  0x00,
                  static_cast<std::uint8_t>(v == Variant::kM8T010 ? 0x02 : 0x22),
                  0x01};
    return {"CFG-USB", 0x06, 0x1B,
            Concat({head, Padded("u-blox AG - www.u-blox.com", 32),
                    Padded("u-blox GNSS receiver", 32), Padded("", 32)})};
}

// ---- The scripts ---------------------------------------------------------------------------

void Append(Script& s, const Script& more) { s.insert(s.end(), more.begin(), more.end()); }

template <std::size_t N>
void AppendMessages(Script& s, const MessageId (&messages)[N]) {
    for (MessageId m : messages) s.push_back(CfgMsg(m));
}

void AppendAllMessagesM8T010(Script& s) {
    AppendMessages(s, kUbxMessagesM8T010);
    AppendMessages(s, kNmeaSentences);
}

// CFG-NAV5 to CFG-USB, the tail every script ends with.
void AppendTail(Script& s, Variant v, bool sbas_on, bool fixed_accuracy_12m, bool limit_1m) {
    s.push_back(CfgNav5(v));
    s.push_back(CfgNavx5(v));
    s.push_back(CfgNmea());
    s.push_back(CfgOdo());
    s.push_back(CfgPm2(v));
    Append(s, CfgPrts());
    s.push_back(CfgRate());
    s.push_back(CfgRinv());
    s.push_back(CfgRxm(v));
    s.push_back(CfgSbas(v, sbas_on));
    s.push_back(CfgTmode2(fixed_accuracy_12m, limit_1m));
    Append(s, CfgTp5s());
    s.push_back(CfgUsb(v));
}

// Scripts 1 to 4.
Script M8T010Script(int number) {
    constexpr Variant v = Variant::kM8T010;
    Record record = number == 2   ? Record::kM8T010OtherFis
                    : number == 4 ? Record::kTest
                                  : Record::kM8T010;
    unsigned systems = number == 2   ? kGps | kSbas
                       : number == 3 ? kGps | kGalileo | kBeidou
                                     : kGps | kGalileo | kQzss | kGlonass;
    Script s = {MonVer(record)};
    if (number == 2) AppendAllMessagesM8T010(s);
    s.push_back(CfgAnt(v));
    if (number == 4) s.push_back(CfgDat());
    s.push_back(CfgGnss(v, systems));
    s.push_back(CfgInfUbx());
    s.push_back(CfgInfNmea(v));
    s.push_back(CfgItfm());
    s.push_back(CfgLogFilter());
    if (number != 2) AppendAllMessagesM8T010(s);
    AppendTail(s, v, number == 2, number != 2, number == 2);
    return s;
}

// Scripts 5 to 7.
Script M8T001Script(int number) {
    constexpr Variant v = Variant::kM8T001;
    unsigned systems = number == 5 ? kGps | kQzss | kGlonass : number == 6 ? kGps : kGps | kBeidou;
    Script s = {MonVer(Record::kM8T001)};
    AppendMessages(s, kNmeaSentences);
    s.push_back(CfgAnt(v));
    s.push_back(CfgGnss(v, systems));
    s.push_back(CfgInfUbx());
    s.push_back(CfgInfNmea(v));
    s.push_back(CfgInfProtocol3());
    s.push_back(CfgItfm());
    s.push_back(CfgLogFilter());
    AppendMessages(s, kUbxMessagesM8T001);
    AppendTail(s, v, false, false, false);
    return s;
}

// "NAME - CC II LL LH PP ... " and the blank that separates it from the next entry.
std::string ScriptText(const Script& script) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    auto put = [&text](std::uint8_t b) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
        text += ' ';
    };
    for (const Entry& e : script) {
        text += e.name;
        text += " - ";
        put(e.msg_class);
        put(e.msg_id);
        put(static_cast<std::uint8_t>(e.payload.size() & 0xFF));
        put(static_cast<std::uint8_t>(e.payload.size() >> 8));
        for (std::uint8_t b : e.payload) put(b);
        text += ' ';
    }
    return text;
}

}  // namespace

int ScriptNumberOf(int selector) {
    return selector >= 2 && selector <= kScriptCount ? selector : 1;
}

std::string_view BuiltinScript(int selector) {
    static const std::array<std::string, kScriptCount> texts = [] {
        std::array<std::string, kScriptCount> t;
        for (int n = 1; n <= 4; ++n) t[n - 1] = ScriptText(M8T010Script(n));
        for (int n = 5; n <= 7; ++n) t[n - 1] = ScriptText(M8T001Script(n));
        return t;
    }();
    return texts[ScriptNumberOf(selector) - 1];
}

}  // namespace gnss
