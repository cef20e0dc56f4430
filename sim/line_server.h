// Serves the clock on the pty: one thread waits in poll() on the line and a wake pipe, with
// the clock's next deadline (beat, erase, paced byte) as the time-out; it feeds received bytes
// to the device and writes the device's output, paced at 9600 baud when asked. Everything of
// the device is touched on that thread only; other threads post requests and read the
// published summary.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/clock_device.h"
#include "sim/pty_endpoint.h"
#include "sim/sim_time.h"
#include "sim/simulator.h"
#include "sim/transcript.h"

namespace sim {

class LineServer {
public:
    using Request = std::function<void(LineServer&)>;

    explicit LineServer(Options options);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    std::string open();  // the device path, "" on failure
    void run();          // serves until request_stop()

    // Thread-safe.
    void post(Request request);
    void request_stop();
    Summary summary() const;
    ReceiverConfig received_cfg() const;
    bool wait_for(const std::function<bool(const Summary&)>& condition,
                  std::chrono::milliseconds timeout) const;

    // On the serving thread (from a request).
    // Makes the device's counters visible to summary() and wait_for(), and the receiver's
    // record to received_cfg(), both at once.
    void publish();
    void set_faults(Faults faults);
    void send_line(const std::string& text);
    void unplug();

private:
    struct PendingInput {
        std::uint8_t byte;
        TimePoint due;
    };

    bool paced_input() const { return options_.paced || options_.paced_input; }
    // Whether the clock's bytes go out at times of their own (paced, or a gap between bytes),
    // and the time one byte takes then.
    bool timed_output() const { return options_.paced || options_.byte_gap_ms > 0; }
    std::chrono::nanoseconds byte_time() const;
    void wake();
    void wait_for_work(TimePoint now);
    void read_input(TimePoint now);
    void take_byte(std::uint8_t byte, TimePoint now);
    void feed_due_input(TimePoint now);
    void take_device_output(TimePoint now);
    bool write_due_output(TimePoint now);  // tells whether anything went out
    void hang_up(TimePoint now);
    bool connected() const { return endpoint_.fd() >= 0 && !hung_up_; }

    Options options_;
    PtyEndpoint endpoint_;
    int wake_read_ = -1, wake_write_ = -1;
    std::unique_ptr<ClockDevice> device_;
    Transcript transcript_;

    std::string out_;              // bytes to write, oldest first
    TimePoint next_out_due_{};     // when the first of them may go (paced)
    TimePoint last_out_{};         // when the last byte went
    bool write_blocked_ = false;   // the line is full: wait until it can take more
    std::deque<PendingInput> in_;  // received bytes the clock has not taken yet (paced input)
    TimePoint last_in_due_{};
    bool hung_up_ = false;  // nobody has the device open at the moment
    bool unplugged_ = false;
    std::uint64_t bytes_sent_ = 0, bytes_dropped_ = 0;
    // How much of the receiver's record is out: frames taken and frames listed (this thread).
    std::size_t cfg_taken_published_ = 0, cfg_listed_published_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable published_;
    Summary summary_;
    ReceiverConfig received_cfg_;
    std::vector<Request> requests_;
    bool stop_ = false;
};

}  // namespace sim
