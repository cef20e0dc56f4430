// A whole firmware update against the simulated clock paced at 9600 baud, through the real link
// thread on a pseudo-terminal and the update dialog on the headless host. Reports the
// programming phase (first record line to "Programmed") as wall time against wire time: the
// time its bytes alone take on a 9600-baud line (10 bits a byte, both directions). A figure to
// watch, not a test.
//
// Usage: bench_update_run [record delay in ms, default 0]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/link_messages.h"
#include "exchange/program_link.h"
#include "link/serial_link.h"
#include "link/serial_posix.h"
#include "resources/tables.h"
#include "sim/simulator.h"
#include "ui/headless/headless_host.h"
#include "update/firmware_image.h"
#include "update/srec_lines.h"
#include "update/update_dialog.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The bytes of the programming phase: every record line (the first with its CR LF) going out,
// and one prompt coming back for each record after the first.
double wire_seconds() {
    std::size_t bytes = 0;
    update::SrecWalk walk;
    std::span<const std::uint8_t> image = update::firmware_image();
    update::srec_rewind(walk);
    bool first = true;
    while (update::srec_emit(image, walk)) {
        bytes += walk.srec_line.size() + (first ? 2 : 0);
        if (!first) bytes += 1;  // the '*' that asked for it
        first = false;
    }
    return static_cast<double>(bytes) * 10.0 / 9600.0;
}

}  // namespace

int main(int argc, char** argv) {
    sim::Options options;
    options.paced = true;
    options.paced_input = true;
    if (argc > 1) options.record_delay_ms = std::atoi(argv[1]);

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
    ui::WindowId dialog = host.open(132, update::FirmwareUpdateDialog);
    auto state = [&] { return update::EngineOf(*host.dialog(dialog))->upd_state(); };
    if (!host.pump_until([&] { return state() == update::UPD_IDLE; }, 10s) ||
        !host.click(dialog, update::kUpdUpdate)) {
        std::fprintf(stderr, "the clock did not offer the update\n");
        return 1;
    }
    Clock::time_point started = Clock::now();
    host.pump_until([&] { return state() == update::UPD_SENDING || state() == update::UPD_IDLE; },
                    60s);
    Clock::time_point programming = Clock::now();
    host.pump_until([&] { return state() != update::UPD_SENDING; }, 600s);
    Clock::time_point programmed = Clock::now();
    host.pump_until([&] { return state() == update::UPD_IDLE; }, 60s);
    Clock::time_point ended = Clock::now();

    std::string result = host.dialog(dialog)->text(update::kUpdStatus);
    sim::Summary s = clock.summary();
    double wall = std::chrono::duration<double>(programmed - programming).count();
    double wire = wire_seconds();
    std::printf("result:              %s\n", result.c_str());
    std::printf("records programmed:  %u (checksum errors %u)\n", s.records_programmed,
                s.checksum_errors);
    std::printf("record delay:        %d ms\n", options.record_delay_ms);
    std::printf("programming, wall:   %.2f s\n", wall);
    std::printf("programming, wire:   %.2f s at 9600 baud\n", wire);
    std::printf("ratio wall / wire:   %.4f\n", wall / wire);
    std::printf("whole update, wall:  %.2f s\n",
                std::chrono::duration<double>(ended - started).count());
    link.close_link();
    exchange::use_link(host.program(), nullptr);
    return result == "!!! EVERYTHING OK !!!" ? 0 : 1;
}
