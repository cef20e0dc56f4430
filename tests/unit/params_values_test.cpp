// The module parameter values as tables: the type answer, the size classes and type texts,
// the parameter number, how value answers show, and the write and store commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "params/ma_values.h"

namespace {

using namespace params;

TEST(TypeAnswer, IsReadAsAHexNumberAndCountsAsTypeFifteenWithoutMemoriesWhenThereIsNone) {
    struct Case {
        const char* line;
        std::uint32_t flags;
    } cases[] = {
        {"35", 0x35}, {"70", 0x70}, {"79", 0x79}, {"  4a", 0x4A}, {"0F", 0x0F},
        {"?", 0x0F},  {"", 0x0F},   {"zz", 0x0F}, {"5x", 0x05},   {"1FF", 0x1FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlagsFromTypeAnswer(c.line), c.flags) << '"' << c.line << '"';

    EXPECT_TRUE(HasMemory(0x35, MaMemory::kFlash));
    EXPECT_TRUE(HasMemory(0x35, MaMemory::kEeprom));
    EXPECT_FALSE(HasMemory(0x35, MaMemory::kRam));
    EXPECT_FALSE(HasMemory(MA_NO_TYPE, MaMemory::kFlash));
    EXPECT_FALSE(HasMemory(MA_NO_TYPE, MaMemory::kEeprom));
    EXPECT_FALSE(HasMemory(MA_NO_TYPE, MaMemory::kRam));
}

// The low hex digit decides size and text whatever the digit above it: 0x23, 0x14 and 0x35 go by
// their 3, 4 and 5. Codes 0 to 5 are pairs, unsigned then signed, of 1, 2 and 4 bytes; 8 and 9 are
// strings.
TEST(TypeCode, GivesTheSizeClassAndTheTypeTextOfEveryCode) {
    struct Case {
        std::uint32_t flags;
        MaSize size;
        const char* text;  // nullptr: the field keeps its text
    } cases[] = {
        {0x70, MaSize::kByte, "Unsigned 1 byte"}, {0x71, MaSize::kByte, "Signed 1 byte"},
        {0x72, MaSize::kWord, "Unsigned 2 byte"}, {0x23, MaSize::kWord, "Signed 2 byte"},
        {0x14, MaSize::kLong, "Unsigned 4 byte"}, {0x35, MaSize::kLong, "Signed 4 byte"},
        {0x76, MaSize::kNone, nullptr},           {0x77, MaSize::kNone, nullptr},
        {0x78, MaSize::kString, "String ascii"},  {0x79, MaSize::kString, "String binary"},
        {0x7A, MaSize::kNone, nullptr},           {0x7B, MaSize::kNone, nullptr},
        {0x7C, MaSize::kNone, nullptr},           {0x7E, MaSize::kNone, nullptr},
        {MA_NO_TYPE, MaSize::kNone, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeClassOf(c.flags), c.size) << std::hex << c.flags;
        if (c.text)
            EXPECT_STREQ(TypeTextOnRead(c.flags), c.text) << std::hex << c.flags;
        else
            EXPECT_EQ(TypeTextOnRead(c.flags), nullptr) << std::hex << c.flags;
    }
}

// Two limits apply in turn: the field is cut to four characters, then the hex number read from
// them must be below 256. So 000FF passes as 000F, but 100 is 256 and gives nullopt. A tail such
// as the z in 3z is ignored, while a minus sign is refused.
TEST(ParamNumber, IsTakenFromTheFirstFourCharactersWhenItIsBelow256) {
    struct Case {
        const char* field;
        std::optional<int> number;
    } cases[] = {
        {"7f", 0x7F},
        {"7F", 0x7F},
        {"00", 0},
        {"FF", 0xFF},
        {"00FF", 0xFF},
        {" 05", 5},
        {"3z", 3},
        {"000FF", 0x0F},  // only "000F" is read
        {"100", std::nullopt},
        {"1FF", std::nullopt},
        {"FFFF", std::nullopt},
        {"", std::nullopt},
        {"zz", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadParamNumber(c.field), c.number) << '"' << c.field << '"';
}

TEST(Commands, CarryTheParameterNumberAsTwoUpperCaseHexDigits) {
    EXPECT_EQ(ParamCommand('H', 0), "MAH00");
    EXPECT_EQ(ParamCommand('T', 0x7F), "MAT7F");
    EXPECT_EQ(ParamCommand('A', 0xFF), "MAAFF");
    // The bit number follows the parameter as one more digit, and bit 0 is written out too, so a
    // bit's command is a character longer than the plain MAH0E.
    EXPECT_EQ(BitDescriptionCommand(0x0E, 0), "MAH0E0");
    EXPECT_EQ(BitDescriptionCommand(0x0E, 7), "MAH0E7");
    EXPECT_EQ(ValueReadCommand(MaMemory::kFlash, 0xAB), "MAFAB");
    EXPECT_EQ(ValueReadCommand(MaMemory::kEeprom, 0xAB), "MALAB");
    EXPECT_EQ(ValueReadCommand(MaMemory::kRam, 0xAB), "MARAB");
    EXPECT_EQ(ByteText(0x85), "85");
    EXPECT_EQ(ByteText(0x05), "05");
}

// The type's size decides what becomes of the line: a byte, word, long or string is shown, even
// when a byte's line holds no number, and a type without a size, such as 0x76, shows nothing.
TEST(ValueAnswer, ShowsTheLineByItsSizeAndGivesAOneByteValueItsBits) {
    struct Case {
        std::uint32_t flags;
        const char* line;
        bool show_line;
        bool has_bits;
        // For a byte this is the number's low eight bits, 0x1A5 & 0xFF = 0xA5. Other sizes leave
        // it 0, and has_bits tells that 0 from a byte whose bits are all clear.
        std::uint8_t bits;
    } cases[] = {
        {0x70, "3C", true, true, 0x3C},     {0x71, "f6", true, true, 0xF6},
        {0x70, "1A5", true, true, 0xA5},  // the low eight bits
        {0x70, "?", true, true, 0x00},    // no number: every bit clear
        {0x70, "", true, true, 0x00},       {0x72, "FF9C", true, false, 0},
        {0x75, "FFFFFC18", true, false, 0}, {0x78, "HALVORN RB", true, false, 0},
        {0x76, "12", false, false, 0},      {0x7D, "12", false, false, 0},
    };
    for (const Case& c : cases) {
        ShownValue shown = ShowValueAnswer(c.flags, c.line);
        EXPECT_EQ(shown.show_line, c.show_line) << std::hex << c.flags << " " << c.line;
        EXPECT_EQ(shown.has_bits, c.has_bits) << std::hex << c.flags << " " << c.line;
        EXPECT_EQ(shown.bits, c.bits) << std::hex << c.flags << " " << c.line;
    }
}

// Lines that answer nothing the editor asked (beat lines, late answers) lack the form of the
// step's answer; the clock's "?" is an answer to each step.
TEST(Setting, IsSentAtTheWidthOfItsSizeOrRejectedWhenItDoesNotFit) {
    constexpr auto W = MaSetting::kWrite;
    constexpr auto S = MaSetting::kStore;
    constexpr auto kSend = SettingOutcome::kSend;
    constexpr auto kRejected = SettingOutcome::kRejected;
    constexpr auto kNotWritable = SettingOutcome::kNotWritable;
    // Longer than a string setting carries: the command takes the first 24 characters and drops
    // the other six without an error.
    const std::string thirty(30, 'a');
    // A sent number is padded with zeros to its size, so 78 for 2 bytes goes as 0078. One too
    // large for 1 or 2 bytes is rejected, not cut. A 4 byte field can't overflow, because its
    // first eight characters are read and the rest ignored.
    struct Case {
        MaSetting setting;
        int param;
        std::uint32_t flags;
        std::string field;
        // kRejected is about the field's text, kNotWritable about the type: 0x76 refuses 12
        // although it reads as a number. Both leave the command empty.
        SettingOutcome::Verdict verdict;
        std::string command;
        // Being rejected doesn't by itself raise the error: 4 byte fields raise it for both
        // commands, 2 byte fields on a write but not on a store, and 1 byte fields for neither.
        bool error;
        // Numbers give their width alone, with a leading space and no sign word, unlike
        // TypeTextOnRead; null stands for a type without a size.
        const char* type_text;
    } cases[] = {
        {W, 0x05, 0x70, "3C", kSend, "MAW053C", false, " 1 byte"},
        {W, 0x05, 0x71, "3c", kSend, "MAW053C", false, " 1 byte"},
        {W, 0x05, 0x70, "  5", kSend, "MAW0505", false, " 1 byte"},
        {S, 0x20, 0x70, "FF", kSend, "MAS20FF", false, " 1 byte"},
        {W, 0x05, 0x70, "1FF", kRejected, "", false, " 1 byte"},
        {S, 0x05, 0x70, "1FF", kRejected, "", false, " 1 byte"},
        {W, 0x05, 0x70, "--", kRejected, "", false, " 1 byte"},
        {W, 0x05, 0x70, "-1", kRejected, "", false, " 1 byte"},
        {W, 0x02, 0x72, "78", kSend, "MAW020078", false, " 2 byte"},
        {S, 0x03, 0x33, "FF9C", kSend, "MAS03FF9C", false, " 2 byte"},
        {W, 0x02, 0x72, "1FFFF", kRejected, "", true, " 2 byte"},
        {W, 0x02, 0x72, "", kRejected, "", true, " 2 byte"},
        {S, 0x02, 0x72, "1FFFF", kRejected, "", false, " 2 byte"},
        {W, 0x04, 0x74, "1E240", kSend, "MAW040001E240", false, " 4 byte"},
        {S, 0x06, 0x35, "FFFFFC18", kSend, "MAS06FFFFFC18", false, " 4 byte"},
        {W, 0x04, 0x74, "123456789", kSend, "MAW0412345678", false, " 4 byte"},  // 8 read
        {W, 0x04, 0x74, "xyz", kRejected, "", true, " 4 byte"},
        {S, 0x04, 0x74, "", kRejected, "", true, " 4 byte"},
        {W, 0x07, 0x78, "HALVORN RB", kSend, "MAW07HALVORN RB", false, "String ascii"},
        {W, 0x07, 0x78, thirty, kSend, "MAW07" + std::string(24, 'a'), false, "String ascii"},
        {S, 0x0C, 0x78, "", kSend, "MAS0C", false, "String ascii"},
        {W, 0x08, 0x79, "0102", kNotWritable, "", false, "String binary"},
        {S, 0x08, 0x79, "0102", kNotWritable, "", false, "String binary"},
        {W, 0x09, 0x76, "12", kNotWritable, "", false, nullptr},
        {W, 0x09, 0x77, "12", kNotWritable, "", false, nullptr},
        {S, 0x09, 0x7E, "12", kNotWritable, "", false, nullptr},
    };
    for (const Case& c : cases) {
        SettingOutcome out = BuildSetting(c.setting, c.param, c.flags, c.field);
        std::string what = std::string(c.setting == W ? "write " : "store ") + c.field;
        EXPECT_EQ(out.verdict, c.verdict) << what;
        EXPECT_EQ(out.command, c.command) << what;
        EXPECT_EQ(out.show_error, c.error) << what;
        if (c.type_text)
            EXPECT_STREQ(out.type_text, c.type_text) << what;
        else
            EXPECT_EQ(out.type_text, nullptr) << what;
    }
}

}  // namespace
