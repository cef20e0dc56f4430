// The frequency settings: the tuning word of the optional DDS synthesiser ("T", read back from
// four EEPROM bytes with "L") and the frequency correction in steps ("FC"). Both convert the
// operator's value in engineering units to the clock's integer and show the value the integer
// really gives. The conversations are tables for the command engine; the computations, which
// send nothing, are the procedures' own. The conversions are frequency_conversion.h; the
// number rules numbers/number_rules.h.
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_conversations.h"
#include "commands/command_dialogs.h"
#include "commands/frequency_conversion.h"
#include "exchange/command_dialog.h"
#include "numbers/number_rules.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern and its engine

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

constexpr EnterRoute kFrequencyEnter[] = {
    {kUnitField, kCompute, kIntegerField},
    {kIntegerField, kStore, kQuery},
};

// ---- DDS tuning word -----------------------------------------------------------------------

std::optional<std::string> FrequencyOfWord(std::string_view word) {
    return frequency::FrequencyTextOfWord(word);
}

// The tuning word is stored in EEPROM positions 0D to 10, most significant byte first; each
// position answers with two hexadecimal characters, and the four make the word.
constexpr Acceptance kByteAnswer{Acceptance::kExactAnswer, 2};

constexpr Question kDdsQuestions[] = {
    {.code = DDS_FIRST_BYTE,
     .query = "L0D",
     .accept = kByteAnswer,
     .markers = {{{kIntegerField, kAwaiting}, {kUnitField, kAwaiting}}},
     .gather = Gather::kFirst,
     .then = Then::kAsk,
     .next = DDS_SECOND_BYTE},
    {.code = DDS_SECOND_BYTE,
     .query = "L0E",
     .accept = kByteAnswer,
     .gather = Gather::kAppend,
     .then = Then::kAsk,
     .next = DDS_THIRD_BYTE},
    {.code = DDS_THIRD_BYTE,
     .query = "L0F",
     .accept = kByteAnswer,
     .gather = Gather::kAppend,
     .then = Then::kAsk,
     .next = DDS_FOURTH_BYTE},
    {.code = DDS_FOURTH_BYTE,
     .query = "L10",
     .accept = kByteAnswer,
     .shows = {{{kIntegerField}, {kUnitField, 0, std::string_view::npos, FrequencyOfWord}}},
     .gather = Gather::kAppend,
     .then = Then::kIdle},
};

// The clock takes the word as typed; no answer is awaited, and an outstanding read goes on.
constexpr Action kDdsActions[] = {
    {.id = kQuery, .kind = Action::kAsk, .question = DDS_FIRST_BYTE},
    {.id = kStore,
     .kind = Action::kSet,
     .setting =
         {.letters = "T", .kind = Setting::kAsTyped, .limit = 8, .entries = {kIntegerField}}},
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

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

std::optional<std::string> CorrectionOfSteps(std::string_view steps) {
    return frequency::CorrectionTextOfSteps(steps);
}

constexpr Question kCorrectionQuestions[] = {
    {.code = 0,
     .query = "FC??????",
     .accept = {Acceptance::kExactAnswer, 6},
     .markers = {{{kIntegerField, kAwaiting}, {kUnitField, ""}}},
     .shows = {{{kIntegerField}, {kUnitField, 0, std::string_view::npos, CorrectionOfSteps}}}},
};

constexpr Action kCorrectionActions[] = {
    {.id = kQuery, .kind = Action::kAsk, .question = 0},
    {.id = kStore,
     .kind = Action::kSet,
     .question = 0,
     .setting = {.letters = "FC",
                 .kind = Setting::kWithSign,
                 .limit = 6,
                 .minimum = frequency::kLowestStep,
                 .maximum = frequency::kHighestStep,
                 .digits = 6,
                 .entries = {kIntegerField}}},
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

void ComputeSteps(ui::Dialog& d) {
    double correction = numbers::ReadDecimalFloat(ReadField(d, kUnitField, kTypedUnitLimit));
    d.set_text(kIntegerField, frequency::StepsTextOfCorrection(correction));
    d.set_text(kUnitField, frequency::CorrectionTextOfSteps(d.text(kIntegerField)));
}

// Compute and Enter are the dialogs' own; everything else is the conversation.
bool FrequencyDialog(ui::Dialog& d, const ui::Message& m, const Conversation& conversation,
                     void (*compute)(ui::Dialog&)) {
    if (m.id == ui::kCommand && CommandOf(m) == kCompute) {
        compute(d);
        return true;
    }
    if (m.id == ui::kCommand && CommandOf(m) == kEnterButton) return RouteEnter(d, kFrequencyEnter);
    return RunConversation(d, m, conversation);
}

}  // namespace

const Conversation kDdsFrequencyConversation{kDdsQuestions, kDdsActions, DDS_IDLE};
const Conversation kFreqCorrectionConversation{kCorrectionQuestions, kCorrectionActions};

bool DdsFrequencyDialog(ui::Dialog& d, const ui::Message& m) {
    return FrequencyDialog(d, m, kDdsFrequencyConversation, ComputeTuningWord);
}

bool FreqCorrectionDialog(ui::Dialog& d, const ui::Message& m) {
    return FrequencyDialog(d, m, kFreqCorrectionConversation, ComputeSteps);
}

}  // namespace commands
