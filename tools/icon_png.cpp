// Writes the program icon as PNG files for the desktop's icon theme: for each size given,
// OUTDIR/<size>x<size>/apps/zelmon.png, rendered from the same drawing as the program's own
// window icon. The PNG encoding is libpng's.
#include <png.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "resources/program_icon.h"

namespace {

// Each size argument is handled in turn: main parses and range-checks it, creates its folder and
// passes the path to write_png, which renders the pixels and has libpng encode them. The first
// failure ends the run, so files already written for earlier sizes stay on disk. Exit code 2 marks
// bad arguments, 1 a folder or file that could not be written.
bool write_png(const std::filesystem::path& path, int size) {
    const auto pixels = resources::RenderProgramIcon(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // The row stride of 0 tells libpng that the rows lie packed, with no padding between them.
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "zelmon-icon-png: %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zelmon-icon-png OUTDIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int size = 0;
        auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        // from_chars stops at the first character it cannot use, so the test of end is what
        // rejects "48px", which would otherwise pass as 48.
        if (error != std::errc{} || end != arg.data() + arg.size() || size < 1 || size > 1024) {
            std::fprintf(stderr, "zelmon-icon-png: not a size from 1 to 1024: %s\n", argv[i]);
            return 2;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const auto dir = out / folder / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "zelmon-icon-png: %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
        if (!write_png(dir / "zelmon.png", size)) return 1;
    }
    return 0;
}
