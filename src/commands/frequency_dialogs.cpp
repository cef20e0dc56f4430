// The frequency settings: the tuning word of the optional DDS synthesiser ("T", read back from
// four EEPROM bytes with "L") and the frequency correction in steps ("FC"). Both convert the
// operator's value in engineering units to the clock's integer and show the value the integer
// really gives. The conversions are frequency_conversion.h; the number rules
// numbers/number_rules.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/command_dialogs.h"
#include "commands/frequency_conversion.h"
#include "exchange/command_pattern.h"
#include "numbers/number_rules.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern

namespace {

// Both dialogs share their control numbers: the integer left, the unit value right.
enum FrequencyControl : int {
    kIntegerField = 1001,
    kUnitField = 1002,
    kQuery = 1,  // "Load" of the DDS dialog, "Read" of the correction dialog
    kStore = 202,
    kCompute = 203,
    kEnterButton = 204,
};

constexpr std::size_t kTypedUnitLimit = 19;  // characters of a typed frequency or correction
constexpr std::size_t kTuningWordLimit = 8;
constexpr std::size_t kStepsLimit = 6;

constexpr EnterRoute kFrequencyEnter[] = {
    {kUnitField, kCompute, kIntegerField},
    {kIntegerField, kStore, kQuery},
};

// ---- DDS tuning word -----------------------------------------------------------------------

// The tuning word is stored in EEPROM positions 0D to 10, most significant byte first; each
// position answers with two hexadecimal characters.
enum class DdsStep : int {
    kIdle = 0,
    kFourthByte = 1,
    kThirdByte = 2,
    kSecondByte = 3,
    kFirstByte = 4,
};

struct DdsReadState {
    DdsStep step = DdsStep::kIdle;
    std::string collected;  // the answers so far, eight characters when complete
};

void StartDdsRead(ui::Dialog& d, DdsReadState& state) {
    ShowMarker(d, {kIntegerField, kUnitField}, kAwaiting);
    state.step = DdsStep::kFirstByte;
    state.collected.clear();
    SendCommand(d, "L0D");
}

void TakeDdsByte(ui::Dialog& d, DdsReadState& state, const std::string& line) {
    switch (state.step) {
        case DdsStep::kFirstByte:
            state.collected = line;
            SendCommand(d, "L0E");
            state.step = DdsStep::kSecondByte;
            return;
        case DdsStep::kSecondByte:
            state.collected += line;
            SendCommand(d, "L0F");
            state.step = DdsStep::kThirdByte;
            return;
        case DdsStep::kThirdByte:
            state.collected += line;
            SendCommand(d, "L10");
            state.step = DdsStep::kFourthByte;
            return;
        case DdsStep::kFourthByte:
            state.collected += line;
            state.step = DdsStep::kIdle;
            d.set_text(kIntegerField, state.collected);
            d.set_text(kUnitField, frequency::FrequencyTextOfWord(state.collected));
            return;
        case DdsStep::kIdle:
            return;
    }
}

void ComputeTuningWord(ui::Dialog& d) {
    d.set_text(kIntegerField, "00000000");
    double mhz = numbers::ReadDecimalFloat(ReadField(d, kUnitField, kTypedUnitLimit));
    if (mhz > frequency::kHighestMHz) {
        mhz = frequency::kHighestMHz;
        d.set_text(kUnitField, numbers::FormatFixed(mhz, 6));
    } else if (mhz < 0.0) {
        return;  // a negative frequency is not computed; the typed text stays
    }
    std::string word = numbers::FormatHexWord(frequency::TuningWordOfMHz(mhz));
    d.set_text(kIntegerField, word);
    d.set_text(kUnitField, frequency::FrequencyTextOfWord(word));
}

// ---- Frequency correction --------------------------------------------------------------------

void StartCorrectionRead(ui::Dialog& d) {
    ShowMarker(d, {kIntegerField}, kAwaiting);
    ShowMarker(d, {kUnitField}, "");
    SendCommand(d, "FC??????");
}

void ComputeSteps(ui::Dialog& d) {
    double correction = numbers::ReadDecimalFloat(ReadField(d, kUnitField, kTypedUnitLimit));
    d.set_text(kIntegerField, frequency::StepsTextOfCorrection(correction));
    d.set_text(kUnitField, frequency::CorrectionTextOfSteps(d.text(kIntegerField)));
}

std::string CorrectionSetting(const ui::Dialog& d) {
    std::int32_t typed = numbers::ReadDecimal(ReadField(d, kIntegerField, kStepsLimit));
    std::int32_t steps =
        numbers::LimitWithSign(typed, frequency::kLowestStep, frequency::kHighestStep);
    return "FC" + numbers::FormatDecimal(steps, 6, true);
}

}  // namespace

bool DdsFrequencyDialog(ui::Dialog& d, const ui::Message& m) {
    DdsReadState& state = d.state<DdsReadState>();
    switch (m.id) {
        case ui::kInitDialog:
            RegisterAsActive(d);
            StartDdsRead(d, state);
            return true;
        case ui::kLineReceived:
            if (ExactAnswer(m.text, 2)) TakeDdsByte(d, state, m.text);
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kQuery:
                    StartDdsRead(d, state);
                    return true;
                case kCompute:
                    ComputeTuningWord(d);
                    return true;
                case kStore:
                    // The clock takes the text as typed; no answer is awaited.
                    SendCommand(d, "T" + ReadField(d, kIntegerField, kTuningWordLimit));
                    return true;
                case kEnterButton:
                    return RouteEnter(d, kFrequencyEnter);
                case ui::kIdCancel:
                    EndDialog(d);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

bool FreqCorrectionDialog(ui::Dialog& d, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            RegisterAsActive(d);
            StartCorrectionRead(d);
            return true;
        case ui::kLineReceived:
            if (ExactAnswer(m.text, 6)) {
                d.set_text(kIntegerField, m.text);
                d.set_text(kUnitField, frequency::CorrectionTextOfSteps(m.text));
            }
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kQuery:
                    StartCorrectionRead(d);
                    return true;
                case kCompute:
                    ComputeSteps(d);
                    return true;
                case kStore:
                    SendCommand(d, CorrectionSetting(d));
                    ShowMarker(d, {kIntegerField}, kAwaiting);
                    ShowMarker(d, {kUnitField}, "");
                    return true;
                case kEnterButton:
                    return RouteEnter(d, kFrequencyEnter);
                case ui::kIdCancel:
                    EndDialog(d);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace commands
