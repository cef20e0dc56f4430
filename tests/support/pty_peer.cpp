// The test end of a pseudo-terminal.
#include "support/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace testing_support {

// Opens a pseudo-terminal master and exchanges bytes with whatever opens the slave path. The
// methods rely on master_, which is set only once the slave path is known; at -1, writes do
// nothing and reads return an empty string. The three read methods share one poll loop and differ
// only in the test that ends it.
PtyPeer::PtyPeer() {
    int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
        ::close(fd);
        return;
    }
    char name[128];
    if (::ptsname_r(fd, name, sizeof name) != 0) {
        ::close(fd);
        return;
    }
    // Raw on the master side too, so that nothing is echoed or translated.
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    master_ = fd;
    slave_path_ = name;
}

PtyPeer::~PtyPeer() { hang_up(); }

void PtyPeer::hang_up() {
    if (master_ >= 0) ::close(master_);
    // Lets the destructor follow an explicit hang_up() without closing the same descriptor number
    // twice.
    master_ = -1;
}

void PtyPeer::write(const std::string& bytes) {
    std::size_t done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

namespace {

template <class Done>
std::string read_while(int fd, std::chrono::milliseconds timeout, Done done) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (fd >= 0 && !done(got)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check above.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[512];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        // A hang-up with nothing left to read ends the wait early, with what was received so far.
        if (n <= 0 && !(p.revents & POLLIN)) break;
    }
    return got;
}

}  // namespace

std::string PtyPeer::read_until_count(std::size_t expected, std::chrono::milliseconds timeout) {
    // One read takes up to 512 bytes, so the result may be longer than `expected`: asking for 3
    // with 10 waiting can give 10.
    return read_while(master_, timeout, [&](const std::string& s) { return s.size() >= expected; });
}

std::string PtyPeer::read_for(std::chrono::milliseconds window) {
    return read_while(master_, window, [](const std::string&) { return false; });
}

std::string PtyPeer::read_until(const std::string& suffix, std::chrono::milliseconds timeout) {
    return read_while(master_, timeout, [&](const std::string& s) {
        // Only the end of the whole text is compared: with suffix "ab", a read that ends in "abc"
        // does not match and the wait goes on.
        return s.size() >= suffix.size() &&
               s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}

}  // namespace testing_support
