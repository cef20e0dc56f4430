// What the Serial Port dialog shows and offers: the field text for the link's port name, and
// the list of ports. On Linux the list is the serial devices present; on Windows the numbers 1
// to 8. Reading a typed entry back into a port name is the dialog's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace comm {

// The field text for a port name: the number n for "COMn" and "\\.\COMn", the name itself
// for anything else (a device path).
std::string port_field_text(std::string_view port_name);

// The list entries of the Serial Port dialog on this platform.
std::vector<std::string> serial_port_choices();

// The serial devices present under `dev` (normally "/dev"), as paths under it: the entries of
// serial/by-id first, then ttyUSB, ttyACM and ttyS devices, each family in number order. A ttyS
// node whose line `sys_tty` ("/sys/class/tty") reports as having no UART behind it is left out:
// the kernel makes those nodes whether or not the machine has the port.
std::vector<std::string> present_serial_devices(const std::string& dev, const std::string& sys_tty);

}  // namespace comm
