// The program icon's rendering at the sizes the windows and the desktop's icon theme use: every
// size shows the same drawing, whole and in place.
#include "resources/program_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

int alpha(const Pixels& p, int size, int x, int y) {
    return p[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
}

// The share of the square that the drawing covers, from 0 to 1.
double coverage(const Pixels& p, int size) {
    double sum = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) sum += alpha(p, size, x, y);
    return sum / (255.0 * size * size);
}

TEST(ProgramIcon, EverySizeHoldsTheWholeDrawingInTheSamePlace) {
    const double at32 = coverage(resources::RenderProgramIcon(32), 32);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const Pixels p = resources::RenderProgramIcon(size);
        ASSERT_EQ(p.size(), static_cast<std::size_t>(size) * size * 4);
        // Around the disc the icon is transparent; the disc itself (centred at 15, 17 of 32)
        // is opaque.
        EXPECT_EQ(alpha(p, size, 0, 0), 0);
        EXPECT_EQ(alpha(p, size, 0, size - 1), 0);
        EXPECT_EQ(alpha(p, size, size - 1, size - 1), 0);
        EXPECT_EQ(alpha(p, size, size * 15 / 32, size * 17 / 32), 255);
        EXPECT_EQ(alpha(p, size, size * 15 / 32, size * 8 / 32), 255);
        EXPECT_NEAR(coverage(p, size), at32, 0.02);
    }
}

TEST(ProgramIcon, TwiceTheSizeHalvedIsTheSameImage) {
    const Pixels small = resources::RenderProgramIcon(32);
    const Pixels large = resources::RenderProgramIcon(64);
    long difference = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += large[((2 * y + dy) * 64 + 2 * x + dx) * 4 + c];
                int mean = (sum + 2) / 4;
                int alone = small[(y * 32 + x) * 4 + c];
                // Colours count only where there is something to see.
                if (c < 3 && small[(y * 32 + x) * 4 + 3] < 128) continue;
                difference += std::abs(mean - alone);
            }
        }
    }
    // Edges differ a little between 4 x 4 and 8 x 8 samples a pixel; a shifted or cut drawing
    // differs by far more.
    EXPECT_LT(difference / (32.0 * 32.0 * 4.0), 3.0);
}

}  // namespace
