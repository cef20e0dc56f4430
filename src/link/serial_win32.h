// The serial port on Windows through the Win32 comm API. Reads are overlapped: while the link
// thread waits, one one-byte read is outstanding, and a wake event ends the wait without
// ending the read. The read is cancelled and its end awaited before the device is closed, so
// the port is never closed under a read. A loss is what the driver reports (the errors that
// mean the device has gone); a read that ends early and empty is only read again.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "link/port_loss.h"
#include "link/serial_port.h"

namespace comm {

// What a CreateFile of a COM device that failed with `error` (GetLastError) tells the operator:
// held by another program (COM ports open without sharing, so a port in use is refused with
// access denied), no such device; "" for anything else.
std::string open_reason_for_error(DWORD error);

class Win32SerialPort final : public SerialPort {
public:
    Win32SerialPort();
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    int open(std::string_view port_name) override;
    WaitResult wait(std::optional<std::chrono::microseconds> timeout) override;
    ReadOutcome read_available(std::span<std::uint8_t> buffer) override;
    WriteOutcome write(std::span<const std::uint8_t> bytes) override;
    void wake() override;
    void close() override;
    std::string open_reason() const override { return reason_; }

private:
    // Starts the one-byte read unless one is outstanding or its byte is held.
    PortStatus start_read();
    // Takes the outcome of a completed read; false while it is still under way.
    bool finish_read(PortStatus& status);
    // Whether the driver reports the device gone, asked through ClearCommError and
    // GetCommModemStatus (the errors that mean so; any other failure, or none, is no).
    bool device_gone();
    // A read or write that failed with `error`, judged with the driver's word on the device.
    PortStatus transfer_failed(DWORD error);
    void end_read();

    std::string reason_;  // of the last open
    HANDLE port_ = INVALID_HANDLE_VALUE;
    HANDLE wake_event_ = nullptr;   // auto-reset; set by wake()
    HANDLE read_event_ = nullptr;   // manual-reset; the outstanding read's completion
    HANDLE write_event_ = nullptr;  // manual-reset; a write's completion
    OVERLAPPED read_ov_{};
    bool read_pending_ = false;
    ULONGLONG read_started_ms_ = 0;
    std::uint8_t read_byte_ = 0;
    bool byte_held_ = false;  // the read completed with read_byte_, not yet handed out
    PortLossJudge loss_;
    bool gone_ = false;
    bool fine_timer_ = false;  // the 1 ms timer resolution is ours while the port is open
};

std::unique_ptr<SerialPort> make_win32_serial_port();

}  // namespace comm
