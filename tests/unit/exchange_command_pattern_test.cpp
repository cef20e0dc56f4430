// The acceptance tests that every command dialog relies on.
#include <gtest/gtest.h>

#include "exchange/command_pattern.h"

namespace {

using exchange::BeginsWithHexDigit;
using exchange::ExactAnswer;

TEST(AnswerAcceptance, ExactAnswerWantsTheLengthAndNoLeadingQuestionMark) {
    EXPECT_TRUE(ExactAnswer("000001234", 9));
    EXPECT_FALSE(ExactAnswer("00001234", 9));
    EXPECT_FALSE(ExactAnswer("0000012345", 9));
    // The length is right here, so the refusal comes from the first character alone; the next line
    // shows that question marks further on are accepted.
    EXPECT_FALSE(ExactAnswer("?????????", 9));
    EXPECT_TRUE(ExactAnswer("0000?????", 9));
    // With a wanted length of zero there is no first character to look at, and the empty answer
    // must still pass.
    EXPECT_TRUE(ExactAnswer("", 0));
}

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
