// The pulse and tracking settings: PPSOUT delay and width (DE, PW), tracking and alarm windows
// (TW, AW), tracking loop time constant (TC), fine phase comparator offset (CO) and pulse rate
// (PP). Each reads its values when it opens, limits a typed value to the command's range and
// sends it at the command's fixed width; the clock's answer then refills the field. Each
// conversation is a table for the command engine; the procedures add the Enter key and the
// pulse rate's focus.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/command_conversations.h"
#include "commands/command_dialogs.h"
#include "exchange/command_dialog.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern and its engine

namespace {

// ---- The two-value dialogs (DE PW and TW AW) ------------------------------------------------

// Both two-value dialogs use the same control numbers.
enum PairControl : int {
    kFirstField = 1001,
    kSecondField = 1006,
    kQueryFirst = 1,
    kSetFirst = 202,
    kQuerySecond = 204,
    kSetSecond = 205,
    kPairEnterButton = 207,
};

// One value of a two-value dialog: its query, and how a typed entry becomes its setting.
struct ValueCommand {
    std::string_view letters;  // the command, also the prefix of the setting
    std::string_view query;
    std::size_t field_limit;  // characters read from the entry field
    std::int32_t maximum;     // compared without sign
    int digits;               // fixed width of the setting
};

struct PairDialogShape {
    ValueCommand first;   // shown in 1001
    ValueCommand second;  // shown in 1006, and read first when the dialog opens
    std::size_t answer_length;
};

constexpr PairDialogShape kDelayWidthShape{
    {"DE", "DE?????????", 10, 999999999, 9},
    {"PW", "PW?????????", 10, 999999999, 9},
    9,
};

constexpr PairDialogShape kTrackAlarmWindowShape{
    {"TW", "TW???", 6, 255, 3},
    {"AW", "AW???", 6, 255, 3},
    3,
};

constexpr std::array<Question, 4> PairQuestions(const PairDialogShape& shape) {
    const Acceptance exact{Acceptance::kExactAnswer, shape.answer_length};
    return {{
        {.code = PAIR_OPENING_TO_SECOND,
         .query = shape.second.query,
         .accept = exact,
         .markers = {{{kFirstField, kAwaiting}, {kSecondField, kAwaiting}}},
         .shows = {{{kSecondField}}},
         .then = Then::kAsk,
         .next = PAIR_OPENING_TO_FIRST},
        {.code = PAIR_OPENING_TO_FIRST,
         .query = shape.first.query,
         .accept = exact,
         .markers = {{{kFirstField, kAwaiting}}},
         .shows = {{{kFirstField}}},
         .then = Then::kAwait,
         .next = PAIR_TO_FIRST},
        {.code = PAIR_TO_FIRST,
         .query = shape.first.query,
         .accept = exact,
         .markers = {{{kFirstField, kAwaiting}}},
         .shows = {{{kFirstField}}}},
        {.code = PAIR_TO_SECOND,
         .query = shape.second.query,
         .accept = exact,
         .markers = {{{kSecondField, kAwaiting}}},
         .shows = {{{kSecondField}}}},
    }};
}

constexpr Setting PairSetting(const ValueCommand& value, int field) {
    return {.letters = value.letters,
            .kind = Setting::kWithoutSign,
            .limit = value.field_limit,
            .maximum = value.maximum,
            .digits = value.digits,
            .entries = {field}};
}

constexpr std::array<Action, 5> PairActions(const PairDialogShape& shape) {
    return {{
        {.id = kQueryFirst, .kind = Action::kAsk, .question = PAIR_TO_FIRST},
        {.id = kSetFirst,
         .kind = Action::kSet,
         .question = PAIR_TO_FIRST,
         .setting = PairSetting(shape.first, kFirstField)},
        {.id = kQuerySecond, .kind = Action::kAsk, .question = PAIR_TO_SECOND},
        {.id = kSetSecond,
         .kind = Action::kSet,
         .question = PAIR_TO_SECOND,
         .setting = PairSetting(shape.second, kSecondField)},
        {.id = ui::kIdCancel, .kind = Action::kEnd},
    }};
}

constexpr auto kDelayWidthQuestions = PairQuestions(kDelayWidthShape);
constexpr auto kDelayWidthActions = PairActions(kDelayWidthShape);
constexpr auto kTrackAlarmWindowQuestions = PairQuestions(kTrackAlarmWindowShape);
constexpr auto kTrackAlarmWindowActions = PairActions(kTrackAlarmWindowShape);

constexpr EnterRoute kPairEnter[] = {
    {kFirstField, kSetFirst, kQueryFirst},
    {kSecondField, kSetSecond, kQuerySecond},
};

// ---- The time constant (TC) ------------------------------------------------------------------

enum TimeConstantControl : int {
    kTcField = 1001,
    kTcStore = 1,
    kTcLoad = 202,
    kTcEnterButton = 203,
};

// Six characters are taken as they come, six question marks included.
constexpr Question kTimeConstantQuestions[] = {
    {.code = 0,
     .query = "TC??????",
     .accept = {Acceptance::kLength, 6},
     .markers = {{{kTcField, kAwaiting}}},
     .shows = {{{kTcField}}}},
};

// Read unsigned: a minus sign wraps the entry past the maximum. 000000 selects the adaptive
// time constant.
constexpr Action kTimeConstantActions[] = {
    {.id = kTcLoad, .kind = Action::kAsk, .question = 0},
    {.id = kTcStore,
     .kind = Action::kSet,
     .question = 0,
     .setting = {.letters = "TC",
                 .kind = Setting::kUnsigned,
                 .limit = 6,
                 .maximum = 999999,
                 .digits = 6,
                 .entries = {kTcField}}},
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

constexpr EnterRoute kTcEnter[] = {
    {kTcField, kTcStore, kTcLoad},
    {kAnyFocus, kPostNothing, kTcLoad},
};

// ---- The comparator offset (CO) --------------------------------------------------------------

enum ComparatorOffsetControl : int {
    kCoField = 1001,
    kCoRead = 1,
    kCoStore = 202,
    kCoEnterButton = 204,
};

constexpr Question kComparatorOffsetQuestions[] = {
    {.code = 0,
     .query = "CO+???",
     .accept = {Acceptance::kExactAnswer, 4},
     .markers = {{{kCoField, kAwaiting}}},
     .shows = {{{kCoField}}}},
};

constexpr Action kComparatorOffsetActions[] = {
    {.id = kCoRead, .kind = Action::kAsk, .question = 0},
    {.id = kCoStore,
     .kind = Action::kSet,
     .question = 0,
     .setting = {.letters = "CO",
                 .kind = Setting::kWithSign,
                 .limit = 6,
                 .minimum = -128,
                 .maximum = 127,
                 .digits = 4,
                 .entries = {kCoField}}},
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

constexpr EnterRoute kCoEnter[] = {
    {kCoField, kCoStore, kCoRead},
};

// ---- The pulse rate (PP) ---------------------------------------------------------------------

enum PulseRateControl : int {
    kPeriodField = 1149,
    kOffsetField = 1001,
    kPpStore = 201,
    kPpLoad = 1148,
    kPpEnterButton = 202,
};

// The answer is the period's three characters, then the offset's.
constexpr Question kPulseRateQuestions[] = {
    {.code = 0,
     .query = "PP??????",
     .accept = {Acceptance::kLength, 6},
     .markers = {{{kPeriodField, kAwaiting}, {kOffsetField, kAwaiting}}},
     .shows = {{{kPeriodField, 0, 3}, {kOffsetField, 3, 3}}}},
};

// The label says 1 to 255 seconds, but the clock is sent a typed 0 as it stands.
constexpr Action kPulseRateActions[] = {
    {.id = kPpLoad, .kind = Action::kAsk, .question = 0},
    {.id = kPpStore,
     .kind = Action::kSet,
     .question = 0,
     .setting = {.letters = "PP",
                 .kind = Setting::kWithoutSign,
                 .limit = 4,
                 .maximum = 255,
                 .digits = 3,
                 .entries = {kPeriodField, kOffsetField}}},
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

constexpr EnterRoute kPpEnter[] = {
    {kPeriodField, kPpStore, kPpLoad},
    {kOffsetField, kPpStore, kPpLoad},
    {kAnyFocus, kPostNothing, kPpLoad},
};

bool IsCommand(const ui::Message& m, int command) {
    return m.id == ui::kCommand && CommandOf(m) == command;
}

}  // namespace

const Conversation kDelayWidthConversation{kDelayWidthQuestions, kDelayWidthActions};
const Conversation kTrackAlarmWindowConversation{kTrackAlarmWindowQuestions,
                                                 kTrackAlarmWindowActions};
const Conversation kTimeConstantConversation{kTimeConstantQuestions, kTimeConstantActions};
const Conversation kComparatorOffsetConversation{kComparatorOffsetQuestions,
                                                 kComparatorOffsetActions};
const Conversation kPulseRateConversation{kPulseRateQuestions, kPulseRateActions};

bool DelayWidthDialog(ui::Dialog& d, const ui::Message& m) {
    if (IsCommand(m, kPairEnterButton)) return RouteEnter(d, kPairEnter);
    return RunConversation(d, m, kDelayWidthConversation);
}

bool TrackAlarmWindowDialog(ui::Dialog& d, const ui::Message& m) {
    if (IsCommand(m, kPairEnterButton)) return RouteEnter(d, kPairEnter);
    return RunConversation(d, m, kTrackAlarmWindowConversation);
}

bool TimeConstantDialog(ui::Dialog& d, const ui::Message& m) {
    if (IsCommand(m, kTcEnterButton)) return RouteEnter(d, kTcEnter);
    return RunConversation(d, m, kTimeConstantConversation);
}

bool ComparatorOffsetDialog(ui::Dialog& d, const ui::Message& m) {
    if (IsCommand(m, kCoEnterButton)) return RouteEnter(d, kCoEnter);
    return RunConversation(d, m, kComparatorOffsetConversation);
}

bool PulseRateDialog(ui::Dialog& d, const ui::Message& m) {
    if (IsCommand(m, kPpEnterButton)) return RouteEnter(d, kPpEnter);
    bool handled = RunConversation(d, m, kPulseRateConversation);
    // Every line, taken or not, moves the focus to "Return".
    if (m.id == ui::kLineReceived) d.set_focus(ui::kIdCancel);
    return handled;
}

}  // namespace commands
