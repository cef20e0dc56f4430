// Reading the binary S-records of an image for firmware-info.
#include "cli/firmware_summary.h"

#include "srec_records.h"

namespace cli {

using srec_tools::address_width;

// Walks the image record by record: a type byte, a count byte, then `count` bytes of address, data
// and checksum. A structural fault ends the walk and leaves the totals of the records before it; a
// wrong checksum is only counted, and its record still enters the totals.
FirmwareSummary summarize_firmware(std::span<const std::uint8_t> image) {
    FirmwareSummary s;
    s.image_bytes = image.size();
    std::size_t at = 0;
    while (at < image.size()) {
        if (image.size() - at < 2) {
            s.fault = "a lone byte after the last record at offset " + std::to_string(at);
            break;
        }
        unsigned type = image[at];
        std::size_t count = image[at + 1];
        std::size_t width = address_width(type);
        if (width == 0) {
            s.fault = "record type " + std::to_string(type) + " at offset " + std::to_string(at);
            break;
        }
        // Keeps `count - width - 1` below from wrapping round; a count of exactly width + 1 is a
        // record without data.
        if (count < width + 1) {
            s.fault = "a count too small for the address at offset " + std::to_string(at);
            break;
        }
        // Must come before any read through `body`. The subtraction cannot wrap, as two bytes are
        // known to remain.
        if (image.size() - at - 2 < count) {
            s.fault = "the record at offset " + std::to_string(at) + " runs past the end";
            break;
        }
        const std::uint8_t* body = image.data() + at + 2;
        if (srec_tools::record_checksum(static_cast<std::uint8_t>(count), body, count - 1) !=
            body[count - 1])
            ++s.bad_checksums;
        std::uint32_t address = 0;
        // The address is big-endian: 0x12 then 0x34 gives 0x1234.
        for (std::size_t i = 0; i < width; ++i) address = address << 8 | body[i];
        std::size_t data = count - width - 1;
        ++s.records;
        switch (type) {
            case 0:
                ++s.header_records;
                s.header_text.assign(reinterpret_cast<const char*>(body + width), data);
                break;
            case 1:
            case 2:
            case 3:
                ++s.data_records;
                s.data_bytes += data;
                // Without data, the last address would come out one below the first.
                if (data == 0) break;
                // Only the latest run can grow: after 0x1000 to 0x100F, 16 bytes at 0x1010 extend
                // it to 0x101F. A gap, an overlap or a step back opens a new run.
                if (!s.runs.empty() && s.runs.back().last + 1 == address) {
                    s.runs.back().last = address + static_cast<std::uint32_t>(data) - 1;
                    s.runs.back().bytes += data;
                } else {
                    s.runs.push_back(
                        {address, address + static_cast<std::uint32_t>(data) - 1, data});
                }
                break;
            case 5:
            case 6:
                ++s.count_records;
                break;
            default:
                ++s.end_records;
                s.start_address = address;
                break;
        }
        at += 2 + count;
    }
    // An earlier fault is kept; an empty image also ends here.
    if (s.fault.empty() && s.end_records == 0) s.fault = "no end record";
    return s;
}

}  // namespace cli
