// A small stand-in for the clock's side of the MA family, for the parameter editor's tests:
// one parameter record, and the line it answers each read command with. The engine tests and
// the editor's dialog tests answer from it alike.
#pragma once

#include <array>
#include <string>

namespace testing_support {

// One parameter as the clock would describe it: every answer as the line it sends.
struct ClockParam {
    std::string description = "Lamp heating set point";
    std::array<std::string, 8> bits = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"};
    std::string type = "70";
    std::string flash = "3C";
    std::string eeprom = "3A";
    std::string ram = "05";
    std::string bflag = "1";
};

// The answer of `p` to a read command ("MAH", "MAT", "MAF", "MAL", "MAR", "MAB" with their
// number); nullptr for a setting ("MAW", "MAS", "MAA", "MAC") and anything else, which get
// none here.
inline const std::string* AnswerTo(const ClockParam& p, const std::string& command) {
    if (command.size() < 5 || command.compare(0, 2, "MA") != 0) return nullptr;
    const std::string tail = command.substr(5);
    switch (command[2]) {
        case 'H':
            if (tail.empty()) return &p.description;
            if (tail[0] < '0' || tail[0] > '7') return nullptr;
            return &p.bits[static_cast<std::size_t>(tail[0] - '0')];
        case 'T':
            return &p.type;
        case 'F':
            return &p.flash;
        case 'L':
            return &p.eeprom;
        case 'R':
            return &p.ram;
        case 'B':
            return &p.bflag;
        default:
            return nullptr;
    }
}

}  // namespace testing_support
