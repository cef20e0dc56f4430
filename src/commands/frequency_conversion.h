// The unit conversions of the frequency dialogs: the DDS tuning word against MHz, and the
// frequency correction steps against units of 1E-12. Pure functions built on the number
// rules; which field they read and what the dialog shows in between is left to the dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace commands::frequency {

// The synthesiser divides a 60 MHz reference into 2^32 steps.
inline constexpr double kWordToMHz = 1.3969838619232178e-08;  // 60 / 2^32, exact
inline constexpr double kMHzToWord = 71582788.26666667;       // nearest double to 2^32 / 60
inline constexpr double kHighestMHz = 20.0;

// One correction step is 0.512E-12 of relative frequency.
inline constexpr double kStepToCorrection = 0.512;
inline constexpr double kCorrectionToStep = 1.953125;  // 1 / 0.512, exact
inline constexpr std::int32_t kLowestStep = -32768;
inline constexpr std::int32_t kHighestStep = 32767;

// The frequency that a tuning word given as hexadecimal text gives, with twelve decimals.
std::string FrequencyTextOfWord(std::string_view hex_text);

// The nearest tuning word for `mhz`, a half rounded up; held to 0 ... 20 MHz.
std::uint32_t TuningWordOfMHz(double mhz);

// The step count text ("%+06.f") for a correction in units of 1E-12, limited to the steps'
// range.
std::string StepsTextOfCorrection(double correction);

// The correction ("%+.2f") that a step count given as decimal text gives.
std::string CorrectionTextOfSteps(std::string_view steps_text);

}  // namespace commands::frequency
