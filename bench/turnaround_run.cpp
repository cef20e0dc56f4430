// The program's turnaround: from the last byte of an answer reaching the port to the first
// byte of the next send leaving it, through the real link thread, the headless host's queue
// and a dialog procedure that sends on each prompt (as the update does) or on each line (as
// every command dialog does). The far end is a pseudo-terminal held here, so the figure holds
// the program and the kernel's pty only. A figure to watch, not a test.
//
// Usage: bench_turnaround_run [rounds, default 500]
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/link_messages.h"
#include "exchange/program_link.h"
#include "link/serial_link.h"
#include "link/serial_posix.h"
#include "resources/tables.h"
#include "ui/dialog.h"
#include "ui/headless/headless_host.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

comm::LinkApi* g_link = nullptr;
const std::string kRecord(74, 'S');  // as long as a record line of the image

bool AnsweringDialog(ui::Dialog&, const ui::Message& m) {
    if (m.id == ui::kPromptReceived) {
        g_link->send_raw(kRecord);
        return true;
    }
    if (m.id == ui::kLineReceived) {
        g_link->send_command("ST");
        return true;
    }
    return false;
}

// Reads until `count` bytes came; returns when the first of them arrived.
Clock::time_point read_answer(int fd, std::size_t count) {
    Clock::time_point first{};
    std::size_t got = 0;
    char buf[256];
    while (got < count) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        if (got == 0) first = Clock::now();
        got += static_cast<std::size_t>(n);
    }
    return first;
}

void report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) sum += v;
    std::printf("%-28s mean %7.1f us, median %7.1f us, 95th %7.1f us (%zu rounds)\n", what,
                sum / static_cast<double>(us.size()), us[us.size() / 2], us[us.size() * 95 / 100],
                us.size());
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
    termios tio{};
    tcgetattr(master, &tio);
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
    std::string slave = ptsname(master);

    ui::headless::HeadlessHost host{resources::tables()};
    host.use_real_clock(true);
    comm::SerialLink link(app::AsWindowMessages([&host](ui::WindowId to, ui::Message m) {
                              host.post(to, std::move(m));
                          }),
                          nullptr, comm::make_posix_serial_port);
    link.set_after_handler(
        [&host](std::function<void()> task) { host.post_task(std::move(task)); });
    g_link = &link;
    exchange::use_link(host.program(), &link);
    link.set_port_name(slave);
    if (!link.open_link()) return 1;
    ui::WindowId dialog = host.open(123, AnsweringDialog);
    link.set_active_dialog(dialog);

    // The host runs on a thread of its own, as the GUI thread does.
    std::atomic<bool> stop{false};
    std::thread gui([&] { host.pump_until([&] { return stop.load(); }, 3600s); });
    std::this_thread::sleep_for(100ms);

    for (int prompt = 1; prompt >= 0; --prompt) {
        link.set_prompt_switch(prompt);
        std::vector<double> us;
        for (int i = 0; i < rounds; ++i) {
            const char* answer = prompt ? "*" : "OK\r";
            Clock::time_point sent = Clock::now();
            if (::write(master, answer, std::char_traits<char>::length(answer)) < 0) return 1;
            Clock::time_point first = read_answer(master, prompt ? kRecord.size() : 4);
            if (first == Clock::time_point{}) {
                std::fprintf(stderr, "no answer in round %d\n", i);
                break;
            }
            us.push_back(std::chrono::duration<double, std::micro>(first - sent).count());
            std::this_thread::sleep_for(2ms);
        }
        if (!us.empty()) report(prompt ? "prompt -> record line:" : "line CR -> next command:", us);
    }
    stop = true;
    gui.join();
    link.close_link();
    host.pump_until([&] { return link.thread_finished(); }, 2s);
    exchange::use_link(host.program(), nullptr);
    ::close(master);
    return 0;
}
