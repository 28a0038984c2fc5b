#include "engine/text/layout.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/text/utf8.h"

namespace velmora::engine {
namespace {

constexpr float kFitSlack = 0.01f;  // pixels; keeps float noise from breaking a line that fits

// ICU break iterators, created once per thread (creating one loads rule data).
class Breaker {
  public:
    static Breaker& Get() {
        thread_local Breaker breaker;
        return breaker;
    }

    // Break opportunities after position 0 of `text`, as byte offsets, ending with text.size().
    // Korean is kept whole between Hangul letters and wraps at spaces, as Korean readers expect;
    // Chinese and Japanese still break between characters, Thai by dictionary.
    void LineBreaks(std::string_view text, std::vector<size_t>& out) {
        Run(line_.get(), text, true, out);
        KeepHangulWordsWhole(text, out);
    }
    // Grapheme cluster ends of `text`, as byte offsets, ending with text.size().
    void Clusters(std::string_view text, std::vector<size_t>& out) {
        Run(chars_.get(), text, false, out);
    }

  private:
    Breaker() {
        UErrorCode status = U_ZERO_ERROR;
        line_.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) line_.reset();
        status = U_ZERO_ERROR;
        chars_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) chars_.reset();
    }

    static bool IsHangul(char32_t cp) {
        return (cp >= 0xAC00 && cp <= 0xD7A3) ||  // syllables
               (cp >= 0x1100 && cp <= 0x11FF) ||  // jamo
               (cp >= 0x3130 && cp <= 0x318F) ||  // compatibility jamo
               (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xD7B0 && cp <= 0xD7FF);
    }

    // Drops the break opportunities that fall between two Hangul letters.
    static void KeepHangulWordsWhole(std::string_view text, std::vector<size_t>& breaks) {
        size_t previous = 0;  // start of the code point before the break being looked at
        std::erase_if(breaks, [&](size_t at) {
            if (at >= text.size()) return false;
            for (size_t i = previous; i < at;) {  // walk to the code point just before `at`
                previous = i;
                utf8::Next(text, i);
            }
            size_t i = previous, next = at;
            return IsHangul(utf8::Next(text, i)) && IsHangul(utf8::Next(text, next));
        });
    }

    // Without ICU rules: lines break after blanks, clusters are code points.
    static void Fallback(std::string_view text, bool lines, std::vector<size_t>& out) {
        bool blank = false;
        for (size_t i = 0; i < text.size();) {
            const size_t begin = i;
            const bool isBlank = utf8::IsWhiteSpace(utf8::Next(text, i));
            if (!lines) {
                out.push_back(i);
            } else {
                if (blank && !isBlank) out.push_back(begin);
                blank = isBlank;
            }
        }
        if (lines) out.push_back(text.size());
    }

    static void Run(icu::BreakIterator* it, std::string_view text, bool lines,
                    std::vector<size_t>& out) {
        out.clear();
        if (text.empty()) return;
        if (!it) {
            Fallback(text, lines, out);
            return;
        }
        icu::UnicodeString u16;
        std::vector<size_t> byteAt;  // UTF-16 index -> byte offset
        byteAt.reserve(text.size() + 1);
        for (size_t i = 0; i < text.size();) {
            const size_t begin = i;
            const char32_t cp = utf8::Next(text, i);
            byteAt.push_back(begin);
            if (cp > 0xFFFF) byteAt.push_back(begin);
            u16.append(static_cast<UChar32>(cp));
        }
        byteAt.push_back(text.size());
        it->setText(u16);
        it->first();
        for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) {
            out.push_back(byteAt[static_cast<size_t>(p)]);
        }
        if (out.empty() || out.back() != text.size()) out.push_back(text.size());
    }

    std::unique_ptr<icu::BreakIterator> line_;
    std::unique_ptr<icu::BreakIterator> chars_;
};

struct Item {
    size_t begin;  // byte offsets in the joined text
    size_t end;
    size_t run;
    int face;
    int script;
};

class Builder {
  public:
    Builder(const TextRuns& runs, const LayoutOptions& options, TextMeasurer& measurer)
        : runs_(runs), options_(options), measurer_(measurer) {
        for (const TextRun& run : runs) {
            starts_.push_back(text_.size());
            text_ += run.text;
        }
        starts_.push_back(text_.size());
    }

