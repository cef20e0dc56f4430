// The clock on an in-memory line, for a platform without pseudo-terminals: the program's end
// writes bytes to the clock and takes the clock's bytes one by one, each no earlier than a
// 9600-baud line would deliver it when pacing is asked for. One thread serves the clock, as on
// the pty; the program's end may be used from any one thread at a time, and wake() from any.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "sim/clock_device.h"
#include "sim/sim_time.h"
#include "sim/simulator.h"

namespace sim {

class MemoryLine {
public:
    enum class Wait { kReadable, kTimeout, kWoken };

    explicit MemoryLine(Options options);
    ~MemoryLine();  // stops
    MemoryLine(const MemoryLine&) = delete;
    MemoryLine& operator=(const MemoryLine&) = delete;

    void start();
    void stop();
    Summary summary() const;

    // ---- The program's end ----
    // While the program has the line closed, what the clock sends is lost, as on a real line.
    void connect();
    void disconnect();
    void write(std::span<const std::uint8_t> bytes);
    // Until a byte from the clock is due (kReadable), wake() was called (kWoken) or the
    // time-out passed; with none, no time-out at all.
    Wait wait(std::optional<std::chrono::microseconds> timeout);
    // The bytes from the clock that are due, at most buffer.size(); returns the count.
    std::size_t read(std::span<std::uint8_t> buffer);
    void wake();

private:
    struct Due {
        std::uint8_t byte;
        TimePoint due;
    };
    void serve();

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable clock_side_;    // input, a request to stop
    std::condition_variable program_side_;  // output due, a wake-up
    std::unique_ptr<ClockDevice> device_;   // under mutex_, served by the thread
    std::string to_clock_;
    std::deque<Due> to_program_;
    TimePoint last_due_{};
    bool connected_ = false;
    bool woken_ = false;
    bool stop_ = false;
    std::uint64_t bytes_sent_ = 0, bytes_dropped_ = 0;
    std::thread thread_;
};

}  // namespace sim
