// TCP connections on BSD sockets and on Winsock. The two differ in a handful of calls (closing
// a socket, its last error, making it non-blocking, waiting on it together with a wake-up); each
// difference sits in one small shim below, and the connection logic above them is shared.
#include "link/net_socket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h before these.
#include <mstcpip.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace comm {

namespace {

using namespace std::chrono;

// How soon keepalive finds a dead peer on an idle line: probes after 10 s of silence, then
// every 5 s (4 s on Windows, which sends ten probes where Linux is told six), so a connection
// whose far end has gone is given up within a minute.
constexpr int kKeepIdleSeconds = 10;
constexpr int kKeepIntervalSeconds = 5;
constexpr int kKeepProbes = 6;
// Sent data not acknowledged for this long also ends the connection (Linux), so a server that
// vanishes while the program is writing is found as quickly as an idle one.
constexpr unsigned kUnacknowledgedLimitMs = 50000;

#ifdef _WIN32
using socket_t = SOCKET;
constexpr socket_t kNoSocket = INVALID_SOCKET;
int last_error() { return WSAGetLastError(); }
void close_socket(socket_t s) { closesocket(s); }
bool in_progress(int e) { return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS; }
bool would_block(int e) { return e == WSAEWOULDBLOCK; }
bool interrupted(int e) { return e == WSAEINTR; }
bool refused(int e) { return e == WSAECONNREFUSED; }
bool timed_out(int e) { return e == WSAETIMEDOUT; }
bool unreachable(int e) { return e == WSAENETUNREACH || e == WSAEHOSTUNREACH; }
bool connection_gone(int e) {
    return e == WSAECONNRESET || e == WSAECONNABORTED || e == WSAENETRESET || e == WSAETIMEDOUT ||
           e == WSAESHUTDOWN || e == WSAENOTCONN || e == WSAENETDOWN || e == WSAEHOSTUNREACH ||
           e == WSAENETUNREACH;
}
bool name_unknown(int status) {
    return status == WSAHOST_NOT_FOUND || status == WSANO_DATA || status == WSANO_RECOVERY;
}
std::string error_text(int e) { return "error " + std::to_string(e); }
void start_sockets() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}
bool make_non_blocking(socket_t s) {
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}
void keep_alive(socket_t s) {
    BOOL on = TRUE;
    setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
    tcp_keepalive values{1, kKeepIdleSeconds * 1000u, 4000u};
    DWORD returned = 0;
    WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr,
             nullptr);
}
#else
using socket_t = int;
constexpr socket_t kNoSocket = -1;
int last_error() { return errno; }
void close_socket(socket_t s) { ::close(s); }
bool in_progress(int e) { return e == EINPROGRESS || e == EAGAIN; }
bool would_block(int e) { return e == EAGAIN || e == EWOULDBLOCK; }
bool interrupted(int e) { return e == EINTR; }
bool refused(int e) { return e == ECONNREFUSED; }
bool timed_out(int e) { return e == ETIMEDOUT; }
bool unreachable(int e) { return e == ENETUNREACH || e == EHOSTUNREACH; }
bool connection_gone(int e) {
    return e == ECONNRESET || e == ECONNABORTED || e == ENETRESET || e == ETIMEDOUT || e == EPIPE ||
           e == ENOTCONN || e == ENETDOWN || e == EHOSTUNREACH || e == ENETUNREACH;
}
bool name_unknown(int status) {
    return status == EAI_NONAME || status == EAI_FAIL
#ifdef EAI_NODATA
           || status == EAI_NODATA
#endif
        ;
}
std::string error_text(int e) { return std::strerror(e); }
void start_sockets() {}
bool make_non_blocking(socket_t s) {
    int flags = ::fcntl(s, F_GETFL);
    return flags >= 0 && ::fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}
