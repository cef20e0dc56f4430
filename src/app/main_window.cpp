// The main window: creates the main panel, routes menu commands, and ends the program only
// after the link has stopped.
#include "app/model_table.h"
#include "app/shell.h"
#include "exchange/program_link.h"
#include "link/link_api.h"
#include "resources/resource_ids.h"

namespace app {

bool MainWindowProc(ui::Dialog& window, const ui::Message& m) {
    ui::Host& host = window.host();
    switch (m.id) {
        case ui::kCreate:
            host.create_panel(resources::template_id::kMainPanel, MainPanelProc);
            return true;
        case ui::kClose:
            if (!exchange::link_of(host).port_open()) {
                host.destroy_window(window.id());
                exchange::link_of(host).close_link();
            } else {
                // The window stays until the link thread has stopped and link stopped (1027)
                // has come back through the main panel.
                panel_state(host).close_requested = 1;
                exchange::link_of(host).close_link();
            }
            return true;
        case ui::kLinkStopped:
            host.destroy_window(window.id());
            return true;
        case ui::kDestroy:
            if (exchange::link_of(host).main_panel() != ui::kNoWindow)
                host.destroy_window(exchange::link_of(host).main_panel());
            host.quit(0);
            return true;
        case ui::kCommand:
            OnMenuCommand(ui::CommandOf(m), host);
            return true;
        default:
            return false;
    }
}

bool StartMainWindow(ui::Host& host) {
    return host.create_main_window(kUnknownDeviceTitle, MainWindowProc) != ui::kNoWindow;
}

}  // namespace app
