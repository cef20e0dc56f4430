// Turns a binary S-record image into the C++ source that the program compiles in, after
// checking that the image is a clean run of records (see check_binary_image). A faulty image
// stops the build here rather than reaching a clock's boot loader.
//
// Usage: zelmon-embed-image <image.bin> <output.cpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "srec_records.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelmon-embed-image <image.bin> <output.cpp>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zelmon-embed-image: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    std::size_t records = 0;
    std::string fault = srec_tools::check_binary_image(image, &records);
    if (!fault.empty()) {
        std::fprintf(stderr, "zelmon-embed-image: %s is not a sound binary S-record image: %s\n",
                     argv[1], fault.c_str());
        return 1;
    }

    std::string out;
    out += "// Generated at build time from " + std::filesystem::path(argv[1]).filename().string() +
           " (" + std::to_string(records) + " records, " + std::to_string(image.size()) +
           " bytes): the firmware image the program carries. Do not edit.\n";
    out += "#include <cstddef>\n\nnamespace update::embedded {\n\n";
    out += "extern const unsigned char kFirmwareImage[];\n";
    out += "extern const std::size_t kFirmwareImageSize;\n\n";
    out += "const unsigned char kFirmwareImage[] = {\n";
    char buf[8];
    for (std::size_t i = 0; i < image.size(); ++i) {
        std::snprintf(buf, sizeof buf, "0x%02X,", image[i]);
        out += (i % 16 == 0) ? "    " : " ";
        out += buf;
        if (i % 16 == 15 || i + 1 == image.size()) out += '\n';
    }
    out += "};\n\nconst std::size_t kFirmwareImageSize = sizeof kFirmwareImage;\n\n";
    out += "}  // namespace update::embedded\n";

    std::string temp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << out;
        if (!file) {
            std::fprintf(stderr, "zelmon-embed-image: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "zelmon-embed-image: cannot write %s: %s\n", argv[2],
                     ec.message().c_str());
        return 1;
    }
    return 0;
}
