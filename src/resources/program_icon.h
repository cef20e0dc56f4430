// The program icon as data: a clock face on a dark disc with a receiver's signal arcs, drawn in
// code so that every size is rendered from the one drawing. The hosts turn the pixels into their
// own images; the build turns them into the desktop's icon files.
#pragma once

#include <cstdint>
#include <vector>

namespace resources {

// The icon at `size` x `size` pixels, row by row from the top, four bytes a pixel (red, green,
// blue, alpha; colours not premultiplied), each pixel the mean of 4 x 4 samples of the drawing.
std::vector<std::uint8_t> RenderProgramIcon(int size);

}  // namespace resources