void keep_alive(socket_t s) {
    int on = 1, idle = kKeepIdleSeconds, interval = kKeepIntervalSeconds, probes = kKeepProbes;
    unsigned limit = kUnacknowledgedLimitMs;
    setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(s, IPPROTO_TCP, TCP_USER_TIMEOUT, &limit, sizeof limit);
}
#endif

}  // namespace

std::string seconds_text(std::chrono::milliseconds limit) {
    auto tenths = (limit.count() + 50) / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) text += "." + std::to_string(tenths % 10);
    return text + " s";
}

namespace {

int ms_until(SteadyTime deadline) {
    auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

// Waits until `s` can be written (a connect has ended, or there is room to send) or the
// deadline passes; false on the deadline.
bool wait_writable(socket_t s, SteadyTime deadline) {
#ifdef _WIN32
    int ms = ms_until(deadline);
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);  // Winsock reports a failed connect here, not as writable
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    return select(0, nullptr, &writable, &failed, &tv) > 0;
#else
    for (;;) {
        pollfd p{s, POLLOUT, 0};
        int r = ::poll(&p, 1, ms_until(deadline));
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
#endif
}

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = 0;
};

// The outcome of a name's resolution, shared with the thread that resolves it: a resolver
// that hangs past the deadline is left to finish on its own.
struct Resolution {
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
    int status = 0;
    std::vector<Address> addresses;
};

int lookup(const std::string& host, const std::string& port, int flags, std::vector<Address>& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (status != 0) return status;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = static_cast<socklen_t>(a->ai_addrlen);
        address.family = a->ai_family;
        out.push_back(address);
    }
    freeaddrinfo(found);
    return 0;
}

// Resolves `host`, numeric addresses at once and names on a thread of their own, so that a
// name server that does not answer cannot hold the open past its limit.
std::string resolve(const std::string& host, std::uint16_t port, SteadyTime deadline,
                    const std::string& within, std::vector<Address>& out) {
    const std::string service = std::to_string(port);
    if (lookup(host, service, AI_NUMERICHOST | AI_NUMERICSERV, out) == 0 && !out.empty()) return "";
    out.clear();
    auto resolution = std::make_shared<Resolution>();
    std::thread([resolution, host, service] {
        std::vector<Address> found;
        int status = lookup(host, service, AI_NUMERICSERV, found);
        std::lock_guard lock(resolution->mutex);
        resolution->status = status;
        resolution->addresses = std::move(found);
        resolution->done = true;
        resolution->done_cv.notify_all();
    }).detach();
    std::unique_lock lock(resolution->mutex);
    if (!resolution->done_cv.wait_until(lock, deadline, [&] { return resolution->done; }))
        return "the name " + host + " did not resolve " + within;
    if (resolution->status != 0 || resolution->addresses.empty()) {
        if (resolution->status == 0 || name_unknown(resolution->status))
            return "the name " + host + " does not resolve";
        return "the name " + host + " cannot be resolved now";
    }
    out = resolution->addresses;
    return "";
}

}  // namespace

struct NetSocket::Handles {
    socket_t socket = kNoSocket;
#ifdef _WIN32
    WSAEVENT net_event = WSA_INVALID_EVENT;
    HANDLE wake_event = nullptr;
    bool closed_seen = false;  // FD_CLOSE came: the rest is read, then the end
#else
    int wake_read = -1;
    int wake_write = -1;
#endif
};

NetSocket::NetSocket() : h_(std::make_unique<Handles>()) {
    start_sockets();
#ifdef _WIN32
    h_->wake_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
#else
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        h_->wake_read = fds[0];
        h_->wake_write = fds[1];
    }
#endif
}

NetSocket::~NetSocket() {
    close();
#ifdef _WIN32
    if (h_->wake_event) CloseHandle(h_->wake_event);
#else
    if (h_->wake_read >= 0) ::close(h_->wake_read);
    if (h_->wake_write >= 0) ::close(h_->wake_write);
#endif
}

bool NetSocket::is_open() const { return h_->socket != kNoSocket; }

