// The in-memory line as a serial port.
#include "cli/simulate/memory_line_port.h"

#include "sim/memory_line.h"

namespace cli {

// Sends each port operation either to the in-memory line or to an optional second port. open()
// makes the choice by comparing the name with line_name_, and on_line_ carries it to the later
// calls until close() clears it. With neither available, open() returns 1 and transfers report
// kGone. The line is held by reference and must outlive this object, while the second port is
// owned.
MemoryLinePort::MemoryLinePort(sim::MemoryLine& line, std::string line_name,
                               std::unique_ptr<comm::SerialPort> other)
    : line_(line), line_name_(std::move(line_name)), other_(std::move(other)) {}

MemoryLinePort::~MemoryLinePort() { close(); }

int MemoryLinePort::open(std::string_view port_name) {
    // Without this, opening another name after the simulated one would leave on_line_ set, and
    // reads would still come from the in-memory line.
    close();
    if (port_name != line_name_) return other_ ? other_->open(port_name) : 1;
    line_.connect();
    on_line_ = true;
    return 0;
}

comm::WaitResult MemoryLinePort::wait(std::optional<std::chrono::microseconds> timeout) {
    if (!on_line_) return other_ ? other_->wait(timeout) : comm::WaitResult::kGone;
    switch (line_.wait(timeout)) {
        case sim::MemoryLine::Wait::kReadable:
            return comm::WaitResult::kReadable;
        case sim::MemoryLine::Wait::kWoken:
            return comm::WaitResult::kWoken;
        default:
            return comm::WaitResult::kTimeout;
    }
}

comm::ReadOutcome MemoryLinePort::read_available(std::span<std::uint8_t> buffer) {
    if (!on_line_)
        return other_ ? other_->read_available(buffer)
                      : comm::ReadOutcome{0, comm::PortStatus::kGone};
    return {line_.read(buffer), comm::PortStatus::kOk};
}

comm::WriteOutcome MemoryLinePort::write(std::span<const std::uint8_t> bytes) {
    if (!on_line_)
        return other_ ? other_->write(bytes) : comm::WriteOutcome{0, comm::PortStatus::kGone};
    line_.write(bytes);
    // Reports the full size, so a caller on the in-memory line never sees a partial write.
    return {bytes.size(), comm::PortStatus::kOk};
}

void MemoryLinePort::wake() {
    if (on_line_)
        line_.wake();
    else if (other_)
        other_->wake();
}

void MemoryLinePort::close() {
    if (on_line_) line_.disconnect();
    on_line_ = false;
    // Runs even when the second port was never opened, so that port has to accept a close()
    // without an open().
    if (other_) other_->close();
}

}  // namespace cli
