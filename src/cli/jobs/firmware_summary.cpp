// Reading the binary S-records of an image for firmware-info.
#include "cli/jobs/firmware_summary.h"

#include "srec/binary_records.h"

namespace cli {

FirmwareSummary summarize_firmware(std::span<const std::uint8_t> image) {
    FirmwareSummary s;
    s.image_bytes = image.size();
    // A bad checksum is counted and the summary goes on; a record too long for the update's
    // line is whole and is summarised too (the build refuses both before an image is embedded).
    constexpr unsigned kCounted =
        srec::bit(srec::Fault::bad_checksum) | srec::bit(srec::Fault::count_too_large);
    for (const srec::Record& r : srec::Records(image)) {
        if (std::optional<srec::Fault> fault = r.first_fault(kCounted)) {
            s.fault = srec::fault_text(r, *fault) + " at offset " + std::to_string(r.offset);
            break;
        }
        if (r.has(srec::Fault::bad_checksum)) ++s.bad_checksums;
        std::uint32_t address = r.address();
        std::span<const std::uint8_t> data = r.data();
        ++s.records;
        switch (r.type) {
            case 0:
                ++s.header_records;
                s.header_text.assign(reinterpret_cast<const char*>(data.data()), data.size());
                break;
            case 1:
            case 2:
            case 3:
                ++s.data_records;
                s.data_bytes += data.size();
                if (data.empty()) break;
                if (!s.runs.empty() && s.runs.back().last + 1 == address) {
                    s.runs.back().last = address + static_cast<std::uint32_t>(data.size()) - 1;
                    s.runs.back().bytes += data.size();
                } else {
                    s.runs.push_back({address,
                                      address + static_cast<std::uint32_t>(data.size()) - 1,
                                      data.size()});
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
    }
    if (s.fault.empty() && s.end_records == 0) s.fault = "no end record";
    return s;
}

}  // namespace cli
