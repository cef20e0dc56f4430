// The module parameters as the clock describes them over the "MA" command family: the type
// answer (type code and the memories present), the type texts, the size class of each code,
// the reading of value answers, the parameter number, and the write and store commands built
// from a typed value. Pure functions; which field shows what, and when a command is sent, is
// the editor's (ma_exchange.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace params {

// ---- The type answer ---------------------------------------------------------------------

// Bits of the type answer beside the type code in bits 0 to 3.
inline constexpr std::uint32_t MA_TYPE_MASK = 0x0F;
inline constexpr std::uint32_t MA_HAS_FLASH = 0x10;
inline constexpr std::uint32_t MA_HAS_EEPROM = 0x20;
inline constexpr std::uint32_t MA_HAS_RAM = 0x40;

// What an answer from which no hexadecimal number can be read counts as: type 15, no memory.
inline constexpr std::uint32_t MA_NO_TYPE = 0x0F;

// The type codes the editor has names for (the others are 6, 7 and 10 to 15).
enum MaTypeCode : int {
    MA_UNSIGNED_1 = 0,
    MA_SIGNED_1 = 1,
    MA_UNSIGNED_2 = 2,
    MA_SIGNED_2 = 3,
    MA_UNSIGNED_4 = 4,
    MA_SIGNED_4 = 5,
    MA_STRING_ASCII = 8,
    MA_STRING_BINARY = 9,
};

// The size class: the type code with its lowest bit cleared, so that the signed and unsigned
// types of one size are read, shown and written alike.
enum class MaSize { kByte, kWord, kLong, kString, kNone };

std::uint32_t FlagsFromTypeAnswer(std::string_view line);
int TypeCodeOf(std::uint32_t flags);
MaSize SizeClassOf(std::uint32_t flags);

// The clock's memories, in the order a read visits them.
enum class MaMemory { kFlash, kEeprom, kRam };
bool HasMemory(std::uint32_t flags, MaMemory memory);

// The text of "Data Type:" when a parameter is read; nullptr for the codes without one (the
// field then keeps its text).
const char* TypeTextOnRead(std::uint32_t flags);

// ---- Commands ------------------------------------------------------------------------------

// "%02lX": the parameter number as two upper-case hexadecimal digits.
std::string ParamNumberText(int param);

// A read command of the family: "MA" + `letter` + nn (H, T, F, L, R, B, A, C).
std::string ParamCommand(char letter, int param);
// The read command of one memory's value: "MAF", "MAL" or "MAR" + nn.
std::string ValueReadCommand(MaMemory memory, int param);
// "MAH" + nn + the bit's digit: the description of bit `bit` (0 to 7).
std::string BitDescriptionCommand(int param, int bit);

// The parameter number typed in the number field: at most its first 4 characters, read as a
// hexadecimal number. Nothing when there is no number or it is 256 or more.
std::optional<int> ReadParamNumber(std::string_view field_text);

// ---- Value answers -------------------------------------------------------------------------

// How a value answer shows: the line itself, whatever its length, for numbers and strings
// (nothing for the classes without a size), and for a one-byte value the byte its bit buttons show,
// taken from the low eight bits of the line read as a hexadecimal number. A one-byte answer without
// a number (the clock's "?") shows its line and leaves every bit clear.
struct ShownValue {
    bool show_line = false;
    bool has_bits = false;
    std::uint8_t bits = 0;
};
ShownValue ShowValueAnswer(std::uint32_t flags, std::string_view line);

// "%02lX" of the byte the eight bit buttons form.
std::string ByteText(std::uint8_t byte);

// ---- Write and store -------------------------------------------------------------------------

enum class MaSetting { kWrite, kStore };  // RAM with "MAW", EEPROM with "MAS"

struct SettingOutcome {
    enum Verdict {
        kSend,         // `command` goes to the clock
        kRejected,     // no number, or above the size's range: nothing is sent, re-read
        kNotWritable,  // binary strings and the codes without a size: nothing is sent
    };
    Verdict verdict = kNotWritable;
    std::string command;
    bool show_error = false;  // "Error 1" for this rejection
    // The text of "Data Type:" while writing or storing; nullptr leaves the field as it is.
    const char* type_text = nullptr;
};

// Builds the write or store of `field_text` (the RAM or EEPROM field as typed) into parameter
// `param` of type `flags`. Numbers are read from the first 8 characters as one hexadecimal
// number and sent at the width of their size; a string of type 8 goes as typed, cut to 24
// characters.
SettingOutcome BuildSetting(MaSetting setting, int param, std::uint32_t flags,
                            std::string_view field_text);

}  // namespace params
