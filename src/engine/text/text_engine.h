// The text service the UI draws with: a text's description (TextParams) goes through the
// rich-text parser, layout and rasteriser, with layouts and images cached by everything that
// decides their look, so nothing is laid out or rasterised again while it does not change.
// Starts with fixed metrics and no fonts (exact, font-independent layout for tests and
// headless runs); UseFonts switches to the data folder's Fonts/. A Context service
// (`TextEngine::Ins()`); used by the UI's text component, screenshots and the FontManager.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/text/font_library.h"
#include "engine/text/font_measurer.h"
#include "engine/text/layout.h"
#include "engine/text/lru_cache.h"

namespace velmora::engine {

// Everything that decides how a text looks, apart from the box it sits in.
struct TextParams {
    std::string text;      // UTF-8; rich-text markup when `richText`
    TextStyle style;       // base font, size (canvas units), colour and weight
    bool richText = true;  // interpret <color>, <size> and <b>
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    bool wrap = true;          // break lines at the box width
    float lineSpacing = 1.0f;  // multiplier of each line's height

    bool operator==(const TextParams&) const = default;
};

// One image of a rasterised text and where it goes, in canvas units relative to the box's
// top-left (alignment applied).
struct TextTile {
    ImageRef image;
    Rect rect;
};

// A rasterised text: usually one tile, several for a text taller than a texture may be; none
// when there is nothing to draw.
struct RenderedText {
    std::vector<TextTile> tiles;
    bool Empty() const { return tiles.empty(); }
};

class TextEngine {
  public:
    static constexpr size_t kDefaultImageBytes = size_t{48} << 20;  // bound of the image cache
    static constexpr size_t kLayoutEntries = 1024;                  // bound of the layout cache

    TextEngine();
    static TextEngine& Ins();  // the current context's engine

    // Real fonts from `folder` (the data folder's Fonts/); false, keeping fixed metrics, when
    // no font there can be opened.
    bool UseFonts(const std::filesystem::path& folder);
    void UseFixedMetrics();
    bool UsesFonts() const { return measurer_ != &fixed_; }
    FontLibrary& Fonts() { return *fonts_; }

    // Width of the text on one line (line feeds still break), canvas units.
    float PreferredWidth(const TextParams& params);
    // Height of the text wrapped at `width` (canvas units; 0 = no wrapping).
    float PreferredHeight(const TextParams& params, float width);
    // The layout at `width` (canvas units, 0 = unbounded) in pixels of `scale` (pixels per
    // canvas unit).
    std::shared_ptr<const TextLayout> Layout(const TextParams& params, float width,
                                             float scale = 1.0f);
    // The text rasterised for a box of boxWidth x boxHeight canvas units at `scale`; the same
    // images come back while the params, width and scale stay the same.
    RenderedText Render(const TextParams& params, float boxWidth, float boxHeight,
                        float scale = 1.0f);

    void SetImageCacheCapacity(size_t bytes);
    size_t ImageCacheBytes() const { return images_.Cost(); }
    size_t RasterizeCount() const { return rasterizeCount_; }  // images made so far (cache misses)

  private:
    static std::string Key(const TextParams& params, float width, float scale);
    std::shared_ptr<const TextLayout> LayoutFor(const std::string& key, const TextParams& params,
                                                float width, float scale);
    void ClearCaches();

    std::unique_ptr<FontLibrary> fonts_;
    FixedMeasurer fixed_;
    std::unique_ptr<FontMeasurer> fontMeasurer_;
    TextMeasurer* measurer_ = &fixed_;  // fixed_ or *fontMeasurer_
    LruCache<std::shared_ptr<const TextLayout>> layouts_;
    struct Tiles {
        std::vector<ImageRef> images;
        std::vector<std::pair<int, int>> origins;  // pixel (left, top) of each image in the layout
        size_t bytes = 0;
    };
    LruCache<Tiles> images_;
    size_t rasterizeCount_ = 0;
};

}  // namespace velmora::engine
