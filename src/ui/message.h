// Window messages as the dialog procedures see them, and the numbers that name them.
// Pure data: no host, no toolkit. The link thread builds these and the hosts deliver them.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Identifies one window (main window, main panel, a dialog). 0 is "no window".
using WindowId = std::uint32_t;
inline constexpr WindowId kNoWindow = 0;

// Message numbers follow the platform numbering the dialogs were written against, so that logs
// and the link notifications (1024 + n) keep their familiar values.
enum MessageId : unsigned {
    kCreate = 0x0001,      // a top-level window is being created
    kClose = 0x0010,       // the close box of a window
    kDestroy = 0x0002,     // a window is being destroyed
    kInitDialog = 0x0110,  // a dialog's controls exist; first message it sees
    kCommand = 0x0111,     // a button, a menu item or a posted command; wparam = command number
    kTimer = 0x0113,       // a window timer; wparam = timer number
    kLineReceived = 1025,  // text: the received line (without CR and LF)
    kLinkStarted = 1026,
    kLinkStopped = 1027,
    kPromptReceived = 1028,
    kReplyFrame = 1029,  // wparam = class, lparam = id, text = payload and checksum bytes
    kOtherFrame = 1030,  // wparam = class, lparam = id
    // The device went away under an open port (an adapter unplugged); text = the port name.
    // The link closes the port itself: link stopped (1027) follows.
    kPortLost = 1031,
    // A send the port took only part of within its write time-out (the line held up: flow
    // control, a stalled device, a far end that stopped reading); the rest never reached the
    // clock. wparam = bytes written, lparam = bytes of the send; text = the port name. Posted
    // to the active dialog, the sender.
    kSendCut = 1032,
};

// Standard command numbers of dialog buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

struct Message {
    unsigned id = 0;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
    // Each line and frame notification carries its own copy of the data it announces, so a
    // handler never reads a shared slot that a newer line may already have overwritten.
    std::string text;
};

inline Message command_message(int command) {
    return Message{kCommand, static_cast<std::uintptr_t>(command), 0, {}};
}

// The command number of a kCommand message (its low 16 bits, as the platform packs it).
inline int CommandOf(const Message& m) { return static_cast<int>(m.wparam & 0xFFFF); }

}  // namespace ui
