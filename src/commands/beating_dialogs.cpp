// The beating setup: one button per kind of periodic message the clock can send on its own,
// an "X" beside the kind last chosen, the line last received, and the record of every received
// line into "zellog.txt". Lines the record file does not take are counted and the count is
// shown, so a record with gaps never passes for a whole one. Appending is log_append.h.
#include <string>

#include "commands/command_dialogs.h"
#include "commands/log_append.h"
#include "exchange/command_pattern.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern

namespace {

enum BeatingControl : int {
    kLastLine = 1001,
    kLostLines = 1024,  // how many received lines the record file did not take
    kRecord = 219,
    kReturnLetBeat = 218,
};

constexpr const char* kRecordFile = "zellog.txt";

struct BeatingKind {
    int button;
    const char* command;
    int indicator;
};

constexpr BeatingKind kKinds[] = {
    {1148, "BT0", 1010}, {201, "BT1", 1011}, {202, "BT2", 1012}, {203, "BT3", 1013},
    {204, "BT4", 1014},  {205, "BT5", 1015}, {206, "BT6", 1016}, {207, "BT7", 1017},
    {208, "BT8", 12},    {213, "BT9", 1022}, {209, "BTA", 1018}, {210, "BTB", 1019},
    {3, "BTR", 1023},    {211, "BTZ", 13},
};

// Lives while the dialog is open; every opening starts afresh.
struct BeatingState {
    bool recording = false;
    int lost_lines = 0;  // lines received while recording that the file did not take
};

const BeatingKind* KindOfButton(int button) {
    for (const BeatingKind& kind : kKinds)
        if (kind.button == button) return &kind;
    return nullptr;
}

void MarkOnly(ui::Dialog& d, int indicator) {
    for (const BeatingKind& kind : kKinds)
        d.set_text(kind.indicator, kind.indicator == indicator ? kSelected : "");
}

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

bool BeatingDialog(ui::Dialog& d, const ui::Message& m) {
    BeatingState& state = d.state<BeatingState>();
    switch (m.id) {
        case ui::kInitDialog:
            // Nothing is sent: the clock may still beat from an earlier visit, but no kind is
            // marked until a button is pressed.
            state = BeatingState{};
            d.set_text(kLastLine, "");
            d.set_text(kLostLines, "");
            d.set_text(kRecord, "Record");
            MarkOnly(d, 0);
            RegisterAsActive(d);
            return true;
        case ui::kLineReceived:
            d.set_text(kLastLine, m.text);
            if (state.recording) Record(d, m.text, state);
            return true;
        case ui::kCommand: {
            int command = CommandOf(m);
            if (const BeatingKind* kind = KindOfButton(command)) {
                SendCommand(d, kind->command);
                MarkOnly(d, kind->indicator);
                return true;
            }
            switch (command) {
                case kRecord:
                    state.recording = !state.recording;
                    d.set_text(kRecord, state.recording ? "Stop Record" : "Record");
                    return true;
                case kReturnLetBeat:
                    EndDialog(d);
                    return true;
                case ui::kIdCancel:
                    StopBeatingAndEnd(d);
                    return true;
                default:
                    return false;
            }
        }
        default:
            return false;
    }
}

}  // namespace commands
