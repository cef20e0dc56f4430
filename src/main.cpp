// The entry point: picks the host, installs the link and starts the main window.
#include <cstdio>
#include <memory>
#include <string>

#include "app/shell.h"
#include "link/serial_link.h"
#include "link/serial_posix.h"
#include "ui/headless/headless_host.h"

int main(int argc, char** argv) {
    std::string port;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--port") port = argv[i + 1];

    auto host = std::make_unique<ui::headless::HeadlessHost>();
    host->use_real_clock(true);
    ui::Host& h = *host;
    comm::SerialLink link([&h](ui::WindowId to, ui::Message m) { h.post(to, std::move(m)); },
                          [&h](const std::string& text, const std::string& caption) {
                              h.message_box(text, caption, ui::kMbOk | ui::kMbIconError);
                          },
                          comm::make_posix_serial_port);
    if (!port.empty()) link.set_port_name(port);
    comm::set_current(&link);
    if (!app::StartMainWindow(h)) {
        h.message_box("ZELMon couldn't start!", "", ui::kMbOk);
        return 0;
    }
    h.run();
    comm::set_current(nullptr);
    return 1;
}
