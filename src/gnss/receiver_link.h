// Hands what the receiver engine asks for to the link: the receive mode and the items to send,
// in the engine's order, and tells the engine whether the link took its switch back. Shared by
// the receiver dialog and the receiver jobs, so both put the same bytes on the line.
#pragma once

#include "gnss/receiver_engine.h"
#include "link/link_api.h"

namespace gnss {

// Returns whether the reaction set a receive mode (a receive-mode indicator then follows the
// link's mode).
bool PerformOnLink(ReceiverEngine& engine, const RcvReaction& reaction, comm::LinkApi& link);

}  // namespace gnss
