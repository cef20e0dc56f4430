// The serial port of the platform the program is built for: termios on POSIX systems, the
// Win32 comm API on Windows.
#pragma once

#include <memory>

#include "link/serial_port.h"

namespace comm {

std::unique_ptr<SerialPort> make_platform_serial_port();

}  // namespace comm
