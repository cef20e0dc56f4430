// The time of day (TD) and date (DT) dialogs. Neither asks the clock: each switches the
// clock's beating output to a message that carries its value, shows the value of every beat,
// sends what the operator types as it stands (the clock's own format), and stops the beating
// output on the way out.
#include <cstddef>
#include <string>

#include "commands/command_dialogs.h"
#include "exchange/command_pattern.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern

namespace {

enum TimeDateControl {
    kCurrentValue = 1001,
    kNewValue = 1002,
    kWrite = 1,
    kTimeDateBid = 202,
};

constexpr EnterRoute kTimeDateEnter[] = {
    {kNewValue, kWrite, ui::kIdCancel},
};

// What sets one of the two dialogs apart from the other.
struct BeatValue {
    const char* beating_command;  // the beating output that carries the value
    std::size_t beat_length;      // the length of an accepted beat line
    std::size_t shown_length;     // how much of the beat line is the value
    const char* setting;          // the letters of the setting command
    std::size_t entry_limit;      // characters of the entry that are sent
};

constexpr BeatValue kTimeOfDay = {"BT4", 8, 8, "TD", 8};
// The date beat carries date, time and status; its first ten characters are the date.
constexpr BeatValue kDate = {"BT7", 21, 10, "DT", 10};

bool BeatValueDialog(ui::Dialog& d, const ui::Message& m, const BeatValue& v) {
    switch (m.id) {
        case ui::kInitDialog:
            ShowMarker(d, {kCurrentValue}, kAwaiting);
            ShowMarker(d, {kNewValue}, "");
            RegisterAsActive(d);
            SendCommand(d, v.beating_command);
            return true;
        case ui::kLineReceived:
            if (ExactAnswer(m.text, v.beat_length))
                d.set_text(kCurrentValue, m.text.substr(0, v.shown_length));
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kWrite:
                    SendCommand(d, v.setting + ReadField(d, kNewValue, v.entry_limit));
                    return true;
                case kTimeDateBid:
                    return RouteEnter(d, kTimeDateEnter);
                case ui::kIdCancel:
                    StopBeatingAndEnd(d);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace

bool TimeOfDayDialog(ui::Dialog& d, const ui::Message& m) {
    return BeatValueDialog(d, m, kTimeOfDay);
}

bool DateDialog(ui::Dialog& d, const ui::Message& m) { return BeatValueDialog(d, m, kDate); }

}  // namespace commands
