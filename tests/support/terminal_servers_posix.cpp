// ser2net and the python example server as the tests run them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "support/terminal_servers.h"

namespace testing_support {

namespace {

using namespace std::chrono_literals;

// Returns a descriptor the caller must close, or -1. With `listen_on` the socket is only bound,
// which holds the port without accepting connections; otherwise it is connected. When socket()
// itself fails, the bind or connect on -1 fails too and ends in the same -1.
int loopback_socket(std::uint16_t port, bool listen_on) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    int r = listen_on ? ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a)
                      : ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (r != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// The pointer is kept after the process ends, so output() can still be read once a server was
// stopped.
void end(std::unique_ptr<ChildProcess>& process) {
    if (!process) return;
    process->send(SIGTERM);
    if (!process->wait_for_end(5s)) process->wait_for_end(1s);
}

}  // namespace

// Binding to port 0 lets the system choose the port, and getsockname() reads the choice back.
// Returns 0 when the bind fails.
std::uint16_t free_tcp_port() {
    int s = loopback_socket(0, true);
    if (s < 0) return 0;
    sockaddr_in a{};
    socklen_t length = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    return ntohs(a.sin_port);
}

std::uint16_t free_tcp_port_run(std::uint16_t count) {
    // The system's own range starts at 32768 unless it was set otherwise.
    unsigned system_low = 32768, system_high = 60999;
    // When the file cannot be opened, the defaults above stay in force.
    if (std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range"); range)
        range >> system_low >> system_high;
    constexpr unsigned kLowest = 10000;
    // Keeps the unsigned upper bound below from wrapping or falling under kLowest. With a count of
    // 4 and system_low 32768, the base lies in 10000 to 32763, so the run ends at 32766 at the
    // latest.
    if (system_low < kLowest + count + 1) return 0;
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<unsigned> first(kLowest, system_low - count - 1);
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto base = static_cast<std::uint16_t>(first(pick));
        // The sockets stay open until the whole run has been tried, which shows that the ports
        // were free together. The first taken port ends the attempt with fewer than `count` held.
        std::vector<int> held;
        for (std::uint16_t p = base; p < base + count; ++p) {
            int s = loopback_socket(p, true);
            if (s < 0) break;
            held.push_back(s);
        }
        const bool all = held.size() == count;
        // Released on success as well, since the test's server has to bind these ports itself.
        for (int s : held) ::close(s);
        if (all) return base;
    }
    return 0;
}

// Each try is a real connection, closed as soon as it succeeds, so the server sees a short-lived
// client before the test's own.
bool wait_until_listening(std::uint16_t port, std::chrono::milliseconds limit) {
    // Asked at least once, however short the limit.
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int s = loopback_socket(port, false);
        if (s >= 0) {
            ::close(s);
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(20ms);
    }
}

std::string Ser2net::missing() {
    if (::access(ZELMON_SER2NET, X_OK) != 0)
        return std::string("ser2net is not installed (") + ZELMON_SER2NET +
               "; scripts/setup-debian.sh installs it)";
    return "";
}

Ser2net::Ser2net(std::vector<Connection> connections) : connections_(std::move(connections)) {
    // mkdtemp() writes the chosen name over the X's, so this has to be a writable array.
    char name[] = "/tmp/zelmon-ser2net-XXXXXX";
    dir_ = ::mkdtemp(name);
}

Ser2net::~Ser2net() {
    // The server ends before its folder goes, as its configuration and pid file are in there.
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

bool Ser2net::start() {
    stop();
    const std::filesystem::path config = dir_ / "ser2net.yaml";
    {
        // The inner scope closes the stream, so the configuration is fully written before the
        // server starts and reads it.
        std::ofstream out(config);
        out << "%YAML 1.1\n---\n";
        int n = 0;
        for (const Connection& c : connections_) {
            out << "connection: &clock" << n++ << "\n"
                << "  accepter: " << (c.rfc2217 ? "telnet(rfc2217),tcp," : "tcp,") << "127.0.0.1,"
                << c.port << "\n"
                << "  connector: serialdev," << c.device << ",9600n81,local\n";
        }
    }
    // -n: in the foreground, so that the test owns the process; -u: no UUCP locks on the
    // pseudo-terminals.
    process_ = ChildProcess::start(
        ZELMON_SER2NET, {"-n", "-u", "-c", config.string(), "-P", (dir_ / "pid").string()});
    if (!process_) return false;
    // The ten seconds apply to each connection in turn, not to all together. On failure the
    // process is kept, so that output() can tell why.
    for (const Connection& c : connections_)
        if (!wait_until_listening(c.port, 10s)) return false;
    return true;
}

void Ser2net::stop() { end(process_); }

std::string Ser2net::output() const { return process_ ? process_->output() : ""; }

std::string ExampleRfc2217Server::missing() {
    // Reading is enough here, because the script is handed to the Python interpreter and not
    // executed itself.
    if (::access(ZELMON_RFC2217_EXAMPLE_SERVER, R_OK) != 0)
        return std::string("the RFC 2217 example server of python3-serial is missing (") +
               ZELMON_RFC2217_EXAMPLE_SERVER + "; scripts/setup-debian.sh installs it)";
    return "";
}

ExampleRfc2217Server::ExampleRfc2217Server(std::string device, std::uint16_t port)
    : device_(std::move(device)), port_(port) {}

ExampleRfc2217Server::~ExampleRfc2217Server() { stop(); }

bool ExampleRfc2217Server::start() {
    stop();
    process_ = ChildProcess::start(
        ZELMON_PYSERIAL_PYTHON,
        {ZELMON_RFC2217_SHIM, ZELMON_RFC2217_EXAMPLE_SERVER, "-p", std::to_string(port_), device_});
    // Readiness is taken from the line the server prints with its port, so no trial connection is
    // made to it.
    return process_ && process_->wait_for_output("TCP/IP port: " + std::to_string(port_), 10s);
}

void ExampleRfc2217Server::stop() { end(process_); }

std::string ExampleRfc2217Server::output() const { return process_ ? process_->output() : ""; }

}  // namespace testing_support
