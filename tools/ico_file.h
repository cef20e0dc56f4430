// The Windows icon file format (.ico) as the Windows program's resource 126 takes it: a directory
// of images, each an uncompressed 32-bit bitmap with its alpha and an empty AND mask. Rendering
// the pictures is left to the caller (the program's icon drawing).
#pragma once

#include <cstdint>
#include <vector>

namespace ico_file {

// The sizes the Windows program's icon carries: the small and large icons of window frames,
// the taskbar and Explorer at 100 % to 200 % display scale, and the 256-pixel image Explorer
// shows for large and extra large icons.
inline constexpr int kProgramIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

// One square picture: `size` x `size` pixels, rows from the top, four bytes a pixel (red, green,
// blue, alpha; colours not premultiplied).
struct Image {
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

// The whole file: its header, one directory entry per image (a size of 256 is written as 0, as
// the one-byte fields require) and the images in the order given. Sizes are 1 to 256.
std::vector<std::uint8_t> Write(const std::vector<Image>& images);

}  // namespace ico_file
