// Dispatch of the command-line runs: reading the script, starting the simulated clock, and
// handing the steps to the headless program.
#include "cli/run.h"

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/exit_codes.h"
#include "cli/jobs.h"
#include "cli/session.h"
#include "cli/signal_shield.h"
#include "cli/simulated_clock.h"

namespace cli {

namespace {

// Reads the whole script before the port is opened, so that a fault in it stops the run
// before anything reaches the clock.
bool read_script(const std::string& path, std::istream& in, Script& script, std::ostream& err) {
    std::string text;
    if (path == "-") {
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            err << "zelmon: cannot read the script " << path << "\n";
            return false;
        }
        std::ostringstream all;
        all << file.rdbuf();
        text = all.str();
    }
    script = parse_script(text);
    if (script.error) {
        err << "zelmon: " << (path == "-" ? "standard input" : path) << ":" << script.error->line
            << ": " << script.error->message << "\n";
        return false;
    }
    return true;
}

}  // namespace

int run_command_line(const Invocation& inv, std::istream& in, std::ostream& out, std::ostream& err,
                     bool terminal) {
    Reporter reporter(out, err, terminal);
    if (inv.mode == Mode::kFirmwareInfo) return jobs::firmware_info(reporter);
    if (inv.mode == Mode::kReceiverScript)
        return jobs::receiver_script(inv.receiver_script, reporter);

    Script script;
    if (inv.mode == Mode::kScript && !read_script(inv.script, in, script, err)) return kExitUsage;

    std::unique_ptr<SimulatedClock> simulated;
    std::string device = inv.port;
    if (inv.simulate) {
        SignalsStayOnThisThread simulator_thread_without_signals;
        simulated = SimulatedClock::start(err);
        if (!simulated) return kExitNoPort;
        device = simulated->device();
        reporter.line("the simulated clock is on " + device);
    }

    std::vector<Step> steps;
    bool echo = true;
    switch (inv.mode) {
        case Mode::kScript: {
            std::size_t count = script.steps.size();
            reporter.line("script " +
                          (inv.script == "-" ? std::string("from standard input") : inv.script) +
                          ": " + std::to_string(count) + " steps on " + device);
            int code = run_program_with_steps(device, std::move(script.steps), echo, reporter);
            if (code == kExitOk) reporter.line("script done");
            return code;
        }
        case Mode::kIdentify:
            steps = jobs::identify_job(device);
            break;
        case Mode::kUpdate:
            steps = jobs::update_job(device, inv.force);
            break;
        case Mode::kMonitor:
            steps = jobs::monitor_job(device, inv.interval, inv.samples);
            break;
        case Mode::kConfigureReceiver:
            steps = jobs::configure_receiver_job(
                device, jobs::ReceiverOptions{inv.receiver_script, inv.no_save, inv.stop_on_warning,
                                              inv.keep_going});
            break;
        default:
            return kExitUsage;
    }
    return run_program_with_steps(device, std::move(steps), echo, reporter);
}

int run_command_line(const Invocation& invocation) {
    // Output into a pipe whose reader has gone (zelmon update | head) must not kill the
    // program halfway through a firmware update: the write fails and the run goes on.
    std::signal(SIGPIPE, SIG_IGN);
    return run_command_line(invocation, std::cin, std::cout, std::cerr,
                            ::isatty(STDOUT_FILENO) != 0);
}

}  // namespace cli
