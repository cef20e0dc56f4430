// The serial port of `--simulate` where there are no pseudo-terminals (Windows): the port name
// of the simulated clock opens its in-memory line, every other name the platform's own port.
// The link sees an ordinary serial port either way.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "link/serial_port.h"

namespace sim {
class MemoryLine;
}

namespace cli {

class MemoryLinePort final : public comm::SerialPort {
public:
    MemoryLinePort(sim::MemoryLine& line, std::string line_name,
                   std::unique_ptr<comm::SerialPort> other);
    ~MemoryLinePort() override;

    int open(std::string_view port_name) override;
    comm::WaitResult wait(std::optional<std::chrono::microseconds> timeout) override;
    comm::ReadOutcome read_available(std::span<std::uint8_t> buffer) override;
    comm::WriteOutcome write(std::span<const std::uint8_t> bytes) override;
    void wake() override;
    void close() override;

private:
    sim::MemoryLine& line_;
    std::string line_name_;
    std::unique_ptr<comm::SerialPort> other_;
    std::atomic<bool> on_line_{false};  // the simulated clock's line is open
};

}  // namespace cli
