// Polling the receiver's settings through the receiver configuration dialog once its run is
// idle: one poll at a time, with the reply filter of its class and id; each copy waits one
// wait limit and is repeated twice, like a configuration message. A reply whose key bytes
// (port, pulse, protocol, message) are not the poll's is not its answer, so a late answer to
// an earlier poll is never taken for a later one; a reply whose checksum does not hold is
// taken as corrupted, never as the setting. An ACK-NAK naming the poll's class and id ends it
// at once as refused. The receiver acknowledges every copy of a CFG poll, so the
// acknowledgements still owed by earlier polls of the same class and id are counted off
// first: a late refusal of an earlier copy is never taken for the poll out now. The
// command-line verify and dump start the polls; the dialog routes its ticks and reply frames
// here while they are under way. The poll state lives for the program, like the run's, in the
// program object.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "gnss/config_polls.h"
#include "ui/dialog.h"

namespace gnss {

// How a poll ended.
enum class PollFate {
    kUnanswered,  // no answer to any of its three copies
    kAnswered,    // its reply came, and the reply's checksum holds
    kCorrupted,   // its reply came with a checksum that does not hold
    kRefused,     // the receiver refused it with ACK-NAK
};

struct PollResult {
    PolledSetting setting;
    PollFate fate = PollFate::kUnanswered;
    std::optional<std::vector<std::uint8_t>> reply;  // its payload, when kAnswered
};

struct ReceiverPolls {
    bool under_way = false;
    std::vector<PollResult> results;
    std::size_t next = 0;  // the poll out now
    int ticks = 0;         // since its last copy went out
    int copies = 0;
    // Acknowledgements owed by copies sent before the poll out now, of its class and id, and
    // of every class and id (class << 8 | id) by all copies sent.
    int owed_before = 0;
    std::map<unsigned, int> owed;
};
inline ReceiverPolls& receiver_polls(ui::Host& host) { return host.program().get<ReceiverPolls>(); }

void StartPolls(ui::Dialog& d, std::vector<PolledSetting> settings);
bool PollsUnderWay(ui::Host& host);
// Return: no poll goes out after the clock has been switched back; those not answered stay so.
void StopPolls(ui::Host& host);
void OnPollTick(ui::Dialog& d);
void OnPollReply(ui::Dialog& d, const ui::Message& m);

}  // namespace gnss
