/*
 * Copies the SettingValue table into a map by trimmed key and answers typed lookups from it.
 * Init() has to run first: the throwing readers all go through Get(), which refuses to work before
 * that, while FindInt() answers with nothing. A lookup returns whichever typed column the caller
 * asks for, without checking that the row was meant to hold that type.
 */
#include "game/config/setting.h"

#include <utility>

#include "engine/core/context.h"
#include "game/tables/table.h"

namespace velmora {

namespace {

std::string Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kBlanks);
    // Text made of blanks alone has no first character to keep and becomes an empty key. Otherwise
    // the cut runs from first to last inclusive: "  HP " has first 2 and last 3, so 2 characters
    // remain.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

SecuredSettingValue::SecuredSettingValue(std::string key, int intValue, float floatValue,
                                         std::string stringValue)
    : key_(std::move(key)),
      intValue_(intValue),
      floatValue_(floatValue),
      stringValue_(std::move(stringValue)) {}

Setting& Setting::Ins() { return engine::Context::Current().Service<Setting>(); }

void Setting::Init() {
    // The new map is built aside and moved in at the end, so a duplicate key that throws halfway
    // leaves the earlier values and the initialised flag untouched.
    std::unordered_map<std::string, SecuredSettingValue> values;
    std::unordered_map<std::string, int> rowOfKey;  // for the duplicate message
    for (const auto& [num, row] : Table::Ins().SettingValue) {
        std::string key = Trimmed(row.key);
        // try_emplace keeps the row number stored first, so the message can name both rows that
        // clash.
        if (const auto [it, inserted] = rowOfKey.try_emplace(key, num); !inserted) {
            throw SettingError("SettingValue rows " + std::to_string(it->second) + " and " +
                               std::to_string(num) + " share the key \"" + key + "\"");
        }
        values.try_emplace(key, key, row.intValue, row.floatValue, row.stringValue);
    }
    values_ = std::move(values);
    initialised_ = true;
}

const SecuredSettingValue& Setting::Get(std::string_view key) const {
    if (!initialised_)
        throw SettingError("setting \"" + std::string(key) + "\" read before Setting::Init()");
    // The key is looked up as given. Only table keys are trimmed, so a caller's key with
    // surrounding blanks is not found.
    const auto it = values_.find(std::string(key));
    if (it == values_.end())
        throw SettingError("setting \"" + std::string(key) +
                           "\" is missing from the SettingValue table");
    // The reference points into the map, and the one ToString() hands out does too; neither may be
    // kept across another Init(), which replaces the map.
    return it->second;
}

int Setting::ToInt(std::string_view key) const { return Get(key).ToInt(); }
float Setting::ToFloat(std::string_view key) const { return Get(key).ToFloat(); }
const std::string& Setting::ToString(std::string_view key) const { return Get(key).ToString(); }

std::optional<int> Setting::FindInt(std::string_view key) const {
    if (!initialised_) return std::nullopt;
    const auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    return it->second.ToInt();
}

}  // namespace velmora
