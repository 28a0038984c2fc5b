// artgen: draws the demo's placeholder art into OUT_DIR/<atlas>/<name>.png, one folder per
// sprite atlas, for atlaspack to pack. The pictures are the same bytes on every run.
// `artgen --banners OUT_DIR` draws the notice's banners into OUT_DIR/<name>.png instead, and
// `artgen --list` prints "<atlas>/<name>" for every atlas picture.
// Exit codes: 0 written, 1 a picture could not be written, 2 usage.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/artgen/art.h"

namespace {
constexpr const char* kUsage =
    "usage: artgen OUT_DIR [NAME...]   draw every picture (or only those named) into "
    "OUT_DIR/<atlas>/\n"
    "       artgen --banners OUT_DIR   draw the notice's banners into OUT_DIR/\n"
    "       artgen --list              print <atlas>/<name> for every atlas picture\n";
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == "--list") {
        for (const auto& piece : velmora::artgen::Catalogue())
            std::printf("%s/%s\n", piece.atlas.c_str(), piece.name.c_str());
        return 0;
    }
    if (first == "--banners") {
        if (argc != 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        std::string error;
        if (!velmora::artgen::WriteBanners(argv[2], &error)) {
            std::fprintf(stderr, "artgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    const std::vector<std::string> only(argv + 2, argv + argc);
    std::string error;
    if (!velmora::artgen::WriteArt(argv[1], only, &error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