    TextLayout Build() {
        if (!text_.empty()) {
            for (size_t start = 0;;) {
                const size_t feed = text_.find('\n', start);
                const size_t end = feed == std::string::npos ? text_.size() : feed;
                Paragraph(start, end);
                if (feed == std::string::npos) break;
                start = feed + 1;
            }
        }
        return Finish();
    }

  private:
    void Paragraph(size_t begin, size_t end) {
        items_.clear();
        for (size_t r = 0; r < runs_.size(); ++r) {
            const size_t a = std::max(begin, starts_[r]);
            const size_t b = std::min(end, starts_[r + 1]);
            if (a >= b) continue;
            pieces_.clear();
            measurer_.Itemize(std::string_view(text_).substr(a, b - a), runs_[r].style, pieces_);
            for (const FontPiece& p : pieces_)
                items_.push_back(Item{a + p.begin, a + p.end, r, p.face, p.script});
        }
        if (!options_.lineStarts.empty()) {
            BreakAtGivenStarts(begin, end);
            return;
        }
        // A paragraph that fits whole stays one line: shaped in pieces between break
        // opportunities (every character in Chinese and Japanese) it measures a little wider
        // than in one go, which would wrap a text in a box of its own preferred width.
        if (!(options_.wrap && options_.width > 0.0f) ||
            Measure(begin, VisibleEnd(begin, end)) <= options_.width + kFitSlack) {
            Emit(begin, end);
            return;
        }
        Breaker::Get().LineBreaks(std::string_view(text_).substr(begin, end - begin), breaks_);
        size_t lineStart = begin;
        float lineWidth = 0.0f;  // advance of [lineStart, segment start), blanks included
        size_t segStart = begin;
        for (const size_t relative : breaks_) {
            const size_t a = segStart;
            const size_t b = begin + relative;
            segStart = b;
            const size_t visibleEnd = VisibleEnd(a, b);
            const float visible = Measure(a, visibleEnd);
            if (lineStart < a && lineWidth + visible > options_.width + kFitSlack) {
                Emit(lineStart, a);
                lineStart = a;
                lineWidth = 0.0f;
            }
            if (lineStart == a && visible > options_.width + kFitSlack) {
                lineWidth = CutWord(a, visibleEnd, lineStart);
            } else {
                lineWidth += visible;
            }
            lineWidth += Measure(visibleEnd, b);
        }
        Emit(lineStart, end);
    }

    // Emits [begin, end) as lines starting at the given offsets that fall inside it.
    void BreakAtGivenStarts(size_t begin, size_t end) {
        const std::vector<size_t>& starts = options_.lineStarts;
        size_t lineStart = begin;
        for (auto it = std::upper_bound(starts.begin(), starts.end(), begin);
             it != starts.end() && *it < end; ++it) {
            Emit(lineStart, *it);
            lineStart = *it;
        }
        Emit(lineStart, end);
    }

    // Breaks [a, end) between grapheme clusters into lines that fit; `lineStart` ends at the
    // start of the last, unfinished line, whose advance is returned.
    float CutWord(size_t a, size_t end, size_t& lineStart) {
        Breaker::Get().Clusters(std::string_view(text_).substr(a, end - a), clusters_);
        float width = 0.0f;
        size_t clusterStart = a;
        for (const size_t relative : clusters_) {
            const size_t clusterEnd = a + relative;
            const float w = Measure(clusterStart, clusterEnd);
            if (lineStart < clusterStart && width + w > options_.width + kFitSlack) {
                Emit(lineStart, clusterStart);
                lineStart = clusterStart;
                width = 0.0f;
            }
            width += w;
            clusterStart = clusterEnd;
        }
        return width;
    }

    // End of [a, b) without its trailing blanks.
    size_t VisibleEnd(size_t a, size_t b) const {
        size_t visible = a;
        for (size_t i = a; i < b;) {
            const char32_t cp = utf8::Next(text_, i);
            if (!utf8::IsWhiteSpace(cp)) visible = i;
        }
        return visible;
    }

    template <typename Fn>
    void ForEachPiece(size_t a, size_t b, Fn&& fn) {
        auto it = std::upper_bound(items_.begin(), items_.end(), a,
                                   [](size_t pos, const Item& item) { return pos < item.end; });
        for (; it != items_.end() && it->begin < b; ++it) {
            const size_t s = std::max(a, it->begin);
            const size_t e = std::min(b, it->end);
            if (s < e) fn(*it, std::string_view(text_).substr(s, e - s));
        }
    }

