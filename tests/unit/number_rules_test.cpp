// The number rules, as tables: the hex digit value, typed readings, limits, fixed-width formats
// and the renderings that round a half away from zero.
#include "numbers/number_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace numbers;

// Checks the functions that turn typed text into numbers, hold them to limits and write them out
// again, mostly by running tables of inputs and exact results. The readers differ mainly in what
// they do with bad input: some return zero or the nearest representable value, others return no
// value, and the tables fix which does which. The limit tests continue from there, since a
// negative entry read without sign arrives as a very large number. The formatting tests compare
// whole strings, so padding, sign and rounding are all part of the contract. The tests keep no
// common state and can run in any order.
TEST(HexDigitValue, GivesTheDigitsValueAndZeroForAnythingElse) {
    // The last row holds the direct neighbours of the digit ranges in ASCII: '/' and ':' around 0
    // to 9, '@' before 'A' and '`' before 'a'. An off-by-one range check would show there. Zero is
    // also the value of '0', so the result alone does not tell whether the character was a digit.
    struct Case {
        char c;
        int value;
    } const cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15},
                       {'G', 0}, {'g', 0}, {' ', 0},  {'-', 0},  {'?', 0},  {'\0', 0},
                       {'/', 0}, {':', 0}, {'@', 0},  {'`', 0}};
    for (const Case& k : cases) EXPECT_EQ(HexDigitValue(k.c), k.value) << "'" << k.c << "'";
}

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::uint32_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

// Leading blanks and one sign are accepted, then digits up to the first other character. The
// digits must follow the sign directly, so "- 5" and "+-5" give 0. Too large a number is held at
// the nearest limit; the 30-digit entry does not fit in 64 bits either, so a wider intermediate
// type alone would not be enough.
TEST(ReadDecimal, TakesTheIntegerAtTheStartOfTheText) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"1234", 1234},
        {"  42", 42},
        {"\t7", 7},
        {"+15", 15},
        {"-1", -1},
        {"  -300", -300},
        {"12ab", 12},
        {"12 34", 12},
        {"1.9", 1},
        {"007", 7},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"2147483647", kInt32Max},
        {"-2147483648", kInt32Min},
        {"2147483648", kInt32Max},
        {"9999999999", kInt32Max},
        {"-9999999999", kInt32Min},
        {"123456789012345678901234567890", kInt32Max},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
}

// A minus sign wraps modulo 2^32, so "-5" gives 4294967296 - 5 = 4294967291. A positive number
// that is too large does not wrap but stays at the maximum, which means "-1", "4294967295" and
// "4294967296" cannot be told apart afterwards.
TEST(ReadUnsignedDecimal, WrapsANegativeEntryToAVeryLargeNumber) {
    struct Case {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"123456", 123456u},
        {" 0", 0u},
        {"-5", 4294967291u},
        {"-0", 0u},
        {"-1", kUint32Max},
        {"4294967295", kUint32Max},
        {"4294967296", kUint32Max},
        {"99999999999", kUint32Max},
        {"x1", 0u},
        {"", 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadUnsignedDecimal(c.text), c.value) << '"' << c.text << '"';
}

// The strict reader: where ReadDecimal takes 12 from "12ab", this one gives no value for "3x".
// Spaces may surround the number, but a tab or a sign makes it invalid, and a number beyond 32
// bits is refused instead of being held at the maximum.
TEST(ReadWholeUnsigned, TakesOnlyAWholeNumberWithSpacesAround) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"12", 12u},
        {"  3  ", 3u},
        {"0", 0u},
        {"4294967295", kUint32Max},
        {"4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1 2", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {"COM3", std::nullopt},
        {"3x", std::nullopt},
        {"\t3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadWholeUnsigned(c.text), c.value) << '"' << c.text << '"';
}

// Nine digits give the maximum, not the low eight digits 0x23456789. A text without hex digits
// gives 0, the same as a real zero.
TEST(ReadHexWord, ReadsHexDigitsOfEitherCaseUpToTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"2AAAAAAB", 0x2AAAAAABu},
        {"2aaaaaab", 0x2AAAAAABu},
        {"00000000", 0u},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"12G4", 0x12u},
        {"G1", 0u},
        {"", 0u},
        {"123456789", kUint32Max},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadHexWord(c.text), c.value) << '"' << c.text << '"';
}

