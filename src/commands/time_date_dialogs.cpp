// The time of day (TD) and date (DT) dialogs. Neither asks the clock: each switches the
// clock's beating output to a message that carries its value, shows the value of every beat,
// sends what the operator types as it stands (the clock's own format), and stops the beating
// output on the way out. Both conversations are tables for the command engine; the procedure
// adds the Enter key.
#include <array>
#include <cstddef>
#include <string_view>

#include "commands/command_conversations.h"
#include "commands/command_dialogs.h"
#include "exchange/command_dialog.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern and its engine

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
    std::string_view beating_command;  // the beating output that carries the value
    std::size_t beat_length;           // the length of an accepted beat line
    std::size_t shown_length;          // how much of the beat line is the value
    std::string_view setting;          // the letters of the setting command
    std::size_t entry_limit;           // characters of the entry that are sent
};

constexpr BeatValue kTimeOfDay = {"BT4", 8, 8, "TD", 8};
// The date beat carries date, time and status; its first ten characters are the date.
constexpr BeatValue kDate = {"BT7", 21, 10, "DT", 10};

constexpr Question BeatQuestion(const BeatValue& v) {
    return {.code = 0,
            .query = v.beating_command,
            .accept = {Acceptance::kExactAnswer, v.beat_length},
            .markers = {{{kCurrentValue, kAwaiting}, {kNewValue, ""}}},
            .shows = {{{kCurrentValue, 0, v.shown_length}}}};
}

// "Write" awaits no answer: the current value goes on following the beat.
constexpr std::array<Action, 2> BeatValueActions(const BeatValue& v) {
    return {{
        {.id = kWrite,
         .kind = Action::kSet,
         .setting = {.letters = v.setting,
                     .kind = Setting::kAsTyped,
                     .limit = v.entry_limit,
                     .entries = {kNewValue}}},
        {.id = ui::kIdCancel, .kind = Action::kEndStopBeat},
    }};
}

constexpr Question kTimeOfDayQuestions[] = {BeatQuestion(kTimeOfDay)};
constexpr auto kTimeOfDayActions = BeatValueActions(kTimeOfDay);
constexpr Question kDateQuestions[] = {BeatQuestion(kDate)};
constexpr auto kDateActions = BeatValueActions(kDate);

bool BeatValueDialog(ui::Dialog& d, const ui::Message& m, const Conversation& conversation) {
    if (m.id == ui::kCommand && CommandOf(m) == kTimeDateBid) return RouteEnter(d, kTimeDateEnter);
    return RunConversation(d, m, conversation);
}

}  // namespace

const Conversation kTimeOfDayConversation{kTimeOfDayQuestions, kTimeOfDayActions};
const Conversation kDateConversation{kDateQuestions, kDateActions};

bool TimeOfDayDialog(ui::Dialog& d, const ui::Message& m) {
    return BeatValueDialog(d, m, kTimeOfDayConversation);
}

bool DateDialog(ui::Dialog& d, const ui::Message& m) {
    return BeatValueDialog(d, m, kDateConversation);
}

}  // namespace commands
