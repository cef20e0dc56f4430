// The Serial Port dialog: closes the link and opens it again on another port. The field shows
// the port the link has; the buttons follow the link's start and stop, so a new link thread
// never starts while the old one runs.
#include <string>

#include "link/link_api.h"
#include "link/link_dialogs.h"
#include "link/port_choices.h"

namespace comm {

SerialPortState& serial_port_state() {
    static SerialPortState state;
    return state;
}

void reset_link_dialog_state() { serial_port_state() = SerialPortState{}; }

namespace {

enum Control { kPortNumber = 1012, kClosePort = 1, kOpenPort = 202, kReturn = 2 };

void show_open(ui::Dialog& d, bool open) {
    d.set_enabled(kClosePort, open);
    d.set_enabled(kOpenPort, !open);
}

// The field read as an unsigned decimal number: blanks around it are allowed, anything else
// (or a number past 32 bits) reads as 0, as the platform's integer read of a field does.
unsigned read_unsigned(const std::string& text) {
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    std::size_t end = n;
    while (end > i && text[end - 1] == ' ') --end;
    if (i == end) return 0;
    unsigned long long v = 0;
    for (std::size_t k = i; k < end; ++k) {
        if (text[k] < '0' || text[k] > '9') return 0;
        v = v * 10 + static_cast<unsigned>(text[k] - '0');
        if (v > 0xFFFFFFFFull) return 0;
    }
    return static_cast<unsigned>(v);
}

void open_port(ui::Dialog& d) {
    std::string typed = d.text(kPortNumber);
    LinkApi& link = current();
#ifndef _WIN32
    // On Linux a typed path opens that device (a USB adapter, /dev/serial/by-id/...).
    std::size_t first = typed.find_first_not_of(' ');
    if (first != std::string::npos && typed[first] == '/') {
        std::string path = typed.substr(first);
        while (!path.empty() && path.back() == ' ') path.pop_back();
        link.set_port_name(path);
        link.open_link();
        return;
    }
#endif
    SerialPortState& s = serial_port_state();
    s.port_number = read_unsigned(typed);
    std::string name = s.port_number < 10 ? "COM" + std::to_string(s.port_number)
                                          : "\\\\.\\COM" + std::to_string(s.port_number);
    link.set_port_name(name);
    link.open_link();
}

}  // namespace

bool SerialPortDialog(ui::Dialog& d, const ui::Message& m) {
    LinkApi& link = current();
    switch (m.id) {
        case ui::kInitDialog: {
            for (const std::string& item : serial_port_choices()) d.add_item(kPortNumber, item);
            // The port the link has, whoever named it (the command line, or this dialog): an
            // Open Port without typing reopens that same device.
            d.set_text(kPortNumber, port_field_text(link.port_name()));
            link.set_active_dialog(d.id());
            show_open(d, link.port_open());
            return true;
        }
        case ui::kLinkStarted:
            show_open(d, true);
            return true;
        case ui::kLinkStopped:
            show_open(d, false);
            return true;
        case ui::kCommand:
            switch (static_cast<int>(m.wparam & 0xFFFF)) {
                case kClosePort:
                    link.close_link();
                    return true;
                case kOpenPort:
                    open_port(d);
                    return true;
                case kReturn:
                    d.end(1);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace comm
