// The demo's placeholder art: every picture the demo story and the interface name, drawn by
// code in one palette and grouped by the sprite atlas that holds it (the eight content atlases
// and "UI", the interface atlas). artgen writes the pictures as PNG files, one folder per atlas,
// for atlaspack to pack into the data folder's Atlas/. Apart from the atlases it draws the
// cross-promotion notice's banners, which the save service serves from the data folder's notice/
// beside the list that names them. Depends on the rasteriser (raster.h) and engine/render/png.
// Used by the artgen program and its tests.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/image.h"

namespace velmora::artgen {

// Every atlas artgen fills, in the order the sprite-atlas manager loads them, then the
// interface atlas.
inline constexpr std::array<std::string_view, 9> kAtlases{
    "Achievement", "Artifacts", "ImagesAlpha", "ImagesNotAlpha", "Thumbnail", "ChatViewBg",
    "Timeline",    "Icon",      "UI"};

struct ArtPiece {
    std::string atlas;                    // one of kAtlases; empty for a banner
    std::string name;                     // sprite name: the file name without ".png"
    std::function<engine::Image()> draw;  // renders the picture; the same pixels on every call
    int shownWidth = 0, shownHeight = 0;  // window pixels the game shows it at
};

// Every picture, grouped by atlas in the order of kAtlases and by name within an atlas.
const std::vector<ArtPiece>& Catalogue();

// Writes `outputDir`/<atlas>/<name>.png for every picture, after removing the PNG files already
// in those folders (a picture dropped from the catalogue must not linger in its atlas), and
// beside the content atlases' pictures their shown sizes, `shown.json` ({"name": [w, h]}), for
// atlaspack to warn about pictures stored far above them. The interface atlas has none: its
// nine-slice shapes and icons are drawn at the canvas's size. `only`, when not empty, limits the
// run to the pieces named there (nothing is removed and no size list written then).
bool WriteArt(const std::filesystem::path& outputDir, const std::vector<std::string>& only,
              std::string* error);

// The notice's banner pictures by name ("banner_big", "banner_1", ...), in no atlas.
const std::vector<ArtPiece>& Banners();

// Writes `outputDir`/<name>.png for every banner, after removing the other PNG files there.
bool WriteBanners(const std::filesystem::path& outputDir, std::string* error);

}  // namespace velmora::artgen
