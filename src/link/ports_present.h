// The serial ports of this machine, with what the system says each one is: on Linux the
// /dev/serial/by-id names and the ttyUSB, ttyACM and ttyS devices, described from sysfs (the
// USB adapter's maker, product and serial number, or a UART's I/O port and IRQ); on Windows
// the COM ports present with their friendly names. `zelmon ports` prints the list and the
// Serial Port dialog offers it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace comm {

struct PresentPort {
    std::string name;         // what opens it: a device path, or "COMn"
    std::string device;       // a by-id name's device ("/dev/ttyUSB0"); empty for the others
    std::string description;  // what the system says it is; may be empty
};

// The ports present on this machine, in the order the dialog lists them. On Linux the
// environment value ZELMON_DEVICE_ROOT, when set, stands for "/" (a tree with dev/ and sys/
// made by a test).
std::vector<PresentPort> serial_ports_present();

// The Linux listing under `root` ("/" on a running system): the entries of
// root/dev/serial/by-id first, by name, then the ttyUSB, ttyACM and ttyS devices of root/dev,
// each family in number order. A ttyS node whose sysfs entry reports no UART behind it (type
// 0) is left out: the kernel makes those nodes whether or not the machine has the port. Names
// are paths under `root`, as they open.
std::vector<PresentPort> linux_serial_ports(const std::string& root);

// A COM port as a Windows device list reports it: its number and its friendly name ("USB
// Serial Port (COM5)"), or the kernel device it maps from ("\Device\Serial0") when the
// list has no friendly name.
struct ComPortEntry {
    unsigned number = 0;
    std::string text;
};

// The Windows listing from the two lists: the Ports class of the device manager (friendly
// names) and the SERIALCOMM map (every COM port a driver has made, with its kernel device).
// Each number once, the friendly name where the first list has one, in number order.
std::vector<PresentPort> merge_com_ports(const std::vector<ComPortEntry>& with_friendly_names,
                                         const std::vector<ComPortEntry>& from_comm_map);

// "COM5" from a port name "COM5" or "\\.\COM5": its number, or 0 for any other name.
unsigned com_number(std::string_view port_name);

// The port's line in `zelmon ports`: its name, for a by-id name "-> DEVICE", then what it is.
std::string port_listing_line(const PresentPort& port, std::size_t name_width);

// The port's entry in the Serial Port dialog's list: the friendly name on Windows (which
// names the COM port), the name and what it is on Linux.
std::string port_choice_text(const PresentPort& port);

}  // namespace comm
