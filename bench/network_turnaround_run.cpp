// The program's turnaround through a network port: from the last byte of an answer reaching
// the far end's side to the first byte of the next send arriving there, through the real link
// thread, the headless host's queue and a dialog that sends on each prompt (as the update
// does) or on each line (as every command dialog does). Three far ends, each in the same run:
//   pty      a pseudo-terminal held here (the local line, for comparison)
//   tcp      a loopback TCP connection held here, the port named tcp://127.0.0.1:PORT
//   ser2net  a pseudo-terminal held here behind ser2net, the port named rfc2217://...
//            (the figure then holds ser2net's own forwarding both ways), once as ser2net is
//            set up by default and once with its hold of the clock's bytes off
// A figure to watch, not a test.
//
// Usage: bench_network_turnaround_run [rounds, default 300] [ser2net, default /usr/sbin/ser2net]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/link_messages.h"
#include "exchange/program_link.h"
#include "link/platform_serial.h"
#include "link/serial_link.h"
#include "resources/tables.h"
#include "ui/dialog.h"
#include "ui/headless/headless_host.h"

extern char** environ;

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

void report(const std::string& what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) sum += v;
    std::printf("%-52s mean %7.1f us, median %7.1f us, 95th %7.1f us (%zu rounds)\n", what.c_str(),
                sum / static_cast<double>(us.size()), us[us.size() / 2], us[us.size() * 95 / 100],
                us.size());
}

int open_pty(std::string& slave) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    termios tio{};
    tcgetattr(master, &tio);
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
    slave = ptsname(master);
    return master;
}

int listen_loopback(std::uint16_t& port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 1) != 0) return -1;
    socklen_t length = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return s;
}

// Runs the rounds against the far end `far` while the link has `port_name` open; `accept_from`
// (when not -1) is a listener whose connection becomes the far end once the link has opened.
bool measure(const std::string& label, const std::string& port_name, int far, int accept_from,
             int rounds) {
    ui::headless::HeadlessHost host{resources::tables()};
    host.use_real_clock(true);
    comm::SerialLink link(app::AsWindowMessages([&host](ui::WindowId to, ui::Message m) {
                              host.post(to, std::move(m));
                          }),
                          nullptr, comm::make_platform_serial_port);
    link.set_after_handler(
        [&host](std::function<void()> task) { host.post_task(std::move(task)); });
    g_link = &link;
    exchange::use_link(host.program(), &link);
    link.set_port_name(port_name);
    if (!link.open_link()) {
        std::fprintf(stderr, "%s: %s does not open\n", label.c_str(), port_name.c_str());
        return false;
    }
    if (accept_from >= 0) {
        far = ::accept4(accept_from, nullptr, nullptr, SOCK_CLOEXEC);
        int on = 1;
        ::setsockopt(far, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ui::WindowId dialog = host.open(123, AnsweringDialog);
    link.set_active_dialog(dialog);
    std::atomic<bool> stop{false};
    std::thread gui([&] { host.pump_until([&] { return stop.load(); }, 3600s); });
    std::this_thread::sleep_for(200ms);
    for (int prompt = 1; prompt >= 0; --prompt) {
        link.set_prompt_switch(prompt);
        std::vector<double> us;
        for (int i = 0; i < rounds; ++i) {
            const char* answer = prompt ? "*" : "OK\r";
            Clock::time_point sent = Clock::now();
            if (::write(far, answer, std::char_traits<char>::length(answer)) < 0) break;
            Clock::time_point first = read_answer(far, prompt ? kRecord.size() : 4);
            if (first == Clock::time_point{}) {
                std::fprintf(stderr, "%s: no answer in round %d\n", label.c_str(), i);
                break;
            }
            us.push_back(std::chrono::duration<double, std::micro>(first - sent).count());
            std::this_thread::sleep_for(2ms);
        }
        if (!us.empty())
            report(label + (prompt ? " prompt -> record line:" : " line CR -> next command:"), us);
    }
    stop = true;
    gui.join();
    link.close_link();
    host.pump_until([&] { return link.thread_finished(); }, 2s);
    link.mark_closed();
    exchange::use_link(host.program(), nullptr);
    if (accept_from >= 0) ::close(far);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    std::string ser2net = argc > 2 ? argv[2] : "/usr/sbin/ser2net";

    std::string slave;
    int master = open_pty(slave);
    if (master < 0 || !measure("pty    ", slave, master, -1, rounds)) return 1;
    ::close(master);

    std::uint16_t port = 0;
    int listener = listen_loopback(port);
    if (listener < 0 ||
        !measure("tcp    ", "tcp://127.0.0.1:" + std::to_string(port), -1, listener, rounds))
        return 1;
    ::close(listener);

    // ser2net between the link and a pty held here: as set up by default, and with its hold
    // of what the clock sends (two characters' time, "chardelay") off.
    bool ok = true;
    for (bool chardelay : {true, false}) {
        master = open_pty(slave);
        listener = listen_loopback(port);  // a free port for ser2net to take
        ::close(listener);
        char dir[] = "/tmp/zelmon-bench-XXXXXX";
        if (master < 0 || !::mkdtemp(dir)) return 1;
        std::string config = std::string(dir) + "/ser2net.yaml";
        std::ofstream(config) << "%YAML 1.1\n---\nconnection: &clock\n  accepter: "
                                 "telnet(rfc2217),tcp,127.0.0.1,"
                              << port << "\n  connector: serialdev," << slave << ",9600n81,local\n"
                              << (chardelay ? "" : "  options:\n    chardelay: false\n");
        std::vector<std::string> args = {ser2net, "-n", "-u", "-c", config};
        std::vector<char*> argv_s;
        for (std::string& a : args) argv_s.push_back(a.data());
        argv_s.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, ser2net.c_str(), nullptr, nullptr, argv_s.data(), environ) != 0) {
            std::fprintf(stderr, "ser2net (%s) does not start\n", ser2net.c_str());
            return 1;
        }
        std::this_thread::sleep_for(500ms);
        ok = measure(chardelay ? "ser2net" : "ser2net, chardelay off",
                     "rfc2217://127.0.0.1:" + std::to_string(port), master, -1, rounds) &&
             ok;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        ::close(master);
        std::remove(config.c_str());
        ::rmdir(dir);
    }
    return ok ? 0 : 1;
}
