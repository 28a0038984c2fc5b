/*
 * Cuts a layout into tiles of whole lines and paints each line's runs into its tile. RasterizeText
 * picks the tile's origin and line range, and DrawLine subtracts that origin to get image
 * positions. Each run then goes to DrawMask when its face index lies within the font chain, and to
 * DrawBoxes otherwise. Both clip to the image, so a run may reach past its edges.
 */
#include "engine/text/rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/text/font_measurer.h"
#include "engine/text/utf8.h"

namespace velmora::engine {
namespace {

// Box glyphs of the fixed metrics: 80% of the cell wide, 70% of the size tall, on the baseline.
void DrawBoxes(Image& image, const PlacedRun& run, float penX, float baselineY) {
    const float size = DrawnTextSize(run.style.size);
    const float advance = size * FixedMeasurer::kAdvance;
    // Bottom and right edges are exclusive. At size 20 with the baseline at 20 and the pen at 0,
    // the first box fills rows 6 to 19 and columns 1 to 8.
    const int top = static_cast<int>(std::lround(baselineY - size * 0.7f));
    const int bottom = static_cast<int>(std::lround(baselineY));
    size_t index = 0;
    // `i` steps through bytes while `index` counts code points. The loop header advances `index`
    // even on `continue`, so a blank still takes up its cell, matching the width FixedMeasurer
    // gives it.
    for (size_t i = 0; i < run.text.size(); ++index) {
        if (utf8::IsWhiteSpace(utf8::Next(run.text, i))) continue;
        const float cellX = penX + static_cast<float>(index) * advance;
        const int left = static_cast<int>(std::lround(cellX + advance * 0.1f));
        const int right = static_cast<int>(std::lround(cellX + advance * 0.9f));
        for (int y = std::max(top, 0); y < std::min(bottom, image.Height()); ++y) {
            for (int x = std::max(left, 0); x < std::min(right, image.Width()); ++x) {
                BlendOver(image.At(x, y), run.style.color, 1.0f);
            }
        }
    }
}

void DrawMask(Image& image, const AlphaMask& mask, int left, int top, const Color& color) {
    const Rgba8 solid = ToRgba8(color);
    // Clipping is done in mask coordinates. With left = -3, a mask 10 wide and an image 5 wide, x
    // runs from 3 to 7 and lands on columns 0 to 4.
    const int x0 = std::max(0, -left), x1 = std::min(mask.width, image.Width() - left);
    const int y0 = std::max(0, -top), y1 = std::min(mask.height, image.Height() - top);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* coverage =
            mask.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.width);
        Rgba8* row = &image.At(0, top + y) + left;
        for (int x = x0; x < x1; ++x) {
            const unsigned a = coverage[x];
            if (a == 0) continue;
            Rgba8& pixel = row[x];
            // Coverage scales only the alpha, as straight alpha needs. Adding 127 rounds to
            // nearest: coverage 128 with alpha 128 gives 16511 / 255 = 64.
            if (pixel.a == 0) {
                // Nothing underneath (the usual case: glyphs rarely overlap): no blending needed.
                pixel = {solid.r, solid.g, solid.b,
                         static_cast<uint8_t>((a * solid.a + 127) / 255)};
            } else {
                BlendOver(pixel, color, static_cast<float>(a) / 255.0f);
            }
        }
    }
}

}  // namespace

