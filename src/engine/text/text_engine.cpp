#include "engine/text/text_engine.h"

#include <cmath>
#include <cstdio>

#include "engine/core/context.h"
#include "engine/text/rasterizer.h"
#include "engine/text/rich_text.h"

namespace velmora::engine {

TextEngine::TextEngine()
    : fonts_(std::make_unique<FontLibrary>()),
      layouts_(kLayoutEntries, [](const std::shared_ptr<const TextLayout>&) { return size_t{1}; }),
      images_(kDefaultImageBytes, [](const ImageRef& image) { return image ? image->ByteSize() : size_t{0}; }) {}

TextEngine& TextEngine::Ins() { return Context::Current().Service<TextEngine>(); }

bool TextEngine::UseFonts(const std::filesystem::path& folder) {
    auto fonts = std::make_unique<FontLibrary>(folder);
    if (fonts->Chain("").empty()) return false;
    ClearCaches();
    fontMeasurer_.reset();
    fonts_ = std::move(fonts);
    fontMeasurer_ = std::make_unique<FontMeasurer>(*fonts_);
    measurer_ = fontMeasurer_.get();
    return true;
}

void TextEngine::UseFixedMetrics() {
    ClearCaches();
    measurer_ = &fixed_;
}

void TextEngine::ClearCaches() {
    layouts_.Clear();
    images_.Clear();
}

void TextEngine::SetImageCacheCapacity(size_t bytes) {
    images_ = LruCache<ImageRef>(bytes, [](const ImageRef& image) { return image ? image->ByteSize() : size_t{0}; });
}

std::string TextEngine::Key(const TextSpec& spec, float width, float scale) {
    const Rgba8 c = ToRgba8(spec.style.color);
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%g|%02x%02x%02x%02x|%d%d%d%d%d|%g|%g|%g|", spec.style.size, c.r, c.g, c.b,
                  c.a, spec.style.bold, spec.richText, static_cast<int>(spec.align),
                  static_cast<int>(spec.verticalAlign), spec.wrap, spec.lineSpacing, width, scale);
    std::string key = numbers;
    key += spec.style.font;
    key += '\x1f';
    key += spec.text;
    return key;
}

std::shared_ptr<const TextLayout> TextEngine::Layout(const TextSpec& spec, float width, float scale) {
    if (!(scale > 0.0f)) scale = 1.0f;
    if (!(width > 0.0f)) width = 0.0f;
    const std::string key = Key(spec, width, scale);
    if (const auto* cached = layouts_.Find(key)) return *cached;
    // Sizes (the base one and <size=N>) are canvas units; layout works in pixels.
    TextRuns runs = spec.richText ? ParseRichText(spec.text, spec.style) : PlainRuns(spec.text, spec.style);
    for (TextRun& run : runs) run.style.size *= scale;
    LayoutOptions options;
    options.width = width * scale;
    options.wrap = spec.wrap;
    options.align = spec.align;
    options.verticalAlign = spec.verticalAlign;
    options.lineSpacing = spec.lineSpacing;
    auto layout = std::make_shared<const TextLayout>(LayoutText(runs, options, *measurer_));
    return layouts_.Insert(key, std::move(layout));
}

float TextEngine::PreferredWidth(const TextSpec& spec) { return Layout(spec, 0.0f)->Width(); }

float TextEngine::PreferredHeight(const TextSpec& spec, float width) { return Layout(spec, width)->height; }

RenderedText TextEngine::Render(const TextSpec& spec, float boxWidth, float boxHeight, float scale) {
    if (!(scale > 0.0f)) scale = 1.0f;
    const std::shared_ptr<const TextLayout> layout = Layout(spec, boxWidth, scale);
    const std::string key = Key(spec, boxWidth > 0.0f ? boxWidth : 0.0f, scale);
    ImageRef image;
    if (const ImageRef* cached = images_.Find(key)) {
        image = *cached;
    } else {
        Image pixels = RasterizeText(*layout, UsesFonts() ? fonts_.get() : nullptr);
        ++rasterizeCount_;
        image = pixels.Empty() ? nullptr : std::make_shared<const Image>(std::move(pixels));
        images_.Insert(key, image);
    }
    RenderedText out;
    out.image = image;
    if (image) {
        const Rect bounds = layout->Bounds();
        const float top = layout->VerticalOffset(boxHeight * scale);
        out.rect = {std::floor(bounds.x) / scale, top / scale, static_cast<float>(image->Width()) / scale,
                    static_cast<float>(image->Height()) / scale};
    }
    return out;
}

}  // namespace velmora::engine
