// The link thread on a network port, with the far end played here as a terminal server passes
// on a clock's answer: in segments, with pauses longer than the read time-out of a local port
// between them. A command sent while an answer is half delivered waits for its end, and goes
// out as soon as the answer is complete.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "link/platform_serial.h"
#include "link/serial_link.h"

namespace {

using namespace std::chrono_literals;

// The server's end of one connection.
class Segments {
public:
    Segments() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 1);
        socklen_t length = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
    }
    ~Segments() {
        if (connection_ >= 0) ::close(connection_);
        ::close(listener_);
    }
    std::string name() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
    bool accept() {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1) return false;
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return connection_ >= 0;
    }
    void send(const std::string& text) {
        ASSERT_EQ(::send(connection_, text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
    }
    // What the program has sent so far, waiting at most `limit` for the first byte.
    std::string received(std::chrono::milliseconds limit) {
        std::string got;
        pollfd p{connection_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) != 1) return got;
        std::this_thread::sleep_for(5ms);
        char buf[256];
        ssize_t n = ::recv(connection_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) got.assign(buf, static_cast<std::size_t>(n));
        return got;
    }

private:
    int listener_ = -1;
    int connection_ = -1;
    std::uint16_t port_ = 0;
};

TEST(LinkOnANetworkPort, ASendWaitsForTheEndOfAnAnswerDeliveredInSegments) {
    Segments server;
    std::atomic<int> lines{0};
    comm::SerialLink link(
        [&lines](comm::Addressee, comm::LinkEvent e) {
            if (e.kind == comm::LinkEventKind::kLine) ++lines;
        },
        nullptr, [] { return comm::make_platform_serial_port(); });
    link.set_main_panel(7);
    link.set_port_name(server.name());
    ASSERT_TRUE(link.open_link());
    ASSERT_TRUE(server.accept());

    // The answer in four segments 40 ms apart, twice the read time-out of a local port; the
    // command is handed over after the first.
    const std::string answer = "QENDYV-002/00/2.10 2017-06-19\r\n";
    server.send(answer.substr(0, 8));
    std::this_thread::sleep_for(10ms);
    link.send_command("SN");
    for (std::size_t at : {8u, 16u, 24u}) {
        EXPECT_EQ(server.received(40ms), "") << "a send went out into a half-delivered answer";
        server.send(answer.substr(at, at == 24 ? std::string::npos : 8));
    }
    // Complete: the command goes out at once (well within the longest hold).
    EXPECT_EQ(server.received(2000ms), "SN\r\n");
    EXPECT_EQ(lines.load(), 1);
    link.close_link();
    for (int i = 0; i < 200 && !link.thread_finished(); ++i) std::this_thread::sleep_for(10ms);
    link.mark_closed();
}

}  // namespace
