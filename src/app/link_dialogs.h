// The shell's dialogs on the link, Serial Port and Terminal, and the state of the Serial Port
// dialog that lives as long as the program (in the program object). The shell opens them from
// its menu; they need nothing else of the shell.
#pragma once

#include <vector>

#include "link/ports_present.h"
#include "ui/dialog.h"

namespace app {

// Serial Port dialog state: the number last entered, and the ports its list shows. The field shows
// the link's own port name, which Open Port rewrites, so a typed device path lives there.
struct SerialPortState {
    unsigned port_number = 1;
    std::vector<comm::PresentPort> listed;  // the ports the list shows, as it was filled
};
inline SerialPortState& serial_port_state(ui::Host& host) {
    return host.program().get<SerialPortState>();
}

bool SerialPortDialog(ui::Dialog& dialog, const ui::Message& message);
bool TerminalDialog(ui::Dialog& dialog, const ui::Message& message);

}  // namespace app
