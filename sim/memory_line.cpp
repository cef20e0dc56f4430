// The in-memory line and its serving thread.
#include "sim/memory_line.h"

#include <algorithm>

namespace sim {

namespace {
// 10 bits a byte at 9600 baud.
constexpr std::chrono::nanoseconds kByteTime{1041667};
}  // namespace

MemoryLine::MemoryLine(Options options) : options_(std::move(options)) {
    // Shorter intervals, zero and negative ones included, are raised to 10 ms before start() hands
    // the options to the device.
    options_.beat_interval_ms = std::max(options_.beat_interval_ms, 10);
}

MemoryLine::~MemoryLine() { stop(); }

void MemoryLine::start() {
    std::lock_guard lock(mutex_);
    // A second start while the thread runs does nothing. After stop() the thread is no longer
    // joinable, and a new start builds a fresh device.
    if (thread_.joinable()) return;
    const TimePoint now = SteadyClock::now();
    device_ = std::make_unique<ClockDevice>(options_, now);
    last_due_ = now;
    stop_ = false;
    thread_ = std::thread([this] { serve(); });
}

void MemoryLine::stop() {
    {
        // The lock must be released before the join: serve() needs the mutex to wake, see stop_
        // and leave its loop, so joining with it held would deadlock.
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stop_ = true;
    }
    clock_side_.notify_all();
    thread_.join();
}

Summary MemoryLine::summary() const {
    std::lock_guard lock(mutex_);
    Summary s = device_ ? device_->counters() : Summary{};
    s.bytes_sent = bytes_sent_;
    s.bytes_dropped = bytes_dropped_;
    return s;
}

void MemoryLine::connect() {
    std::lock_guard lock(mutex_);
    connected_ = true;
    // A wake() left over from before the connection must not end the first wait() on the new one.
    woken_ = false;
}

void MemoryLine::disconnect() {
    std::lock_guard lock(mutex_);
    connected_ = false;
    bytes_dropped_ += to_program_.size();
    to_program_.clear();
}

void MemoryLine::write(std::span<const std::uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        to_clock_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    clock_side_.notify_all();
}

MemoryLine::Wait MemoryLine::wait(std::optional<std::chrono::microseconds> timeout) {
    const TimePoint deadline = timeout ? SteadyClock::now() + *timeout : TimePoint::max();
    std::unique_lock lock(mutex_);
    for (;;) {
        // A wake-up goes before waiting bytes and is used up by one return; several wake() calls
        // before that count as one.
        if (woken_) {
            woken_ = false;
            return Wait::kWoken;
        }
        const TimePoint now = SteadyClock::now();
        // Tested before the time-out, so a zero time-out works as a poll that still reports a byte
        // already due.
        if (!to_program_.empty() && to_program_.front().due <= now) return Wait::kReadable;
        if (timeout && now >= deadline) return Wait::kTimeout;
        TimePoint until = deadline;
        // Sleeps to the earlier of the two moments: with 50 ms left and the next byte due in 1 ms,
        // it wakes after 1 ms.
        if (!to_program_.empty()) until = std::min(until, to_program_.front().due);
        if (until == TimePoint::max())
            program_side_.wait(lock);
        else
            program_side_.wait_until(lock, until);
    }
}

std::size_t MemoryLine::read(std::span<std::uint8_t> buffer) {
    std::lock_guard lock(mutex_);
    const TimePoint now = SteadyClock::now();
    std::size_t count = 0;
    // Due times never decrease along the queue, so the first byte not yet due ends the read.
    while (count < buffer.size() && !to_program_.empty() && to_program_.front().due <= now) {
        buffer[count++] = to_program_.front().byte;
        to_program_.pop_front();
    }
    return count;
}

void MemoryLine::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    program_side_.notify_all();
}

void MemoryLine::serve() {
    // The mutex is held throughout, except while waiting on clock_side_ at the bottom, which is
    // when the program's end gets its turn.
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const TimePoint now = SteadyClock::now();
        for (char c : to_clock_) device_->receive(static_cast<std::uint8_t>(c), now);
        to_clock_.clear();
        device_->advance(now);
        std::string& out = device_->output();
        if (!out.empty()) {
            if (!connected_) {
                bytes_dropped_ += out.size();
            } else {
                for (char c : out) {
                    // After a pause the first byte is due at once and each further one a byte time
                    // later: three bytes put out together fall due at about 0, 1.04 and 2.08 ms.
                    // The max keeps idle time from being saved up for a faster burst.
                    last_due_ = options_.paced ? std::max(now, last_due_ + kByteTime) : now;
                    to_program_.push_back({static_cast<std::uint8_t>(c), last_due_});
                }
                bytes_sent_ += out.size();
                program_side_.notify_all();
            }
            out.clear();
        }
        std::optional<TimePoint> next = device_->next_deadline();
        // Guards against spurious wake-ups; when the deadline passes instead, the loop turns and
        // advance() does what has fallen due.
        auto ready = [this] { return stop_ || !to_clock_.empty(); };
        if (next)
            clock_side_.wait_until(lock, *next, ready);
        else
            clock_side_.wait(lock, ready);
    }
}

}  // namespace sim
