// Real font metrics for layout: each code point goes to the first face of the style's fallback
// chain that has a glyph for it (combining marks stay with their base), pieces are cut where
// the face or the script changes (the script steers shaping), and advances come from the
// shaped font. Styles whose font chain is empty measure like FixedMeasurer. Depends on
// FontLibrary and ICU's script property; used by the text engine.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/text/font_library.h"
#include "engine/text/measurer.h"

namespace velmora::engine {

class FontMeasurer final : public TextMeasurer {
  public:
    static constexpr size_t kMaxCachedWidths = 8192;  // the width memo is cleared beyond this

    explicit FontMeasurer(FontLibrary& fonts) : fonts_(fonts) {}

    void Itemize(std::string_view text, const TextStyle& style,
                 std::vector<FontPiece>& out) override;
    float Width(std::string_view text, const TextStyle& style, int face, int script) override;
    FontMetrics Metrics(const TextStyle& style, int face) override;

    // The pixel size a style's fonts are opened at (rounded, 1..kMaxTextSize).
    static int PixelSize(const TextStyle& style);
    // ISO 15924 tag of a script code from a FontPiece ("Thai", "Latn"; "Zyyy" for 0).
    static std::string_view ScriptTag(int script);

  private:
    const FontEntry* FaceOf(const TextStyle& style, int face);

    FontLibrary& fonts_;
    FixedMeasurer fixed_;
    std::unordered_map<std::string, float> widths_;  // memo of shaped advances
};

}  // namespace velmora::engine
