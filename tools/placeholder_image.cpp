// Writes the placeholder firmware image: binary S-records with the layout of the clock's real
// firmware (a 43-byte header text, the same three address runs, the same record sizes, valid
// checksums, an S9 end record), filled with a pattern instead of firmware. Builds that have no
// real image embed this one; it lets every part of the update run without the clock's build.
//
// Usage: zelmon-placeholder-image <output.bin>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "srec_records.h"

namespace {

constexpr std::string_view kHeaderText = "PLACEHOLDER IMAGE: NOT FIRMWARE FOR A CLOCK";
static_assert(kHeaderText.size() == 43, "the header record carries 43 text bytes");

constexpr std::size_t kDataPerRecord = 32;

// A pattern that differs from record to record, so that a record sent twice or out of order
// shows on the far end.
std::uint8_t pattern(std::uint32_t address) {
    return static_cast<std::uint8_t>((address & 0xFFu) ^ (address >> 8) ^ 0x5Au);
}

// One contiguous run of addresses, first to last inclusive, in records of up to 32 bytes.
void append_run(std::uint32_t first, std::uint32_t last, std::vector<std::uint8_t>& image) {
    for (std::uint32_t a = first; a <= last; a += kDataPerRecord) {
        std::vector<std::uint8_t> data;
        for (std::uint32_t b = a; b <= last && b < a + kDataPerRecord; ++b)
            data.push_back(pattern(b));
        srec_tools::append_binary(srec_tools::make_record(1, a, data), image);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelmon-placeholder-image <output.bin>\n");
        return 2;
    }
    std::vector<std::uint8_t> image;
    srec_tools::append_binary(
        srec_tools::make_record(0, 0x0000,
                                std::vector<std::uint8_t>(kHeaderText.begin(), kHeaderText.end())),
        image);
    append_run(0x4000, 0xB7D8, image);
    append_run(0xF600, 0xF6FF, image);
    append_run(0xF78C, 0xF7FF, image);
    srec_tools::append_binary(srec_tools::make_record(9, 0x0000, {}), image);

    std::size_t records = 0;
    std::string fault = srec_tools::check_binary_image(image, &records);
    if (!fault.empty() || records != 973 || image.size() != 35961) {
        std::fprintf(stderr, "zelmon-placeholder-image: wrong layout (%zu records, %zu bytes) %s\n",
                     records, image.size(), fault.c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "zelmon-placeholder-image: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
