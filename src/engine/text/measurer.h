// How layout measures text: a measurer cuts a styled stretch into pieces that each use one
// face of the style's fallback chain and one script, measures a piece's advance, and reports a
// face's vertical metrics. Two measurers: FixedMeasurer (no font files; every code point is
// size x 0.5 wide (the size limited by DrawnTextSize) and a line is size x 1.2 high, so layout is
// exact and font-independent) and FontMeasurer (font_measurer.h, real metrics). Used by LayoutText
// and the text engine.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/text/text_style.h"

namespace velmora::engine {

// Vertical metrics of one face at one size, in pixels.
struct FontMetrics {
    float ascent = 0.0f;      // baseline to the top of the tallest glyphs
    float descent = 0.0f;     // baseline to the bottom, positive downwards
    float lineHeight = 0.0f;  // recommended distance between baselines

    bool operator==(const FontMetrics&) const = default;
};

// A byte range of a text drawn with one face and one script.
struct FontPiece {
    size_t begin = 0;  // bytes, relative to the itemised text
    size_t end = 0;
    int face = 0;    // index in the style's fallback chain; 0 = the style's own font
    int script = 0;  // writing system (shaping hint); 0 = common/unknown
};

class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // Appends to `out` the pieces covering all of `text`, in order.
    virtual void Itemize(std::string_view text, const TextStyle& style,
                         std::vector<FontPiece>& out) = 0;
    // Advance width of `text` (one piece of an Itemize result) in pixels.
    virtual float Width(std::string_view text, const TextStyle& style, int face, int script) = 0;
    virtual FontMetrics Metrics(const TextStyle& style, int face) = 0;
};

class FixedMeasurer final : public TextMeasurer {
  public:
    static constexpr float kAdvance = 0.5f;     // glyph width per pixel of size
    static constexpr float kLineHeight = 1.2f;  // line height per pixel of size
    static constexpr float kAscent = 1.0f;      // ascent per pixel of size (descent is the rest)

    static FontMetrics FixedMetrics(float size) {
        size = DrawnTextSize(size);
        return {size * kAscent, size * (kLineHeight - kAscent), size * kLineHeight};
    }
    static float FixedWidth(std::string_view text, float size);

    void Itemize(std::string_view text, const TextStyle& style,
                 std::vector<FontPiece>& out) override;
    float Width(std::string_view text, const TextStyle& style, int face, int script) override;
    FontMetrics Metrics(const TextStyle& style, int face) override;
};

}  // namespace velmora::engine
