// The tuning word and correction step conversions of the frequency dialogs.
#include "commands/frequency_conversion.h"

#include "numbers/exact_rounding.h"
#include "numbers/number_rules.h"

namespace commands::frequency {

std::string FrequencyTextOfWord(std::string_view hex_text) {
    return numbers::FormatFixed(numbers::ReadHexWord(hex_text) * kWordToMHz, 12);
}

std::uint32_t TuningWordOfMHz(double mhz) {
    // The whole part of word + 0.5; 20 MHz gives 55555555 hexadecimal, well inside 32 bits.
    if (!(mhz > 0.0)) return 0;
    if (mhz > kHighestMHz) mhz = kHighestMHz;
    return static_cast<std::uint32_t>(numbers::Floor(mhz * kMHzToWord + 0.5));
}

std::string StepsTextOfCorrection(double correction) {
    double steps = correction * kCorrectionToStep;
    if (steps > kHighestStep) steps = kHighestStep;
    if (steps < kLowestStep) steps = kLowestStep;
    return numbers::FormatFixed(steps, 0, true, 6);
}

std::string CorrectionTextOfSteps(std::string_view steps_text) {
    return numbers::FormatFixed(numbers::ReadDecimal(steps_text) * kStepToCorrection, 2, true);
}

}  // namespace commands::frequency
