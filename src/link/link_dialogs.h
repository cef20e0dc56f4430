// The link's own dialogs, Serial Port and Terminal, and the state of the Serial Port dialog
// that lives as long as the program. The shell opens them from its menu; they need nothing of
// the shell.
#pragma once

#include <string>

#include "ui/dialog.h"

namespace comm {

// Serial Port dialog state: the number last entered (or, on Linux, the device path typed).
struct SerialPortState {
    unsigned port_number = 1;
    std::string typed_path;  // non-empty when the last Open Port opened a path
};
SerialPortState& serial_port_state();

// Back to the state of a freshly started program.
void reset_link_dialog_state();

bool SerialPortDialog(ui::Dialog& dialog, const ui::Message& message);
bool TerminalDialog(ui::Dialog& dialog, const ui::Message& message);

}  // namespace comm
