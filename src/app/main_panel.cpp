// The main panel: its identification engine's questions to the link and answers to the
// fields and the window title, the link start and stop passed on to the active dialog, and the
// hidden buttons and trace field.
#include "app/shell.h"
#include "exchange/program_link.h"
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

int control_of(IdentField field) {
    switch (field) {
        case IdentField::kIdentification:
            return kIdentification;
        case IdentField::kSerialNumber:
            return kSerial;
        case IdentField::kStatus:
            return kStatus;
    }
    return kIdentification;
}

void apply(ui::Dialog& panel, const IdentReaction& r) {
    for (const IdentShow& s : r.shows) panel.set_text(control_of(s.field), s.text);
    if (r.title) panel.host().set_main_title(*r.title);
    if (r.send) exchange::link_of(panel).send_command(*r.send);
}

// The identification over the panel's part of the program object.
IdentificationEngine engine_of(ui::Dialog& panel) {
    return IdentificationEngine(panel_state(panel.host()));
}

void pass_to_active_dialog(ui::Dialog& panel, const ui::Message& m) {
    ui::WindowId active = exchange::link_of(panel).active_dialog();
    if (active != ui::kNoWindow) panel.host().post(active, m);
}

void on_line(ui::Dialog& panel, const std::string& line) {
    ++panel_state(panel.host()).lines_received;
    panel.set_text(kTrace, line);
    apply(panel, engine_of(panel).line(line));
}

}  // namespace

bool MainPanelProc(ui::Dialog& panel, const ui::Message& m) {
    comm::LinkApi& link = exchange::link_of(panel);
    switch (m.id) {
        case ui::kInitDialog:
            // Recorded first, so that the link thread started below can reach the panel.
            link.set_main_panel(panel.id());
            apply(panel, engine_of(panel).forget());
            link.open_link();
            return true;
        case ui::kCommand:
            switch (ui::CommandOf(m)) {
                case kRefresh:
                    if (!link.port_open()) {
                        apply(panel, engine_of(panel).forget());
                        panel.host().message_box("Serial port not open", "ZELMon Serial port",
                                                 ui::kMbOk | ui::kMbIconError);
                        return true;
                    }
                    apply(panel, engine_of(panel).start());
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
            apply(panel, engine_of(panel).start());
            pass_to_active_dialog(panel, m);
            return true;
        case ui::kPortLost:
            // The device has gone (an adapter unplugged); the link has closed the port, and
            // link stopped follows. Nothing on screen stays to say which clock was there.
            apply(panel, engine_of(panel).forget());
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