// Differs from ReadHexWord in returning no value when no digit is found, and the table also has
// leading spaces skipped. Once a digit has been read, trailing characters are ignored and overflow
// is still held at the maximum.
TEST(ReadHexNumber, TellsATextWithoutHexDigitsFromZero) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"7f", 0x7Fu},
        {"  3C", 0x3Cu},
        {"0", 0u},
        {"1FF ", 0x1FFu},
        {"12G4", 0x12u},
        {"FFFFFFFF", kUint32Max},
        {"123456789", kUint32Max},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"?", std::nullopt},
        {"G1", std::nullopt},
        {"-1", std::nullopt},
        {"x7F", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadHexNumber(c.text), c.value) << '"' << c.text << '"';
}

// An exponent without digits is dropped, so "1e+" is 1. Words such as "inf" are not numbers here,
// and "0x10" stops at the x and gives 0.
TEST(ReadDecimalFloat, TakesTheNumberAtTheStartAndStopsWhereItNoLongerFits) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"10", 10.0},  {"  1.28", 1.28}, {"+0.256", 0.256}, {"-70000", -70000.0}, {".5", 0.5},
        {"5.", 5.0},   {"1e3", 1000.0},  {"2.5E-1", 0.25},  {"1e", 1.0},          {"1e+", 1.0},
        {"3MHz", 3.0}, {"1.2.3", 1.2},   {"", 0.0},         {"abc", 0.0},         {"-", 0.0},
        {".", 0.0},    {"inf", 0.0},     {"0x10", 0.0},     {"1e-400", 0.0},
    };
    // An exact comparison: the reader has to arrive at the same double as the compiler does for
    // the literal.
    for (const Case& c : cases)
        EXPECT_EQ(ReadDecimalFloat(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ReadDecimalFloat("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ReadDecimalFloat("-1e400"), -std::numeric_limits<double>::infinity());
    // Overflow without an exponent: 400 nines are far above the largest double, about 1.8e308.
    EXPECT_EQ(ReadDecimalFloat(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

// Seen without sign, -1 is 4294967295 and so exceeds either maximum in the table; a negative value
// therefore comes out as the maximum, not as 0.
TEST(Limits, ANegativeValueComparedWithoutSignIsSentAsTheMaximum) {
    struct Case {
        std::int32_t value;
        std::int32_t maximum;
        std::int32_t limited;
    } cases[] = {
        {1234, 999999999, 1234},
        {999999999, 999999999, 999999999},
        {1000000000, 999999999, 999999999},
        {-1, 999999999, 999999999},
        {kInt32Max, 999999999, 999999999},
        {kInt32Min, 999999999, 999999999},
        {300, 255, 255},
        {0, 255, 0},
        {-5, 255, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitWithoutSign(c.value, c.maximum), c.limited) << c.value;
    // 4294967291 is what ReadUnsignedDecimal makes of "-5", so such an entry ends up as 999999.
    EXPECT_EQ(LimitUnsigned(4294967291u, 999999), 999999u);
    EXPECT_EQ(LimitUnsigned(999999u, 999999), 999999u);
    EXPECT_EQ(LimitUnsigned(123456u, 999999), 123456u);
}

// Here a negative value keeps its meaning: -300 goes to the lower end -128, and -5 passes
// unchanged.
TEST(Limits, AValueComparedWithSignIsHeldToBothEnds) {
    EXPECT_EQ(LimitWithSign(200, -128, 127), 127);
    EXPECT_EQ(LimitWithSign(-300, -128, 127), -128);
    EXPECT_EQ(LimitWithSign(-5, -128, 127), -5);
    EXPECT_EQ(LimitWithSign(kInt32Max, -32768, 32767), 32767);
    EXPECT_EQ(LimitWithSign(kInt32Min, -32768, 32767), -32768);
}

// The width counts the sign: 123 at width 6 with plus is a sign and five digits. The smallest
// 64-bit value is included because its magnitude does not fit in the signed type, so negating it
// to get the digits would overflow.
TEST(FormatDecimal, GivesTheFixedWidthsOfTheCommands) {
    struct Case {
        std::int64_t value;
        int width;
        bool plus;
        const char* text;
    } cases[] = {
        {1234, 9, false, "000001234"},       // %09d
        {999999999, 9, false, "999999999"},  // %09d
        {0, 9, false, "000000000"},          // %09d
        {7, 3, false, "007"},                // %03d
        {255, 3, false, "255"},              // %03d
        {123456, 6, false, "123456"},        // %06u
        {0, 6, false, "000000"},             // %06u
        {123, 6, true, "+00123"},            // %+06d
        {-32768, 6, true, "-32768"},         // %+06d
        {0, 6, true, "+00000"},              // %+06d
        {5, 4, true, "+005"},                // %+04d
        {-5, 4, true, "-005"},               // %+04d
        {-128, 4, true, "-128"},             // %+04d
        {127, 4, true, "+127"},              // %+04d
        {-5, 9, false, "-00000005"},         // %09d keeps the sign inside the width
        {1234567, 3, false, "1234567"},      // a wider number is never cut
        {std::numeric_limits<std::int64_t>::min(), 0, false, "-9223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(c.value, c.width, c.plus), c.text) << c.value;
}

TEST(FormatHexWord, GivesEightUpperCaseDigits) {
    EXPECT_EQ(FormatHexWord(0x2AAAAAABu), "2AAAAAAB");
    EXPECT_EQ(FormatHexWord(0x4444444u), "04444444");
    EXPECT_EQ(FormatHexWord(0u), "00000000");
    EXPECT_EQ(FormatHexWord(0xFFFFFFFFu), "FFFFFFFF");
}

// The width is a minimum. 0x1FF keeps its three digits at width 2, and zero at width 0 still gives
// one digit.
TEST(FormatHex, PadsToTheWidthAndWidensForALargerValue) {
    EXPECT_EQ(FormatHex(0x3Cu, 2), "3C");
    EXPECT_EQ(FormatHex(0x5u, 2), "05");
    EXPECT_EQ(FormatHex(0x78u, 4), "0078");
    EXPECT_EQ(FormatHex(0x1E240u, 8), "0001E240");
    EXPECT_EQ(FormatHex(0x1FFu, 2), "1FF");
    EXPECT_EQ(FormatHex(0u, 0), "0");
    EXPECT_EQ(FormatHex(0xABu, 10), "00000000AB");
}

// Ties are judged on the exact value of the double, not on the decimal text in the source. Adding
// 0.5 and cutting off would fail for 0.49999999999999994, because that sum rounds to 1.0. The
// carry in 9.9951 adds a digit to the whole part, and the width again includes the sign.
TEST(FormatFixed, RoundsAHalfAwayFromZeroWhereTheCLibraryRoundsToEven) {
    struct Case {
        double value;
        int decimals;
        bool plus;
        int width;
        const char* text;
    } cases[] = {
        {2.5, 0, true, 6, "+00003"},   // %+06.f; printf gives +00002
        {0.5, 0, true, 6, "+00001"},   // printf gives +00000
        {-2.5, 0, true, 6, "-00003"},  // away from zero on the negative side too
        {1.5, 0, true, 6, "+00002"},
        {0.49999999999999994, 0, true, 6, "+00000"},  // just below the half
        {195.3125, 0, true, 6, "+00195"},
        {32767.0, 0, true, 6, "+32767"},
        {-32768.0, 0, true, 6, "-32768"},
        {-0.4, 0, true, 6, "-00000"},  // the sign of a negative value stays, as printf's does
        {0.125, 2, true, 0, "+0.13"},  // %+.2f; printf gives +0.12
        {-0.125, 2, true, 0, "-0.13"},
        {0.145, 2, true, 0, "+0.14"},  // the double is 0.14499999999999999, below the half
        {1.536, 2, true, 0, "+1.54"},
        {0.512, 2, true, 0, "+0.51"},
        {62.976, 2, true, 0, "+62.98"},
        {16776.704, 2, true, 0, "+16776.70"},
        {-16777.216, 2, true, 0, "-16777.22"},
        {9.995, 2, false, 0, "9.99"},    // the double lies below 9.995
        {9.9951, 2, false, 0, "10.00"},  // a carry into the whole part
        {99.5, 0, false, 0, "100"},
        {0.0, 2, true, 0, "+0.00"},
        {20.0, 6, false, 0, "20.000000"},                          // %.6f
        {10.000000004656612873, 12, false, 0, "10.000000004657"},  // %.12f
        {0.0, 12, false, 0, "0.000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.plus, c.width), c.text)
            << c.value << " with " << c.decimals << " decimals";
}

// The smallest double has more than a thousand decimals and the largest has 309 whole digits, so a
// small fixed buffer or a 64-bit integer would not hold them. Infinity has no digits to round and
// is written as a word, with the plus sign when one is asked for.
TEST(FormatFixed, JudgesTheExactExpansionOfExtremeValues) {
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::denorm_min(), 2), "0.00");
    std::string largest = FormatFixed(std::numeric_limits<double>::max(), 0);
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.substr(0, 6), "179769");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2, true), "+inf");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 2), "-inf");
}

}  // namespace
