// The main panel: asks the clock "ID", "SN" and "ST" when the link starts and on Refresh,
// shows the answers, names the model in the window title, and passes link start and stop on
// to the active dialog.
#include "app/model_table.h"
#include "app/shell.h"
#include "link/link_api.h"

namespace app {

namespace {

enum Control {
    kRefresh = 1000,
    kIdentification = 1042,
    kSerial = 1043,
    kStatus = 1044,
    kTrace = 1034,
    kOpenComm = 1,
    kCloseComm = 202
};

void show_unknown(ui::Dialog& panel) {
    panel.set_text(kIdentification, "?");
    panel.set_text(kSerial, "?");
    panel.set_text(kStatus, "?");
    panel.host().set_main_title(kUnknownDeviceTitle);
}

void pass_to_active_dialog(ui::Dialog& panel, const ui::Message& m) {
    ui::WindowId active = comm::current().active_dialog();
    if (active != ui::kNoWindow) panel.host().post(active, m);
}

void on_line(ui::Dialog& panel, const std::string& line) {
    PanelState& s = panel_state(panel.host());
    ++s.lines_received;
    panel.set_text(kTrace, line);
    switch (s.ident_step) {
        case 3:
            if (const char* title = title_for_identification(line))
                panel.host().set_main_title(title);
            panel.set_text(kIdentification, line);
            comm::current().send_command("SN");
            s.ident_step = 2;
            break;
        case 2:
            panel.set_text(kSerial, line);
            comm::current().send_command("ST");
            s.ident_step = 1;
            break;
        case 1:
            panel.set_text(kStatus, line);
            s.ident_step = 0;
            break;
        default:
            break;
    }
}

}  // namespace

bool MainPanelProc(ui::Dialog& panel, const ui::Message& m) {
    comm::LinkApi& link = comm::current();
    switch (m.id) {
        case ui::kInitDialog:
            // Recorded first, so that the link thread started below can reach the panel.
            link.set_main_panel(panel.id());
            show_unknown(panel);
            link.open_link();
            return true;
        case ui::kCommand:
            switch (ui::CommandOf(m)) {
                case kRefresh:
                    show_unknown(panel);
                    if (!link.port_open()) {
                        panel.host().message_box("Serial port not open", "ZELMon Serial port",
                                                 ui::kMbOk | ui::kMbIconError);
                        return true;
                    }
                    panel_state(panel.host()).ident_step = 3;
                    link.send_command("ID");
                    return true;
                case kOpenComm:
                    link.open_link();
                    return true;
                case kCloseComm:
                    link.close_link();
                    return true;
                default:
                    return false;
            }
        case ui::kLineReceived:
            on_line(panel, m.text);
            return true;
        case ui::kLinkStarted:
            panel.set_text(kTrace, "Start COM");
            // The port may now lead to another clock: nothing of the previous one's identity
            // stays on screen while this one is asked.
            show_unknown(panel);
            pass_to_active_dialog(panel, m);
            panel_state(panel.host()).ident_step = 3;
            link.send_command("ID");
            return true;
        case ui::kPortLost:
            // The device has gone (an adapter unplugged); the link has closed the port, and
            // link stopped follows. Nothing on screen stays to say which clock was there.
            show_unknown(panel);
            panel.host().message_box("Port lost: " + m.text, "RS232", ui::kMbOk | ui::kMbIconError);
            return true;
        case ui::kLinkStopped:
            panel.set_text(kTrace, "Stop COM");
            link.mark_closed();
            pass_to_active_dialog(panel, m);
            if (panel_state(panel.host()).close_requested)
                panel.host().post(panel.host().main_window(), m);
            return true;
        default:
            return false;
    }
}

}  // namespace app
