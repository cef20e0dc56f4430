// zelmon-srec2bin: converts a text S-record file (.s19, .mot) from the clock's firmware build
// into the binary record form that the program embeds. Every line is checked (hex digits,
// count, checksum, line length); a bad line is reported with its number and reason and no
// output is written. The finished image is checked as a whole as well (an end record last).
//
// Usage: zelmon-srec2bin <input.s19> <output.bin>, zelmon-srec2bin --version
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "srec_records.h"
#include "version/version.h"

namespace {

constexpr int kMaxReportedLines = 20;

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: zelmon-srec2bin <input.s19> <output.bin>\n"
                 "       zelmon-srec2bin --version\n"
                 "Converts a text S-record file into the binary image that a ZELMon build\n"
                 "embeds (cmake -DZELMON_FIRMWARE_IMAGE=<output.bin>). Blank lines are\n"
                 "skipped; any other line that is not a sound S-record stops the conversion.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        usage(stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("%s\n", version::line("zelmon-srec2bin").c_str());
        return 0;
    }
    if (argc != 3) {
        usage(stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zelmon-srec2bin: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> image;
    std::string line;
    int number = 0;
    int bad = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        srec_tools::BinaryRecord record;
        std::string error;
        if (!srec_tools::parse_text_line(line, record, error)) {
            if (++bad <= kMaxReportedLines)
                std::fprintf(stderr, "%s:%d: %s\n", argv[1], number, error.c_str());
            continue;
        }
        srec_tools::append_binary(record, image);
    }
    if (bad > 0) {
        if (bad > kMaxReportedLines)
            std::fprintf(stderr, "%s: %d more bad lines\n", argv[1], bad - kMaxReportedLines);
        std::fprintf(stderr, "zelmon-srec2bin: %d bad line%s, nothing written\n", bad,
                     bad == 1 ? "" : "s");
        return 1;
    }
    std::size_t records = 0;
    std::string fault = srec_tools::check_binary_image(image, &records);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s; nothing written\n", argv[1], fault.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "zelmon-srec2bin: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu records, %zu bytes\n", argv[2], records, image.size());
    return 0;
}
