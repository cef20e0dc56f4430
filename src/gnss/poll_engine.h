// The polls of the receiver's settings, with no window in it: one poll at a time, with the reply
// filter of its class and id; each copy waits one wait limit of 250 ms ticks and an unanswered
// poll is repeated twice, like a configuration message. A reply whose key bytes (port, pulse,
// protocol, message) are not the poll's is not its answer, so a late answer to an earlier poll
// is never taken for a later one; a reply whose checksum does not hold is taken as corrupted,
// never as the setting. An ACK-NAK naming the poll's class and id ends it at once as refused.
// The receiver acknowledges every copy of a CFG poll, so the acknowledgements still owed by
// earlier copies of the same class and id (earlier polls', and the run's last configuration
// message's) are counted off first: a late refusal of an earlier copy is never taken for the
// poll out now. The receiver answers a CFG poll with the setting and then acknowledges it; once
// every poll has its fate, the acknowledgements still owed are awaited (one wait limit at
// most), so that none is still on the line when the clock is switched back and its bytes are
// taken for the clock's answer. Each poll ends with a typed fate; a verification compares each
// reply with what the script sent. The engine takes a tick and a reply frame, and gives back the
// frame to send; it sends nothing itself and knows no window. The receiver jobs drive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gnss/config_polls.h"
#include "gnss/ubx_frame.h"
#include "link/link_api.h"

namespace gnss {

// The limits of a poll, those of a configuration message: each copy waits 6 ticks of 250 ms,
// and an unanswered poll is repeated twice.
inline constexpr unsigned POLL_TICK_MS = 250;
inline constexpr int POLL_WAIT_TICKS = 6;
inline constexpr int POLL_REPEATS = 2;
// The acknowledgements still owed once every poll has its fate are awaited one whole wait limit
// and a tick, as the stragglers of a repeated configuration message are.
inline constexpr int POLL_STRAGGLER_TICKS = POLL_WAIT_TICKS + 1;

// How a poll ended.
enum class PollFate {
    kNoAnswer,   // none of its three copies was answered
    kAnswered,   // its reply came and its checksum holds (a read: nothing compared)
    kMatches,    // its reply came, its checksum holds, and it is what was sent
    kDiffers,    // its reply came, its checksum holds, and it is not what was sent
    kCorrupted,  // its reply came with a checksum that does not hold
    kRefused,    // the receiver refused it with ACK-NAK
};

// What the replies are for: read as they are (a dump), or compared with what was sent.
enum class PollPurpose { kRead, kCompare };

struct PollResult {
    PolledSetting setting;
    PollFate fate = PollFate::kNoAnswer;
    // Its payload, when its reply came with a checksum that holds.
    std::optional<std::vector<std::uint8_t>> reply;
    // kDiffers: "byte 8 sent 80 reported 81, ..." or the lengths.
    std::string differences;
};

// A frame for the link and the reply filter set with it.
struct PollSend {
    UbxFrame frame;
    comm::ReplyFilter filter;
};

// Acknowledgements an earlier conversation may still be owed for copies of a frame of this
// class and id: the run's last configuration message, when it went out more than once.
struct OwedAcknowledgements {
    std::uint8_t msg_class = 0;
    std::uint8_t msg_id = 0;
    int count = 0;
};

enum class PollStage {
    kReady,             // made; start() sends the first poll
    kPolling,           // a poll is out
    kTakingStragglers,  // every poll has its fate; acknowledgements owed are still awaited
    kOver,              // every poll has its fate, and nothing owed is awaited any more
};

class PollEngine {
public:
    PollEngine(std::vector<PolledSetting> settings, PollPurpose purpose,
               OwedAcknowledgements owed = {});

    // The events. Each gives back the frame to send now, if any.
    std::optional<PollSend> start();
    std::optional<PollSend> tick();
    // A reply frame that passed the filter: its class, id, and payload followed by the two
    // checksum bytes, as the link stores them.
    std::optional<PollSend> reply(unsigned msg_class, unsigned msg_id,
                                  std::string_view payload_and_checksum);

    PollStage stage() const { return stage_; }
    bool under_way() const {
        return stage_ == PollStage::kPolling || stage_ == PollStage::kTakingStragglers;
    }
    std::size_t next() const { return next_; }  // the poll out now
    std::size_t count() const { return results_.size(); }
    int copies() const { return copies_; }  // copies of the poll out now sent
    int ticks() const { return ticks_; }    // since its last copy went out, or the last fate
    int owed() const;                       // acknowledgements owed by all copies sent
    const std::vector<PollResult>& results() const { return results_; }

private:
    std::optional<PollSend> send_current();
    std::optional<PollSend> advance();
    std::optional<PollSend> acknowledgement(bool refused, unsigned msg_class, unsigned msg_id);
    void count_off(unsigned msg_class, unsigned msg_id);
    void take_reply(PollResult& result, std::string_view payload_and_checksum);

    PollPurpose purpose_;
    PollStage stage_ = PollStage::kReady;
    std::vector<PollResult> results_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    int copies_ = 0;
    // Acknowledgements owed by copies sent before the poll out now, of its class and id, and
    // of every class and id (class << 8 | id) by all copies sent.
    int owed_before_ = 0;
    std::map<unsigned, int> owed_;
};

// Hands a poll to the link as the run hands its requests: receive mode 3, then the frame with
// its filter.
void SendPollOnLink(const PollSend& send, comm::LinkApi& link);

}  // namespace gnss
