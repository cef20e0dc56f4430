// The link's events as window messages: the shell hands the link a sink that posts each event
// to its addressee as the message the dialog procedures handle (1025 and up). The link knows
// nothing of windows; the dialogs know nothing of link events.
#pragma once

#include <functional>

#include "link/link_events.h"
#include "ui/message.h"

namespace app {

// The message an event is delivered as.
ui::Message MessageOf(comm::LinkEvent event);

// A sink that hands each event to `post` as its window message, for its addressee's window.
// It is called on the link thread: `post` must be thread-safe (a host's post is).
comm::EventSink AsWindowMessages(std::function<void(ui::WindowId, ui::Message)> post);

}  // namespace app
