// Clocks behind real terminal servers, end to end: the program's jobs through ser2net (Telnet
// with RFC 2217, and a raw TCP port) and through the RFC 2217 example server of python3-serial,
// each serving a simulated clock's pseudo-terminal. Identification, a whole update, a receiver
// run with 0xFF bytes both ways and its verification, a monitor that rides out a restart of
// the server; the open's failures within their limit; a batch of eight clocks behind one
// ser2net.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "sim/simulator.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "support/terminal_servers.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::ExampleRfc2217Server;
using testing_support::occurrences;
using testing_support::Ser2net;
namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

enum class Server { kSer2netRfc2217, kSer2netRaw, kExampleServer };

std::string server_name(const ::testing::TestParamInfo<Server>& info) {
    switch (info.param) {
        case Server::kSer2netRfc2217:
            return "Ser2netRfc2217";
        case Server::kSer2netRaw:
            return "Ser2netRawTcp";
        case Server::kExampleServer:
            return "ExampleRfc2217Server";
    }
    return "";
}

// The program in a scratch folder of its own (the monitor's record file lands there).
std::unique_ptr<ChildProcess> zelmon(const fs::path& dir, std::vector<std::string> args) {
    std::vector<std::string> all = {"-c", "cd \"$0\" && exec \"$@\"", dir.string(),
                                    ZELMON_EXECUTABLE};
    all.insert(all.end(), args.begin(), args.end());
    return ChildProcess::start("/bin/sh", all);
}

class ClockBehindServer : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override {
        std::string missing = GetParam() == Server::kExampleServer ? ExampleRfc2217Server::missing()
                                                                   : Ser2net::missing();
        ASSERT_EQ(missing, "");
        sim::Options options;
        options.erase_delay_ms = 200;
        options.transcript_path = (dir.path() / "transcript.txt").string();
        clock = std::make_unique<sim::Simulator>(options);
        device = clock->start();
        ASSERT_FALSE(device.empty());
        port = testing_support::free_tcp_port();
        name = std::string(GetParam() == Server::kSer2netRaw ? "tcp" : "rfc2217") +
               "://127.0.0.1:" + std::to_string(port);
        if (GetParam() == Server::kExampleServer)
            example = std::make_unique<ExampleRfc2217Server>(device, port);
        else
            ser2net = std::make_unique<Ser2net>(std::vector<Ser2net::Connection>{
                {device, GetParam() == Server::kSer2netRfc2217, port}});
        ASSERT_TRUE(start_server()) << server_output();
    }

    bool start_server() { return example ? example->start() : ser2net->start(); }
    void stop_server() { example ? example->stop() : ser2net->stop(); }
    std::string server_output() const {
        return example ? example->output() : ser2net ? ser2net->output() : "";
    }

    // Runs a job on the clock's network port to its end.
    std::unique_ptr<ChildProcess> run(std::vector<std::string> args,
                                      std::chrono::milliseconds limit = 120s) {
        args.insert(args.begin() + 1, {"--port", name});
        std::unique_ptr<ChildProcess> p = zelmon(dir.path(), args);
        EXPECT_TRUE(p && p->wait_for_end(limit)) << (p ? p->output() : "not started");
        return p;
    }

    testing_support::ScratchDir dir{"zelmon-network-e2e-"};
    std::unique_ptr<sim::Simulator> clock;
    std::string device;
    std::uint16_t port = 0;
    std::string name;
    std::unique_ptr<Ser2net> ser2net;
    std::unique_ptr<ExampleRfc2217Server> example;
};

