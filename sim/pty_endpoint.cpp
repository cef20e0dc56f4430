// Opening the pair. The slave side is put into raw mode through the master (on Linux the
// terminal settings asked on the master are the slave's), so nothing the program sends is
// echoed or translated even before it configures the port itself, and the slave need not be
// opened here at all.
#include "sim/pty_endpoint.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

PtyEndpoint::~PtyEndpoint() { close(); }

bool PtyEndpoint::open() {
    close();
    int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char name[128];
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0) {
        ::close(fd);
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    fd_ = fd;
    device_path_ = name;
    return true;
}

void PtyEndpoint::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace sim
