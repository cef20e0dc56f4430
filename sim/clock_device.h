// The whole clock as the line sees it: command lines in clock mode, the boot loader after a
// reset, the receiver while the port is passed through; beating and noise lines. Bytes in,
// bytes out, deadlines; the pty, pacing and threads are the server's business.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "sim/boot_loader.h"
#include "sim/command_set.h"
#include "sim/sim_time.h"
#include "sim/simulator.h"
#include "sim/ubx_receiver.h"

namespace sim {

class ClockDevice {
public:
    ClockDevice(Options options, TimePoint start);
    ClockDevice(const ClockDevice&) = delete;
    ClockDevice& operator=(const ClockDevice&) = delete;

    void receive(std::uint8_t byte, TimePoint now);
    void advance(TimePoint now);
    std::optional<TimePoint> next_deadline() const;
    // The next byte belongs to the boot loader's access sequence.
    bool taking_secret() const { return mode_ == Mode::kLoader && loader_.taking_key(); }

    // Bytes waiting to go on the line; the server takes them.
    std::string& output() { return out_; }
    const Summary& counters() const { return counters_; }
    const ReceiverConfig& receiver_config() const { return receiver_.config(); }

    void set_faults(Faults faults, TimePoint now);
    void send_line(const std::string& text) { out_ += text + options_.line_end; }

private:
    void command_byte(std::uint8_t byte, TimePoint now);
    void command_line(TimePoint now);
    void pass_through_byte(std::uint8_t byte, TimePoint now);
    void reset(TimePoint now);
    void after_loader_event();
    void beat(TimePoint now);
    std::string noise_line();
    bool lost_on_the_way(const std::string& line) const;
    void answer(std::string line, TimePoint now);

    Options options_;
    Faults faults_;
    Summary counters_;
    std::string out_;
    Mode mode_ = Mode::kClock;
    CommandSet commands_;
    BootLoader loader_;
    UbxReceiver receiver_;

    std::string line_;
    bool line_too_long_ = false;
    bool escaped_ = false;  // the line began with the pass-through escape "@@@@"
    int at_run_ = 0;        // '@' in a row between receiver frames
    char beat_kind_ = 0;
    TimePoint next_beat_{};
    std::optional<TimePoint> next_noise_;
    std::uint32_t noise_seed_ = 12345;
    bool noise_before_answer_ = false;  // Faults::noise_after_start, due with the next answer
    std::deque<std::pair<TimePoint, std::string>> delayed_;  // answers of a slow clock, in order
};

}  // namespace sim
