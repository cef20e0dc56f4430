// The type answer, the value answers and the write and store commands of the MA family.
#include "params/ma_values.h"

#include "numbers/number_rules.h"

namespace params {

namespace {

using numbers::FormatHex;
using numbers::ReadHexNumber;

constexpr std::size_t kNumberFieldLimit = 4;  // characters read from the number field
constexpr std::size_t kValueFieldLimit = 8;   // characters read from a number's value field
constexpr std::size_t kStringLimit = 24;      // characters of a string value

// The value width and range of each number size.
struct NumberSize {
    int digits;
    std::uint32_t maximum;
    const char* type_text;  // while writing or storing
};

// Digits and maximum belong together: two hexadecimal digits hold up to 0xFF, so a value that
// passes the range check in BuildSetting fits the width it is sent at.
constexpr NumberSize kByteSize{2, 0xFF, " 1 byte"};
constexpr NumberSize kWordSize{4, 0xFFFF, " 2 byte"};
constexpr NumberSize kLongSize{8, 0xFFFFFFFF, " 4 byte"};

// Whether a rejected number of this size shows "Error 1": the clock's two-byte writes and
// every four-byte setting do, the one-byte settings and the two-byte stores do not.
bool RejectionShowsError(MaSetting setting, MaSize size) {
    switch (size) {
        case MaSize::kWord:
            return setting == MaSetting::kWrite;
        case MaSize::kLong:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::uint32_t FlagsFromTypeAnswer(std::string_view line) {
    // The fallback 0x0F carries no memory bit and falls into kNone, so HasMemory is false for the
    // three memories and BuildSetting refuses to write.
    return ReadHexNumber(line).value_or(MA_NO_TYPE);
}

int TypeCodeOf(std::uint32_t flags) { return static_cast<int>(flags & MA_TYPE_MASK); }

MaSize SizeClassOf(std::uint32_t flags) {
    // The mask drops bit 0 and the memory bits together: 0x73 gives 0x02, a word, as 0x72 does.
    // Codes 6, 7 and 10 to 15 leave 0x06, 0x0A, 0x0C or 0x0E and end in the default.
    switch (flags & 0x0E) {
        case 0x00:
            return MaSize::kByte;
        case 0x02:
            return MaSize::kWord;
        case 0x04:
            return MaSize::kLong;
        case 0x08:
            return MaSize::kString;
        default:
            return MaSize::kNone;
    }
}

bool HasMemory(std::uint32_t flags, MaMemory memory) {
    switch (memory) {
        case MaMemory::kFlash:
            return (flags & MA_HAS_FLASH) != 0;
        case MaMemory::kEeprom:
            return (flags & MA_HAS_EEPROM) != 0;
        case MaMemory::kRam:
            return (flags & MA_HAS_RAM) != 0;
    }
    return false;
}

const char* TypeTextOnRead(std::uint32_t flags) {
    switch (TypeCodeOf(flags)) {
        case MA_UNSIGNED_1:
            return "Unsigned 1 byte";
        case MA_SIGNED_1:
            return "Signed 1 byte";
        case MA_UNSIGNED_2:
            return "Unsigned 2 byte";
        case MA_SIGNED_2:
            return "Signed 2 byte";
        case MA_UNSIGNED_4:
            return "Unsigned 4 byte";
        case MA_SIGNED_4:
            return "Signed 4 byte";
        case MA_STRING_ASCII:
            return "String ascii";
        case MA_STRING_BINARY:
            return "String binary";
        default:
            return nullptr;
    }
}

std::string ParamNumberText(int param) { return FormatHex(static_cast<std::uint32_t>(param), 2); }

std::string ParamCommand(char letter, int param) {
    std::string command = "MA";
    command += letter;
    return command + ParamNumberText(param);
}

std::string ValueReadCommand(MaMemory memory, int param) {
    switch (memory) {
        case MaMemory::kFlash:
            return ParamCommand('F', param);
        case MaMemory::kEeprom:
            return ParamCommand('L', param);
        case MaMemory::kRam:
            return ParamCommand('R', param);
    }
    return {};
}

std::string BitDescriptionCommand(int param, int bit) {
    // The sum is one character, which is a digit just while `bit` is 0 to 9; parameter 0x1A with
    // bit 3 gives "MAH1A3".
    return ParamCommand('H', param) + static_cast<char>('0' + bit);
}

std::optional<int> ReadParamNumber(std::string_view field_text) {
    // The cut comes before the reading, so "00123" is taken as "0012" and gives 0x12, while "0100"
    // is 256 and is refused.
    std::optional<std::uint32_t> number = ReadHexNumber(field_text.substr(0, kNumberFieldLimit));
    if (!number || *number > 0xFF) return std::nullopt;
    return static_cast<int>(*number);
}

ShownValue ShowValueAnswer(std::uint32_t flags, std::string_view line) {
    ShownValue shown;
    switch (SizeClassOf(flags)) {
        case MaSize::kByte:
            shown.show_line = true;
            shown.has_bits = true;
            // A longer number keeps its low byte: 0x1A5 gives 0xA5. has_bits is set even when
            // nothing can be read, so the caller gets a zero byte rather than no byte.
            shown.bits = static_cast<std::uint8_t>(ReadHexNumber(line).value_or(0) & 0xFF);
            break;
        case MaSize::kWord:
        case MaSize::kLong:
        case MaSize::kString:
            shown.show_line = true;
            break;
        case MaSize::kNone:
            break;
    }
    return shown;
}

std::string ByteText(std::uint8_t byte) { return FormatHex(byte, 2); }

SettingOutcome BuildSetting(MaSetting setting, int param, std::uint32_t flags,
                            std::string_view field_text) {
    const char letter = setting == MaSetting::kWrite ? 'W' : 'S';
    SettingOutcome out;
    const MaSize size = SizeClassOf(flags);
    // Stays null just on the paths that return inside the switch; a new size that breaks out of it
    // must set this, as it is dereferenced right after.
    const NumberSize* number = nullptr;
    switch (size) {
        case MaSize::kByte:
            number = &kByteSize;
            break;
        case MaSize::kWord:
            number = &kWordSize;
            break;
        case MaSize::kLong:
            number = &kLongSize;
            break;
        case MaSize::kString:
            out.type_text = TypeTextOnRead(flags);
            if (TypeCodeOf(flags) == MA_STRING_ASCII) {
                out.verdict = SettingOutcome::kSend;
                out.command = ParamCommand(letter, param);
                // The text is not checked: an empty field still yields kSend, with a command that
                // ends after the parameter number.
                out.command += field_text.substr(0, kStringLimit);
            }
            return out;
        case MaSize::kNone:
            return out;
    }
    // Set before the value is checked, so a rejected setting returns its type text too.
    out.type_text = number->type_text;
    // Eight hexadecimal digits are exactly 32 bits, so the cut keeps the number within
    // std::uint32_t.
    std::optional<std::uint32_t> value = ReadHexNumber(field_text.substr(0, kValueFieldLimit));
    // The missing number is tested first because *value needs one. For one byte, "FF" passes and
    // "100", which is 256, is rejected.
    if (!value || *value > number->maximum) {
        out.verdict = SettingOutcome::kRejected;
        out.show_error = RejectionShowsError(setting, size);
        return out;
    }
    out.verdict = SettingOutcome::kSend;
    // Leading zeros fill the width: 5 written as a word to parameter 0x1A becomes "MAW1A0005".
    out.command = ParamCommand(letter, param) + FormatHex(*value, number->digits);
    return out;
}

}  // namespace params
