// A whole receiver configuration with built-in script 1 against the simulated clock, both
// directions paced at 9600 baud and the receiver answering at once, through the real link
// thread and the receiver dialog on the headless host. Reports the run's wall time against
// what the dialog's rules and the line force, and the rest as the program's own time:
//   - the rules fix the tick waits of the start (2 + 2 ticks switching into pass-through, on
//     ticks of the timer started at the opening) and the least that each 2-tick wait counted
//     from an event between ticks takes: 1 tick from the save's acknowledgement to the success
//     line, 1 tick from Return to the close (the first tick comes at once at best);
//   - the line takes the wire time of the bytes exchanged meanwhile (10 bits a byte, both
//     directions).
// What the two 2-tick waits take beyond their least is measured and reported as the
// program's, with everything else. The operator's moment before CONTINUE is left out. A
// figure to watch, not a test.
//
// Usage: bench_receiver_run
#include "gnss/receiver_run.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/link_messages.h"
#include "exchange/program_link.h"
#include "gnss/receiver_config_dialog.h"
#include "gnss/receiver_controls.h"
#include "gnss/receiver_state.h"
#include "gnss/script_walker.h"
#include "link/serial_link.h"
#include "link/serial_posix.h"
#include "resources/tables.h"
#include "sim/simulator.h"
#include "ui/headless/headless_host.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::uint64_t line_bytes(const sim::Summary& s) { return s.bytes_received + s.bytes_sent; }

// When a history line beginning with `prefix` first appeared, with the simulator's byte count.
struct Mark {
    bool seen = false;
    Clock::time_point at{};
    std::uint64_t bytes = 0;
};

}  // namespace

int main() {
    sim::Options options;
    options.paced = true;

    ui::headless::HeadlessHost host{resources::tables()};
    host.use_real_clock(true);
    sim::Simulator clock(options);
    std::string path = clock.start();
    if (path.empty()) {
        std::fprintf(stderr, "no pseudo-terminal for the simulator\n");
        return 1;
    }
    comm::SerialLink link(app::AsWindowMessages([&host](ui::WindowId to, ui::Message m) {
                              host.post(to, std::move(m));
                          }),
                          nullptr, [] { return comm::make_posix_serial_port(); });
    link.set_after_handler(
        [&host](std::function<void()> task) { host.post_task(std::move(task)); });
    exchange::use_link(host.program(), &link);
    link.set_port_name(path);
    if (!link.open_link()) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }

    Mark poll, version_done, ack, success;
    std::string verdict;  // the success line as it came (Return adds the clock's answer after it)
    auto mark = [&](Mark& m) {
        if (m.seen) return;
        m.seen = true;
        m.at = Clock::now();
        m.bytes = line_bytes(clock.summary());
    };
    host.set_control_observer([&](const ui::headless::HeadlessDialog& d, int control) {
        if (control != gnss::kRcvHistory) return;
        const std::string& last = gnss::receiver_run(host).history.back();
        (void)d;
        if (last.starts_with("swVERSION ?")) mark(poll);
        if (last.starts_with("Extension ? ")) mark(version_done);
        if (last == "SAVE CFG ? ACK") mark(ack);
        if (last.starts_with("SUCCESS") && !success.seen) {
            mark(success);
            verdict = last;
        }
    });

    Clock::time_point opened = Clock::now();
    ui::WindowId dialog = host.open(gnss::kReceiverConfigTemplate, gnss::ReceiverConfigDialog);
    if (!host.pump_until([&] { return version_done.seen; }, 20s)) {
        std::fprintf(stderr, "the version check did not finish\n");
        return 1;
    }
    Clock::time_point continued = Clock::now();
    std::uint64_t continued_bytes = line_bytes(clock.summary());
    host.click(dialog, gnss::kRcvContinue);
    if (!host.pump_until([&] { return success.seen; }, 300s) || !ack.seen) {
        std::fprintf(stderr, "the run did not succeed\n");
        return 1;
    }
    Clock::time_point returned = Clock::now();
    host.click(dialog, gnss::kRcvReturn);
    host.pump_until([&] { return !host.window_exists(dialog); }, 10s);
    Clock::time_point closed = Clock::now();

    constexpr double kTick = 0.25;
    constexpr double kByteSeconds = 10.0 / 9600.0;
    constexpr double kStartTicks = 4 * kTick;
    constexpr double kLeastTwoTickWait = kTick;
    const double mandated = kStartTicks + 2 * kLeastTwoTickWait;
    const double success_wait = seconds(success.at - ack.at);
    const double close_wait = seconds(closed - returned);
    const double wire = kByteSeconds * static_cast<double>((version_done.bytes - poll.bytes) +
                                                           (ack.bytes - continued_bytes));
    const double wall = seconds(version_done.at - opened) + seconds(closed - continued);
    const double chain = seconds(ack.at - continued);
    const double chain_wire = kByteSeconds * static_cast<double>(ack.bytes - continued_bytes);
    std::printf("result:                       %s\n", verdict.c_str());
    std::printf("run, wall (without operator): %.3f s\n", wall);
    std::printf(
        "tick waits the rules fix:     %.3f s (start %.3f s, least of the two 2-tick "
        "waits %.3f s)\n",
        mandated, kStartTicks, 2 * kLeastTwoTickWait);
    std::printf("wire time meanwhile:          %.3f s at 9600 baud\n", wire);
    std::printf("the program's own:            %.3f s\n", wall - mandated - wire);
    std::printf(
        "  of it, beyond the least:    success line %.3f s (measured %.3f s), close "
        "%.3f s (measured %.3f s)\n",
        success_wait - kLeastTwoTickWait, success_wait, close_wait - kLeastTwoTickWait, close_wait);
    std::printf("ratio wall / (rules + wire):  %.4f\n", wall / (mandated + wire));
    std::printf("reply chain (CONTINUE to save ACK): wall %.3f s, wire %.3f s, ratio %.4f\n", chain,
                chain_wire, chain / chain_wire);
    std::printf("switched back:                %s\n",
                clock.summary().mode == sim::Mode::kClock ? "yes" : "no");
    link.close_link();
    host.pump_until([&] { return link.thread_finished(); }, 2s);
    exchange::use_link(host.program(), nullptr);
    return verdict == "SUCCESS 0 Errors" ? 0 : 1;
}
