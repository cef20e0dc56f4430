// termios serial port: raw 9600 8N1, exclusive, RTS up and DTR down; waits with ppoll() on
// the device and a wake pipe, with no time-out unless the link asks for one.
#include "link/serial_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace comm {

std::string posix_device_path(std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::string_view rest = name;
    if (rest.substr(0, 4) == "\\\\.\\") rest.remove_prefix(4);
    if (rest.substr(0, 3) != "COM") return {};
    rest.remove_prefix(3);
    if (rest.empty() || rest.size() > 6) return {};
    unsigned n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return {};
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n == 0) return {};
    return "/dev/ttyS" + std::to_string(n - 1);
}

std::string open_reason_for_errno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            // The serial devices belong to the group dialout.
            return "the user must be in the dialout group";
        case EBUSY:
        case EWOULDBLOCK:
            // The exclusive mode of a tty (EBUSY) or the lock of another program.
            return "another program holds it";
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "there is no such device";
        default:
            return {};
    }
}

PosixSerialPort::~PosixSerialPort() { close(); }

int PosixSerialPort::open(std::string_view port_name) {
    close();
    reason_.clear();
    std::string path = posix_device_path(port_name);
    if (path.empty()) return 1;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason_ = open_reason_for_errno(errno);
        return 1;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return 2;
    }
    // The port is used without sharing: a second open, by this program or another that
    // locks, is refused. (The exclusive mode set below does not hold against a privileged
    // process; the lock does.)
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        reason_ = open_reason_for_errno(errno);
        ::close(fd);
        return 1;
    }
    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN 1 makes a read with nothing waiting fail with EAGAIN (the descriptor is
    // non-blocking); with VMIN 0 it would return 0, which means a hang-up here.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0 ||
        ::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return 3;
    }
    // RTS raised, DTR dropped. A pseudo-terminal has no modem lines and refuses the request;
    // that is no reason to refuse the port.
    int rts = TIOCM_RTS, dtr = TIOCM_DTR;
    (void)::ioctl(fd, TIOCMBIS, &rts);
    (void)::ioctl(fd, TIOCMBIC, &dtr);
    // A freshly opened port starts with empty buffers, as a COM port does: bytes the far end
    // sent before the open are not taken for an answer to the first command.
    (void)::tcflush(fd, TCIOFLUSH);
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        return 5;
    }
    (void)::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    wake_read_ = pipe_fds[0];
    wake_write_ = pipe_fds[1];
    return 0;
}

void PosixSerialPort::drain_wake() {
    char buf[64];
    while (::read(wake_read_, buf, sizeof buf) > 0) {
    }
}

namespace {

// The errors of a tty that mean the device itself has gone: an unplugged USB adapter gives
// EIO (or ENXIO once its node is being removed), a pseudo-terminal whose far end closed gives
// EIO.
bool device_gone(int err) { return err == EIO || err == ENXIO || err == ENODEV; }

}  // namespace

WaitResult PosixSerialPort::wait(std::optional<std::chrono::microseconds> timeout) {
    if (fd_ < 0) return WaitResult::kGone;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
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
        drain_wake();
        return WaitResult::kWoken;
    }
    if (r == 0) return WaitResult::kTimeout;
    // Bytes that arrived before a hang-up are still delivered; the read that follows them
    // reports the loss.
    if (fds[0].revents & POLLIN) return WaitResult::kReadable;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::kGone;
    return WaitResult::kTransient;
}

ReadOutcome PosixSerialPort::read_available(std::span<std::uint8_t> buffer) {
    if (fd_ < 0) return {0, PortStatus::kGone};
    if (buffer.empty()) return {};
    for (;;) {
        ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n > 0) return {static_cast<std::size_t>(n), PortStatus::kOk};
        // With VMIN 1 on a non-blocking descriptor, "nothing yet" is EAGAIN; end of file is a
        // hang-up.
        if (n == 0) return {0, PortStatus::kGone};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, PortStatus::kOk};
        return {0, device_gone(errno) ? PortStatus::kGone : PortStatus::kTransient};
    }
}

WriteOutcome PosixSerialPort::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return {0, PortStatus::kGone};
    // As the port's write time-out: 10 ms per byte plus 10 ms.
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * bytes.size() + 10);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return {done, device_gone(errno) ? PortStatus::kGone : PortStatus::kTransient};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{fd_, POLLOUT, 0};
        int r = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;  // a signal is no reason to cut a record short
        if (r <= 0) break;
        if (!(fd.revents & POLLOUT) && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return {done, PortStatus::kGone};
    }
    return {done, PortStatus::kOk};
}

void PosixSerialPort::wake() {
    if (wake_write_ < 0) return;
    char c = 1;
    ssize_t ignored = ::write(wake_write_, &c, 1);  // a full pipe already wakes the reader
    (void)ignored;
}

void PosixSerialPort::close() {
    if (fd_ >= 0) {
        // The exclusive mode outlives the descriptor on a pseudo-terminal; clear it so that
        // the port can be opened again.
        (void)::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    if (wake_read_ >= 0) ::close(wake_read_);
    if (wake_write_ >= 0) ::close(wake_write_);
    fd_ = wake_read_ = wake_write_ = -1;
}

std::unique_ptr<SerialPort> make_posix_serial_port() { return std::make_unique<PosixSerialPort>(); }

}  // namespace comm
