// Fuzzes firmware-info's reading of an image: any bytes. Invariants: the records by type add
// up to no more than the records, the data bytes fit the image and the address runs hold no
// more bytes than the data records. (A run of S3 data that passes the top of the 32-bit
// address space shows an end below its start; firmware-info reports it as it stands.)
#include <cstdint>
#include <cstdlib>
#include <span>

#include "cli/jobs/firmware_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cli::FirmwareSummary s = cli::summarize_firmware(std::span<const std::uint8_t>(data, size));
    if (s.image_bytes != size) std::abort();
    if (s.header_records + s.data_records + s.count_records + s.end_records > s.records)
        std::abort();
    if (s.data_bytes > size || s.bad_checksums > s.records) std::abort();
    std::size_t in_runs = 0;
    for (const cli::AddressRun& run : s.runs) {
        in_runs += run.bytes;
    }
    if (in_runs > s.data_bytes) std::abort();
    return 0;
}
