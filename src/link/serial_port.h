// The serial port as the link thread uses it. One implementation per platform (termios,
// Win32) plus in-memory ports in the tests. Only the link thread reads and writes; open and
// wake may come from the GUI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace comm {

enum class ReadResult {
    kByte,     // one byte was read
    kTimeout,  // nothing arrived within the time-out
    kWoken,    // wake() was called; nothing was read
    kError,    // the read failed (device gone, port closed); returns at once
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens and configures the device for `port_name`: 9600 baud, 8N1, raw, RTS raised, DTR
    // dropped, no flow control. Returns 0, or the error code of the step that failed: 1 the
    // device cannot be opened, 2 its state cannot be read, 3 the settings are refused, 5 the
    // time-out machinery cannot be set up. After a failure the port is closed.
    virtual int open(std::string_view port_name) = 0;
    virtual ReadResult read_byte(std::uint8_t& byte, std::chrono::microseconds timeout) = 0;
    // Waits up to `timeout` for wake(); returns true when woken.
    virtual bool wait_wake(std::chrono::microseconds timeout) = 0;
    // Writes all bytes or gives up after the write time-out; returns the count written.
    virtual std::size_t write(std::span<const std::uint8_t> bytes) = 0;
    // Makes a read_byte or wait_wake in progress return kWoken / true. Thread-safe.
    virtual void wake() = 0;
    virtual void close() = 0;
};

using SerialPortFactory = std::unique_ptr<SerialPort> (*)();

}  // namespace comm
