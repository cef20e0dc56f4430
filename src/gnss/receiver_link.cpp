// The receiver engine's sends, handed to the link.
#include "gnss/receiver_link.h"

namespace gnss {

bool PerformOnLink(ReceiverEngine& engine, const RcvReaction& reaction, comm::LinkApi& link) {
    bool mode_set = false;
    for (const RcvSend& s : reaction.sends) {
        switch (s.kind) {
            case RcvSend::kRxMode:
                link.set_rx_mode(s.mode);
                mode_set = true;
                break;
            case RcvSend::kCommand:
                link.send_command(s.text);
                break;
            case RcvSend::kFrame:
                link.send_frame(s.frame.wire(), s.filter);
                break;
            case RcvSend::kSwitchBack:
                engine.switch_back_taken(link.send_raw(s.text));
                break;
        }
    }
    return mode_set;
}

}  // namespace gnss
