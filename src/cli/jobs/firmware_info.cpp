// The firmware-info job: what the embedded image holds, and whether it is sound.
#include <cstdio>

#include "cli/jobs/firmware_summary.h"
#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"
#include "update/firmware_image.h"

namespace cli::jobs {

namespace {
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, value > 0xFFFF ? "0x%06X" : "0x%04X", value);
    return text;
}
}  // namespace

int firmware_info(Reporter& r) {
    FirmwareSummary s = summarize_firmware(update::firmware_image());
    r.plain("Version:        " + std::string(update::UPDATE_VERSION_TEXT));
    if (build_settings::kPlaceholderImage)
        r.plain("Kind:           the placeholder, a test pattern for the simulator (not firmware)");
    r.plain("Offered to:     a clock whose \"ID\" answer begins with " +
            quoted(update::UPDATE_VERSION_PREFIX));
    r.plain("Header:         " + quoted(s.header_text));
    r.plain("Image:          " + std::to_string(s.image_bytes) + " bytes");
    r.plain("Records:        " + std::to_string(s.records) + " (" +
            std::to_string(s.header_records) + " header, " + std::to_string(s.data_records) +
            " data, " + std::to_string(s.end_records) + " end)");
    r.plain("Data bytes:     " + std::to_string(s.data_bytes));
    for (std::size_t i = 0; i < s.runs.size(); ++i) {
        const AddressRun& run = s.runs[i];
        r.plain(std::string(i == 0 ? "Address ranges: " : "                ") + hex(run.first) +
                "-" + hex(run.last) + " (" + std::to_string(run.bytes) + " bytes)");
    }
    if (s.runs.empty()) r.plain("Address ranges: none");
    r.plain("Start address:  " + hex(s.start_address));
    if (s.bad_checksums == 0)
        r.plain("Checksums:      all " + std::to_string(s.records) + " hold");
    else
        r.plain("Checksums:      " + std::to_string(s.bad_checksums) + " of " +
                std::to_string(s.records) + " do not hold");
    if (!s.fault.empty()) r.plain("Fault:          " + s.fault);
    bool sound = s.fault.empty() && s.bad_checksums == 0;
    r.plain(sound ? "Verdict: the image is sound" : "Verdict: the image is damaged");
    return sound ? kExitOk : kExitFailed;
}

}  // namespace cli::jobs
