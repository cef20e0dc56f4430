// Names of the message numbers, for traces and test failure messages.
#include "ui/message.h"

namespace ui {

// Maps a message number to a short fixed name through one switch. The names are string literals,
// so the caller never frees them and the pointer stays valid. A number without a case gives
// "message", so the result is never null but may not identify the number.
const char* message_name(unsigned id) {
    switch (id) {
        case kCreate:
            return "create";
        case kDestroy:
            return "destroy";
        case kClose:
            return "close";
        case kInitDialog:
            return "init-dialog";
        case kCommand:
            return "command";
        case kTimer:
            return "timer";
        case kLineReceived:
            return "line-received";
        case kLinkStarted:
            return "link-started";
        case kLinkStopped:
            return "link-stopped";
        case kPromptReceived:
            return "prompt-received";
        case kReplyFrame:
            return "reply-frame";
        case kOtherFrame:
            return "other-frame";
        default:
            return "message";
    }
}

}  // namespace ui
