// `--simulate`: the simulated Halvorn clock started inside the program. On POSIX systems it
// serves on a pseudo-terminal whose device the program opens through its ordinary serial port;
// on Windows, without pseudo-terminals, it serves on an in-memory line that the program opens
// by the port name device() gives. The simulator itself is sim/'s.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "link/serial_port.h"

namespace cli {

using PortFactory = std::function<std::unique_ptr<comm::SerialPort>()>;

class SimulatedClock {
public:
    // Starts the simulator, paced at 9600 baud like the real line; nullptr, with the reason on
    // `err`, when its line could not be had.
    static std::unique_ptr<SimulatedClock> start(std::ostream& err);
    // The same with the serial number the clock answers to "SN".
    static std::unique_ptr<SimulatedClock> start(std::ostream& err,
                                                 const std::string& serial_number);
    // The serial number of the i-th clock of a simulated rack (0: the one clock's own).
    static std::string serial_number_of(std::size_t index);
    ~SimulatedClock();
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    // The port name that reaches the simulated clock.
    const std::string& device() const { return device_; }
    // The serial ports of the link while the simulated clock runs: its own name opens it,
    // every other name a port of the platform. The clock must outlive the ports.
    PortFactory port_factory();

private:
    struct Line;
    SimulatedClock();
    std::unique_ptr<Line> line_;
    std::string device_;
};

}  // namespace cli
