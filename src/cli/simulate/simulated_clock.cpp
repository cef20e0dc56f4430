// The in-process simulated clock of --simulate on a pseudo-terminal.
#include "cli/simulate/simulated_clock.h"

#include "link/platform_serial.h"
#include "sim/simulator.h"

namespace cli {

// Runs a paced simulator inside the program and offers the device it serves on as a port name.
// start() creates the simulator, starts it and keeps the returned name in device_; port_factory()
// then supplies ordinary platform ports that can open that name. The simulator lives in Line, so
// it lasts as long as the SimulatedClock.
struct SimulatedClock::Line {
    explicit Line(sim::Options options) : simulator(std::move(options)) {}
    sim::Simulator simulator;
};

SimulatedClock::SimulatedClock() = default;

SimulatedClock::~SimulatedClock() = default;

std::unique_ptr<SimulatedClock> SimulatedClock::start(std::ostream& err) {
    return start(err, serial_number_of(0));
}

std::string SimulatedClock::serial_number_of(std::size_t index) {
    constexpr unsigned kFirstSerial = 10417;
    // Index 0 gives "HV-10417" and index 2 gives "HV-10419".
    return "HV-" + std::to_string(kFirstSerial + index);
}

std::unique_ptr<SimulatedClock> SimulatedClock::start(std::ostream& err,
                                                      const std::string& serial_number) {
    sim::Options options;
    options.paced = true;
    options.serial_text = serial_number;
    std::unique_ptr<SimulatedClock> clock(new SimulatedClock());
    clock->line_ = std::make_unique<Line>(options);
    clock->device_ = clock->line_->simulator.start();
    // An empty name is how a failed start shows; returning here destroys the half-built clock with
    // its simulator.
    if (clock->device_.empty()) {
        err << "zelmon: the simulated clock could not open a pseudo-terminal\n";
        return nullptr;
    }
    return clock;
}

PortFactory SimulatedClock::port_factory() { return comm::make_platform_serial_port; }

}  // namespace cli
