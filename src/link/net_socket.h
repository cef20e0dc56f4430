// A TCP connection for the network ports, on BSD sockets (POSIX) or Winsock (Windows), with the
// same wait-and-wake shape as the serial ports: a wait ends for received bytes, a wake() from
// another thread, a failure or its time-out, and never wakes by itself. The platforms differ
// only in a few calls, kept in this file's source side by side.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "link/serial_port.h"

namespace comm {

using SteadyTime = std::chrono::steady_clock::time_point;

// "5 s", "0.5 s": a time limit as the messages give it.
std::string seconds_text(std::chrono::milliseconds limit);

class NetSocket {
public:
    NetSocket();
    ~NetSocket();
    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

    // Resolves `host` and connects to the first of its addresses that answers, all within
    // `limit`. Sets TCP_NODELAY (commands are a few bytes, each wanted at once) and TCP
    // keepalive, so that a server or network gone dead is found within a minute on an idle
    // line. Returns "" when connected, else why not in an operator's words ("connection
    // refused").
    std::string connect(const std::string& host, std::uint16_t port,
                        std::chrono::milliseconds limit);

    // As SerialPort::wait. Bytes already waiting end it at once.
    WaitResult wait(std::optional<std::chrono::microseconds> timeout);
    // Takes what has been received without waiting. The connection closed or broken by the
    // server or the network is kGone.
    ReadOutcome receive(std::span<std::uint8_t> buffer);
    // Sends all bytes, waiting for room until `deadline`; returns what went.
    WriteOutcome send(std::span<const std::uint8_t> bytes, SteadyTime deadline);
    void wake();  // any thread
    void close();
    bool is_open() const;

private:
    struct Handles;
    std::unique_ptr<Handles> h_;
};

}  // namespace comm
