/*
 * Turns marked-up text into styled runs in one pass over a cleaned copy. A one-use Parser looks
 * for '<', and Apply decides whether the stretch up to '>' is a tag; if it is, the literal text
 * before it is emitted in the old style and only then does the style change. Size and colour have
 * a stack each and bold has a counter, so tags of different kinds may close in any order. Current
 * lays those over the base style whenever text is emitted.
 */
#include "engine/text/rich_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "engine/text/utf8.h"

namespace velmora::engine {
namespace {

// Compared with the distance from '<' to '>', so the body between them may be at most 63 bytes.
constexpr size_t kMaxTagLength = 64;  // longer "<...>" stretches are text, not tags

// Folds only A-Z, independent of the locale. The size test must come first: std::equal reads as
// many characters from b as a has.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Removes one pair of matching quotes: "red" in quotes becomes red, while a lone quote or a
// mismatched pair is left as it is.
std::string_view StripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// A positive size in pixels; nullopt when the value is not a plain positive number.
std::optional<float> ParseSize(std::string_view v) {
    // "24px" becomes "24"; a bare "px" keeps its letters and then fails as a number.
    if (v.size() > 2 && EqualsIgnoreCase(v.substr(v.size() - 2), "px")) v.remove_suffix(2);
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The number must use up the whole value, so "12em" fails. The negated test also turns away
    // NaN, and the upper bound infinity; 1000 itself still passes.
    if (ec != std::errc{} || end != v.data() + v.size() || !(value > 0.0f) || value > 1000.0f)
        return std::nullopt;
    return value;
}

// Good for one Run, which moves the collected runs out.
class Parser {
  public:
    explicit Parser(const TextStyle& base) : base_(base) {}

    TextRuns Run(const std::string& text) {
        size_t literalStart = 0;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] != '<') {
                ++i;
                continue;
            }
            // Stopping at either bracket lets a stray '<' give way to a real tag: in "<<b>" the
            // first '<' stays text and the scan goes on to "<b>".
            const size_t close = text.find_first_of("<>", i + 1);
            if (close == std::string::npos || text[close] != '>' || close - i > kMaxTagLength ||
                !Apply(std::string_view(text).substr(i + 1, close - i - 1), [&] {
                    // Runs only once Apply has accepted the tag and before it touches the stacks,
                    // so this text keeps the style that was in force. literalStart does not move
                    // for a rejected tag, which therefore goes out with the text around it.
                    Emit(std::string_view(text).substr(literalStart, i - literalStart));
                })) {
                ++i;  // not a tag: the '<' stays as text
                continue;
            }
            i = close + 1;
            literalStart = i;
        }
        // Tags still open here need no closing; the rest of the text just takes their style.
        Emit(std::string_view(text).substr(literalStart));
        return std::move(runs_);
    }

  private:
    // Applies the tag `body` (between '<' and '>'); `flush` emits the text before it with the
    // style in force. False when `body` is not a tag of the subset (nothing changes then).
    template <typename Flush>
    bool Apply(std::string_view body, Flush&& flush) {
        const bool closing = !body.empty() && body.front() == '/';
        if (closing) body.remove_prefix(1);
        // "color=red" splits into name "color" and value "red". "b=" has an empty value rather
        // than none, so it is not taken for a bold tag.
        const size_t eq = body.find('=');
        const std::string_view name = body.substr(0, eq);
        const std::optional<std::string_view> value =
            eq == std::string_view::npos ? std::nullopt
                                         : std::optional(StripQuotes(body.substr(eq + 1)));

        if (closing) {
            if (value) return false;
            std::vector<float>* sizes = EqualsIgnoreCase(name, "size") ? &sizes_ : nullptr;
            std::vector<Color>* colors = EqualsIgnoreCase(name, "color") ? &colors_ : nullptr;
            const bool bold = EqualsIgnoreCase(name, "b");
            // All reasons to refuse are checked before flush: after a refusal Run emits the same
            // text again later, so an early flush would double it.
            if ((sizes && sizes->empty()) || (colors && colors->empty()) ||
                (bold && boldDepth_ == 0) || (!sizes && !colors && !bold)) {
                return false;
            }
            flush();
            if (sizes) sizes->pop_back();
            if (colors) colors->pop_back();
            if (bold) --boldDepth_;
            return true;
        }
        if (EqualsIgnoreCase(name, "b") && !value) {
            flush();
            ++boldDepth_;
            return true;
        }
        if (EqualsIgnoreCase(name, "color") && value) {
            const std::optional<Color> color = ParseRichTextColor(*value);
            if (!color) return false;
            flush();
            colors_.push_back(*color);
            return true;
        }
        if (EqualsIgnoreCase(name, "size") && value) {
            // An empty size pushes the size in force, so that the matching </size> has an entry of
            // its own to pop and does not close an outer tag.
            const std::optional<float> size =
                value->empty() ? std::optional(Current().size) : ParseSize(*value);
            if (!size) return false;
            flush();
            sizes_.push_back(*size);
            return true;
        }
        return false;
    }

    // Tags can add bold but not remove it: a bold base stays bold throughout.
    TextStyle Current() const {
        TextStyle style = base_;
        if (!sizes_.empty()) style.size = sizes_.back();
        if (!colors_.empty()) style.color = colors_.back();
        if (boldDepth_ > 0) style.bold = true;
        return style;
    }

    void Emit(std::string_view text) {
        if (text.empty()) return;
        const TextStyle style = Current();
        // Tags that change nothing leave no seam: "a<b></b>c" gives the single run "ac".
        if (!runs_.empty() && runs_.back().style == style) {
            runs_.back().text += text;
        } else {
            runs_.push_back(TextRun{std::string(text), style});
        }
    }

    TextStyle base_;
    std::vector<float> sizes_;   // open <size> tags, innermost last
    std::vector<Color> colors_;  // open <color> tags, innermost last
    int boldDepth_ = 0;          // open <b> tags
    TextRuns runs_;
};

// rgba holds red in the top byte and alpha in the lowest.
struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The array size must equal the number of entries. A larger one would add entries with an empty
// name, which an empty value would match.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},   {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},     {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},
    {"olive", 0x808000ff},   {"orange", 0xffa500ff},    {"purple", 0x800080ff},
    {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},    {"white", 0xffffffff},
    {"yellow", 0xffff00ff},
}};

}  // namespace

std::optional<Color> ParseRichTextColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') return Color::FromHex(value);
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(named.name, value)) {
            // For orange, 0xffa500ff, shift 16 picks 0xa5, which is 165 / 255 or about 0.647
            // green.
            const auto channel = [&](int shift) {
                return static_cast<float>((named.rgba >> shift) & 0xFF) / 255.0f;
            };
            return Color{channel(24), channel(16), channel(8), channel(0)};
        }
    }
    return std::nullopt;
}

TextRuns ParseRichText(std::string_view text, const TextStyle& base) {
    // The cleaned string lives until the end of this expression, which is long enough because the
    // runs copy their text out of it.
    return Parser(base).Run(utf8::Clean(text));
}

TextRuns PlainRuns(std::string_view text, const TextStyle& base) {
    TextRuns runs;
    if (!text.empty()) runs.push_back(TextRun{utf8::Clean(text), base});
    return runs;
}

}  // namespace velmora::engine
