// The serial port of the platform the program is built for: termios on POSIX systems, the
// Win32 comm API on Windows; and on both, for a name "rfc2217://HOST:PORT" or "tcp://HOST:PORT",
// the network port of a terminal server.
#pragma once

#include <memory>

#include "link/serial_port.h"

namespace comm {

// A port that becomes, at each open, the kind its name asks for.
std::unique_ptr<SerialPort> make_platform_serial_port();

}  // namespace comm
