// The network port against a terminal server played here on a loopback socket: the open's
// negotiation as the server sees it on the wire, its failures with their reasons, the 0xFF
// escape both ways, and a connection ended by the server as a device gone.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "link/network_port.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
// Telnet command bytes. IAC introduces each command, so a 0xFF that is data has to be sent twice.
constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WILL = 251, SB = 250, SE = 240;

// The server's end: listens on a free loopback port and holds one connection.
class ServerEnd {
public:
    // Binding to port 0 lets the system pick a free port, which getsockname() then reads back for
    // name(). Listening starts here, so a client can connect before accept() is called.
    ServerEnd() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(listener_, 4), 0);
        socklen_t length = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
    }
    ~ServerEnd() {
        hang_up();
        ::close(listener_);
    }
    std::string name(const char* scheme = "rfc2217") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }
    // Gives up after five seconds, so a client that never connects fails the test instead of
    // hanging it.
    bool accept() {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1) return false;
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return connection_ >= 0;
    }
    // MSG_NOSIGNAL turns a connection closed by the client into a failed check, where SIGPIPE
    // would end the whole test program. The ASSERT leaves only this function; the calling test
    // runs on.
    void send(const Bytes& bytes) {
        ASSERT_EQ(::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Reads until `count` bytes came (or five seconds passed).
    Bytes read(std::size_t count) {
        Bytes got;
        auto until = std::chrono::steady_clock::now() + 5s;
        while (got.size() < count && std::chrono::steady_clock::now() < until) {
            pollfd p{connection_, POLLIN, 0};
            if (::poll(&p, 1, 100) != 1) continue;
            std::uint8_t buf[512];
            // Never takes more than is still wanted, so bytes beyond `count` stay in the socket
            // for the next read().
            ssize_t n = ::recv(connection_, buf, std::min(sizeof buf, count - got.size()), 0);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }
    // May be called twice: the destructor calls it again after a test has hung up, and the -1
    // keeps a descriptor from being closed a second time.
    void hang_up() {
        if (connection_ >= 0) ::close(connection_);
        connection_ = -1;
    }

private:
    int listener_ = -1;
    int connection_ = -1;
    std::uint16_t port_ = 0;
};

// One COM-PORT-OPTION (44) subnegotiation: sb(2, {8}) gives 255 250 44 2 8 255 240. The value is
// copied without doubling 0xFF, so it must not contain that byte. The server's answers carry the
// client's command number plus 100.
Bytes sb(std::uint8_t command, Bytes value) {
    Bytes out{IAC, SB, 44, command};
    out.insert(out.end(), value.begin(), value.end());
    out.insert(out.end(), {IAC, SE});
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What the client sends after the server has taken the COM-PORT-OPTION: 9600 baud, 8 data
// bits, no parity, one stop bit, no flow control, RTS on, DTR off, purge both.
const Bytes kSettings = cat({sb(1, {0, 0, 0x25, 0x80}), sb(2, {8}), sb(3, {1}), sb(4, {1}),
                             sb(5, {1}), sb(5, {11}), sb(5, {9}), sb(12, {3})});
// ser2net's answers on a line without modem lines: all but RTS and DTR.
const Bytes kAnswersWithoutModemLines =
    cat({sb(112, {3}), sb(101, {0, 0, 0x25, 0x80}), sb(102, {8}), sb(103, {1}), sb(104, {1}),
         sb(105, {1})});

comm::NetworkTiming quick() {
    comm::NetworkTiming t;
    t.open_limit = 1500ms;
    t.settings_wait = 100ms;
    return t;
}

TEST(NetworkPort, OpensAsATerminalServerExpectsAndEscapes0xFFBothWays) {
    ServerEnd server;
    comm::NetworkPort port(quick());
    // open() waits for the server's replies, so it runs on its own thread while this one plays the
    // server. `opened` is declared after the server and the port and is therefore destroyed first;
    // its destructor waits for open() to return, which keeps both alive for it even when an ASSERT
    // leaves early.
    auto opened = std::async(std::launch::async, [&] { return port.open(server.name()); });
    ASSERT_TRUE(server.accept());
    EXPECT_EQ(server.read(9), (Bytes{IAC, WILL, 0, IAC, WILL, 44, IAC, DO, 0}));
    // Data the clock sent before the open is no answer: dropped with the purge.
    server.send({IAC, DO, 0, IAC, WILL, 0, IAC, DO, 44, 'o', 'l', 'd', '\r'});
    // Compared byte for byte, so the order of the settings counts as well. The baud rate goes as
    // four bytes, high byte first: 0x00002580 is 9600.
    EXPECT_EQ(server.read(kSettings.size()), kSettings);
    server.send(kAnswersWithoutModemLines);
    ASSERT_EQ(opened.get(), 0) << port.open_failure();
    // Unconfirmed RTS and DTR do not fail the open; they leave a single note covering both.
    ASSERT_EQ(port.open_notes().size(), 1u);
    EXPECT_NE(port.open_notes()[0].find("did not confirm RTS on and DTR off"), std::string::npos)
        << port.open_notes()[0];
    EXPECT_EQ(port.delivery_gap(), comm::kNetworkDeliveryGap);

    const Bytes frame{0xB5, 0x62, 0xFF, 0x01};
    // The count is in the caller's bytes: 4, although the doubled 0xFF makes 5 on the wire.
    EXPECT_EQ(port.write(frame).count, frame.size());
    EXPECT_EQ(server.read(5), (Bytes{0xB5, 0x62, 0xFF, 0xFF, 0x01}));

    // Seven bytes on the wire carry four of data: the IAC pair becomes one 0xFF, and IAC 241,
    // Telnet's no-operation, disappears.
    server.send({'I', 'D', IAC, IAC, '\r', IAC, 241});
    Bytes got;
    // TCP may deliver the bytes in pieces, so they are gathered until all four have come.
    while (got.size() < 4) {
        ASSERT_EQ(port.wait(2s), comm::WaitResult::kReadable);
        std::uint8_t buf[64];
        comm::ReadOutcome r = port.read_available(buf);
        ASSERT_EQ(r.status, comm::PortStatus::kOk);
        got.insert(got.end(), buf, buf + r.count);
    }
    EXPECT_EQ(got, (Bytes{'I', 'D', 0xFF, '\r'}));
}

TEST(NetworkPort, OpenFailuresGiveTheirCodeAndReason) {
    struct Case {
        const char* what;
        Bytes reply;    // the server's reply to the client's opening (empty: silent)
        Bytes answers;  // then its answers to the line settings
        bool hang_up;
        int code;
        const char* reason;
    };
    // In these rows code 3 goes with a server that answers but refuses the option or a setting,
    // code 1 with one that gives no answer or closes. The 0x4B00 in the baud rate answer is 19200.
    for (const Case& c : {
             Case{"refuses the option", {IAC, DONT, 44}, {}, false, 3, "refuses RFC 2217"},
             Case{"silent", {}, {}, false, 1, "gave no Telnet answer within 1.5 s"},
             Case{"hangs up", {}, {}, true, 1, "closed the connection"},
             Case{"sets another baud rate",
                  {IAC, DO, 44},
                  sb(101, {0, 0, 0x4B, 0x00}),
                  false,
                  3,
                  "9600 baud (its answer: 19200)"},
             Case{"keeps parity",
                  {IAC, DO, 44},
                  sb(103, {3}),
                  false,
                  3,
                  "no parity (its answer: 3)"},
         }) {
        ServerEnd server;
        comm::NetworkPort port(quick());
        auto opened = std::async(std::launch::async, [&] { return port.open(server.name()); });
        ASSERT_TRUE(server.accept()) << c.what;
        // Takes the client's opening off the socket first: closing with unread data would reset
        // the connection rather than end it in order.
        server.read(9);
        if (!c.reply.empty()) server.send(c.reply);
        if (!c.answers.empty()) {
            server.read(kSettings.size());
            server.send(c.answers);
        }
        if (c.hang_up) server.hang_up();
        // get() waits until open() has returned; only then is the failure text read on this
        // thread.
        EXPECT_EQ(opened.get(), c.code) << c.what;
        EXPECT_NE(port.open_failure().find(c.reason), std::string::npos)
            << c.what << ": " << port.open_failure();
    }
    comm::NetworkPort port(quick());
    std::string nobody;
    {
        // A port that was just free and whose listener is closed at the end of this block, so
        // nobody answers there.
        ServerEnd gone;
        nobody = gone.name();
    }
    EXPECT_EQ(port.open(nobody), 1);
    EXPECT_EQ(port.open_failure(), "connection refused");
    EXPECT_EQ(port.open("rfc2217://127.0.0.1"), 1);
    EXPECT_NE(port.open_failure().find("rfc2217://HOST:PORT"), std::string::npos);
}

TEST(NetworkPort, AConnectionTheServerEndsIsAPortGoneAndAWakeEndsAWait) {
    ServerEnd server;
    comm::NetworkPort port(quick());
    // A raw connection negotiates nothing, so open() can finish on this thread before accept():
    // the listening socket's queue completes the connection.
    ASSERT_EQ(port.open(server.name("tcp")), 0) << port.open_failure();
    ASSERT_TRUE(server.accept());
    EXPECT_TRUE(port.open_notes().empty());
    EXPECT_EQ(port.wait(10ms), comm::WaitResult::kTimeout);
    // The wake comes before the wait and must be remembered, or the wait without a time limit
    // would never return.
    port.wake();
    EXPECT_EQ(port.wait(std::nullopt), comm::WaitResult::kWoken);
    // Raw: 0xFF is no escape.
    server.send({'A', 0xFF});
    server.hang_up();
    Bytes got;
    comm::PortStatus status = comm::PortStatus::kOk;
    // The end also makes the port readable. Bytes are added before the status is looked at, as the
    // last of them may come together with kGone.
    while (status == comm::PortStatus::kOk) {
        ASSERT_EQ(port.wait(2s), comm::WaitResult::kReadable);
        std::uint8_t buf[64];
        comm::ReadOutcome r = port.read_available(buf);
        got.insert(got.end(), buf, buf + r.count);
        status = r.status;
    }
    EXPECT_EQ(got, (Bytes{'A', 0xFF})) << "bytes sent before the end are delivered";
    EXPECT_EQ(status, comm::PortStatus::kGone);
}

}  // namespace
