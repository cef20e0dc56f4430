// The simulated clock and the real link of the end-to-end tests.
#include "support/simulated_clock_link.h"

#include <chrono>

#include "app/link_messages.h"
#include "exchange/program_link.h"
#include "link/serial_posix.h"

namespace testing_support {

// The order matters: the simulator starts first because its pseudo-terminal's name is the port the
// link opens. A false return leaves what was built so far in place for stop() to clear.
bool SimulatedClockLink::start(const sim::Options& options) {
    host_.use_real_clock(true);
    clock_ = std::make_unique<sim::Simulator>(options);
    device_ = clock_->start();
    if (device_.empty()) {
        open_error_ = "the simulator could not open a pseudo-terminal";
        return false;
    }
    link_ = std::make_unique<comm::SerialLink>(
        app::AsWindowMessages(
            [this](ui::WindowId to, ui::Message m) { host_.post(to, std::move(m)); }),
        [this](const std::string& text, const std::string&) { open_error_ = text; },
        comm::make_posix_serial_port);
    // The handler, the port name and the hand-over to the program are all in place before
    // open_link() runs.
    link_->set_after_handler(
        [this](std::function<void()> task) { host_.post_task(std::move(task)); });
    link_->set_port_name(device_);
    exchange::use_link(host_.program(), link_.get());
    return link_->open_link();
}

// The host is pumped until the link's thread has finished, for at most two seconds. The program
// lets go of the link before it is destroyed, so it keeps no dangling pointer. A second call finds
// both pointers null.
void SimulatedClockLink::stop() {
    if (link_) {
        link_->close_link();
        host_.pump_until([this] { return link_->thread_finished(); }, std::chrono::seconds(2));
        exchange::use_link(host_.program(), nullptr);
        link_.reset();
    }
    clock_.reset();
}

}  // namespace testing_support
