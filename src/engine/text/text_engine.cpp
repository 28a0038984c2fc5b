/*
 * Lays out and rasterises text, keeping both results in caches under one byte key made of the
 * params, width and scale. Layout and Render first normalise width and scale, then share
 * LayoutFor, which parses, scales and lays out on a miss; Render adds the images and converts
 * pixels back to canvas units. The key says nothing of the fonts or the measurer, so whatever
 * switches them must clear both caches.
 */
#include "engine/text/text_engine.h"

#include <cmath>

#include "engine/core/context.h"
#include "engine/text/rasterizer.h"
#include "engine/text/rich_text.h"

namespace velmora::engine {

// A layout costs 1, so that cache is bounded by entry count; the image cache is bounded by bytes.
TextEngine::TextEngine()
    : fonts_(std::make_unique<FontLibrary>()),
      layouts_(kLayoutEntries, [](const std::shared_ptr<const TextLayout>&) { return size_t{1}; }),
      images_(kDefaultImageBytes, [](const Tiles& tiles) { return tiles.bytes; }) {}

TextEngine& TextEngine::Ins() { return Context::Current().Service<TextEngine>(); }

bool TextEngine::UseFonts(const std::filesystem::path& folder) {
    auto fonts = std::make_unique<FontLibrary>(folder);
    // Tested before anything is changed, so a folder without usable fonts leaves the engine as it
    // was.
    if (fonts->Chain("").empty()) return false;
    ClearCaches();
    // The old measurer was built from the old library, so it goes first; the new one is made once
    // fonts_ holds the new library.
    fontMeasurer_.reset();
    fonts_ = std::move(fonts);
    fontMeasurer_ = std::make_unique<FontMeasurer>(*fonts_);
    measurer_ = fontMeasurer_.get();
    return true;
}

// Loaded fonts stay in memory; only the measurer pointer moves, which also makes UsesFonts false.
void TextEngine::UseFixedMetrics() {
    ClearCaches();
    measurer_ = &fixed_;
}

void TextEngine::ClearCaches() {
    layouts_.Clear();
    images_.Clear();
}

void TextEngine::SetImageCacheCapacity(size_t bytes) {
    // The new cache starts empty, so texts are rasterised again on their next Render.
    images_ = LruCache<Tiles>(bytes, [](const Tiles& tiles) { return tiles.bytes; });
}

// The numbers go in as raw bytes: the key only has to tell layouts apart, and printing them
// as text was most of the cost of a cache hit.
std::string TextEngine::Key(const TextParams& params, float width, float scale) {
    // Colours that give the same four bytes share an entry.
    const Rgba8 c = ToRgba8(params.style.color);
    const float numbers[] = {params.style.size, params.lineSpacing, width, scale};
    const char flags[] = {static_cast<char>(c.r),
                          static_cast<char>(c.g),
                          static_cast<char>(c.b),
                          static_cast<char>(c.a),
                          static_cast<char>(params.style.bold),
                          static_cast<char>(params.richText),
                          static_cast<char>(params.align),
                          static_cast<char>(params.verticalAlign),
                          static_cast<char>(params.wrap)};
    std::string key;
    key.reserve(sizeof numbers + sizeof flags + params.style.font.size() + 1 + params.text.size());
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(flags, sizeof flags);
    key += params.style.font;
    // Numbers and flags have a fixed length and need no separator. Font and text do: without it,
    // font "ab" with text "c" would equal font "a" with text "bc".
    key += '\x1f';
    key += params.text;
    return key;
}

std::shared_ptr<const TextLayout> TextEngine::Layout(const TextParams& params, float width,
                                                     float scale) {
    // Written as negations so that NaN is caught too. Render applies the same rules, so both reach
    // the same entry.
    if (!(scale > 0.0f)) scale = 1.0f;
    if (!(width > 0.0f)) width = 0.0f;
    return LayoutFor(Key(params, width, scale), params, width, scale);
}

std::shared_ptr<const TextLayout> TextEngine::LayoutFor(const std::string& key,
                                                        const TextParams& params, float width,
                                                        float scale) {
    if (const auto* cached = layouts_.Find(key)) return *cached;
    // Sizes (the base one and <size=N>) are canvas units; layout works in pixels.
    TextRuns runs = params.richText ? ParseRichText(params.text, params.style)
                                    : PlainRuns(params.text, params.style);
    // Done after parsing so that <size=N> scales as well: size 30 at scale 2 is laid out at 60
    // pixels.
    for (TextRun& run : runs) run.style.size *= scale;
    LayoutOptions options;
    options.width = width * scale;
    options.wrap = params.wrap;
    options.align = params.align;
    options.verticalAlign = params.verticalAlign;
    options.lineSpacing = params.lineSpacing;
    // Glyphs do not scale in proportion (hinting, rounding), so a wrap of its own at another
    // scale could break elsewhere than the one boxes were measured with: take its lines.
    if (scale != 1.0f && params.wrap && width > 0.0f) {
        // Recurses just once, since at scale 1 this branch is skipped. A text 200 units wide at
        // scale 1.5 gets a 300 pixel box but the line starts found at 200.
        const std::shared_ptr<const TextLayout> measured = Layout(params, width, 1.0f);
        for (const TextLine& line : measured->lines) options.lineStarts.push_back(line.begin);
    }
    auto layout = std::make_shared<const TextLayout>(LayoutText(runs, options, *measurer_));
    return layouts_.Insert(key, std::move(layout));
}

// Width 0 means unbounded, and at the default scale of 1 pixels and canvas units are the same.
float TextEngine::PreferredWidth(const TextParams& params) { return Layout(params, 0.0f)->Width(); }

float TextEngine::PreferredHeight(const TextParams& params, float width) {
    return Layout(params, width)->height;
}

RenderedText TextEngine::Render(const TextParams& params, float boxWidth, float boxHeight,
                                float scale) {
    if (!(scale > 0.0f)) scale = 1.0f;
    const float width = boxWidth > 0.0f ? boxWidth : 0.0f;
    // The box height is left out of the key: it only shifts finished tiles, so a box changing
    // height reuses its images.
    const std::string key = Key(params, width, scale);
    const std::shared_ptr<const TextLayout> layout = LayoutFor(key, params, width, scale);
    const Tiles* tiles = images_.Find(key);
    if (!tiles) {
        Tiles made;
        for (RasterTile& tile : RasterizeText(*layout, UsesFonts() ? fonts_.get() : nullptr)) {
            // The size must be read before the image is moved out of the tile.
            made.bytes += tile.image.ByteSize();
            made.origins.emplace_back(tile.left, tile.top);
            made.images.push_back(std::make_shared<const Image>(std::move(tile.image)));
        }
        ++rasterizeCount_;
        // Points into the cache, so nothing may be inserted while it is in use below.
        tiles = &images_.Insert(key, std::move(made));
    }
    RenderedText out;
    // Offset and tile origins are pixels, added first and divided by scale afterwards: offset 30
    // and origin 10 at scale 2 put the tile at 20 units.
    const float top = layout->VerticalOffset(boxHeight * scale);
    for (size_t i = 0; i < tiles->images.size(); ++i) {
        const Image& image = *tiles->images[i];
        out.tiles.push_back(TextTile{
            tiles->images[i], Rect{static_cast<float>(tiles->origins[i].first) / scale,
                                   (top + static_cast<float>(tiles->origins[i].second)) / scale,
                                   static_cast<float>(image.Width()) / scale,
                                   static_cast<float>(image.Height()) / scale}});
    }
    return out;
}

}  // namespace velmora::engine
