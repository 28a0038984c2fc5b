/*
 * Splits text into pieces that share one face and one script, then measures such pieces with the
 * shaped font. Itemize picks a face index into the style's font chain and an ICU script code;
 * Width and Metrics expect those same numbers back with the same style, as FaceOf looks the index
 * up in that chain again. When no face answers to the index, measuring falls back to the fixed
 * measurer. Widths are memoised, since layout tends to ask for the same text repeatedly.
 */
#include "engine/text/font_measurer.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>

#include "engine/text/utf8.h"

namespace velmora::engine {
namespace {

// Marks and joiners belong with the character before them, whatever their own coverage says.
bool Attaches(char32_t cp) {
    const auto cat = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(cp)));
    // The zero-width joiners are format characters, not marks, so the category test misses them
    // and they are named separately.
    return cat == U_NON_SPACING_MARK || cat == U_COMBINING_SPACING_MARK ||
           cat == U_ENCLOSING_MARK || cp == 0x200C || cp == 0x200D ||
           (cp >= 0xFE00 && cp <= 0xFE0F);
}

// Script of one code point for shaping; 0 for characters shared by all scripts. Kana are
// shaped with the Han script so Japanese text stays one piece.
int ScriptOf(char32_t cp) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(cp), &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED ||
        script == USCRIPT_UNKNOWN) {
        return 0;
    }
    if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) return USCRIPT_HAN;
    return static_cast<int>(script);
}

struct CodePoint {
    size_t begin;
    size_t end;
    int face;
    int script;
};

}  // namespace

int FontMeasurer::PixelSize(const TextStyle& style) {
    // Rounds to the nearest pixel with a floor of 1: a drawn size of 12.5 gives 13, and 0.3 gives
    // 1.
    return std::max(1, static_cast<int>(std::lround(DrawnTextSize(style.size))));
}

std::string_view FontMeasurer::ScriptTag(int script) {
    if (script == 0) return "Zyyy";
    const char* tag = uscript_getShortName(static_cast<UScriptCode>(script));
    return tag ? std::string_view(tag) : std::string_view("Zyyy");
}

// An index outside the chain, negative ones included, gives nullptr; with an empty chain that is
// every index.
const FontEntry* FontMeasurer::FaceOf(const TextStyle& style, int face) {
    const std::vector<const FontEntry*>& chain = fonts_.Chain(style.font);
    return face >= 0 && static_cast<size_t>(face) < chain.size() ? chain[static_cast<size_t>(face)]
                                                                 : nullptr;
}

void FontMeasurer::Itemize(std::string_view text, const TextStyle& style,
                           std::vector<FontPiece>& out) {
    const std::vector<const FontEntry*>& chain = fonts_.Chain(style.font);
    if (chain.empty()) {
        fixed_.Itemize(text, style, out);
        return;
    }
    std::vector<CodePoint> points;
    int face = -1;
    for (size_t i = 0; i < text.size();) {
        const size_t begin = i;
        const char32_t cp = utf8::Next(text, i);
        const bool keep = face >= 0 && (utf8::IsWhiteSpace(cp) || Attaches(cp)) &&
                          fonts_.Provides(*chain[static_cast<size_t>(face)], cp);
        if (!keep) {
            face = 0;  // a glyph no face has is drawn (as a box) by the style's own font
            // Chain order is priority: if faces 1 and 2 both have the glyph and face 0 lacks it,
            // face 1 is taken.
            for (size_t f = 0; f < chain.size(); ++f) {
                if (fonts_.Provides(*chain[f], cp)) {
                    face = static_cast<int>(f);
                    break;
                }
            }
        }
        points.push_back(CodePoint{begin, i, face, ScriptOf(cp)});
    }
    // Shared characters take the script around them: the one before, or at the start the first
    // one after.
    int script = 0;
    // For "(a" the bracket has script 0 and takes Latin from the letter after it. Text made only
    // of shared characters keeps 0, which ScriptTag turns into "Zyyy".
    for (const CodePoint& p : points) {
        if (p.script != 0) {
            script = p.script;
            break;
        }
    }
    for (CodePoint& p : points) {
        if (p.script == 0) p.script = script;
        script = p.script;
    }
    // The caller's vector may already hold pieces; remembering its size keeps this text from
    // extending one of them.
    const size_t first = out.size();
    for (const CodePoint& p : points) {
        if (out.size() > first && out.back().face == p.face && out.back().script == p.script) {
            out.back().end = p.end;
        } else {
            out.push_back(FontPiece{p.begin, p.end, p.face, p.script});
        }
    }
}

float FontMeasurer::Width(std::string_view text, const TextStyle& style, int face, int script) {
    const FontEntry* entry = FaceOf(style, face);
    if (!entry) return FixedMeasurer::FixedWidth(text, style.size);
    const int px = PixelSize(style);
    // The key holds everything the width depends on, script included because it steers shaping.
    // Separators and the b/r letter keep neighbouring numbers apart. The rounded pixel size is
    // used, so styles that round alike share an entry.
    std::string key;
    key.reserve(text.size() + 48);
    key += entry->name;
    key += '\x1f';
    key += std::to_string(px);
    key += style.bold ? "b" : "r";
    key += std::to_string(script);
    key += '\x1f';
    key += text;
    if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
    const float width = fonts_.Width(*entry, px, style.bold, text, ScriptTag(script));
    // Clearing before the insert keeps the memo at kMaxCachedWidths entries at most; dropped
    // widths are simply measured again.
    if (widths_.size() >= kMaxCachedWidths) widths_.clear();
    widths_.emplace(std::move(key), width);
    return width;
}

FontMetrics FontMeasurer::Metrics(const TextStyle& style, int face) {
    const FontEntry* entry = FaceOf(style, face);
    // The fallback uses the style's own size, not the rounded pixel size that real faces are
    // opened at.
    if (!entry) return FixedMeasurer::FixedMetrics(style.size);
    return fonts_.Metrics(*entry, PixelSize(style), style.bold);
}

}  // namespace velmora::engine
