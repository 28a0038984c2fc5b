/*
 * Measures text without fonts, purely from the code point count and the drawn size.
 */
#include "engine/text/measurer.h"

#include "engine/text/utf8.h"

namespace velmora::engine {

float FixedMeasurer::FixedWidth(std::string_view text, float size) {
    // Four code points at a drawn size of 20 give 4 * 20 * 0.5 = 40 pixels.
    return static_cast<float>(utf8::CountCodePoints(text)) * DrawnTextSize(size) * kAdvance;
}

void FixedMeasurer::Itemize(std::string_view text, const TextStyle&, std::vector<FontPiece>& out) {
    // Empty text appends no piece.
    if (!text.empty()) out.push_back(FontPiece{0, text.size(), 0, 0});
}

float FixedMeasurer::Width(std::string_view text, const TextStyle& style, int, int) {
    return FixedWidth(text, style.size);
}

FontMetrics FixedMeasurer::Metrics(const TextStyle& style, int) { return FixedMetrics(style.size); }

}  // namespace velmora::engine
