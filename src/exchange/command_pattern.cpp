// The shared pieces of the clock command dialogs.
#include "exchange/command_pattern.h"

#include "exchange/program_link.h"
#include "link/link_api.h"

namespace exchange {

// Carries the steps a command dialog goes through: marking fields, registering with the link,
// sending, handling Enter and ending. Commands go out through SendCommand on the host, which notes
// in the program object whether beating was last started or stopped. ClockLeftBeating and
// StopBeatingLeftOn work from that note, so a later dialog can stop what an earlier one started.
void ShowMarker(ui::Dialog& d, std::initializer_list<int> fields, std::string_view text) {
    for (int field : fields) d.set_text(field, text);
}

void RegisterAsActive(ui::Dialog& d) { link_of(d).set_active_dialog(d.id()); }

namespace {

// Kept in the program object: the clock beats on after the dialog that started it has closed.
struct BeatingOutput {
    bool left_on = false;
};

}  // namespace

bool ClockLeftBeating(ui::Host& host) { return host.program().get<BeatingOutput>().left_on; }

void SendCommand(ui::Host& host, std::string_view command) {
    // Other commands leave the note as it was, so a query sent in between does not hide a running
    // beat.
    if (IsBeatingCommand(command))
        host.program().get<BeatingOutput>().left_on = StartsBeating(command);
    link_of(host).send_command(command);
}

void SendCommand(ui::Dialog& d, std::string_view command) { SendCommand(d.host(), command); }

bool StopBeatingLeftOn(ui::Dialog& d) {
    if (!ClockLeftBeating(d.host())) return false;
    // Sending through SendCommand also clears the note, so a second call returns false.
    SendCommand(d, "BT0");
    return true;
}

bool StopBeatingLeftOn(ui::Dialog& d, int status_field) {
    if (!StopBeatingLeftOn(d)) return false;
    d.set_text(status_field, kBeatingStopped);
    return true;
}

std::string ReadField(const ui::Dialog& d, int control, std::size_t limit) {
    std::string text = d.text(control);
    if (text.size() > limit) text.resize(limit);
    return text;
}

bool RouteEnter(ui::Dialog& d, std::span<const EnterRoute> table) {
    int focus = d.focus();
    for (const EnterRoute& route : table) {
        // Rows are tried in order, so a kAnyFocus row hides those after it.
        if (route.focus_in != kAnyFocus && route.focus_in != focus) continue;
        if (route.focus_to != kKeepFocus) d.set_focus(route.focus_to);
        if (route.posts != kPostNothing) d.post(ui::command_message(route.posts));
        return true;
    }
    return true;
}

void EndDialog(ui::Dialog& d) { d.end(1); }

void StopBeatingAndEnd(ui::Dialog& d) {
    SendCommand(d, "BT0");
    EndDialog(d);
}

}  // namespace exchange
