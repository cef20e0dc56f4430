// Picks the serial port of the build's platform.
#include "link/platform_serial.h"

#ifdef _WIN32
#include "link/serial_win32.h"
#else
#include "link/serial_posix.h"
#endif

namespace comm {

std::unique_ptr<SerialPort> make_platform_serial_port() {
#ifdef _WIN32
    return make_win32_serial_port();
#else
    return make_posix_serial_port();
#endif
}

}  // namespace comm
