// Packs named pictures into an atlas sheet (shelf packing, tallest first), or into several pages
// when a page size is given, and writes the sheets and their index in the format Atlas::Load
// reads. Frames lie `padding` pixels apart and from the
// border; each frame's edge pixels are repeated into half of that gap, so a GPU sampling
// bilinearly at a frame's border never blends in a neighbour. Deterministic: the same inputs give
// the same bytes. Used by tools/atlaspack at build time and by tests.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/resources/atlas.h"

namespace velmora::engine {

struct PackOptions {
    int padding = 2;     // pixels between frames and around the sheet's border
    int maxSize = 4096;  // pixels; the sheet may not grow wider or taller
    // Pixels; when > 0, a sheet no wider or taller than this (and maxSize) is filled and the
    // next picture starts a new one, so the game decodes only the pages it shows.
    int pageSize = 0;
    // A picture stored more than this many times its shown width or height draws a warning.
    float oversizeFactor = 1.5f;
};

struct PackedAtlas {
    std::vector<Image> sheets;         // one per page, the first at least
    std::vector<Atlas::Frame> frames;  // in the order of the input
    // The file of page `page` of atlas `name`: <name>.png, then <name>_1.png, <name>_2.png, ...
    static std::string PageFile(const std::string& name, size_t page);
    // The JSON index for these sheets, stored beside them as <name>.json.
    nlohmann::json Index(const std::string& name) const;
};

// `sprites`: frame name and picture. Fails (nullopt, `error` set) on an empty list, a repeated
// name, an empty picture, a picture larger than a page or a sheet that would exceed maxSize.
std::optional<PackedAtlas> PackSprites(const std::vector<std::pair<std::string, Image>>& sprites,
                                       const PackOptions& options, std::string* error);

// Pictures stored far above the size they are shown at: "<frame>: stored W x H, shown at w x h"
// for each picture wider or taller than `factor` times its shown size. `shown` maps frame names
// to their shown size in pixels; frames it does not list are not checked.
std::vector<std::string> OversizedPictures(
    const std::vector<std::pair<std::string, Image>>& sprites,
    const std::map<std::string, std::pair<int, int>, std::less<>>& shown, float factor);

// Packs every *.png under `sourceDir` (subfolders too; a frame is named by its file name without
// extension) into `outputDir`/<name>.png (and further pages) and <name>.json, removing pages an
// earlier run left beyond the new count. When `sourceDir` holds "shown.json" ({"frame": [w, h]}:
// the size in pixels each picture is shown at), every picture stored far above it is written
// to `warnings`.
bool PackAtlasFolder(const std::filesystem::path& sourceDir, const std::filesystem::path& outputDir,
                     const std::string& name, const PackOptions& options, std::string* error,
                     std::vector<std::string>* warnings = nullptr);

}  // namespace velmora::engine
