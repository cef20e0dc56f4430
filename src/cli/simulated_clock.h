// `--simulate`: the simulated Halvorn clock started inside the program on a pseudo-terminal,
// whose device the program then opens as its port. The simulator itself is sim/'s.
#pragma once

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
