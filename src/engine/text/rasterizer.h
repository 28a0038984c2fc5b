// Turns a laid-out text into pixels: every placed run is rasterised with its face (SDL_ttf,
// through FontLibrary), tinted with its colour and blended (straight alpha, source over) into
// one RGBA image that covers the layout's bounds. Without fonts (fixed metrics) each glyph is
// drawn as a box in its cell, so headless screenshots still show where text sits.
// Depends on FontLibrary and layout; used by the text engine.
#pragma once

#include "engine/gfx/image.h"
#include "engine/text/font_library.h"
#include "engine/text/layout.h"

namespace velmora::engine {

// The image's top-left pixel sits at (floor(bounds.x), 0) of the layout's coordinates;
// `fonts` may be null (boxes only). Empty for a layout without visible runs.
Image RasterizeText(const TextLayout& layout, FontLibrary* fonts);

// Blends `color` with `coverage` (0..1) over the pixel, straight alpha.
void BlendOver(Rgba8& pixel, const Color& color, float coverage);

}  // namespace velmora::engine
