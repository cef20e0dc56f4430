// Writes .ico files: the header, the directory and one bottom-up BGRA bitmap with a 1-bit mask
// per image.
#include "ico_file.h"

#include <cstddef>

namespace ico_file {

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One image of the file: a BITMAPINFOHEADER (twice the height, for the colour and the mask),
// the BGRA rows from the bottom up, then the 1-bit mask rows, each padded to 32 bits. The mask
// is all zeros: the alpha channel alone says what is transparent.
std::vector<std::uint8_t> bitmap(const Image& image) {
    const int size = image.size;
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
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    }
    out.insert(out.end(), static_cast<std::size_t>(mask_row) * size, 0);
    return out;
}

}  // namespace

std::vector<std::uint8_t> Write(const std::vector<Image>& images) {
    std::vector<std::vector<std::uint8_t>> bitmaps;
    for (const Image& image : images) bitmaps.push_back(bitmap(image));
    std::vector<std::uint8_t> file;
    put16(file, 0);
    put16(file, 1);  // an icon
    put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Width and height are one byte each; 0 stands for 256.
        const auto side = static_cast<std::uint8_t>(images[i].size & 0xFF);
        file.push_back(side);
        file.push_back(side);
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(bitmaps[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(bitmaps[i].size());
    }
    for (const auto& b : bitmaps) file.insert(file.end(), b.begin(), b.end());
    return file;
}

}  // namespace ico_file
