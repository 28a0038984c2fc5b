// atlaspack: packs every PNG under a folder into one sprite atlas, <out>/<name>.png plus its
// index <out>/<name>.json, for the data folder's Atlas/. Run by velmora_pack_atlas at build
// time. Exit codes: 0 packed, 1 failed (the reason on standard error), 2 usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/atlas_packer.h"

namespace {

constexpr const char* kUsage =
    "usage: atlaspack [--padding N] [--max-size N] NAME SOURCE_DIR OUTPUT_DIR\n"
    "  Packs every .png under SOURCE_DIR (frames named by file name) into\n"
    "  OUTPUT_DIR/NAME.png and OUTPUT_DIR/NAME.json.\n"
    "  --padding N   pixels between frames (default 2)\n"
    "  --max-size N  largest sheet side in pixels (default 4096)\n";

bool ParseCount(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 65536) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::engine::PackOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--padding" || arg == "--max-size") {
            int& target = arg == "--padding" ? options.padding : options.maxSize;
            if (i + 1 >= argc || !ParseCount(argv[i + 1], target)) {
                std::fprintf(stderr, "atlaspack: %s needs a whole number\n%s", argv[i], kUsage);
                return 2;
            }
            ++i;
            continue;
        }
        positional.emplace_back(arg);
    }
    if (positional.size() != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    if (!velmora::engine::PackAtlasFolder(positional[1], positional[2], positional[0], options,
                                          &error)) {
        std::fprintf(stderr, "atlaspack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
