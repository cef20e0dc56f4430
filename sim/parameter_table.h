// The clock's numbered module parameters and the "MA" command family that reads and changes
// them: descriptions, bit descriptions, type with the memories present, FLASH, EEPROM and RAM
// values and BFlag. What the clock does with a parameter is not modelled.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class ParameterTable {
public:
    // Memory bits of the type answer, beside the type code in bits 0 to 3.
    static constexpr std::uint8_t kFlash = 0x10;
    static constexpr std::uint8_t kEeprom = 0x20;
    static constexpr std::uint8_t kRam = 0x40;

    struct Parameter {
        std::uint8_t number = 0;
        std::uint8_t type = 0;      // 0-5 numbers by size and sign, 8 ASCII text, 9 binary text
        std::uint8_t memories = 0;  // kFlash | kEeprom | kRam
        std::string description;
        std::array<std::string, 8> bits;
        std::string flash, eeprom, ram;  // numbers as their value digits, texts as they are
        bool bflag = false;
    };

    ParameterTable();

    // Answers an "MA" command line (with its "MA"); nothing when the line is no MA command.
    std::optional<std::string> answer(std::string_view line);

    const Parameter* find(std::uint8_t number) const;
    // What the RAM copies become at a reset: the EEPROM values, where there are any.
    void reload_ram();

private:
    Parameter* find_mutable(std::uint8_t number);
    std::string read_value(const Parameter& p, std::uint8_t memory) const;
    bool take_value(const Parameter& p, std::string_view text, std::string& into) const;

    std::vector<Parameter> parameters_;
};

}  // namespace sim
