// The rich-text subset used by credits, toasts and popups: <color=#rrggbb[aa]> or a colour
// name, <size=N> (an empty <size=> keeps the size), <b>, each closed by </color>, </size>,
// </b>; tags nest. Anything that is not a well-formed tag of this set (unknown tags, bad
// values, a closing tag with nothing open, a stray '<') is shown as literal text.
// Depends on text_style.h; called by the text engine for texts with rich text enabled.
#pragma once

#include <optional>
#include <string_view>

#include "engine/text/text_style.h"

namespace velmora::engine {

// Styled runs of `text` starting from `base`; adjacent runs of equal style are merged and
// empty runs dropped. The text is cleaned to valid UTF-8 first.
TextRuns ParseRichText(std::string_view text, const TextStyle& base);

// The whole text as one run in `base` (cleaned like ParseRichText); no runs for empty text.
TextRuns PlainRuns(std::string_view text, const TextStyle& base);

// "#rrggbb", "#rrggbbaa" or one of the usual colour names ("red", "green", ...), as a
// <color=...> tag accepts them.
std::optional<Color> ParseRichTextColor(std::string_view value);

}  // namespace velmora::engine
