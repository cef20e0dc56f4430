// The GNSS receiver behind the clock's pass-through: it reassembles UBX frames from bytes
// that may arrive in any fragments, drops frames with a bad checksum, answers the MON-VER and
// CFG-DAT polls, acknowledges CFG messages with ACK-ACK or refuses them with ACK-NAK, keeps
// the configuration it was given (receiver_config.h) and answers polls from it, and can send
// NAV-TIMEGPS on its own.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "sim/receiver_config.h"
#include "sim/sim_time.h"
#include "sim/simulator.h"

namespace sim {

// A complete frame: sync characters, class, id, little-endian length, payload, checksum.
std::string ubx_frame(std::uint8_t msg_class, std::uint8_t msg_id, const std::string& payload);

class UbxReceiver {
public:
    UbxReceiver(const Options& options, Faults& faults, Summary& counters, std::string& output);

    void receive(std::uint8_t byte, TimePoint now);
    void advance(TimePoint now);
    std::optional<TimePoint> next_deadline() const;
    void enter(TimePoint now);  // the clock has switched its port through to the receiver
    // Between frames: a byte now would start a new frame or be ignored.
    bool between_frames() const { return state_ == State::kSync1; }
    const ReceiverConfig& config() const { return config_; }

private:
    enum class State {
        kSync1,
        kSync2,
        kClass,
        kId,
        kLength1,
        kLength2,
        kPayload,
        kCheckA,
        kCheckB
    };

    void frame_complete();
    // Takes the CFG frame just completed: acts on it, answers it, tells how it answered.
    CfgAnswer cfg_message(std::optional<UbxFault::Kind> fault);
    void answer(std::uint8_t msg_class, std::uint8_t msg_id);
    void acknowledge(std::uint8_t msg_class, std::uint8_t msg_id, bool accepted);
    // The fault that hits this message now, if any; counts it off. The faults of polls hit
    // only a `poll`.
    std::optional<UbxFault::Kind> fault_for(std::uint8_t msg_class, std::uint8_t msg_id, bool poll);
    // The reply to a poll, its checksum spoilt by a kCorruptPoll fault.
    void reply(std::uint8_t msg_class, std::uint8_t msg_id, const std::string& payload,
               std::optional<UbxFault::Kind> fault);

    const Options& options_;
    Faults& faults_;
    Summary& counters_;
    std::string& out_;
    std::deque<std::pair<TimePoint, std::string>> delayed_;  // acknowledgements not yet due
    State state_ = State::kSync1;
    std::uint8_t class_ = 0, id_ = 0;
    std::size_t length_ = 0;
    std::string payload_;
    std::uint8_t check_a_ = 0, check_b_ = 0;  // running checksum over class..payload
    std::uint8_t received_a_ = 0;
    TimePoint last_byte_{};
    TimePoint next_nav_{};
    std::uint32_t nav_second_ = 0;
    TimePoint next_nmea_{};
    std::uint32_t nmea_second_ = 0;
    ReceiverConfig config_;
};

}  // namespace sim
