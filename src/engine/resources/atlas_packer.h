// Packs named pictures into one atlas sheet (shelf packing, tallest first) and writes the sheet
// and its index in the format Atlas::Load reads. Frames lie `padding` pixels apart and from the
// border; each frame's edge pixels are repeated into half of that gap, so a GPU sampling
// bilinearly at a frame's border never blends in a neighbour. Deterministic: the same inputs give
// the same bytes. Used by tools/atlaspack at build time and by tests.
#pragma once

#include <filesystem>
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
};

struct PackedAtlas {
    Image sheet;
    std::vector<Atlas::Frame> frames;  // in the order of the input
    // The JSON index for this sheet, stored beside it as <name>.json.
    nlohmann::json Index(const std::string& name, const std::string& imageFile) const;
};

// `sprites`: frame name and picture. Fails (nullopt, `error` set) on an empty list, a repeated
// name, an empty picture or a sheet that would exceed maxSize.
std::optional<PackedAtlas> PackSprites(const std::vector<std::pair<std::string, Image>>& sprites,
                                       const PackOptions& options, std::string* error);

// Packs every *.png under `sourceDir` (subfolders too; a frame is named by its file name without
// extension) into `outputDir`/<name>.png and <name>.json.
bool PackAtlasFolder(const std::filesystem::path& sourceDir, const std::filesystem::path& outputDir,
                     const std::string& name, const PackOptions& options, std::string* error);

}  // namespace velmora::engine
