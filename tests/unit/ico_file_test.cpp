// The Windows icon file: read back as Windows reads it (directory, bitmap headers, bottom-up
// BGRA rows, the AND mask), every image must be where its entry says and show the picture it
// was given, the 256-pixel one included.
#include "ico_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

unsigned u16(const std::vector<std::uint8_t>& f, std::size_t at) {
    return f.at(at) | (f.at(at + 1) << 8);
}

std::uint32_t u32(const std::vector<std::uint8_t>& f, std::size_t at) {
    return u16(f, at) | (static_cast<std::uint32_t>(u16(f, at + 2)) << 16);
}

// A picture in which every pixel differs from its neighbours and its four channels differ from
// each other, so that a flipped row order or swapped channels show.
ico_file::Image pattern(int size) {
    ico_file::Image image{size, {}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            image.rgba.push_back(static_cast<std::uint8_t>(x));
            image.rgba.push_back(static_cast<std::uint8_t>(y));
            image.rgba.push_back(static_cast<std::uint8_t>(x + y + 1));
            image.rgba.push_back(static_cast<std::uint8_t>(255 - x));
        }
    }
    return image;
}

TEST(IcoFile, EveryImageIsWhereItsEntrySaysAndShowsItsPicture) {
    // 20 and 40 pixels: mask rows that need padding to 32 bits; 256: the size a byte cannot hold.
    const std::vector<int> sizes = {16, 20, 40, 256};
    std::vector<ico_file::Image> images;
    for (int size : sizes) images.push_back(pattern(size));
    const std::vector<std::uint8_t> file = ico_file::Write(images);

    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(u16(file, 0), 0u);
    EXPECT_EQ(u16(file, 2), 1u);  // an icon, not a cursor
    ASSERT_EQ(u16(file, 4), sizes.size());
    std::uint32_t expected_offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        SCOPED_TRACE(size);
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(file.at(entry), size == 256 ? 0 : size);
        EXPECT_EQ(file.at(entry + 1), size == 256 ? 0 : size);
        EXPECT_EQ(u16(file, entry + 4), 1u);   // planes
        EXPECT_EQ(u16(file, entry + 6), 32u);  // bits a pixel
        const std::uint32_t bytes = u32(file, entry + 8);
        const std::uint32_t offset = u32(file, entry + 12);
        // The images lie back to back in the order of the directory.
        EXPECT_EQ(offset, expected_offset);
        expected_offset = offset + bytes;
        ASSERT_LE(static_cast<std::size_t>(offset) + bytes, file.size());

        EXPECT_EQ(u32(file, offset), 40u);
        EXPECT_EQ(u32(file, offset + 4), static_cast<std::uint32_t>(size));
        EXPECT_EQ(u32(file, offset + 8), static_cast<std::uint32_t>(2 * size));
        EXPECT_EQ(u16(file, offset + 14), 32u);
        const std::size_t mask_row = ((size + 31) / 32) * 4;
        ASSERT_EQ(bytes, 40 + size * size * 4 + mask_row * size);

        // Rows from the bottom up, each pixel blue, green, red, alpha.
        const std::size_t pixels = offset + 40;
        int wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* want = &images[i].rgba[(y * size + x) * 4];
                const std::size_t at = pixels + ((size - 1 - y) * size + x) * 4;
                if (file[at] != want[2] || file[at + 1] != want[1] || file[at + 2] != want[0] ||
                    file[at + 3] != want[3])
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The mask hides nothing: transparency is the alpha channel's.
        for (std::size_t at = pixels + size * size * 4; at < offset + bytes; ++at)
            ASSERT_EQ(file[at], 0) << "mask byte " << at - pixels;
    }
    EXPECT_EQ(expected_offset, file.size());
}

}  // namespace