std::string NetSocket::connect(const std::string& host, std::uint16_t port,
                               std::chrono::milliseconds limit) {
    close();
    const SteadyTime deadline = steady_clock::now() + limit;
    const std::string within = "within " + seconds_text(limit);
#ifdef _WIN32
    if (!h_->wake_event) return "the wake-up event cannot be made";
#else
    if (h_->wake_read < 0) return "the wake-up pipe cannot be made";
#endif
    std::vector<Address> addresses;
    if (std::string why = resolve(host, port, deadline, within, addresses); !why.empty())
        return why;
    std::string why = "no connection " + within;
    for (const Address& address : addresses) {
        if (steady_clock::now() >= deadline) break;
#ifdef _WIN32
        socket_t s = ::socket(address.family, SOCK_STREAM, IPPROTO_TCP);
#else
        socket_t s = ::socket(address.family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
#endif
        if (s == kNoSocket || !make_non_blocking(s)) {
            why = "no socket: " + error_text(last_error());
            if (s != kNoSocket) close_socket(s);
            continue;
        }
        int error = 0;
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address.storage), address.length) !=
            0) {
            error = last_error();
            if (in_progress(error)) {
                if (!wait_writable(s, deadline)) {
                    close_socket(s);
                    why = "no connection " + within;
                    break;
                }
                socklen_t length = sizeof error;
                error = 0;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
            }
        }
        if (error != 0) {
            close_socket(s);
            if (refused(error))
                why = "connection refused";
            else if (timed_out(error))
                why = "no connection " + within;
            else if (unreachable(error))
                why = "the network or host is unreachable";
            else
                why = "the connection failed: " + error_text(error);
            continue;
        }
        int on = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        keep_alive(s);
#ifdef _WIN32
        h_->net_event = WSACreateEvent();
        if (h_->net_event == WSA_INVALID_EVENT ||
            WSAEventSelect(s, h_->net_event, FD_READ | FD_CLOSE) != 0) {
            if (h_->net_event != WSA_INVALID_EVENT) WSACloseEvent(h_->net_event);
            h_->net_event = WSA_INVALID_EVENT;
            close_socket(s);
            return "the socket cannot be waited on";
        }
        h_->closed_seen = false;
        ResetEvent(h_->wake_event);
#else
        char drain[64];
        while (::read(h_->wake_read, drain, sizeof drain) > 0) {
        }
#endif
        h_->socket = s;
        return "";
    }
    return why;
}

WaitResult NetSocket::wait(std::optional<std::chrono::microseconds> timeout) {
    if (h_->socket == kNoSocket) return WaitResult::kGone;
#ifdef _WIN32
    if (h_->closed_seen) return WaitResult::kReadable;
    u_long waiting = 0;
    if (ioctlsocket(h_->socket, FIONREAD, &waiting) == 0 && waiting > 0)
        return WaitResult::kReadable;
    const bool forever = !timeout.has_value();
    const SteadyTime deadline =
        forever ? SteadyTime{} : steady_clock::now() + ceil<milliseconds>(*timeout);
    for (;;) {
        DWORD ms = forever ? INFINITE : static_cast<DWORD>(ms_until(deadline));
        HANDLE events[2] = {h_->net_event, h_->wake_event};
        DWORD r = WaitForMultipleObjects(2, events, FALSE, ms);
        if (r == WAIT_OBJECT_0 + 1) return WaitResult::kWoken;
        if (r == WAIT_TIMEOUT) return WaitResult::kTimeout;
        if (r != WAIT_OBJECT_0) return WaitResult::kTransient;
        WSANETWORKEVENTS happened{};
        if (WSAEnumNetworkEvents(h_->socket, h_->net_event, &happened) != 0)
            return WaitResult::kTransient;
        if (happened.lNetworkEvents & FD_CLOSE) {
            h_->closed_seen = true;
            return WaitResult::kReadable;
        }
        if (happened.lNetworkEvents & FD_READ) return WaitResult::kReadable;
        if (!forever && steady_clock::now() >= deadline) return WaitResult::kTimeout;
    }
#else
    pollfd fds[2] = {{h_->socket, POLLIN, 0}, {h_->wake_read, POLLIN, 0}};
    timespec ts{};
    timespec* tsp = nullptr;
    if (timeout) {
        auto us = std::max<std::int64_t>(timeout->count(), 0);
        ts = {static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
        tsp = &ts;
    }
    int r = ::ppoll(fds, 2, tsp, nullptr);
    if (r < 0) return errno == EINTR ? WaitResult::kTimeout : WaitResult::kTransient;
    if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(h_->wake_read, drain, sizeof drain) > 0) {
        }
        return WaitResult::kWoken;
    }
    if (r == 0) return WaitResult::kTimeout;
    if (fds[0].revents & POLLNVAL) return WaitResult::kGone;
    // Received bytes, the end of the connection and its failure are all told by the read
    // that follows: bytes sent before a close are still delivered.
    return WaitResult::kReadable;
