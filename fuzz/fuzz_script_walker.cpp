// Fuzzes the receiver script walker: any text loaded as a script, walked entry by entry to its
// end, with the version entry read. Invariants: a frame built is a whole frame that fits the
// link's transmit buffer; the walk ends within as many entries as the text has characters.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gnss/script_walker.h"
#include "gnss/ubx_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    gnss::ScriptWalk walk;
    if (!gnss::LoadScriptText(walk, text)) return 0;
    gnss::ReadExpectedVersion(walk);
    if (walk.expected.length > gnss::kVersionRecordCapacity) std::abort();
    for (std::size_t entries = 0;; ++entries) {
        if (entries > size + 1) std::abort();  // a walk that never ends
        gnss::UbxFrame frame;
        gnss::WalkResult result = gnss::NextCfgMessage(walk, frame);
        if (result == gnss::WalkResult::kEnd) break;
        if (result == gnss::WalkResult::kBuilt &&
            (frame.length > 128 || !gnss::UbxFrameIsValid(frame.wire())))
            std::abort();
    }
    return 0;
}
