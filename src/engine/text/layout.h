// Text layout: styled runs become lines of positioned pieces. Lines break at line feeds and,
// when wrapping, at the break opportunities of ICU's line-break rules (spaces in English,
// inside Thai words at dictionary boundaries, between CJK characters); a word wider than the
// line is cut between grapheme clusters. Blanks at the end of a wrapped line hang outside it.
// Depends on a TextMeasurer and ICU; used by the text engine and the rasteriser.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/text/measurer.h"
#include "engine/text/text_style.h"

namespace velmora::engine {

struct LayoutOptions {
    float width = 0.0f;  // box width in pixels; 0 = unbounded (the box is the widest line)
    bool wrap = true;    // break lines wider than `width`
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    float lineSpacing = 1.0f;  // multiplier of each line's height for the distance to the next
    // Where lines start, as byte offsets of the joined text (TextLine::begin of a layout of the
    // same text): when given, lines break there and at line feeds only, so a layout at another
    // size keeps the lines of the one it was measured with.
    std::vector<size_t> lineStarts;
};

// Options from data files may hold any number; layout keeps them to these ranges (a NaN
// spacing is taken as 1).
inline constexpr float kMaxLayoutWidth = 1048576.0f;  // pixels
inline constexpr float kMaxLineSpacing = 100.0f;      // either way

// One piece of a line: text in one style, drawn with one face of the style's chain.
struct PlacedRun {
    std::string text;  // UTF-8 without line feeds or hanging blanks
    TextStyle style;
    int face = 0;    // index in the style's fallback chain
    int script = 0;  // shaping script (see FontPiece)
    float x = 0.0f;  // pen start, from the line's left edge, pixels
    float width = 0.0f;
};

struct TextLine {
    std::vector<PlacedRun> runs;
    size_t begin = 0;    // byte offset of the line's start in the runs' joined text
    float x = 0.0f;      // left edge in the box (alignment applied)
    float y = 0.0f;      // top edge, from the top of the text
    float width = 0.0f;  // advance of the runs, hanging blanks excluded
    float height = 0.0f;
    float baseline = 0.0f;  // from the line's top
};

struct TextLayout {
    std::vector<TextLine> lines;
    float boxWidth = 0.0f;  // width the lines are aligned in
    float height = 0.0f;    // top of the first line to the bottom of the last
    VAlign verticalAlign = VAlign::Top;

    float Width() const;  // the widest line
    // The rectangle the lines cover, relative to the box's top-left (vertical offset excluded).
    Rect Bounds() const;
    // How far down the text starts in a box of `boxHeight` (may be negative when it overflows).
    float VerticalOffset(float boxHeight) const;
};

TextLayout LayoutText(const TextRuns& runs, const LayoutOptions& options, TextMeasurer& measurer);

}  // namespace velmora::engine
