// Writes the program icon as a Windows icon file (.ico) for the Windows program's resource 126:
// 16, 24, 32 and 48 pixels, each an uncompressed 32-bit image with its alpha and an empty AND
// mask, rendered from the same drawing as every other icon of the program.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "resources/program_icon.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48};

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One image of the file: a BITMAPINFOHEADER (twice the height, for the colour and the mask),
// the BGRA rows from the bottom up, then the 1-bit mask rows padded to 32 bits.
std::vector<std::uint8_t> image(int size) {
    const std::vector<std::uint8_t> rgba = resources::RenderProgramIcon(size);
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(size * 2));
    put16(out, 1);   // planes
    put16(out, 32);  // bits a pixel
    put32(out, 0);   // no compression
    const int mask_row = ((size + 31) / 32) * 4;
    put32(out, static_cast<std::uint32_t>(size * size * 4 + mask_row * size));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    }
    out.insert(out.end(), static_cast<std::size_t>(mask_row * size), 0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelmon-icon-ico FILE.ico\n");
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : kSizes) images.push_back(image(size));
    std::vector<std::uint8_t> file;
    put16(file, 0);
    put16(file, 1);  // an icon
    put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        file.push_back(static_cast<std::uint8_t>(kSizes[i]));
        file.push_back(static_cast<std::uint8_t>(kSizes[i]));
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& img : images) file.insert(file.end(), img.begin(), img.end());
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "zelmon-icon-ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
