// The serial port on POSIX systems through termios. A wake pipe lets another thread end a
// wait in progress without closing the descriptor under it.
#pragma once

#include <string>
#include <string_view>

#include "link/serial_port.h"

namespace comm {

// The device that a port name opens: "COMn" and "\\.\COMn" open /dev/ttyS(n-1); a name that
// begins with "/" is a path and opens as it is. Other names give "" (the open fails with 1).
std::string posix_device_path(std::string_view port_name);

// What an open or lock of a serial device that failed with `error` (an errno value) tells the
// operator: no permission, held by another program, no such device; "" for anything else.
std::string open_reason_for_errno(int error);

class PosixSerialPort final : public SerialPort {
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;

    int open(std::string_view port_name) override;
    WaitResult wait(std::optional<std::chrono::microseconds> timeout) override;
    ReadOutcome read_available(std::span<std::uint8_t> buffer) override;
    WriteOutcome write(std::span<const std::uint8_t> bytes) override;
    void wake() override;
    void close() override;
    std::string open_reason() const override { return reason_; }

private:
    void drain_wake();

    std::string reason_;  // of the last open
    int fd_ = -1;
    int wake_read_ = -1;
    int wake_write_ = -1;
};

std::unique_ptr<SerialPort> make_posix_serial_port();

}  // namespace comm
