// The headless program of a command-line run.
#include "cli/steps/session.h"

#include <set>

#include "app/link_messages.h"
#include "app/shell.h"
#include "cli/process/exit_codes.h"
#include "cli/process/signal_shield.h"
#include "cli/steps/port_names.h"
#include "cli/steps/step_runner.h"
#include "exchange/program_link.h"
#include "link/platform_serial.h"
#include "link/serial_link.h"
#include "resources/tables.h"
#include "ui/headless/headless_host.h"

namespace cli {

int run_program_with_steps(const std::string& device, std::vector<Step> steps, RunOptions options,
                           Reporter& reporter, PortFactory ports) {
    if (!ports) ports = comm::make_platform_serial_port;
    // The run's program object: what outlives a closed dialog, for this run only.
    ui::ProgramState program;
    ui::headless::HeadlessHost host(resources::tables());
    host.use_program(program);
    host.use_real_clock(true);
    StepRunner runner(host, reporter, std::move(steps), options);
    runner.attach();
    {
        // Declared after the host, so the link thread has stopped before the host goes.
        const auto link = app::MakeHostLink(host, ports);
        // Each thing a terminal server would not confirm is said once, however often the run
        // opens the port again.
        std::set<std::string> said;
        link->set_open_note([&reporter, &said](const std::string& port, const std::string& note) {
            if (said.insert(note).second) reporter.line(printable(port) + ": " + note);
        });
        link->set_port_name(device);
        exchange::use_link(program, link.get());
        bool started = false;
        {
            // The link thread starts as the main panel opens the port.
            SignalsStayOnThisThread link_thread_without_signals;
            started = app::StartMainWindow(host);
        }
        if (!started) {
            exchange::use_link(program, nullptr);
            reporter.error("ZELMon couldn't start!");
            return kExitFailed;
        }
        if (!runner.ended()) host.run();
        exchange::use_link(program, nullptr);
    }
    Ending outcome = runner.outcome();
    if (!runner.ended() && outcome.exit_code != kExitOk) reporter.error(outcome.message);
    return outcome.exit_code;
}

}  // namespace cli
