// The parameter table and the MA family. The clock keeps each value in the width of its
// type; a write must bring exactly that many hexadecimal digits, or a text of at most 24
// characters for an ASCII parameter. Writes answer with an empty line, as do the BFlag
// commands; reads answer with the value; whatever the clock cannot do answers "?".
#include "sim/parameter_table.h"

#include "sim/sim_text.h"

namespace sim {

namespace {

constexpr std::size_t kMaxText = 24;

// Hexadecimal digits of a value of each number type (codes 0 to 5).
std::size_t digits_of(std::uint8_t type) {
    switch (type & 0x0E) {
        case 0:
            return 2;
        case 2:
            return 4;
        case 4:
            return 8;
        default:
            return 0;
    }
}

bool parse_number(std::string_view text, std::uint8_t& number) {
    std::uint32_t v = 0;
    if (text.size() != 2 || !parse_hex(text, v)) return false;
    number = static_cast<std::uint8_t>(v);
    return true;
}

std::string hex_bytes(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) out += format_text("%02X", static_cast<unsigned>(c));
    return out;
}

ParameterTable::Parameter make(std::uint8_t number, std::uint8_t type, std::uint8_t memories,
                               std::string description, std::array<std::string, 8> bits,
                               std::string flash, std::string eeprom, std::string ram,
                               bool bflag = false) {
    ParameterTable::Parameter p;
    p.number = number;
    p.type = type;
    p.memories = memories;
    p.description = std::move(description);
    p.bits = std::move(bits);
    p.flash = (memories & ParameterTable::kFlash) ? std::move(flash) : std::string();
    p.eeprom = (memories & ParameterTable::kEeprom) ? std::move(eeprom) : std::string();
    p.ram = (memories & ParameterTable::kRam) ? std::move(ram) : std::string();
    p.bflag = bflag;
    return p;
}

const std::array<std::string, 8> kNoBits = {"-", "-", "-", "-", "-", "-", "-", "-"};

}  // namespace

ParameterTable::ParameterTable() {
    constexpr std::uint8_t F = kFlash, E = kEeprom, R = kRam;
    // Every type code and every combination of memories appears at least once. The five
    // one-byte parameters 05, 0E, 20, 21 and 22 have FLASH and EEPROM copies: a firmware
    // update restores their EEPROM values from FLASH, so the EEPROM values differ here.
    parameters_ = {
        make(0x00, 0, F | E | R, "Operating mode flags",
             {"Tracking enabled", "Sync enabled", "Save frequency daily", "Alarm output on",
              "PPSOUT active high", "NMEA output", "Reserved", "Factory mode"},
             "03", "03", "03"),
        make(0x01, 1, R, "Temperature compensation", kNoBits, "", "", "F6"),
        make(0x02, 2, F | E | R, "Lamp start-up time (s)", kNoBits, "0078", "0078", "0078"),
        make(0x03, 3, E, "Cable delay correction (ns)", kNoBits, "", "FF9C", ""),
        make(0x04, 4, F | E | R, "Rb line search start", kNoBits, "0001E240", "0001E240",
             "0001E240"),
        make(0x05, 0, F | E | R, "Lamp heating set point",
             {"Set point bit 0", "Set point bit 1", "Set point bit 2", "Set point bit 3",
              "Set point bit 4", "Set point bit 5", "Set point bit 6", "Set point bit 7"},
             "3C", "3A", "3A", true),
        make(0x06, 5, F | E, "Frequency offset at calibration", kNoBits, "FFFFFC18", "FFFFFC18",
             ""),
        make(0x07, 8, F | E | R, "Module name", kNoBits, "HALVORN RB", "HALVORN RB", "HALVORN RB"),
        make(0x08, 9, F | E | R, "Calibration block", kNoBits, std::string("\x01\x02\x7F", 3),
             std::string("\x01\x02\x7F", 3), std::string("\x01\x02\x7F", 3)),
        make(0x09, 0, F, "Hardware revision", kNoBits, "12", "", ""),
        make(0x0A, 2, E | R, "Alarm threshold (ns)", kNoBits, "", "01F4", "01F4"),
        make(0x0B, 4, F | R, "Serial number code", kNoBits, "00028C81", "", "00028C81"),
        make(0x0C, 8, E, "Owner text", kNoBits, "", "LAB 3", ""),
        make(0x0D, 1, F | E, "Varactor trim", kNoBits, "F0", "F2", ""),
        make(0x0E, 0, F | E | R, "Cell heating set point", kNoBits, "5A", "58", "58"),
        make(0x0F, 3, F | E | R, "Phase comparator gain", kNoBits, "0100", "0100", "0100"),
        make(0x10, 5, R, "Last phase error (ps)", kNoBits, "", "", "FFFFFF38"),
        make(0x11, 9, E, "Factory key block", kNoBits, "", std::string("\x55\xAA", 2), ""),
        make(0x20, 0, F | E | R, "Photocell gain",
             {"Gain bit 0", "Gain bit 1", "Gain bit 2", "Gain bit 3", "Range low", "Range high",
              "Filter on", "Reserved"},
             "21", "20", "20"),
        make(0x21, 1, F | E | R, "Photocell offset", kNoBits, "FE", "00", "00"),
        make(0x22, 0, F | E | R, "Lamp current limit", kNoBits, "7D", "7F", "7F"),
    };
}

