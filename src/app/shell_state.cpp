// Program-lifetime state of the shell, in one place so that tests can start afresh.
#include "app/shell.h"
#include "link/link_dialogs.h"

namespace app {

PanelState& panel_state() {
    static PanelState state;
    return state;
}

void reset_shell_state() {
    panel_state() = PanelState{};
    comm::reset_link_dialog_state();
}

}  // namespace app
