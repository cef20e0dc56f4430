// The update engine's reactions on the link.
#include "update/update_link.h"

#include <string>

#include "build_settings.h"
#include "link/wipe.h"

namespace update {

namespace {

// The boot loader's access sequence: the key of this build followed by CR, no line feed. It
// is never shown or written anywhere else.
void send_access_sequence(comm::LinkApi& link) {
    std::string sequence(build_settings::kLoaderKey);
    sequence += '\r';
    link.send_raw(sequence);
    // The link holds its own copy until it has written it, and wipes that one then.
    comm::WipeString(sequence);
}

}  // namespace

void PerformOnLink(const UpdReaction& reaction, comm::LinkApi& link,
                   const std::function<void()>& stop_beating) {
    // On before the header record goes out, or its first prompt could arrive as text.
    if (reaction.prompt_switch == 1) link.set_prompt_switch(1);
    for (const UpdSend& s : reaction.sends) {
        switch (s.kind) {
            case UpdSend::kCommand:
                link.send_command(s.text);
                break;
            case UpdSend::kRaw:
                link.send_raw(s.text);
                break;
            case UpdSend::kAccessSequence:
                send_access_sequence(link);
                break;
            case UpdSend::kStopBeating:
                stop_beating();
                break;
        }
    }
    if (reaction.prompt_switch == 0) link.set_prompt_switch(0);
}

}  // namespace update
