// The pulse and tracking settings: PPSOUT delay and width (DE, PW), tracking and alarm windows
// (TW, AW), tracking loop time constant (TC), fine phase comparator offset (CO) and pulse rate
// (PP). Each reads its values when it opens, limits a typed value to the command's range and
// sends it at the command's fixed width; the clock's answer then refills the field. Reading
// and formatting the numbers is numbers/number_rules.h; the shared dialog steps are
// command_pattern.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command_dialogs.h"
#include "exchange/command_pattern.h"
#include "numbers/number_rules.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern

namespace {

using numbers::FormatDecimal;
using numbers::LimitUnsigned;
using numbers::LimitWithoutSign;
using numbers::LimitWithSign;
using numbers::ReadDecimal;
using numbers::ReadUnsignedDecimal;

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

// Which field the next accepted answer goes to. The clock answers one query at a time, so the
// opening reads the second value, then asks for the first.
enum class PairStep : int {
    kToFirst = 0,
    kToSecond = 1,
    kOpeningToFirst = 4,   // then the opening is over
    kOpeningToSecond = 5,  // then the first value is queried
};

// Kept by the dialog while it is open.
struct PairState {
    PairStep step = PairStep::kToFirst;
};

constexpr EnterRoute kPairEnter[] = {
    {kFirstField, kSetFirst, kQueryFirst},
    {kSecondField, kSetSecond, kQuerySecond},
};

std::string PairSetting(const ValueCommand& value, const ui::Dialog& d, int field) {
    std::int32_t typed = ReadDecimal(ReadField(d, field, value.field_limit));
    return std::string(value.letters) +
           FormatDecimal(LimitWithoutSign(typed, value.maximum), value.digits);
}

bool PairDialog(ui::Dialog& d, const ui::Message& m, const PairDialogShape& shape, PairStep& step) {
    switch (m.id) {
        case ui::kInitDialog:
            ShowMarker(d, {kFirstField, kSecondField}, kAwaiting);
            RegisterAsActive(d);
            step = PairStep::kOpeningToSecond;
            SendCommand(d, shape.second.query);
            return true;
        case ui::kLineReceived:
            if (!ExactAnswer(m.text, shape.answer_length)) return true;
            switch (step) {
                case PairStep::kToFirst:
                    d.set_text(kFirstField, m.text);
                    break;
                case PairStep::kToSecond:
                    d.set_text(kSecondField, m.text);
                    break;
                case PairStep::kOpeningToFirst:
                    d.set_text(kFirstField, m.text);
                    step = PairStep::kToFirst;
                    break;
                case PairStep::kOpeningToSecond:
                    d.set_text(kSecondField, m.text);
                    SendCommand(d, shape.first.query);
                    step = PairStep::kOpeningToFirst;
                    break;
            }
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kQueryFirst:
                    SendCommand(d, shape.first.query);
                    ShowMarker(d, {kFirstField}, kAwaiting);
                    step = PairStep::kToFirst;
                    return true;
                case kSetFirst:
                    SendCommand(d, PairSetting(shape.first, d, kFirstField));
                    ShowMarker(d, {kFirstField}, kAwaiting);
                    step = PairStep::kToFirst;
                    return true;
                case kQuerySecond:
                    SendCommand(d, shape.second.query);
                    ShowMarker(d, {kSecondField}, kAwaiting);
                    step = PairStep::kToSecond;
                    return true;
                case kSetSecond:
                    SendCommand(d, PairSetting(shape.second, d, kSecondField));
                    ShowMarker(d, {kSecondField}, kAwaiting);
                    step = PairStep::kToSecond;
                    return true;
                case kPairEnterButton:
                    return RouteEnter(d, kPairEnter);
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

// ---- The time constant (TC) ------------------------------------------------------------------

enum TimeConstantControl : int {
    kTcField = 1001,
    kTcStore = 1,
    kTcLoad = 202,
    kTcEnterButton = 203,
};

constexpr std::size_t kTcFieldLimit = 6;
constexpr std::uint32_t kTcMaximum = 999999;  // 000000 selects the adaptive time constant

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

constexpr std::size_t kCoFieldLimit = 6;
constexpr std::int32_t kCoMinimum = -128;
constexpr std::int32_t kCoMaximum = 127;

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

constexpr std::size_t kPpFieldLimit = 4;
// The label says 1 to 255 seconds, but the clock is sent a typed 0 as it stands.
constexpr std::int32_t kPpMaximum = 255;
constexpr std::size_t kPpAnswerLength = 6;

constexpr EnterRoute kPpEnter[] = {
    {kPeriodField, kPpStore, kPpLoad},
    {kOffsetField, kPpStore, kPpLoad},
    {kAnyFocus, kPostNothing, kPpLoad},
};

std::string PulseRateSetting(const ui::Dialog& d) {
    auto three_digits = [&d](int field) {
        std::int32_t typed = ReadDecimal(ReadField(d, field, kPpFieldLimit));
        return FormatDecimal(LimitWithoutSign(typed, kPpMaximum), 3);
    };
    return "PP" + three_digits(kPeriodField) + three_digits(kOffsetField);
}

}  // namespace

bool DelayWidthDialog(ui::Dialog& d, const ui::Message& m) {
    return PairDialog(d, m, kDelayWidthShape, d.state<PairState>().step);
}

bool TrackAlarmWindowDialog(ui::Dialog& d, const ui::Message& m) {
    return PairDialog(d, m, kTrackAlarmWindowShape, d.state<PairState>().step);
}

bool TimeConstantDialog(ui::Dialog& d, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            ShowMarker(d, {kTcField}, kAwaiting);
            RegisterAsActive(d);
            SendCommand(d, "TC??????");
            return true;
        case ui::kLineReceived:
            // Six characters are taken as they come, six question marks included.
            if (m.text.size() == 6) d.set_text(kTcField, m.text);
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kTcLoad:
                    ShowMarker(d, {kTcField}, kAwaiting);
                    SendCommand(d, "TC??????");
                    return true;
                case kTcStore: {
                    // Read unsigned: a minus sign wraps the entry past the maximum.
                    std::uint32_t typed =
                        ReadUnsignedDecimal(ReadField(d, kTcField, kTcFieldLimit));
                    SendCommand(d, "TC" + FormatDecimal(LimitUnsigned(typed, kTcMaximum), 6));
                    ShowMarker(d, {kTcField}, kAwaiting);
                    return true;
                }
                case kTcEnterButton:
                    return RouteEnter(d, kTcEnter);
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

bool ComparatorOffsetDialog(ui::Dialog& d, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            ShowMarker(d, {kCoField}, kAwaiting);
            RegisterAsActive(d);
            SendCommand(d, "CO+???");
            return true;
        case ui::kLineReceived:
            if (ExactAnswer(m.text, 4)) d.set_text(kCoField, m.text);
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kCoRead:
                    ShowMarker(d, {kCoField}, kAwaiting);
                    SendCommand(d, "CO+???");
                    return true;
                case kCoStore: {
                    std::int32_t typed = ReadDecimal(ReadField(d, kCoField, kCoFieldLimit));
                    SendCommand(
                        d, "CO" + FormatDecimal(LimitWithSign(typed, kCoMinimum, kCoMaximum), 4,
                                                true));
                    ShowMarker(d, {kCoField}, kAwaiting);
                    return true;
                }
                case kCoEnterButton:
                    return RouteEnter(d, kCoEnter);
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

bool PulseRateDialog(ui::Dialog& d, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            ShowMarker(d, {kPeriodField, kOffsetField}, kAwaiting);
            RegisterAsActive(d);
            SendCommand(d, "PP??????");
            return true;
        case ui::kLineReceived:
            if (m.text.size() == kPpAnswerLength) {
                d.set_text(kPeriodField, m.text.substr(0, 3));
                d.set_text(kOffsetField, m.text.substr(3, 3));
            }
            // Every line, taken or not, moves the focus to "Return".
            d.set_focus(ui::kIdCancel);
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kPpLoad:
                    ShowMarker(d, {kPeriodField, kOffsetField}, kAwaiting);
                    SendCommand(d, "PP??????");
                    return true;
                case kPpStore:
                    SendCommand(d, PulseRateSetting(d));
                    ShowMarker(d, {kPeriodField, kOffsetField}, kAwaiting);
                    return true;
                case kPpEnterButton:
                    return RouteEnter(d, kPpEnter);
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