    float Measure(size_t a, size_t b) {
        float width = 0.0f;
        ForEachPiece(a, b, [&](const Item& item, std::string_view piece) {
            width += measurer_.Width(piece, runs_[item.run].style, item.face, item.script);
        });
        return width;
    }

    // The style in force at byte `pos` (an empty line takes the height of that style).
    const TextStyle& StyleAt(size_t pos) const {
        size_t chosen = 0;
        for (size_t r = 0; r < runs_.size(); ++r) {
            if (starts_[r] <= pos) chosen = r;
            if (starts_[r] <= pos && pos < starts_[r + 1]) return runs_[r].style;
        }
        return runs_[chosen].style;
    }

    void Emit(size_t begin, size_t end) {
        TextLine line;
        line.begin = begin;
        float ascent = 0.0f, descent = 0.0f, lineHeight = 0.0f;
        const auto addMetrics = [&](const FontMetrics& m) {
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
            lineHeight = std::max(lineHeight, m.lineHeight);
        };
        ForEachPiece(begin, VisibleEnd(begin, end), [&](const Item& item, std::string_view piece) {
            const TextStyle& style = runs_[item.run].style;
            PlacedRun run{
                std::string(piece), style,
                item.face,          item.script,
                line.width,         measurer_.Width(piece, style, item.face, item.script)};
            line.width += run.width;
            addMetrics(measurer_.Metrics(style, item.face));
            line.runs.push_back(std::move(run));
        });
        if (line.runs.empty()) addMetrics(measurer_.Metrics(StyleAt(begin), 0));
        line.height = std::max(ascent + descent, lineHeight);
        line.baseline = ascent + (line.height - ascent - descent) * 0.5f;
        lines_.push_back(std::move(line));
    }

    TextLayout Finish() {
        TextLayout layout;
        layout.verticalAlign = options_.verticalAlign;
        layout.lines = std::move(lines_);
        float y = 0.0f;
        for (TextLine& line : layout.lines) {
            line.y = y;
            layout.height = y + line.height;
            y += line.height * options_.lineSpacing;
        }
        layout.boxWidth = options_.width > 0.0f ? options_.width : layout.Width();
        const float share = options_.align == HAlign::Left     ? 0.0f
                            : options_.align == HAlign::Center ? 0.5f
                                                               : 1.0f;
        for (TextLine& line : layout.lines) line.x = (layout.boxWidth - line.width) * share;
        return layout;
    }

    const TextRuns& runs_;
    const LayoutOptions& options_;
    TextMeasurer& measurer_;
    std::string text_;            // all runs joined
    std::vector<size_t> starts_;  // byte offset of each run, then the total
    std::vector<Item> items_;     // pieces of the current paragraph, in order
    std::vector<FontPiece> pieces_;
    std::vector<size_t> breaks_;
    std::vector<size_t> clusters_;
    std::vector<TextLine> lines_;
};

}  // namespace

float TextLayout::Width() const {
    float width = 0.0f;
    for (const TextLine& line : lines) width = std::max(width, line.width);
    return width;
}

Rect TextLayout::Bounds() const {
    bool any = false;
    float left = 0.0f, right = 0.0f;
    for (const TextLine& line : lines) {
        if (line.width <= 0.0f) continue;
        left = any ? std::min(left, line.x) : line.x;
        right = any ? std::max(right, line.x + line.width) : line.x + line.width;
        any = true;
    }
    return {left, 0.0f, right - left, height};
}

float TextLayout::VerticalOffset(float boxHeight) const {
    const float share = verticalAlign == VAlign::Top      ? 0.0f
                        : verticalAlign == VAlign::Middle ? 0.5f
                                                          : 1.0f;
    return (boxHeight - height) * share;
}

TextLayout LayoutText(const TextRuns& runs, const LayoutOptions& options, TextMeasurer& measurer) {
    LayoutOptions bounded = options;
    bounded.width = options.width > 0.0f ? std::min(options.width, kMaxLayoutWidth) : 0.0f;
    bounded.lineSpacing = std::isnan(options.lineSpacing)
                              ? 1.0f
                              : std::clamp(options.lineSpacing, -kMaxLineSpacing, kMaxLineSpacing);
    return Builder(runs, bounded, measurer).Build();
}

}  // namespace velmora::engine
