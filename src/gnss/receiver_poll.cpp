// The poll conversation; see receiver_poll.h.
#include "gnss/receiver_poll.h"

#include "gnss/receiver_run.h"
#include "gnss/ubx_replies.h"

namespace gnss {

namespace {

// Sends a list of setting polls one at a time and records how each ended. StartPolls resets the
// shared state and sends the first; after that, ticks resend the current poll or give up on it,
// and reply frames settle it, both moving on through Advance until the list is used up. The
// handlers index results by next only while under_way is set.
unsigned KeyOf(unsigned msg_class, unsigned msg_id) { return msg_class << 8 | msg_id; }

void SendCurrent(ui::Dialog& d, ReceiverPolls& polls) {
    const PolledSetting& s = polls.results[polls.next].setting;
    SendPoll(d, s.poll(), s.filter());
    polls.ticks = 0;
    ++polls.copies;
    // Only CFG polls are acknowledged.
    if (s.msg_class == kClassCfg) ++polls.owed[KeyOf(s.msg_class, s.msg_id)];
}

void Advance(ui::Dialog& d, ReceiverPolls& polls) {
    ++polls.next;
    polls.copies = 0;
    if (polls.next >= polls.results.size()) {
        polls.under_way = false;
        return;
    }
    const PolledSetting& s = polls.results[polls.next].setting;
    // Read before SendCurrent adds the new copy, so that it counts earlier copies only. With two
    // acknowledgements outstanding for this key, owed_before is 2 and owed becomes 3: the next two
    // are skipped and the third can refuse this poll.
    polls.owed_before = polls.owed[KeyOf(s.msg_class, s.msg_id)];
    SendCurrent(d, polls);
}

// An acknowledgement naming `msg_class` and `msg_id`: counted off what is owed, and a refusal
// of the poll out now when none is owed by earlier copies.
void OnAcknowledgement(ui::Dialog& d, ReceiverPolls& polls, bool refused, unsigned msg_class,
                       unsigned msg_id) {
    PollResult& current = polls.results[polls.next];
    int& owed = polls.owed[KeyOf(msg_class, msg_id)];
    // An acknowledgement beyond those counted must not take the count below zero.
    if (owed > 0) --owed;
    if (msg_class != current.setting.msg_class || msg_id != current.setting.msg_id) return;
    if (polls.owed_before > 0) {
        --polls.owed_before;  // the answer to an earlier poll's copy
        return;
    }
    if (!refused) return;  // the reply itself is the answer
    current.fate = PollFate::kRefused;
    Advance(d, polls);
}

}  // namespace

void StartPolls(ui::Dialog& d, std::vector<PolledSetting> settings) {
    ReceiverPolls& polls = receiver_polls(d.host());
    polls = ReceiverPolls{};
    for (PolledSetting& s : settings) polls.results.push_back({std::move(s), {}, std::nullopt});
    if (polls.results.empty()) return;
    // The run's last configuration message may still be owed acknowledgements of its copies.
    const ReceiverRun& run = receiver_run(d.host());
    // Must come before owed_before is read below. For 3 copies sent and 1 answer taken, 2
    // acknowledgements are entered as owed.
    if (!run.transmit.empty() && run.copies_sent > run.answers_taken)
        polls.owed[KeyOf(run.transmit.msg_class(), run.transmit.msg_id())] =
            run.copies_sent - run.answers_taken;
    const PolledSetting& first = polls.results.front().setting;
    polls.owed_before = polls.owed[KeyOf(first.msg_class, first.msg_id)];
    polls.under_way = true;
    SendCurrent(d, polls);
}

bool PollsUnderWay(ui::Host& host) { return receiver_polls(host).under_way; }

void StopPolls(ui::Host& host) { receiver_polls(host).under_way = false; }

void OnPollTick(ui::Dialog& d) {
    ReceiverPolls& polls = receiver_polls(d.host());
    if (!polls.under_way || ++polls.ticks < RCV_ACK_TICKS) return;
    // The count includes the first sending: with RCV_RETRIES at 2, the poll goes out again after 1
    // and 2 copies, and after 3 it stays kUnanswered.
    if (polls.copies <= RCV_RETRIES)
        SendCurrent(d, polls);
    else
        Advance(d, polls);  // unanswered
}

void OnPollReply(ui::Dialog& d, const ui::Message& m) {
    ReceiverPolls& polls = receiver_polls(d.host());
    if (!polls.under_way) return;
    std::string_view payload = ReplyPayload(m.text);
    if (m.wparam == kClassAck) {
        if ((m.lparam == kIdAckAck || m.lparam == kIdAckNak) && payload.size() >= 2)
            OnAcknowledgement(d, polls, m.lparam == kIdAckNak,
                              static_cast<std::uint8_t>(payload[0]),
                              static_cast<std::uint8_t>(payload[1]));
        return;
    }
    PollResult& current = polls.results[polls.next];
    if (m.wparam != current.setting.msg_class || m.lparam != current.setting.msg_id) return;
    std::vector<std::uint8_t> reply(payload.begin(), payload.end());
    // A reply with other key bytes leaves the poll waiting, its ticks and copies untouched.
    if (!current.setting.answers(reply)) return;
    if (CheckReplyChecksum(static_cast<unsigned>(m.wparam), static_cast<unsigned>(m.lparam),
                           m.text) == ReplyChecksum::kWrong) {
        // A corrupted reply ends the poll without another copy, and its bytes are not kept.
        current.fate = PollFate::kCorrupted;
    } else {
        current.fate = PollFate::kAnswered;
        current.reply = std::move(reply);
    }
    Advance(d, polls);
}

}  // namespace gnss
