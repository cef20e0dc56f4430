// Writes the program icon as a Windows icon file (.ico) for the Windows program's resource 126,
// at every size of ico_file::kProgramIconSizes, rendered from the same drawing as every other
// icon of the program.
#include <cstdio>
#include <vector>

#include "ico_file.h"
#include "resources/program_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelmon-icon-ico FILE.ico\n");
        return 2;
    }
    std::vector<ico_file::Image> images;
    for (int size : ico_file::kProgramIconSizes)
        images.push_back({size, resources::RenderProgramIcon(size)});
    const std::vector<std::uint8_t> file = ico_file::Write(images);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "zelmon-icon-ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
