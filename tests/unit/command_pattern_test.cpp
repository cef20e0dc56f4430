// The acceptance tests and the hex digit value that every command dialog relies on.
#include "commands/command_pattern.h"

#include <gtest/gtest.h>

namespace {

using commands::BeginsWithHexDigit;
using commands::ExactAnswer;
using commands::HexDigitValue;

TEST(HexDigitValue, GivesTheDigitsValueAndZeroForAnythingElse) {
    struct Case {
        char c;
        // The last rows hold the neighbours of each range: / and : around the digits, @ before A
        // and the backquote before a. A result of 0 does not tell the digit 0 from a character
        // that is no digit.
        int value;
    } const cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15},
                       {'G', 0}, {'g', 0}, {' ', 0},  {'-', 0},  {'?', 0},  {'\0', 0},
                       {'/', 0}, {':', 0}, {'@', 0},  {'`', 0}};
    for (const Case& k : cases) EXPECT_EQ(HexDigitValue(k.c), k.value) << "'" << k.c << "'";
}

TEST(AnswerAcceptance, ExactAnswerWantsTheLengthAndNoLeadingQuestionMark) {
    EXPECT_TRUE(ExactAnswer("000001234", 9));
    EXPECT_FALSE(ExactAnswer("00001234", 9));
    EXPECT_FALSE(ExactAnswer("0000012345", 9));
    EXPECT_FALSE(ExactAnswer("?????????", 9));
    EXPECT_TRUE(ExactAnswer("0000?????", 9));
    EXPECT_TRUE(ExactAnswer("", 0));
}

// One leading digit is enough; "A tracking" passes whatever follows the A.
TEST(AnswerAcceptance, BeginsWithHexDigitTakesBothCasesAndRejectsSignsAndEmptyLines) {
    EXPECT_TRUE(BeginsWithHexDigit("0"));
    EXPECT_TRUE(BeginsWithHexDigit("A tracking"));
    EXPECT_TRUE(BeginsWithHexDigit("f"));
    EXPECT_FALSE(BeginsWithHexDigit("?"));
    EXPECT_FALSE(BeginsWithHexDigit("-1"));
    EXPECT_FALSE(BeginsWithHexDigit("G"));
    EXPECT_FALSE(BeginsWithHexDigit(""));
}

}  // namespace