void BlendOver(Rgba8& pixel, const Color& color, float coverage) {
    const float sa = std::clamp(color.a * coverage, 0.0f, 1.0f);
    // Besides saving work, this keeps outA above zero for the division in `mix`.
    if (sa <= 0.0f) return;
    const float da = static_cast<float>(pixel.a) / 255.0f;
    const float outA = sa + da * (1.0f - sa);
    const auto mix = [&](float src, uint8_t dst) {
        // Each colour is weighted by its alpha, then the resulting alpha is divided out. Opaque
        // white at coverage 0.5 over opaque black gives 0.5 / 1, stored as 128.
        const float value = (src * sa + static_cast<float>(dst) / 255.0f * da * (1.0f - sa)) / outA;
        return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    pixel = {mix(color.r, pixel.r), mix(color.g, pixel.g), mix(color.b, pixel.b),
             static_cast<uint8_t>(std::lround(outA * 255.0f))};
}

namespace {

void DrawLine(Image& image, const TextLine& line, float originX, float originY,
              FontLibrary* fonts) {
    const float baselineY = line.y - originY + line.baseline;
    for (const PlacedRun& run : line.runs) {
        const float penX = line.x - originX + run.x;
        const std::vector<const FontEntry*>* chain =
            fonts ? &fonts->Chain(run.style.font) : nullptr;
        // Checked per run, so one line can mix glyph masks and boxes.
        const bool hasFace =
            chain && run.face >= 0 && static_cast<size_t>(run.face) < chain->size();
        if (!hasFace) {
            DrawBoxes(image, run, penX, baselineY);
            continue;
        }
        const FontEntry& face = *(*chain)[static_cast<size_t>(run.face)];
        const int px = FontMeasurer::PixelSize(run.style);
        const FontMetrics metrics = fonts->Metrics(face, px, run.style.bold);
        const AlphaMask mask =
            fonts->Render(face, px, run.style.bold, run.text, FontMeasurer::ScriptTag(run.script));
        // The mask's top row goes one ascent above the baseline, so the metrics must come from the
        // same face, pixel size and boldness as the mask.
        DrawMask(image, mask, static_cast<int>(std::lround(penX)),
                 static_cast<int>(std::lround(baselineY - metrics.ascent)), run.style.color);
    }
}

}  // namespace

std::vector<RasterTile> RasterizeText(const TextLayout& layout, FontLibrary* fonts,
                                      int maxTileHeight) {
    std::vector<RasterTile> tiles;
    const Rect bounds = layout.Bounds();
    // Pixel positions are ints: a layout reaching beyond +-2^30 pixels (millions of glyphs on
    // one line) is not drawn at all.
    constexpr float kReach = 1073741824.0f;
    // Phrased as a negated "less than" so that a NaN position also returns here, before the
    // conversions to int.
    if (bounds.Empty() || !(std::fabs(bounds.x) < kReach && std::fabs(bounds.y) < kReach &&
                            bounds.y + bounds.h < kReach))
        return tiles;
    // Flooring the origin first keeps the fractional left edge inside the image: bounds from 2.6
    // to 7.6 give origin 2 and width 6, where the bare width of 5 would cut the last column.
    const float originX = std::floor(bounds.x);
    const int width =
        static_cast<int>(std::min(std::ceil(bounds.x + bounds.w - originX), float{kMaxTileWidth}));
    const std::vector<TextLine>& lines = layout.lines;
    size_t pixels = 0;
    for (size_t first = 0; first < lines.size();) {
        if (lines[first].runs.empty()) {
            ++first;
            continue;
        }
        const float top = std::floor(lines[first].y);
        size_t last = first;  // inclusive
        while (last + 1 < lines.size() &&
               std::ceil(lines[last + 1].y + lines[last + 1].height) - top <=
                   static_cast<float>(maxTileHeight)) {
            ++last;
        }
        while (last > first && lines[last].runs.empty()) --last;
        const int height = static_cast<int>(std::ceil(lines[last].y + lines[last].height) - top);
        // Added up before the image is created, so a tile over the limit is never allocated and
        // the tiles already made are still returned.
        pixels += static_cast<size_t>(width) * static_cast<size_t>(height);
        if (pixels > kMaxRasterPixels) break;
        RasterTile tile{Image(width, height), static_cast<int>(originX), static_cast<int>(top)};
        for (size_t i = first; i <= last; ++i) DrawLine(tile.image, lines[i], originX, top, fonts);
        tiles.push_back(std::move(tile));
        first = last + 1;
    }
    return tiles;
}

}  // namespace velmora::engine
