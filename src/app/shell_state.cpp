// Program-lifetime state of the shell, in one place so that tests can start afresh.
#include "app/shell.h"

namespace app {

PanelState& panel_state() {
    static PanelState state;
    return state;
}

SerialPortState& serial_port_state() {
    static SerialPortState state;
    return state;
}

void reset_shell_state() {
    panel_state() = PanelState{};
    serial_port_state() = SerialPortState{};
}

}  // namespace app
