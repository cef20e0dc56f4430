// The entry point: picks the host, installs the link and starts the main window.
#include <cstdio>
#include <memory>
#include <string>

#include "app/shell.h"
#include "link/serial_link.h"
#include "link/serial_posix.h"
#include "ui/headless/headless_host.h"
#ifdef ZELMON_WITH_FLTK
#include "ui/fltk/fltk_host.h"
#endif

int main(int argc, char** argv) {
    std::string port;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) port = argv[i + 1];
        if (arg == "--headless") headless = true;
    }

    std::unique_ptr<ui::Host> host;
#ifdef ZELMON_WITH_FLTK
    if (!headless) {
        host = ui::fltk::make_host(argc, argv);
        if (!host) return 2;  // the host has said why
    }
#else
    (void)headless;  // the headless host is the only one in this build
#endif
    if (!host) {
        auto headless_host = std::make_unique<ui::headless::HeadlessHost>();
        headless_host->use_real_clock(true);
        host = std::move(headless_host);
    }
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
