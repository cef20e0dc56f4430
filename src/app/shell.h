// The application shell: the main window, the main panel that identifies the clock (its
// conversation is identification.h), the menu dispatch and the About box. The Serial Port and
// Terminal dialogs are link_dialogs.h.
#pragma once

#include "app/identification.h"
#include "ui/dialog.h"

namespace app {

// Main panel state; lives as long as the program (the panel does), in the program object:
// the identification's step and what the clock answered (identification.h), and the rest.
struct PanelState : IdentificationState {
    int close_requested = 0;  // set when the main window is closed with the port open
    // Text lines the link has given the panel; each one shows in the trace field as it comes
    // (which also shows the link starting and stopping).
    unsigned lines_received = 0;
};
// The shell's state in the program object of `host`.
inline PanelState& panel_state(ui::Host& host) { return host.program().get<PanelState>(); }
// What the main panel has found out about the clock on the port.
inline const ClockIdentity& clock_identity(ui::Host& host) { return panel_state(host).identity; }

bool MainWindowProc(ui::Dialog& window, const ui::Message& message);
bool MainPanelProc(ui::Dialog& panel, const ui::Message& message);
void OnMenuCommand(int command, ui::Host& host);

bool AboutDialog(ui::Dialog& dialog, const ui::Message& message);

// Starts the program on `host`: creates the main window (whose panel opens the port). Returns
// false when the window could not be created.
bool StartMainWindow(ui::Host& host);

}  // namespace app