TEST_P(ClockBehindServer, IdentifiesTheClockAndSaysOnceWhatTheServerDidNotConfirm) {
    std::unique_ptr<ChildProcess> p = run({"identify"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->exit_code(), 0) << p->output();
    EXPECT_NE(p->output().find("Verdict: identified"), std::string::npos) << p->output();
    EXPECT_NE(p->output().find("on " + name), std::string::npos) << p->output();
    // ser2net leaves RTS and DTR unanswered on a line without modem lines; the example
    // server answers everything; a raw port is asked nothing.
    const std::size_t notes = occurrences(p->output(), "did not confirm");
    EXPECT_EQ(notes, GetParam() == Server::kSer2netRfc2217 ? 1u : 0u) << p->output();
    if (notes) {
        EXPECT_NE(
            p->output().find(name + ": the terminal server did not confirm RTS on and DTR off"),
            std::string::npos)
            << p->output();
    }
}

TEST_P(ClockBehindServer, UpdatesTheWholeImage) {
    std::unique_ptr<ChildProcess> p = run({"update"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->exit_code(), 0) << p->output();
    EXPECT_NE(p->output().find("!!! EVERYTHING OK !!!"), std::string::npos) << p->output();
    sim::Summary s = clock->summary();
    EXPECT_EQ(s.records_programmed, 973u);
    EXPECT_EQ(s.checksum_errors, 0u);
    EXPECT_EQ(s.record_errors, 0u);
    EXPECT_TRUE(s.new_firmware_started);
}

TEST_P(ClockBehindServer, ConfiguresAndVerifiesTheReceiverWith0xFFBytesBothWays) {
    std::unique_ptr<ChildProcess> p = run({"configure-receiver", "--script", "1", "--verify"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->exit_code(), 0) << p->output();
    EXPECT_NE(p->output().find("SUCCESS 0 Errors"), std::string::npos) << p->output();
    EXPECT_NE(p->output().find("VERIFIED"), std::string::npos) << p->output();
    EXPECT_EQ(p->output().find("DIFFERS"), std::string::npos) << p->output();
    EXPECT_EQ(clock->summary().ubx_checksum_errors, 0u);
    // The frames carried 0xFF (an escape byte of Telnet) in both directions, and the receiver
    // took every frame: no escape was lost or doubled on the way.
    bool to_clock = false, from_clock = false;
    std::istringstream transcript(read_file(dir.path() / "transcript.txt"));
    for (std::string line; std::getline(transcript, line);) {
        if (line.find("\\xFF") == std::string::npos) continue;
        to_clock = to_clock || line.find(" >> ") != std::string::npos;
        from_clock = from_clock || line.find(" << ") != std::string::npos;
    }
    EXPECT_TRUE(to_clock);
    EXPECT_TRUE(from_clock);
}

TEST_P(ClockBehindServer, MonitorRidesOutARestartOfTheServer) {
    std::unique_ptr<ChildProcess> p = zelmon(dir.path(), {"monitor", "--port", name, "--samples",
                                                          "6", "--interval", "1", "--reconnect"});
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->wait_for_output("sample 2:", 30s)) << p->output();
    stop_server();
    ASSERT_TRUE(p->wait_for_output("port lost: " + name + " at ", 30s)) << p->output();
    std::this_thread::sleep_for(1500ms);  // a reopen or two is refused meanwhile
    ASSERT_TRUE(start_server()) << server_output();
    ASSERT_TRUE(p->wait_for_end(90s)) << p->output();
    EXPECT_EQ(p->exit_code(), 0) << p->output();
    EXPECT_EQ(occurrences(p->output(), "port lost: " + name), 1u) << p->output();
    EXPECT_EQ(occurrences(p->output(), "port back: " + name), 1u) << p->output();
    EXPECT_NE(p->output().find("sample 5:"), std::string::npos) << p->output();
    std::istringstream mlog(read_file(dir.path() / "Mlog.txt"));
    std::size_t lines = 0;
    for (std::string line; std::getline(mlog, line);) ++lines;
    EXPECT_EQ(lines, 6u);
}

INSTANTIATE_TEST_SUITE_P(Servers, ClockBehindServer,
                         ::testing::Values(Server::kSer2netRfc2217, Server::kSer2netRaw,
                                           Server::kExampleServer),
                         server_name);

// A server that takes connections (the system does it) and never says anything.
class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(socket_, 4);
        socklen_t length = sizeof a;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    std::uint16_t port = 0;

private:
    int socket_ = -1;
};

TEST(ANetworkPortThatCannotBeHad, FailsWithItsReasonWithinTheConnectLimit) {
    SilentServer silent;
    const std::string refused =
        "rfc2217://127.0.0.1:" + std::to_string(testing_support::free_tcp_port());
    const std::string silent_name = "rfc2217://127.0.0.1:" + std::to_string(silent.port);
    struct Case {
        std::string port;
        std::string error;
    };
    for (const Case& c : {
             Case{refused, "Error 1 open " + refused + ": connection refused"},
             Case{"rfc2217://nosuch.invalid:4001",
                  "Error 1 open rfc2217://nosuch.invalid:4001: the name nosuch.invalid does not "
                  "resolve"},
             Case{silent_name, "Error 1 open " + silent_name +
                                   ": the server took the connection but gave no Telnet answer "
                                   "within 5 s"},
         }) {
        testing_support::ScratchDir dir("zelmon-network-e2e-");
        std::unique_ptr<ChildProcess> p = zelmon(dir.path(), {"identify", "--port", c.port});
        ASSERT_TRUE(p);
        // Within the limit of 5 s, with room for a loaded machine.
        ASSERT_TRUE(p->wait_for_end(20s)) << c.port;
        EXPECT_EQ(p->exit_code(), 3) << p->output();
        EXPECT_NE(p->output().find(c.error), std::string::npos) << p->output();
    }
}

TEST(ABatchBehindOneSer2net, IdentifiesEightClocksNamedByARangeOfPorts) {
    ASSERT_EQ(Ser2net::missing(), "");
    std::vector<std::unique_ptr<sim::Simulator>> clocks;
    std::vector<Ser2net::Connection> connections;
    // Eight loopback ports in a row, free when asked for and outside the range that other
    // tests' servers and connections take theirs from: the terminal server says nothing of a
    // port it could not bind, and another server there would answer for it.
    const std::uint16_t base = testing_support::free_tcp_port_run(8);
    ASSERT_NE(base, 0);
    for (int i = 0; i < 8; ++i) {
        sim::Options options;
        options.serial_text = "HV-3000" + std::to_string(i);
        clocks.push_back(std::make_unique<sim::Simulator>(options));
        std::string device = clocks.back()->start();
        ASSERT_FALSE(device.empty());
        connections.push_back({device, true, static_cast<std::uint16_t>(base + i)});
    }
    Ser2net server(connections);
    ASSERT_TRUE(server.start()) << server.output();
    testing_support::ScratchDir dir("zelmon-network-e2e-");
    const std::string range =
        "rfc2217://127.0.0.1:" + std::to_string(base) + "-" + std::to_string(base + 7);
    std::unique_ptr<ChildProcess> p = zelmon(dir.path(), {"identify", "--ports", range, "--log-dir",
                                                          "logs", "--summary", "summary.json"});
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->wait_for_end(120s)) << p->output();
    EXPECT_EQ(p->exit_code(), 0) << p->output();
    std::string json = read_file(dir.path() / "summary.json");
    // Each port's row names it by its URL and holds the serial number of the clock behind it.
    std::size_t at = 0;
    for (int i = 0; i < 8; ++i) {
        const std::string port = "\"rfc2217://127.0.0.1:" + std::to_string(base + i) + "\"";
        std::size_t row = json.find(port, at);
        ASSERT_NE(row, std::string::npos) << port << " in " << json;
        std::size_t end = json.find('\n', row);
        EXPECT_NE(json.substr(row, end - row).find("HV-3000" + std::to_string(i)),
                  std::string::npos)
            << json.substr(row, end - row);
        at = end;
    }
    EXPECT_EQ(occurrences(json, "\"ok\": true"), 8u) << json;
    EXPECT_TRUE(
        fs::exists(dir.path() / "logs" / ("rfc2217___127.0.0.1_" + std::to_string(base) + ".log")));
}

}  // namespace
