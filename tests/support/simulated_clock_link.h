// The ground of the end-to-end tests: the simulated clock on a pseudo-terminal, the real link
// open on it, posting into a headless host that runs on its real clock. The link is handed to
// the host's program for its dialogs; a test that wraps it hands its wrapper afterwards.
#pragma once

#include <memory>
#include <string>

#include "link/serial_link.h"
#include "sim/simulator.h"
#include "ui/headless/headless_host.h"

namespace testing_support {

class SimulatedClockLink {
public:
    explicit SimulatedClockLink(ui::headless::HeadlessHost& host) : host_(host) {}
    ~SimulatedClockLink() { stop(); }
    SimulatedClockLink(const SimulatedClockLink&) = delete;
    SimulatedClockLink& operator=(const SimulatedClockLink&) = delete;

    // Starts the simulator, opens the link on its device and hands it to the host's program.
    // False when the pseudo-terminal or the open failed; open_error() then says why.
    bool start(const sim::Options& options = {});
    // Closes the link, waits for its thread to end, takes it back and stops the simulator.
    void stop();

    sim::Simulator* clock() { return clock_.get(); }
    comm::SerialLink* link() { return link_.get(); }
    const std::string& device() const { return device_; }
    const std::string& open_error() const { return open_error_; }

private:
    ui::headless::HeadlessHost& host_;
    std::unique_ptr<sim::Simulator> clock_;
    std::unique_ptr<comm::SerialLink> link_;
    std::string device_;
    std::string open_error_;
};

}  // namespace testing_support
