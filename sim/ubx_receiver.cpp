// UBX reassembly and answers. A frame that stalls for a second is dropped, as the receiver's
// own input time-out does; a length beyond what the receiver buffers drops the frame and the
// search for the next sync characters starts again. A polled CFG message is answered with
// its current payload and then acknowledged (or acknowledged first, when the options say so);
// CFG-RST is carried out without any answer. NMEA sentences, when asked for, go out between
// the frames.
// Every CFG frame whose checksum holds goes on the receiver's record, whatever its answer.
#include "sim/ubx_receiver.h"

#include <cstdio>

#include "sim/receiver_records.h"

namespace sim {

namespace {

constexpr std::uint8_t kSync1 = 0xB5, kSync2 = 0x62;
constexpr std::uint8_t kAck = 0x05, kCfg = 0x06, kMon = 0x0A, kNav = 0x01;
constexpr std::uint8_t kAckNak = 0x00, kAckAck = 0x01;
constexpr std::uint8_t kCfgDat = 0x06, kCfgRst = 0x04, kCfgCfg = 0x09;
constexpr std::uint8_t kMonVer = 0x04, kNavTimeGps = 0x20;
// 10 bits a byte at 9600 baud.
constexpr std::chrono::nanoseconds kStreamByteTime{1041667};
constexpr std::size_t kSaveMaskAt = 4;  // in the CFG-CFG payload, after the clear mask
constexpr std::size_t kLongestPayload = 1024;
constexpr Millis kFrameStall{1000};

// A ZDA sentence (time and date) for the given second, with its checksum and CR LF, as the
// receiver's NMEA output has it.
std::string nmea_sentence(std::uint32_t second) {
    char body[64];
    std::snprintf(body, sizeof body, "GNZDA,%02u%02u%02u.00,02,01,2027,00,00",
                  static_cast<unsigned>(second / 3600 % 24),
                  static_cast<unsigned>(second / 60 % 60), static_cast<unsigned>(second % 60));
    unsigned check = 0;
    for (const char* c = body; *c; ++c) check ^= static_cast<unsigned char>(*c);
    char sentence[80];
    std::snprintf(sentence, sizeof sentence, "$%s*%02X\r\n", body, check);
    return sentence;
}

}  // namespace

std::string ubx_frame(std::uint8_t msg_class, std::uint8_t msg_id, const std::string& payload) {
    std::string frame;
    frame += static_cast<char>(kSync1);
    frame += static_cast<char>(kSync2);
    frame += static_cast<char>(msg_class);
    frame += static_cast<char>(msg_id);
    frame += static_cast<char>(payload.size() & 0xFF);
    frame += static_cast<char>((payload.size() >> 8) & 0xFF);
    frame += payload;
    std::uint8_t a = 0, b = 0;
    for (std::size_t i = 2; i < frame.size(); ++i) {
        a = static_cast<std::uint8_t>(a + static_cast<std::uint8_t>(frame[i]));
        b = static_cast<std::uint8_t>(b + a);
    }
    frame += static_cast<char>(a);
    frame += static_cast<char>(b);
    return frame;
}

UbxReceiver::UbxReceiver(const Options& options, Faults& faults, Summary& counters,
                         std::string& output)
    : options_(options), faults_(faults), counters_(counters), out_(output) {}

void UbxReceiver::enter(TimePoint now) {
    state_ = State::kSync1;
    delayed_.clear();  // answers to frames of an earlier pass-through are lost with it
    next_nav_ = options_.nav_stream ? now : now + Millis(options_.nav_interval_ms);
    next_nmea_ = now + Millis(options_.nmea_interval_ms);
}

std::optional<TimePoint> UbxReceiver::next_deadline() const {
    std::optional<TimePoint> next;
    if (options_.nav_interval_ms > 0 || options_.nav_stream) next = next_nav_;
    if (options_.nmea_interval_ms > 0 && (!next || next_nmea_ < *next)) next = next_nmea_;
    if (state_ != State::kSync1) {
        TimePoint stall = last_byte_ + kFrameStall;
        if (!next || stall < *next) next = stall;
    }
    if (!delayed_.empty() && (!next || delayed_.front().first < *next))
        next = delayed_.front().first;
    return next;
}

void UbxReceiver::advance(TimePoint now) {
    while (!delayed_.empty() && delayed_.front().first <= now) {
        out_ += delayed_.front().second;
        delayed_.pop_front();
    }
    if (state_ != State::kSync1 && now >= last_byte_ + kFrameStall) state_ = State::kSync1;
    if (options_.nav_stream && now >= next_nav_) {
        // The next frame is due as this one's last byte leaves at 9600 baud: the stream has
        // no gap, and the backlog of the line does not grow.
        std::string frame = ubx_frame(kNav, kNavTimeGps, time_gps_record(nav_second_++));
        next_nav_ += std::chrono::duration_cast<TimePoint::duration>(
            kStreamByteTime * static_cast<long>(frame.size()));
        if (next_nav_ < now) next_nav_ = now;
        out_ += frame;
    } else if (options_.nav_interval_ms > 0 && now >= next_nav_) {
        out_ += ubx_frame(kNav, kNavTimeGps, time_gps_record(nav_second_++));
        next_nav_ = now + Millis(options_.nav_interval_ms);
    }
    // A sentence goes out between frames only: the receiver writes each message whole.
    if (options_.nmea_interval_ms > 0 && now >= next_nmea_) {
        out_ += nmea_sentence(nmea_second_++);
        next_nmea_ = now + Millis(options_.nmea_interval_ms);
    }
}

void UbxReceiver::receive(std::uint8_t b, TimePoint now) {
    last_byte_ = now;
    auto add = [&](std::uint8_t byte) {
        check_a_ = static_cast<std::uint8_t>(check_a_ + byte);
        check_b_ = static_cast<std::uint8_t>(check_b_ + check_a_);
    };
    switch (state_) {
        case State::kSync1:
            if (b == kSync1) state_ = State::kSync2;
            break;
        case State::kSync2:
            // A repeated first sync character may still start the frame.
            state_ = b == kSync2 ? State::kClass : b == kSync1 ? State::kSync2 : State::kSync1;
            check_a_ = check_b_ = 0;
            break;
        case State::kClass:
            class_ = b;
            add(b);
            state_ = State::kId;
            break;
        case State::kId:
            id_ = b;
            add(b);
            state_ = State::kLength1;
            break;
        case State::kLength1:
            length_ = b;
            add(b);
            state_ = State::kLength2;
            break;
        case State::kLength2:
            length_ |= std::size_t{b} << 8;
            add(b);
            payload_.clear();
            if (length_ > kLongestPayload)
                state_ = State::kSync1;
            else
                state_ = length_ == 0 ? State::kCheckA : State::kPayload;
            break;
        case State::kPayload:
            payload_ += static_cast<char>(b);
            add(b);
            if (payload_.size() == length_) state_ = State::kCheckA;
            break;
        case State::kCheckA:
            received_a_ = b;
            state_ = State::kCheckB;
            break;
        case State::kCheckB:
            state_ = State::kSync1;
            if (received_a_ != check_a_ || b != check_b_) {
                ++counters_.ubx_checksum_errors;
                break;
            }
            ++counters_.ubx_frames;
            frame_complete();
            break;
    }
}

std::optional<UbxFault::Kind> UbxReceiver::fault_for(std::uint8_t msg_class, std::uint8_t msg_id,
                                                     bool poll) {
    for (auto& f : faults_.ubx) {
        if (f.msg_class != msg_class || f.msg_id != msg_id || f.times == 0) continue;
        const bool of_polls =
            f.kind == UbxFault::Kind::kNakPoll || f.kind == UbxFault::Kind::kCorruptPoll;
        if (of_polls && !poll) continue;
        if (!payload_.starts_with(f.payload_prefix)) continue;
        if (f.times > 0) --f.times;
        return f.kind;
    }
    return std::nullopt;
}

void UbxReceiver::acknowledge(std::uint8_t msg_class, std::uint8_t msg_id, bool accepted) {
    std::string payload;
    payload += static_cast<char>(msg_class);
    payload += static_cast<char>(msg_id);
    std::string frame = ubx_frame(kAck, accepted ? kAckAck : kAckNak, payload);
    if (options_.ack_delay_ms > 0)
        delayed_.emplace_back(last_byte_ + Millis(options_.ack_delay_ms), std::move(frame));
    else
        out_ += frame;
    ++(accepted ? counters_.ubx_acked : counters_.ubx_naked);
}

void UbxReceiver::reply(std::uint8_t msg_class, std::uint8_t msg_id, const std::string& payload,
                        std::optional<UbxFault::Kind> fault) {
    std::string frame = ubx_frame(msg_class, msg_id, payload);
    if (fault == UbxFault::Kind::kCorruptPoll)
        frame.back() = static_cast<char>(frame.back() ^ 0x5A);
    out_ += frame;
}

void UbxReceiver::frame_complete() {
    const bool poll =
        class_ == kCfg ? classify_cfg(id_, payload_.size()) == CfgLength::kPoll : payload_.empty();
    const auto fault = fault_for(class_, id_, poll);
    if (class_ == kCfg) {
        const CfgAnswer answer = cfg_message(fault);
        config_.take({class_, id_, payload_, answer});
        return;
    }
    if (fault == UbxFault::Kind::kNoAck) {
        ++counters_.ubx_unanswered;
        return;
    }
    if (class_ == kMon && id_ == kMonVer && payload_.empty()) {
        if (fault == UbxFault::Kind::kNakPoll) {
            acknowledge(class_, id_, false);
            return;
        }
        if (fault && fault != UbxFault::Kind::kCorruptPoll) {
            ++counters_.ubx_unanswered;  // MON messages are never acknowledged, nor refused
            return;
        }
        reply(kMon, kMonVer, version_record(options_.receiver), fault);
        ++counters_.ubx_polls_answered;
    }
    // Other classes: nothing this receiver answers.
}

CfgAnswer UbxReceiver::cfg_message(std::optional<UbxFault::Kind> fault) {
    if (fault == UbxFault::Kind::kNoAck) {
        ++counters_.ubx_unanswered;
        return CfgAnswer::kNone;
    }
    const CfgLength kind = classify_cfg(id_, payload_.size());
    if (id_ == kCfgRst && kind == CfgLength::kSetting && !fault) return CfgAnswer::kNone;
    if (fault == UbxFault::Kind::kNak || kind == CfgLength::kRefused ||
        kind == CfgLength::kUnknownMessage) {
        acknowledge(class_, id_, false);
        return CfgAnswer::kRefused;
    }
    if (kind == CfgLength::kPoll) {
        if (fault == UbxFault::Kind::kNakPoll) {
            acknowledge(class_, id_, false);
            return CfgAnswer::kRefused;
        }
        const bool known =
            id_ == kCfgDat || config_.held.find(cfg_key(id_, payload_)) != config_.held.end();
        if (options_.poll_ack_first && known) acknowledge(class_, id_, true);
        if (id_ == kCfgDat) {
            reply(kCfg, kCfgDat, datum_record(options_.datum), fault);
            ++counters_.ubx_polls_answered;
        } else {
            auto it = config_.held.find(cfg_key(id_, payload_));
            if (it == config_.held.end()) {
                acknowledge(class_, id_, false);
                return CfgAnswer::kRefused;
            }
            reply(kCfg, id_, it->second, fault);
        }
        if (!options_.poll_ack_first) acknowledge(class_, id_, true);
        return CfgAnswer::kAcked;
    }
    if (id_ == kCfgCfg) {
        // Clear, save and load masks: a request whose save mask is empty saves nothing.
        const std::string save_mask = payload_.substr(kSaveMaskAt, 4);
        if (save_mask.find_first_not_of('\0') != std::string::npos) ++counters_.ubx_saves;
    } else {
        const CfgKey key = cfg_key(id_, payload_);
        std::string kept = payload_;
        for (const StoreFault& f : faults_.stored_differently)
            if (f.msg_id == id_ && f.item == key.item && f.offset < kept.size())
                kept[f.offset] = static_cast<char>(kept[f.offset] ^ f.mask);
        config_.held[key] = kept;
    }
    acknowledge(class_, id_, true);
    return CfgAnswer::kAcked;
}

}  // namespace sim
