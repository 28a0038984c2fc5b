// Turns a laid-out text into pixels: every placed run is rasterised with its face (SDL_ttf,
// through FontLibrary), tinted with its colour and blended (straight alpha, source over) into
// RGBA images covering the layout's bounds. A tall text (credits) is cut between lines into
// tiles no taller than a texture may be. Without fonts (fixed metrics) each glyph is drawn as a
// box in its cell, so headless screenshots still show where text sits.
// Depends on FontLibrary and layout; used by the text engine.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/text/font_library.h"
#include "engine/text/layout.h"

namespace velmora::engine {

// One image of a rasterised text; its top-left pixel sits at (left, top) of the layout.
struct RasterTile {
    Image image;
    int left = 0;
    int top = 0;
};

inline constexpr int kMaxTileHeight = 2048;  // pixels; textures stay below common size limits
inline constexpr int kMaxTileWidth = 8192;   // pixels; text beyond the right edge is cut
inline constexpr size_t kMaxRasterPixels = size_t{8192} * 8192;  // all tiles; later lines are cut

// Tiles top to bottom, each holding whole lines (a single taller line gets a tile of its own);
// lines without visible runs get none. Tiles stop once they would exceed kMaxRasterPixels. `fonts`
// may be null (boxes only).
std::vector<RasterTile> RasterizeText(const TextLayout& layout, FontLibrary* fonts,
                                      int maxTileHeight = kMaxTileHeight);

// Blends `color` with `coverage` (0..1) over the pixel, straight alpha.
void BlendOver(Rgba8& pixel, const Color& color, float coverage);

}  // namespace velmora::engine
