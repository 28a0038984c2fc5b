// atlaspack: packs every PNG under a folder into one sprite atlas, <out>/<name>.png plus its
// index <out>/<name>.json, for the data folder's Atlas/ (with --page-size, on as many pages
// <name>.png, <name>_1.png, ... as it needs). A "shown.json" in the source folder lists the
// size each picture is shown at; a picture stored far above it is warned about on standard
// error. Run by velmora_pack_atlas at build time. Exit codes: 0 packed, 1 failed (the reason on
// standard error), 2 usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/atlas_packer.h"

namespace {

constexpr const char* kUsage =
    "usage: atlaspack [--padding N] [--max-size N] [--page-size N] NAME SOURCE_DIR OUTPUT_DIR\n"
    "  Packs every .png under SOURCE_DIR (frames named by file name) into\n"
    "  OUTPUT_DIR/NAME.png and OUTPUT_DIR/NAME.json.\n"
    "  --padding N    pixels between frames (default 2)\n"
    "  --max-size N   largest sheet side in pixels (default 4096)\n"
    "  --page-size N  fill pages of at most N pixels a side, then start another\n"
    "                 (NAME_1.png, ...); default: one sheet\n";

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
        if (arg == "--padding" || arg == "--max-size" || arg == "--page-size") {
            int& target = arg == "--padding"    ? options.padding
                          : arg == "--max-size" ? options.maxSize
                                                : options.pageSize;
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
    std::vector<std::string> warnings;
    const bool packed = velmora::engine::PackAtlasFolder(positional[1], positional[2],
                                                         positional[0], options, &error, &warnings);
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "atlaspack: warning: %s: %s (store it nearer its shown size)\n",
                     positional[0].c_str(), warning.c_str());
    if (!packed) {
        std::fprintf(stderr, "atlaspack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