const ParameterTable::Parameter* ParameterTable::find(std::uint8_t number) const {
    for (const auto& p : parameters_)
        if (p.number == number) return &p;
    return nullptr;
}

ParameterTable::Parameter* ParameterTable::find_mutable(std::uint8_t number) {
    for (auto& p : parameters_)
        if (p.number == number) return &p;
    return nullptr;
}

void ParameterTable::reload_ram() {
    for (auto& p : parameters_)
        if ((p.memories & kRam) && (p.memories & kEeprom)) p.ram = p.eeprom;
}

std::string ParameterTable::read_value(const Parameter& p, std::uint8_t memory) const {
    const std::string& v = memory == kFlash ? p.flash : memory == kEeprom ? p.eeprom : p.ram;
    // A binary text has no printable form: the clock sends its bytes in hexadecimal.
    return p.type == 9 ? hex_bytes(v) : v;
}

bool ParameterTable::take_value(const Parameter& p, std::string_view text,
                                std::string& into) const {
    if (p.type <= 5) {
        std::uint32_t ignored = 0;
        if (text.size() != digits_of(p.type) || !parse_hex(text, ignored)) return false;
        into.clear();
        for (char c : text) into += static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
        return true;
    }
    if (p.type == 8 && text.size() <= kMaxText) {
        into = std::string(text);
        return true;
    }
    return false;  // binary texts and unknown types cannot be written over the line
}

std::optional<std::string> ParameterTable::answer(std::string_view line) {
    if (line.size() < 3 || line.substr(0, 2) != "MA") return std::nullopt;
    const char op = line[2];
    std::string_view rest = line.substr(3);
    std::uint8_t number = 0;
    if (rest.size() < 2 || !parse_number(rest.substr(0, 2), number)) return "?";
    std::string_view tail = rest.substr(2);
    Parameter* p = find_mutable(number);

    switch (op) {
        case 'H':
            if (tail.empty()) return p ? p->description : "Parameter not used";
            if (tail.size() != 1 || tail[0] < '0' || tail[0] > '7') return "?";
            return p ? p->bits[static_cast<std::size_t>(tail[0] - '0')] : "-";
        case 'T':
            if (!tail.empty()) return "?";
            // A number that holds no parameter reports type 15 without any memory.
            return format_text("%02X", p ? static_cast<unsigned>(p->type | p->memories) : 0x0Fu);
        case 'F':
        case 'L':
        case 'R': {
            std::uint8_t memory = op == 'F' ? kFlash : op == 'L' ? kEeprom : kRam;
            if (!tail.empty() || !p || !(p->memories & memory)) return "?";
            return read_value(*p, memory);
        }
        case 'B':
            if (!tail.empty() || !p) return "?";
            return p->bflag ? "1" : "0";
        case 'W':
            if (!p || !(p->memories & kRam) || !take_value(*p, tail, p->ram)) return "?";
            return "";
        case 'S':
            if (!p || !(p->memories & kEeprom) || !take_value(*p, tail, p->eeprom)) return "?";
            return "";
        case 'A':
        case 'C':
            if (!tail.empty() || !p) return "?";
            p->bflag = op == 'A';
            return "";
        default:
            return "?";
    }
}

}  // namespace sim
