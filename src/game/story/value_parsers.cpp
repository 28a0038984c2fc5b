/*
 * Turns the text of script values into 32-bit integers. ParseIntValue does the digit work; the
 * pair and list readers cut their text at commas and hand each piece to it, so blanks around a
 * number pass in all three. A pair fails as a whole when one piece is bad, while a list just loses
 * that piece.
 */
#include "game/story/value_parsers.h"

#include <cstdint>
#include <limits>

namespace velmora {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Splits at every comma; "a,,b" gives three parts, "" gives one empty part.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return parts;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::optional<int> ParseIntValue(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches blank text and a lone sign; without it "-" would come out as 0.
    if (text.empty()) return std::nullopt;
    // Accumulate the magnitude in 64 bits; more than ten digits can never fit.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Tested after each digit, so the next multiplication starts from at most 2147483648 and
        // long input cannot overflow.
        if (magnitude > kLimit) return std::nullopt;
    }
    // The limit itself fits only with a minus: "-2147483648" passes, "2147483648" does not.
    if (!negative && magnitude == kLimit) return std::nullopt;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::optional<std::pair<int, int>> ParsePairValue(std::string_view text) {
    const auto parts = SplitAtCommas(text);
    if (parts.size() != 2) return std::nullopt;
    const auto first = ParseIntValue(parts[0]);
    const auto second = ParseIntValue(parts[1]);
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

std::vector<int> ParseIntListValue(std::string_view text) {
    std::vector<int> values;
    // "5,,x,7" gives {5, 7}, so an index in the result need not match the position in the text.
    for (std::string_view part : SplitAtCommas(text))
        if (const auto value = ParseIntValue(part)) values.push_back(*value);
    return values;
}

}  // namespace velmora
