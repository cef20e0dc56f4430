// Fuzzes the UBX recogniser: the first three bytes are the reply filter, the rest the stream.
// Invariants: a kept frame never exceeds 290 bytes, only a frame that matches the filter is
// kept, and the recogniser returns to hunting after each frame.
#include <cstdint>
#include <cstdlib>

#include "link/ubx_recogniser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    comm::ReplyFilter filter{data[0], data[1], data[2]};
    comm::UbxRecogniser r;
    for (std::size_t i = 3; i < size; ++i) {
        auto ev = r.feed(data[i], filter);
        if (!ev) continue;
        if (r.state() != comm::UbxRecogniser::kHunt) std::abort();
        if (ev->matched) {
            if (ev->length > 290 || ev->length < 2 || !ev->data) std::abort();
            if (ev->cls != filter.cls || (ev->id != filter.id_a && ev->id != filter.id_b))
                std::abort();
            volatile std::uint8_t last = ev->data[ev->length - 1];
            (void)last;
        } else if (ev->length != 0) {
            std::abort();
        }
    }
    return 0;
}
