// JSON forms that carry a dictionary or a list inside a JSON record: `SerializationDic` writes
// {"keys": [...], "values": [...]} (two parallel arrays in the dictionary's insertion order) and
// `Serialization` writes {"target": [...]}. Reading pairs keys[i] with values[i] up to the
// shorter array; surplus entries are dropped, and of two equal keys the first one counts.
// Header only, on nlohmann::json; used by the asset-bundle version lists and the cloud save.
#pragma once

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game/tables/insertion_ordered_map.h"

namespace velmora {

template <typename TKey, typename TValue>
class SerializationDic {
  public:
    using Dictionary = InsertionOrderedMap<TKey, TValue>;

    SerializationDic() = default;
    explicit SerializationDic(Dictionary dictionary) : dictionary_(std::move(dictionary)) {}

    const Dictionary& ToDictionary() const { return dictionary_; }

    nlohmann::json ToJson() const {
        nlohmann::json keys = nlohmann::json::array();
        nlohmann::json values = nlohmann::json::array();
        for (const auto& [key, value] : dictionary_) {
            keys.push_back(key);
            values.push_back(value);
        }
        return {{"keys", std::move(keys)}, {"values", std::move(values)}};
    }

    // A missing or non-array field reads as empty; an element of another type throws
    // nlohmann::json::exception.
    static SerializationDic FromJson(const nlohmann::json& json) {
        const nlohmann::json keys = ArrayField(json, "keys");
        const nlohmann::json values = ArrayField(json, "values");
        Dictionary dictionary;
        const size_t count = std::min(keys.size(), values.size());
        for (size_t i = 0; i < count; ++i)
            dictionary.Insert(keys[i].template get<TKey>(), values[i].template get<TValue>());
        return SerializationDic(std::move(dictionary));
    }

  private:
    static nlohmann::json ArrayField(const nlohmann::json& json, const char* name) {
        if (!json.is_object()) return nlohmann::json::array();
        auto it = json.find(name);
        return it != json.end() && it->is_array() ? *it : nlohmann::json::array();
    }

    Dictionary dictionary_;
};

using SerializationDicStringInt = SerializationDic<std::string, int>;
using SerializationDicStringLong = SerializationDic<std::string, int64_t>;

template <typename T>
class Serialization {
  public:
    Serialization() = default;
    explicit Serialization(std::vector<T> target) : target_(std::move(target)) {}

    const std::vector<T>& ToList() const { return target_; }

    nlohmann::json ToJson() const { return {{"target", target_}}; }
    // A missing or non-array "target" reads as empty; an element of another type throws
    // nlohmann::json::exception.
    static Serialization FromJson(const nlohmann::json& json) {
        if (!json.is_object()) return {};
        auto it = json.find("target");
        if (it == json.end() || !it->is_array()) return {};
        return Serialization(it->template get<std::vector<T>>());
    }

  private:
    std::vector<T> target_;
};

}  // namespace velmora
