// The tuning word and correction step conversions, with the clock's own worked examples.
#include "commands/frequency_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "numbers/number_rules.h"

namespace {

using namespace commands::frequency;
using numbers::FormatHexWord;
using numbers::ReadDecimalFloat;

// Takes typed text to the word or step count sent to the clock, then back to the value this
// setting gives, so that rounding and limits show in both directions.
TEST(TuningWord, ComputesTheWordAndTheFrequencyItReallyGives) {
    // The word is MHz * 2^32 / 60, rounded to the nearest: 10 gives 715827882.67, so 2AAAAAAB,
    // which reads back slightly above 10.
    struct Case {
        const char* typed_mhz;
        const char* word;
        const char* frequency;
    } cases[] = {
        {"10", "2AAAAAAB", "10.000000004657"}, {"5", "15555555", "4.999999995343"},
        {"1", "04444444", "0.999999996275"},   {"20", "55555555", "19.999999995343"},
        {"0", "00000000", "0.000000000000"},
    };
    for (const Case& c : cases) {
        std::string word = FormatHexWord(TuningWordOfMHz(ReadDecimalFloat(c.typed_mhz)));
        EXPECT_EQ(word, c.word) << c.typed_mhz << " MHz";
        EXPECT_EQ(FrequencyTextOfWord(word), c.frequency) << c.typed_mhz << " MHz";
    }
}

TEST(TuningWord, IsHeldToTheSynthesiserRange) {
    // 25 MHz gets the word of 20 MHz.
    EXPECT_EQ(TuningWordOfMHz(25.0), 0x55555555u);
    EXPECT_EQ(TuningWordOfMHz(-1.0), 0u);
}

TEST(TuningWord, FrequencyTextReadsTheHexTextUpToTheFirstOtherCharacter) {
    EXPECT_EQ(FrequencyTextOfWord("2aaaaaab"), "10.000000004657");
    EXPECT_EQ(FrequencyTextOfWord("ZZ000000"), "0.000000000000");
    // Reading a word back applies no such limit, so the highest word shows as just under 60 MHz.
    EXPECT_EQ(FrequencyTextOfWord("FFFFFFFF"), "59.999999986030");
}

TEST(CorrectionSteps, ComputesTheStepsAndTheCorrectionTheyReallyGive) {
    // One step is worth 0.512: 100 makes 195.31 steps, rounded to 195, which gives 99.84. 64000
    // would need 125000 steps and is held to 32767, the top of a signed 16-bit number.
    struct Case {
        const char* typed_correction;
        const char* steps;
        const char* correction;
    } cases[] = {
        {"100", "+00195", "+99.84"},
        {"64000", "+32767", "+16776.70"},
        {"-70000", "-32768", "-16777.22"},
        {"0.256", "+00001", "+0.51"},  // 0.5 steps: a half rounds away from zero
        {"1.28", "+00003", "+1.54"},   // 2.5 steps
        {"-1.28", "-00003", "-1.54"},
        {"", "+00000", "+0.00"},
    };
    for (const Case& c : cases) {
        std::string steps = StepsTextOfCorrection(ReadDecimalFloat(c.typed_correction));
        EXPECT_EQ(steps, c.steps) << c.typed_correction;
        EXPECT_EQ(CorrectionTextOfSteps(steps), c.correction) << c.typed_correction;
    }
}

TEST(CorrectionSteps, AnswerOfTheClockShowsAsItsCorrection) {
    EXPECT_EQ(CorrectionTextOfSteps("+00123"), "+62.98");
    EXPECT_EQ(CorrectionTextOfSteps("-32768"), "-16777.22");
}

}  // namespace
