// Hands what the update engine asks for to the link: the prompt switch and the items to send,
// in the engine's order. The boot loader's access sequence is made here from the build's key
// only as it is sent, and wiped once the link holds its own copy. Shared by the update dialog
// and the update job, so both put the same bytes on the line.
#pragma once

#include <functional>

#include "link/link_api.h"
#include "update/update_engine.h"

namespace update {

// `stop_beating` sends "BT0" through the command pattern, which keeps track of whether the
// clock is left beating.
void PerformOnLink(const UpdReaction& reaction, comm::LinkApi& link,
                   const std::function<void()>& stop_beating);

}  // namespace update
