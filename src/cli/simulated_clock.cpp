// The in-process simulated clock of --simulate.
#include "cli/simulated_clock.h"

#include "sim/simulator.h"

namespace cli {

// Starts a paced simulator and keeps the device name it returns. An empty name means failure,
// which start() reports on the error stream before returning nullptr.
SimulatedClock::SimulatedClock() = default;

// Defined here because unique_ptr needs the complete Simulator type to delete it.
SimulatedClock::~SimulatedClock() = default;

std::unique_ptr<SimulatedClock> SimulatedClock::start(std::ostream& err) {
    sim::Options options;
    options.paced = true;
    std::unique_ptr<SimulatedClock> clock(new SimulatedClock());
    clock->simulator_ = std::make_unique<sim::Simulator>(options);
    clock->device_ = clock->simulator_->start();
    if (clock->device_.empty()) {
        err << "zelmon: the simulated clock could not open a pseudo-terminal\n";
        return nullptr;
    }
    return clock;
}

}  // namespace cli
