// The Serial Port dialog: closes the link and opens it again on another port. The field shows
// the port the link has; the buttons follow the link's start and stop, so a new link thread
// never starts while the old one runs.
#include <optional>
#include <string>

#include "app/link_dialogs.h"
#include "exchange/program_link.h"
#include "link/link_api.h"
#include "link/network_names.h"
#include "link/port_choices.h"
#include "numbers/number_rules.h"

namespace app {

namespace {

enum Control { kPortNumber = 1012, kClosePort = 1, kOpenPort = 202, kReturn = 2 };

// The button that becomes usable first, then the other one off: the focus of a button that
// disables itself goes on to its partner.
void show_open(ui::Dialog& d, bool open) {
    d.set_enabled(open ? kClosePort : kOpenPort, true);
    d.set_enabled(open ? kOpenPort : kClosePort, false);
}

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A COM number from the list or the field: the number is kept for the next opening, and the
// name written as the number asks.
void open_com(ui::Dialog& d, comm::LinkApi& link, unsigned number) {
    serial_port_state(d.host()).port_number = number;
    std::string name =
        number < 10 ? "COM" + std::to_string(number) : "\\\\.\\COM" + std::to_string(number);
    link.set_port_name(name);
    link.open_link();
}

void open_port(ui::Dialog& d) {
    std::string typed = d.text(kPortNumber);
    comm::LinkApi& link = exchange::link_of(d);
    // A terminal server's port (rfc2217://HOST:PORT, tcp://HOST:PORT) opens by its name; a
    // malformed one fails with its box, which says what is wrong with it.
    if (std::string name = trimmed(typed); comm::is_network_port_name(name)) {
        link.set_port_name(name);
        link.open_link();
        return;
    }
    SerialPortState& s = serial_port_state(d.host());
    // An entry of the list opens the port it names.
    if (std::optional<std::string> chosen = chosen_port_name(typed, s.listed)) {
        if (unsigned number = comm::com_number(*chosen)) {
            open_com(d, link, number);
        } else {
            link.set_port_name(*chosen);
            link.open_link();
        }
        return;
    }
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
#ifdef _WIN32
    // A port that is no COM number (the simulated clock's line) opens again while the field
    // still shows its name.
    std::string kept = comm::port_field_text(link.port_name());
    if (!numbers::ReadWholeUnsigned(typed) && !kept.empty() && typed == kept) {
        link.open_link();
        return;
    }
#endif
    // Text that is not a number gives port 0, whose open then fails with its box.
    open_com(d, link, numbers::ReadWholeUnsigned(typed).value_or(0));
}

}  // namespace

bool SerialPortDialog(ui::Dialog& d, const ui::Message& m) {
    comm::LinkApi& link = exchange::link_of(d);
    switch (m.id) {
        case ui::kInitDialog: {
            SerialPortState& s = serial_port_state(d.host());
            s.listed = comm::serial_ports_present();
            for (const std::string& item : comm::port_choices(s.listed))
                d.add_item(kPortNumber, item);
            // The port the link has, whoever named it (the command line, or this dialog): an
            // Open Port without typing reopens that same device.
            d.set_text(kPortNumber, comm::port_field_text(link.port_name()));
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
            switch (ui::CommandOf(m)) {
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

}  // namespace app
