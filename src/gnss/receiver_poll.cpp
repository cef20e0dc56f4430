// The poll conversation; see receiver_poll.h.
#include "gnss/receiver_poll.h"

#include "gnss/receiver_run.h"
#include "gnss/ubx_replies.h"

namespace gnss {

namespace {

// Counts the copy as it goes out and restarts its wait, so copies already includes the first
// transmission when OnPollTick compares it with the retry limit.
void SendCurrent(ui::Dialog& d, ReceiverPolls& polls) {
    const PolledSetting& s = polls.results[polls.next].setting;
    SendPoll(d, s.poll(), s.filter());
    polls.ticks = 0;
    ++polls.copies;
}

void Advance(ui::Dialog& d, ReceiverPolls& polls) {
    ++polls.next;
    polls.copies = 0;
    // After the last poll only the flag drops; the results stay readable until the next StartPolls
    // or reset.
    if (polls.next >= polls.results.size()) {
        polls.under_way = false;
        return;
    }
    SendCurrent(d, polls);
}

}  // namespace

ReceiverPolls& receiver_polls() {
    static ReceiverPolls polls;
    return polls;
}

void reset_receiver_polls() { receiver_polls() = ReceiverPolls{}; }

void StartPolls(ui::Dialog& d, std::vector<PolledSetting> settings) {
    ReceiverPolls& polls = receiver_polls();
    polls = ReceiverPolls{};
    for (PolledSetting& s : settings) polls.results.push_back({std::move(s), std::nullopt});
    // With no settings under_way stays false, and SendCurrent, which would index an empty vector,
    // is not reached.
    if (polls.results.empty()) return;
    polls.under_way = true;
    SendCurrent(d, polls);
}

bool PollsUnderWay() { return receiver_polls().under_way; }

// Clearing the flag makes both later ticks and late replies return early, while replies already
// stored are kept.
void StopPolls() { receiver_polls().under_way = false; }

void OnPollTick(ui::Dialog& d) {
    ReceiverPolls& polls = receiver_polls();
    if (!polls.under_way || ++polls.ticks < RCV_ACK_TICKS) return;
    // With two retries, copies 1 and 2 lead to another send; at 3 the poll is given up and its
    // reply stays nullopt.
    if (polls.copies <= RCV_RETRIES)
        SendCurrent(d, polls);
    else
        Advance(d, polls);  // unanswered
}

void OnPollReply(ui::Dialog& d, const ui::Message& m) {
    ReceiverPolls& polls = receiver_polls();
    if (!polls.under_way) return;
    PollResult& current = polls.results[polls.next];
    if (m.wparam != current.setting.msg_class || m.lparam != current.setting.msg_id) return;
    std::string_view payload = ReplyPayload(m.text);
    std::vector<std::uint8_t> reply(payload.begin(), payload.end());
    if (!current.setting.answers(reply)) return;
    current.reply = std::move(reply);
    Advance(d, polls);
}

}  // namespace gnss
