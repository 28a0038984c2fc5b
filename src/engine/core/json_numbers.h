// Numbers out of JSON values with their ranges checked. A JSON number may be any size, and
// nlohmann's get<int>() / get<float>() wrap or overflow silently when it does not fit; these
// answer nullopt instead, so every reader of data files can report the value and keep its
// default. Used by the template, font, atlas, animation and transition readers. Any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace velmora::engine {

// A whole number (2 or 2.0) that fits an int; nullopt for anything else.
std::optional<int> JsonInt(const nlohmann::json& value);
// A finite number that fits a float; nullopt for anything else.
std::optional<float> JsonFloat(const nlohmann::json& value);

}  // namespace velmora::engine
