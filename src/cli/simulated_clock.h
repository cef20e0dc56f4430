// `--simulate`: the simulated Halvorn clock started inside the program on a pseudo-terminal,
// whose device the program then opens as its port. The simulator itself is sim/'s.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

namespace sim {
class Simulator;
}

namespace cli {

class SimulatedClock {
public:
    // Starts the simulator, paced at 9600 baud like the real line; nullptr, with the reason on
    // `err`, when no pseudo-terminal could be had.
    static std::unique_ptr<SimulatedClock> start(std::ostream& err);
    // The same with the serial number the clock answers to "SN".
    static std::unique_ptr<SimulatedClock> start(std::ostream& err,
                                                 const std::string& serial_number);
    // The serial number of the i-th clock of a simulated rack (0: the one clock's own).
    static std::string serial_number_of(std::size_t index);
    ~SimulatedClock();
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    const std::string& device() const { return device_; }

private:
    SimulatedClock();
    std::unique_ptr<sim::Simulator> simulator_;
    std::string device_;
};

}  // namespace cli
