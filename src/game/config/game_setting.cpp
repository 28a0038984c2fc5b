/*
 * Turns a JSON text into a GameSetting whose members already hold their defaults, so whatever the
 * text lacks or gets wrong leaves a usable value behind. Ins() gets its text through the resource
 * store, inside a service of the current context, while Load() reads a given path and keeps
 * nothing. Both end in Parse(), which takes an empty optional for a failed read and an origin
 * label that starts its reports. Parse() hands the fields one by one to the two readers, so a bad
 * field costs that field and not the rest.
 */
#include "game/config/game_setting.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "engine/core/context.h"
#include "engine/core/json_numbers.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/file_read.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

using Json = nlohmann::json;

// Copies one field when present; a value of the wrong kind is reported and ignored.
template <typename T>
void ReadField(const Json& doc, const char* name, T& field, const std::string& origin) {
    // An absent field is normal and passes without a report.
    const auto it = doc.find(name);
    if (it == doc.end()) return;
    bool fits = false;
    // The kind is tested before get<T>() because the JSON library converts between numbers and
    // booleans by itself. With this test a TargetFrameRate of 60.5 or "60" is reported and the
    // default stays, instead of being cut to a whole number or throwing.
    if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else if constexpr (std::is_same_v<T, int>)
        fits = it->is_number_integer() && engine::JsonInt(*it).has_value();
    else
        fits = it->is_string();
    if (fits)
        field = it->template get<T>();
    else
        ReportDataError(origin + ": field " + name + " has the wrong type; default kept");
}

// BuildType may be written by name ("alpha") or by value (1).
void ReadBuildType(const Json& doc, BUILD_TYPE& field, const std::string& origin) {
    const auto it = doc.find("BuildType");
    if (it == doc.end()) return;
    // The position in this list is the enum value, so the order must follow BUILD_TYPE. "beta" and
    // 2 both end at value 2, while "Beta" matches nothing, because the comparison respects case.
    static constexpr std::string_view kNames[] = {"release", "alpha", "beta"};
    for (int value = 0; value < 3; ++value) {
        if ((it->is_string() && it->get<std::string>() == kNames[value]) ||
            (it->is_number_integer() && engine::JsonInt(*it) == value)) {
            field = static_cast<BUILD_TYPE>(value);
            return;
        }
    }
    ReportDataError(origin + ": BuildType " + it->dump() + " is unknown; default kept");
}

// The asset from its text; nullopt when it could not be read.
GameSetting Parse(const std::optional<std::string>& text, const std::string& origin) {
    GameSetting setting;
    if (!text) {
        ReportDataError(origin + ": cannot be opened; development switches stay off");
        return setting;
    }
    // With exceptions off, malformed text yields a discarded value. That is not an object either,
    // so the test below covers broken JSON as well as a valid array or number.
    const Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        ReportDataError(origin + ": not a JSON object; development switches stay off");
        return setting;
    }
    ReadField(doc, "ROUTE_ALL_UNLOCK", setting.ROUTE_ALL_UNLOCK, origin);
    ReadField(doc, "SKIP_MODE", setting.SKIP_MODE, origin);
    ReadField(doc, "Cheat_DebugLog_Mode", setting.Cheat_DebugLog_Mode, origin);
    ReadField(doc, "PATCH_CDN_URL", setting.PATCH_CDN_URL, origin);
    ReadField(doc, "CompanyName", setting.CompanyName, origin);
    ReadField(doc, "ProjectName", setting.ProjectName, origin);
    ReadField(doc, "VersionText", setting.VersionText, origin);
    ReadField(doc, "BundleVersionCode", setting.BundleVersionCode, origin);
    ReadBuildType(doc, setting.BuildType, origin);
    ReadField(doc, "TargetFrameRate", setting.TargetFrameRate, origin);
    return setting;
}

// The asset of the data folder, as loaded for the current context.
struct LoadedGameSetting {
    LoadedGameSetting() {
        std::string text;
        const auto read = engine::ResourceStore::Ins().ReadQuietly(
            std::string(GameSetting::RESOURCE_PATH) + ".json", text);
        // Text is passed on just when the read names no failure; otherwise Parse() gets nullopt,
        // reports it and returns the defaults.
        value = Parse(read.failure.empty() ? std::optional(std::move(text)) : std::nullopt,
                      "GameSetting " + read.file.string());
    }
    GameSetting value;
};

}  // namespace

GameSetting& GameSetting::Ins() {
    // The reference leads to the object held by the service, so a switch flipped by one caller is
    // seen by later callers in the same context.
    return engine::Context::Current().Service<LoadedGameSetting>().value;
}

GameSetting GameSetting::Load(const std::filesystem::path& file) {
    std::string text;
    // ReadWholeFile's result tests true on failure, hence the negation.
    const bool read = !engine::ReadWholeFile(file, text);
    return Parse(read ? std::optional(std::move(text)) : std::nullopt,
                 "GameSetting " + file.string());
}

}  // namespace velmora
