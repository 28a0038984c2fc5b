// Plain description types of the text layer: the style of a stretch of text (font name, size,
// colour, bold), a styled run, and the alignment enumerations. Header only, no dependencies
// beyond the colour type. Used by the rich-text parser, layout, rasteriser and the UI's text
// component.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/color.h"

namespace velmora::engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// The largest em size text is measured and drawn at, in pixels. Larger sizes (from data files
// or a scale) are drawn at this size; NaN and sizes below 0 draw nothing.
inline constexpr float kMaxTextSize = 1024.0f;
inline float DrawnTextSize(float size) {
    return size > 0.0f ? (size < kMaxTextSize ? size : kMaxTextSize) : 0.0f;
}

struct TextStyle {
    std::string font;    // font name as listed in Fonts/manifest.json; "" = the default font
    float size = 30.0f;  // em size in pixels
    Color color = Color::White();  // straight alpha
    bool bold = false;             // emboldened outlines

    bool operator==(const TextStyle&) const = default;
};

// A stretch of UTF-8 text drawn in one style. Line feeds inside a run are hard line breaks.
struct TextRun {
    std::string text;
    TextStyle style;

    bool operator==(const TextRun&) const = default;
};

using TextRuns = std::vector<TextRun>;

}  // namespace velmora::engine
