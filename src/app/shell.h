// The application shell: the main window, the main panel that identifies the clock, the menu
// dispatch and the About box. The Serial Port and Terminal dialogs belong to the link.
#pragma once

#include "ui/dialog.h"

namespace app {

// Main panel state; lives as long as the program. Tests reset it.
struct PanelState {
    int ident_step = 0;       // 3 awaiting the ID answer, 2 SN, 1 ST, 0 idle
    int close_requested = 0;  // set when the main window is closed with the port open
    // Text lines the link has given the panel; each one shows in the trace field as it comes
    // (which also shows the link starting and stopping).
    unsigned lines_received = 0;
};
// The shell's state in the program object of `host`.
inline PanelState& panel_state(ui::Host& host) { return host.program().get<PanelState>(); }

bool MainWindowProc(ui::Dialog& window, const ui::Message& message);
bool MainPanelProc(ui::Dialog& panel, const ui::Message& message);
void OnMenuCommand(int command, ui::Host& host);

bool AboutDialog(ui::Dialog& dialog, const ui::Message& message);

// Starts the program on `host`: creates the main window (whose panel opens the port). Returns
// false when the window could not be created.
bool StartMainWindow(ui::Host& host);

}  // namespace app
