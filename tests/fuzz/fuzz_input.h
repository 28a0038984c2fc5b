// What the fuzz targets share: the input as text and as a JSON document, parsed the way the
// game's readers parse their files (no exceptions; nullopt for malformed JSON).
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace velmora::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::optional<nlohmann::json> AsJson(const uint8_t* data, size_t size) {
    nlohmann::json json = nlohmann::json::parse(AsText(data, size), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

}  // namespace velmora::fuzz
