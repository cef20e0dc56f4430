// The in-process simulated clock of --simulate on Windows: an in-memory line, paced like the
// real one, reached by its own port name.
#include "cli/simulate/memory_line_port.h"
#include "cli/simulate/simulated_clock.h"
#include "link/platform_serial.h"
#include "sim/memory_line.h"

namespace cli {

namespace {
constexpr const char* kSimulatedPortName = "SIMULATED";
}  // namespace

struct SimulatedClock::Line {
    explicit Line(sim::Options options) : line(std::move(options)) {}
    sim::MemoryLine line;
};

SimulatedClock::SimulatedClock() = default;

SimulatedClock::~SimulatedClock() = default;

std::unique_ptr<SimulatedClock> SimulatedClock::start(std::ostream&) {
    sim::Options options;
    options.paced = true;
    std::unique_ptr<SimulatedClock> clock(new SimulatedClock());
    clock->line_ = std::make_unique<Line>(options);
    clock->line_->line.start();
    clock->device_ = kSimulatedPortName;
    return clock;
}

PortFactory SimulatedClock::port_factory() {
    sim::MemoryLine* line = &line_->line;
    return [line] {
        return std::make_unique<MemoryLinePort>(*line, kSimulatedPortName,
                                                comm::make_platform_serial_port());
    };
}

}  // namespace cli
