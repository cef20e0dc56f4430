// What the embedded firmware image holds, read from its binary S-records: the records by
// type, the runs of contiguous data addresses, the data bytes, and whether every record is
// whole and every checksum holds. Read-only; the update sends the bytes unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cli {

struct AddressRun {
    std::uint32_t first = 0;
    std::uint32_t last = 0;  // inclusive
    std::size_t bytes = 0;
};

struct FirmwareSummary {
    std::size_t image_bytes = 0;
    std::size_t records = 0;
    std::size_t header_records = 0;  // S0
    std::size_t data_records = 0;    // S1, S2, S3
    std::size_t count_records = 0;   // S5, S6
    std::size_t end_records = 0;     // S7, S8, S9
    std::size_t data_bytes = 0;
    std::vector<AddressRun> runs;  // in image order; a run breaks where addresses jump
    std::string header_text;       // the header record's data, as it stands
    std::uint32_t start_address = 0;
    std::size_t bad_checksums = 0;
    std::string fault;  // the first structural fault, with its offset; empty when sound
};

FirmwareSummary summarize_firmware(std::span<const std::uint8_t> image);

}  // namespace cli
