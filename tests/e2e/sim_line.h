// The program's end of the simulator's line for the simulator's own tests: the device opened
// with plain POSIX calls, raw, and reads that wait with a deadline. Nothing of the program's
// link code is used, so the simulator is checked on its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace sim_test {

using namespace std::chrono_literals;

class SimLine {
public:
    explicit SimLine(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        termios tio{};
        if (::tcgetattr(fd_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~SimLine() { close(); }
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    bool ok() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    void write(std::string_view bytes) {
        std::size_t done = 0;
        auto deadline = std::chrono::steady_clock::now() + 2s;
        while (fd_ >= 0 && done < bytes.size() && std::chrono::steady_clock::now() < deadline) {
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 50);
        }
    }

    // Everything up to and including the first `suffix`; "" if it does not come in time
    // (what did come stays for the next read).
    std::string read_until(std::string_view suffix, std::chrono::milliseconds timeout = 2s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto at = buffer_.find(suffix);
            if (at != std::string::npos) {
                std::string got = buffer_.substr(0, at + suffix.size());
                buffer_.erase(0, at + suffix.size());
                return got;
            }
            if (!fill(deadline)) return {};
        }
    }

    // Exactly `count` bytes, or "" if they do not come in time.
    std::string read_count(std::size_t count, std::chrono::milliseconds timeout = 2s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (buffer_.size() < count)
            if (!fill(deadline)) return {};
        std::string got = buffer_.substr(0, count);
        buffer_.erase(0, count);
        return got;
    }

    // Everything that arrives within the window (and whatever was already waiting).
    std::string read_for(std::chrono::milliseconds window) {
        auto deadline = std::chrono::steady_clock::now() + window;
        while (fill(deadline)) {
        }
        std::string got;
        got.swap(buffer_);
        return got;
    }

    // What the last read saw of the line: a hang-up (the other end has gone).
    bool hung_up() const { return hung_up_; }

private:
    bool fill(std::chrono::steady_clock::time_point deadline) {
        if (fd_ < 0) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[1024];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            buffer_.append(buf, static_cast<std::size_t>(n));
            return true;
        }
        if (p.revents & (POLLHUP | POLLERR)) hung_up_ = true;
        return !hung_up_;
    }

    int fd_ = -1;
    std::string buffer_;
    bool hung_up_ = false;
};

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace sim_test
