// Polling the receiver's settings through the receiver configuration dialog once its run is
// idle: one poll at a time, with the reply filter of its class and id; each copy waits one
// wait limit and is repeated twice, like a configuration message. A reply whose key bytes
// (port, pulse, protocol, message) are not the poll's is not its answer, so a late answer to
// an earlier poll is never taken for a later one. The command-line verify and dump start the
// polls; the dialog routes its ticks and reply frames here while they are under way. The poll
// state lives for the program, like the run's, and tests reset it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gnss/config_polls.h"
#include "ui/dialog.h"

namespace gnss {

struct PollResult {
    PolledSetting setting;
    std::optional<std::vector<std::uint8_t>> reply;  // its payload; none: never answered
};

struct ReceiverPolls {
    bool under_way = false;
    std::vector<PollResult> results;
    std::size_t next = 0;  // the poll out now
    int ticks = 0;         // since its last copy went out
    int copies = 0;
};
ReceiverPolls& receiver_polls();
void reset_receiver_polls();

void StartPolls(ui::Dialog& d, std::vector<PolledSetting> settings);
bool PollsUnderWay();
// Return: no poll goes out after the clock has been switched back; those not answered stay so.
void StopPolls();
void OnPollTick(ui::Dialog& d);
void OnPollReply(ui::Dialog& d, const ui::Message& m);

}  // namespace gnss
