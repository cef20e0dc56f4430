// Fuzzes the text framer: any byte sequence, with the prompt switch taken from the input.
// Invariants: no line longer than 99 characters, no CR or LF in a line, the accumulator never
// past 99, a cut only after the counter passed its limit.
#include <cstdint>
#include <cstdlib>

#include "link/text_framer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    comm::TextFramer framer;
    for (std::size_t i = 0; i < size; ++i) {
        int prompt = (i + 1 < size && (data[i + 1] & 0x80)) ? 1 : 0;
        comm::TextEvents evs = framer.feed(data[i], prompt);
        if (evs.count > 2) std::abort();
        for (std::size_t k = 0; k < evs.count; ++k) {
            const std::string& line = evs.events[k].line;
            if (line.size() > 99) std::abort();
            if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos)
                std::abort();
            if (evs.events[k].kind == comm::TextEvent::kPrompt && (data[i] != '*' || prompt != 1))
                std::abort();
        }
        if (framer.pending_length() > 99 || framer.counter() > comm::TextFramer::kCutAfter)
            std::abort();
    }
    return 0;
}
