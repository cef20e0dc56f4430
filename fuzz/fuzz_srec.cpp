// Fuzzes the S-records: the input read as the text lines the build tools convert, and as a
// binary image that the shared reader, the build's image check and the update's line walk go
// over. Invariants: a line that converts has the type and the count it says; the walk stops,
// yields at most the records the reader counts, and never makes a line its buffer cannot hold.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "srec/binary_records.h"
#include "srec_records.h"
#include "update/srec_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> converted;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        srec_tools::BinaryRecord record;
        std::string error;
        if (srec_tools::parse_text_line(text.substr(start, end - start), record, error))
            srec_tools::append_binary(record, converted);
        else if (error.empty())
            std::abort();
        start = end + 1;
    }

    for (std::span<const std::uint8_t> image :
         {std::span<const std::uint8_t>(data, size), std::span<const std::uint8_t>(converted)}) {
        std::size_t read = 0;
        for (const srec::Record& r : srec::Records(image)) {
            if (r.offset >= image.size()) std::abort();
            if (!r.cut() && r.end_offset() > image.size()) std::abort();
            ++read;
        }
        std::size_t counted = update::srec_record_count(image);
        update::SrecWalk walk;
        update::srec_rewind(walk);
        std::size_t emitted = 0;
        while (update::srec_emit(image, walk)) {
            if (walk.srec_line.size() + 1 > update::kSrecLineCapacity) std::abort();
            if (++emitted > image.size()) std::abort();
        }
        if (emitted != counted || emitted > read) std::abort();
        std::vector<std::uint8_t> copy(image.begin(), image.end());
        std::size_t checked = 0;
        srec_tools::check_binary_image(copy, &checked);
    }
    return 0;
}
