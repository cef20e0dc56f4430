// What the link tells the program, in its own terms: a line, a prompt, a UBX frame, the link
// started or stopped, the device lost, a send cut short. The link thread hands each event to
// a sink that the host provides, with the addressee the program registered (the main panel,
// the active dialog); turning events into window messages is the shell's business.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace comm {

// Whom an event is for: a number the program gave the link (set_main_panel,
// set_active_dialog). The link only stores and hands back these numbers. 0 is nobody.
using Addressee = std::uint32_t;
inline constexpr Addressee kNobody = 0;

enum class LinkEventKind {
    kLine,        // data: the received line (without CR and LF)
    kPrompt,      // data: what came before the prompt character
    kReplyFrame,  // a frame the reply filter matched: cls, id; data: payload and checksum
    kOtherFrame,  // any other frame: cls, id
    kStarted,     // the link thread runs
    kStopped,     // the link thread has ended and closed the port
    kPortLost,    // the device went away under the open port; data: the port name
    kSendCut,     // a send the port took only part of: written, total; data: the port name
};

struct LinkEvent {
    LinkEventKind kind = LinkEventKind::kLine;
    // A frame's class and id; a cut send's bytes written and bytes of the send.
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // Each event carries its own copy of what it announces, so a handler never reads a
    // shared slot that a newer line may already have overwritten.
    std::string data;
};

// Called on the link thread: it must be thread-safe and must not block on the GUI thread.
using EventSink = std::function<void(Addressee to, LinkEvent event)>;

}  // namespace comm
