// The device that a port name opens on Windows. Kept apart from the Win32 port so that the rule
// is tested on every platform.
#pragma once

#include <string>
#include <string_view>

namespace comm {

// "COM1".."COM9" open as they are; from COM10 on the device namespace is needed, so "COM12"
// becomes "\\.\COM12" (a name already in that form stays as it is). Any other name is passed
// on unchanged, for the system to refuse or to open (a device path the operator typed).
std::string win32_device_name(std::string_view port_name);

// A port name as the operator writes it, for what the program shows: "\\.\COM12" is COM12;
// every other name stays as it is.
std::string operator_port_name(std::string_view port_name);

}  // namespace comm
