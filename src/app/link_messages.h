// The link's events as window messages: the shell hands the link a sink that posts each event
// to its addressee as the message the dialog procedures handle (1025 and up). The link knows
// nothing of windows; the dialogs know nothing of link events.
#pragma once

#include <functional>
#include <memory>

#include "link/link_events.h"
#include "link/serial_link.h"
#include "ui/dialog.h"
#include "ui/message.h"

namespace app {

// The message an event is delivered as.
ui::Message MessageOf(comm::LinkEvent event);

// A sink that hands each event to `post` as its window message, for its addressee's window.
// It is called on the link thread: `post` must be thread-safe (a host's post is).
comm::EventSink AsWindowMessages(std::function<void(ui::WindowId, ui::Message)> post);

// The serial link of a program running in `host`, wired as the desktop and the command-line
// runs both wire it: its events posted to the host's windows as their messages, an open that
// fails shown in the host's error box, and what a handler sends handed to the link thread once
// the handler has returned. `make_port` makes the port each open uses. The link must go before
// the host does.
std::unique_ptr<comm::SerialLink> MakeHostLink(
    ui::Host& host, std::function<std::unique_ptr<comm::SerialPort>()> make_port);

}  // namespace app
