// The serial port as the link thread uses it. One implementation per platform (termios,
// Win32), the network ports of terminal servers (rfc2217://, tcp://), and in-memory ports in
// the tests and the simulator.
//
// The link thread is event-driven: it sleeps in wait() until bytes arrive, another thread
// calls wake(), or a deadline of its own passes, and it never asks for a deadline while it has
// nothing to do. So wait() with no time-out must block without any periodic wake-up of its
// own. Only the link thread calls wait, read, write and close; open comes before the thread
// starts; wake may come from any thread at any time while the port object exists.
//
// Every failure is sorted into one of two kinds. "Gone" means the device will not work again
// through this open port (an adapter unplugged, a hang-up); the link then closes the port and
// reports the loss. "Transient" is anything else that failed (an interrupted call, a momentary
// overrun); the link carries on as before and asks again later, never in a busy loop.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace comm {

// How a port operation ended.
enum class PortStatus {
    kOk,         // it did what was asked (a read may still have found nothing)
    kTransient,  // it failed, but the port is still usable; try again later
    kGone,       // the device has gone; every later call fails the same way
};

// What ended a wait.
enum class WaitResult {
    kReadable,   // received bytes are waiting: read_available() returns at least one (or, on a
                 // network port, none when all that came was the Telnet protocol's own)
    kWoken,      // wake() was called since the previous wait returned kWoken
    kTimeout,    // the time-out passed with nothing received
    kGone,       // the device has gone (hang-up, error condition on the device)
    kTransient,  // the wait itself failed; the caller waits again after a pause of its own
};

struct ReadOutcome {
    std::size_t count = 0;  // bytes placed at the start of the buffer
    PortStatus status = PortStatus::kOk;
};

struct WriteOutcome {
    std::size_t count = 0;  // bytes handed to the device
    PortStatus status = PortStatus::kOk;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens and configures the device for `port_name`: 9600 baud, 8N1, raw, RTS raised, DTR
    // dropped, no flow control, used without sharing. Bytes received before the open are
    // discarded. Returns 0, or the error code of the step that failed: 1 the device cannot
    // be opened (missing or in use), 2 its state cannot be read, 3 the settings are refused,
    // 5 the time-out or wake-up machinery cannot be set up. After a failure the port is
    // closed. Called before the link thread starts.
    virtual int open(std::string_view port_name) = 0;

    // Blocks until one of the WaitResult conditions holds. With no `timeout` there is no
    // time-out at all: the call returns only for received bytes, wake() or a failure. A wait
    // never ends early for the time-out (ports that count in milliseconds round up). When
    // several conditions hold together any one may be reported, but a wake() is never lost:
    // if not reported now, the next wait reports it. Bytes that are already waiting when the
    // call starts end it at once.
    virtual WaitResult wait(std::optional<std::chrono::microseconds> timeout) = 0;

    // Takes up to buffer.size() bytes that have already been received, in the order they
    // arrived, without waiting. Count 0 with kOk means nothing was waiting.
    virtual ReadOutcome read_available(std::span<std::uint8_t> buffer) = 0;

    // Writes all bytes, waiting at most about 10 ms per byte plus 10 ms for the device to take
    // them (the write time-out of the port settings), and returns what was handed over. A
    // short count with kOk means the time-out ran out. A wake() does not cut a write short.
    virtual WriteOutcome write(std::span<const std::uint8_t> bytes) = 0;

    // Ends a wait in progress with kWoken, or the next one if none is in progress. Safe from
    // any thread, any number of times; calls made before a wait returns count as one.
    virtual void wake() = 0;

    // Releases the device. Called by the link thread once it no longer reads or writes, so no
    // other thread ever uses a released device. Calling it again does nothing.
    virtual void close() = 0;

    // Why the last open failed, in an operator's words, where the port knows more than its
    // error code says (a network port: "connection refused"); "" otherwise.
    virtual std::string open_failure() const { return {}; }
    // Why the system refused the last open of a serial device, for a line of its own under the
    // error: "the user must be in the dialout group", "another program holds it", "there is no
    // such device"; "" where it said nothing the operator can act on.
    virtual std::string open_reason() const { return {}; }
    // What the last successful open has to tell that is no failure (a terminal server that did
    // not confirm a setting), one sentence each.
    virtual std::vector<std::string> open_notes() const { return {}; }
    // The longest pause that can fall inside one answer as this port delivers it, beyond the
    // link's own read time-out (a terminal server passes bytes on in segments); zero for a
    // port that delivers bytes as the line brings them.
    virtual std::chrono::microseconds delivery_gap() const { return {}; }
};

using SerialPortFactory = std::unique_ptr<SerialPort> (*)();

}  // namespace comm
