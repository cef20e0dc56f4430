// The poll conversation; see poll_engine.h.
#include "gnss/poll_engine.h"

#include "gnss/ubx_replies.h"

namespace gnss {

namespace {

// Packs class and id into one map key: class 0x06 with id 0x01 gives 0x0601. Ids must stay below
// 0x100, or two pairs could share a key.
unsigned KeyOf(unsigned msg_class, unsigned msg_id) { return msg_class << 8 | msg_id; }

}  // namespace

PollEngine::PollEngine(std::vector<PolledSetting> settings, PollPurpose purpose,
                       OwedAcknowledgements owed)
    : purpose_(purpose) {
    for (PolledSetting& s : settings) results_.push_back({std::move(s), {}, std::nullopt, {}});
    if (owed.count > 0) owed_[KeyOf(owed.msg_class, owed.msg_id)] = owed.count;
}

std::optional<PollSend> PollEngine::start() {
    if (stage_ != PollStage::kReady) return std::nullopt;
    // Without settings there is no front() to read, so the run is over before any poll.
    if (results_.empty()) {
        stage_ = PollStage::kOver;
        return std::nullopt;
    }
    const PolledSetting& first = results_.front().setting;
    // Taken before send_current() adds this poll's own copy, so it holds earlier copies only; a
    // key not yet in the map reads as 0.
    owed_before_ = owed_[KeyOf(first.msg_class, first.msg_id)];
    stage_ = PollStage::kPolling;
    return send_current();
}

std::optional<PollSend> PollEngine::send_current() {
    const PolledSetting& s = results_[next_].setting;
    ticks_ = 0;
    ++copies_;
    // Only CFG polls are acknowledged.
    if (s.msg_class == kClassCfg) ++owed_[KeyOf(s.msg_class, s.msg_id)];
    return PollSend{s.poll(), s.filter()};
}

int PollEngine::owed() const {
    int total = 0;
    for (const auto& [key, count] : owed_) total += count;
    return total;
}

// Leaves the fate as it stands: callers set it first, and a poll that timed out keeps its initial
// kNoAnswer.
std::optional<PollSend> PollEngine::advance() {
    ++next_;
    copies_ = 0;
    if (next_ >= results_.size()) {
        ticks_ = 0;
        // From here next_ is one past the last result, so results_[next_] may be read only while
        // the stage is kPolling.
        stage_ = owed() > 0 ? PollStage::kTakingStragglers : PollStage::kOver;
        return std::nullopt;
    }
    const PolledSetting& s = results_[next_].setting;
    // A poll settled by its reply usually still has its ACK to come. If the next poll has the same
    // class and id, it starts with owed_before_ at 1, and that ACK is passed over instead of being
    // read as its own.
    owed_before_ = owed_[KeyOf(s.msg_class, s.msg_id)];
    return send_current();
}

std::optional<PollSend> PollEngine::tick() {
    switch (stage_) {
        case PollStage::kPolling:
            if (++ticks_ < POLL_WAIT_TICKS) return std::nullopt;
            // copies_ already includes the copy just timed out: after copies 1 and 2 another goes
            // out, after copy 3 the poll is given up, 18 ticks in all. Repeats leave owed_before_
            // alone, so a refusal of any copy of this poll counts.
            if (copies_ <= POLL_REPEATS) return send_current();
            return advance();  // unanswered
        case PollStage::kTakingStragglers:
            if (++ticks_ >= POLL_STRAGGLER_TICKS) stage_ = PollStage::kOver;
            return std::nullopt;
        case PollStage::kReady:
        case PollStage::kOver:
            return std::nullopt;
    }
    return std::nullopt;
}

// An acknowledgement naming `msg_class` and `msg_id`: counted off what is owed, and a refusal
// of the poll out now when none is owed by earlier copies.
void PollEngine::count_off(unsigned msg_class, unsigned msg_id) {
    auto it = owed_.find(KeyOf(msg_class, msg_id));
    // Stops at zero, so an unexpected acknowledgement cannot cancel out one owed for another
    // message in owed()'s total.
    if (it != owed_.end() && it->second > 0) --it->second;
}

std::optional<PollSend> PollEngine::acknowledgement(bool refused, unsigned msg_class,
                                                    unsigned msg_id) {
    // Comes before every return below, so acknowledgements of other messages also lower the total
    // that ends the straggler wait.
    count_off(msg_class, msg_id);
    if (stage_ == PollStage::kTakingStragglers) {
        if (owed() == 0) stage_ = PollStage::kOver;
        return std::nullopt;
    }
    PollResult& current = results_[next_];
    if (msg_class != current.setting.msg_class || msg_id != current.setting.msg_id)
        return std::nullopt;
    if (owed_before_ > 0) {
        --owed_before_;  // the answer to an earlier copy
        return std::nullopt;
    }
    if (!refused) return std::nullopt;  // the reply itself is the answer
    current.fate = PollFate::kRefused;
    return advance();
}

void PollEngine::take_reply(PollResult& result, std::string_view payload_and_checksum) {
    std::string_view payload = ReplyPayload(payload_and_checksum);
    std::vector<std::uint8_t> bytes(payload.begin(), payload.end());
    // A corrupted reply returns early, leaving the result's reply and differences empty.
    if (CheckReplyChecksum(result.setting.msg_class, result.setting.msg_id, payload_and_checksum) ==
        ReplyChecksum::kWrong) {
        result.fate = PollFate::kCorrupted;
        return;
    }
    if (purpose_ == PollPurpose::kCompare) {
        result.differences = Differences(result.setting, bytes);
        result.fate = result.differences.empty() ? PollFate::kMatches : PollFate::kDiffers;
    } else {
        result.fate = PollFate::kAnswered;
    }
    result.reply = std::move(bytes);
}

std::optional<PollSend> PollEngine::reply(unsigned msg_class, unsigned msg_id,
                                          std::string_view payload_and_checksum) {
    if (!under_way()) return std::nullopt;
    std::string_view payload = ReplyPayload(payload_and_checksum);
    if (msg_class == kClassAck) {
        if ((msg_id == kIdAckAck || msg_id == kIdAckNak) && payload.size() >= 2)
            return acknowledgement(msg_id == kIdAckNak, static_cast<std::uint8_t>(payload[0]),
                                   static_cast<std::uint8_t>(payload[1]));
        return std::nullopt;
    }
    if (stage_ != PollStage::kPolling) return std::nullopt;  // a late reply: nothing owed
    PollResult& current = results_[next_];
    if (msg_class != current.setting.msg_class || msg_id != current.setting.msg_id)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(payload.begin(), payload.end());
    // The key is checked before the checksum: a reply with damaged key bytes is ignored and the
    // poll keeps waiting, while damage elsewhere ends it as kCorrupted.
    if (!current.setting.answers(bytes)) return std::nullopt;
    // Must precede advance(), which moves next_ on and may already build the next poll.
    take_reply(current, payload_and_checksum);
    return advance();
}

void SendPollOnLink(const PollSend& send, comm::LinkApi& link) {
    link.set_rx_mode(comm::kRxUbx);
    link.send_frame(send.frame.wire(), send.filter);
}

}  // namespace gnss
