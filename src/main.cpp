// The entry point: picks the host, installs the link and starts the main window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/link_messages.h"
#include "app/shell.h"
#include "cli/command_line.h"
#include "cli/process/core_dumps.h"
#include "cli/run.h"
#include "cli/simulate/simulated_clock.h"
#include "exchange/program_link.h"
#include "link/platform_serial.h"
#include "link/serial_link.h"
#include "resources/tables.h"
#include "ui/headless/headless_host.h"
#ifdef ZELMON_WITH_FLTK
#include "resources/program_icon.h"
#include "ui/fltk/fltk_host.h"
#endif
#ifdef ZELMON_WITH_WIN32
#include <windows.h>

#include "cli/process/windows_console.h"
#include "ui/win32/win32_host.h"
#endif

int main(int argc, char** argv) {
    // Before anything else: no dump of this process may carry the boot loader's key.
    cli::DisableCoreDumps();
#ifdef ZELMON_WITH_WIN32
    // The desktop program has no console of its own; what it prints for a command-line run
    // goes to the console it was started from, when there is one.
    if (argc > 1) cli::use_parent_console();
#endif
    cli::Invocation options;
    if (std::optional<int> done =
            cli::parse_command_line(argc, argv, options, std::cout, std::cerr))
        return *done;
    if (cli::runs_from_command_line(options)) return cli::run_command_line(options);
    // --simulate: the simulated clock's pseudo-terminal is the port the program starts with.
    std::unique_ptr<cli::SimulatedClock> simulated;
    if (options.simulate && !(simulated = cli::SimulatedClock::start(std::cerr))) return 3;
    std::string port = simulated ? simulated->device() : options.port;
    bool headless = options.headless;

    // What outlives a closed dialog, for as long as the program runs; made before the host,
    // so it goes after it.
    ui::ProgramState program;
    std::unique_ptr<ui::Host> host;
#ifdef ZELMON_WITH_FLTK
    if (!headless) {
        host = ui::fltk::make_host(argc, argv, resources::tables(),
                                   resources::RenderProgramIcon(ui::fltk::kIconSize));
        if (!host) return 2;  // the host has said why
    }
#elif defined(ZELMON_WITH_WIN32)
    if (!headless) {
        host = ui::win32::make_host(GetModuleHandleA(nullptr), resources::tables());
        if (!host) {
            MessageBoxA(nullptr, "ZELMon couldn't start!", "", MB_OK);
            return 0;
        }
    }
#else
    (void)headless;  // the headless host is the only one in this build
#endif
    if (!host) {
        auto headless_host = std::make_unique<ui::headless::HeadlessHost>(resources::tables());
        headless_host->use_real_clock(true);
        host = std::move(headless_host);
    }
    ui::Host& h = *host;
    h.use_program(program);
    const auto link =
        app::MakeHostLink(h, simulated ? simulated->port_factory()
                                       : cli::PortFactory(comm::make_platform_serial_port));
    // What a terminal server would not confirm is no failure: the desktop says it on the
    // console it was started from.
    link->set_open_note([](const std::string& name, const std::string& note) {
        std::cerr << "ZELMon: " << name << ": " << note << "\n";
    });
    if (!port.empty()) link->set_port_name(port);
    exchange::use_link(program, link.get());
    if (!app::StartMainWindow(h)) {
        h.message_box("ZELMon couldn't start!", "", ui::kMbOk);
        return 0;
    }
    h.run();
    exchange::use_link(program, nullptr);
    return 1;
}
