// The shared pieces of the clock command dialogs.
#include "commands/command_pattern.h"

#include "link/link_api.h"

namespace commands {

void ShowMarker(ui::Dialog& d, std::initializer_list<int> fields, std::string_view text) {
    for (int field : fields) d.set_text(field, text);
}

void RegisterAsActive(ui::Dialog& d) { comm::current().set_active_dialog(d.id()); }

void SendCommand(std::string_view command) { comm::current().send_command(command); }

// Keeps only the low 16 bits of wparam, so whatever the high half carries cannot disturb the
// comparison: 0x000100DB gives 0xDB, which is 219.
int CommandOf(const ui::Message& m) { return static_cast<int>(m.wparam & 0xFFFF); }

std::string ReadField(const ui::Dialog& d, int control, std::size_t limit) {
    std::string text = d.text(control);
    if (text.size() > limit) text.resize(limit);
    return text;
}

bool BeginsWithQuestionMark(std::string_view line) { return !line.empty() && line[0] == '?'; }

// A line of the right length is still refused when it starts with '?', so "?1" does not pass as a
// two-character answer.
bool ExactAnswer(std::string_view line, std::size_t length) {
    return line.size() == length && !BeginsWithQuestionMark(line);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Anything that is not a hex digit also gives 0, the same as '0'; use IsHexDigit first where the
// difference matters.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

bool BeginsWithHexDigit(std::string_view line) { return !line.empty() && IsHexDigit(line[0]); }

// The first row that fits the focus wins, so a kAnyFocus row hides those after it.
bool RouteEnter(ui::Dialog& d, std::span<const EnterRoute> table) {
    int focus = d.focus();
    for (const EnterRoute& route : table) {
        if (route.focus_in != kAnyFocus && route.focus_in != focus) continue;
        if (route.focus_to != kKeepFocus) d.set_focus(route.focus_to);
        if (route.posts != kPostNothing) d.post(ui::command_message(route.posts));
        return true;
    }
    // With no fitting row, Enter still counts as handled.
    return true;
}

void EndDialog(ui::Dialog& d) { d.end(1); }

void StopBeatingAndEnd(ui::Dialog& d) {
    SendCommand("BT0");
    EndDialog(d);
}

}  // namespace commands
