/*
 * Fills a map from tab-separated text once, in the constructor; both lookups then only read that
 * map and differ in how they report a missing key.
 */
#include "game/tables/key_value_parser.h"

#include <vector>

#include "engine/core/split.h"

namespace velmora {

namespace {

using engine::Split;

// Drops carriage returns, then turns each backslash-n pair into a line feed.
std::string Unescape(std::string_view field) {
    std::string withoutCr;
    withoutCr.reserve(field.size());
    for (char c : field)
        if (c != '\r') withoutCr += c;
    std::string value;
    value.reserve(withoutCr.size());
    for (size_t i = 0; i < withoutCr.size(); ++i) {
        // A backslash that ends the field or precedes any other character is kept, so only the
        // pair with n is an escape.
        if (withoutCr[i] == '\\' && i + 1 < withoutCr.size() && withoutCr[i + 1] == 'n') {
            value += '\n';
            ++i;
        } else {
            value += withoutCr[i];
        }
    }
    return value;
}

}  // namespace

KeyValueParser::KeyValueParser(std::string_view text) {
    for (std::string_view line : Split(text, '\n')) {
        if (line.empty()) continue;
        const auto fields = Split(line, '\t');
        if (fields.size() < 2) continue;
        const std::string_view key = fields[0];
        if (key.size() >= 2 && key.starts_with("//")) continue;  // comment line
        // When a key repeats, its last line wins. Columns after the second are ignored, and the
        // key is stored without unescaping.
        values_.insert_or_assign(std::string(key), Unescape(fields[1]));
    }
}

std::string KeyValueParser::GetValue(std::string_view key) const {
    return Find(key).value_or("ERROR! NOT FOUND DATA(" + std::string(key) + ")");
}

std::optional<std::string> KeyValueParser::Find(std::string_view key) const {
    const auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace velmora