#endif
}

ReadOutcome NetSocket::receive(std::span<std::uint8_t> buffer) {
    if (h_->socket == kNoSocket) return {0, PortStatus::kGone};
    if (buffer.empty()) return {};
    for (;;) {
#ifdef _WIN32
        int n = ::recv(h_->socket, reinterpret_cast<char*>(buffer.data()),
                       static_cast<int>(std::min<std::size_t>(buffer.size(), 1 << 16)), 0);
#else
        ssize_t n = ::recv(h_->socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
#endif
        if (n > 0) return {static_cast<std::size_t>(n), PortStatus::kOk};
        if (n == 0) return {0, PortStatus::kGone};  // the server closed the connection
        int error = last_error();
        if (interrupted(error)) continue;
        if (would_block(error)) {
#ifdef _WIN32
            if (h_->closed_seen) return {0, PortStatus::kGone};
#endif
            return {0, PortStatus::kOk};
        }
        return {0, connection_gone(error) ? PortStatus::kGone : PortStatus::kTransient};
    }
}

WriteOutcome NetSocket::send(std::span<const std::uint8_t> bytes, SteadyTime deadline) {
    if (h_->socket == kNoSocket) return {0, PortStatus::kGone};
    std::size_t done = 0;
    while (done < bytes.size()) {
#ifdef _WIN32
        int n = ::send(h_->socket, reinterpret_cast<const char*>(bytes.data() + done),
                       static_cast<int>(std::min<std::size_t>(bytes.size() - done, 1 << 16)), 0);
#else
        ssize_t n = ::send(h_->socket, bytes.data() + done, bytes.size() - done,
                           MSG_DONTWAIT | MSG_NOSIGNAL);
#endif
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        int error = last_error();
        if (n < 0 && interrupted(error)) continue;
        if (n < 0 && !would_block(error))
            return {done, connection_gone(error) ? PortStatus::kGone : PortStatus::kTransient};
        if (steady_clock::now() >= deadline || !wait_writable(h_->socket, deadline)) break;
    }
    return {done, PortStatus::kOk};
}

void NetSocket::wake() {
#ifdef _WIN32
    if (h_->wake_event) SetEvent(h_->wake_event);
#else
    if (h_->wake_write < 0) return;
    char c = 1;
    ssize_t ignored = ::write(h_->wake_write, &c, 1);  // a full pipe already wakes the reader
    (void)ignored;
#endif
}

void NetSocket::close() {
    if (h_->socket == kNoSocket) return;
#ifdef _WIN32
    WSAEventSelect(h_->socket, h_->net_event, 0);
    WSACloseEvent(h_->net_event);
    h_->net_event = WSA_INVALID_EVENT;
#endif
    close_socket(h_->socket);
    h_->socket = kNoSocket;
}

}  // namespace comm
