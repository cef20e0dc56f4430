// The beating setup: one button per kind of periodic message the clock can send on its own,
// an "X" beside the kind last chosen, the line last received, and the record of every received
// line into "zellog.txt". Lines the record file does not take are counted and the count is
// shown, so a record with gaps never passes for a whole one. The conversation (the kinds, the
// lines shown, the ways out) is a table for the command engine; recording is this dialog's
// own, and appending is log_append.h.
#include <string>

#include "commands/command_conversations.h"
#include "commands/command_dialogs.h"
#include "commands/log_append.h"
#include "exchange/command_dialog.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern and its engine

namespace {

enum BeatingControl : int {
    kLastLine = 1001,
    kLostLines = 1024,  // how many received lines the record file did not take
    kRecord = 219,
    kReturnLetBeat = 218,
};

constexpr const char* kRecordFile = "zellog.txt";

// Nothing is asked: every line the clock sends is shown.
constexpr Question kBeatingQuestions[] = {
    {.code = 0,
     .accept = {Acceptance::kAnyLine},
     .markers = {{{kLastLine, ""}}},
     .shows = {{{kLastLine}}}},
};

// Each kind's button sends its command and marks its indicator alone.
constexpr Action BeatingKind(int button, std::string_view command, int indicator) {
    return {.id = button, .kind = Action::kSend, .command = command, .selects = indicator};
}

constexpr Action kBeatingActions[] = {
    BeatingKind(1148, "BT0", 1010),
    BeatingKind(201, "BT1", 1011),
    BeatingKind(202, "BT2", 1012),
    BeatingKind(203, "BT3", 1013),
    BeatingKind(204, "BT4", 1014),
    BeatingKind(205, "BT5", 1015),
    BeatingKind(206, "BT6", 1016),
    BeatingKind(207, "BT7", 1017),
    BeatingKind(208, "BT8", 12),
    BeatingKind(213, "BT9", 1022),
    BeatingKind(209, "BTA", 1018),
    BeatingKind(210, "BTB", 1019),
    BeatingKind(3, "BTR", 1023),
    BeatingKind(211, "BTZ", 13),
    // "Return, let beat": the clock goes on beating.
    {.id = kReturnLetBeat, .kind = Action::kEnd},
    {.id = ui::kIdCancel, .kind = Action::kEndStopBeat},
};

// Lives while the dialog is open; every opening starts afresh.
struct BeatingState {
    bool recording = false;
    int lost_lines = 0;  // lines received while recording that the file did not take
};

std::string LostLinesText(int lost) {
    if (lost == 0) return "";
    return std::to_string(lost) + (lost == 1 ? " line" : " lines") + " could not be written to " +
           kRecordFile;
}

void Record(ui::Dialog& d, const std::string& line, BeatingState& state) {
    // The file is opened without sharing: while another program holds it, the line is lost
    // and recording goes on; the count tells the operator.
    if (AppendLogLine(line, kRecordFile)) return;
    ++state.lost_lines;
    d.set_text(kLostLines, LostLinesText(state.lost_lines));
}

}  // namespace

const Conversation kBeatingConversation{kBeatingQuestions, kBeatingActions};

bool BeatingDialog(ui::Dialog& d, const ui::Message& m) {
    BeatingState& state = d.state<BeatingState>();
    switch (m.id) {
        case ui::kInitDialog:
            // Nothing is sent: the clock may still beat from an earlier visit, but no kind is
            // marked until a button is pressed.
            state = BeatingState{};
            d.set_text(kLostLines, "");
            d.set_text(kRecord, "Record");
            return RunConversation(d, m, kBeatingConversation);
        case ui::kLineReceived:
            RunConversation(d, m, kBeatingConversation);
            if (state.recording) Record(d, m.text, state);
            return true;
        case ui::kCommand:
            if (CommandOf(m) == kRecord) {
                state.recording = !state.recording;
                d.set_text(kRecord, state.recording ? "Stop Record" : "Record");
                return true;
            }
            return RunConversation(d, m, kBeatingConversation);
        default:
            return false;
    }
}

}  // namespace commands
