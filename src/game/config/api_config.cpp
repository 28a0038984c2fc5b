/*
 * Builds one set of service values out of several sources and keeps it for the life of the current
 * context's service. One table of fields knows, for each key, how to take a value from JSON and
 * how to take it from environment text, so both kinds of source go through the same list of names.
 * Values collects the two files, has Merge apply them in order and the environment last, then logs
 * the problems. A value that is refused leaves the earlier one standing, so a bad source never
 * blocks the load.
 */
#include "game/config/api_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/file_read.h"

namespace velmora {

namespace {

// How one key is read from JSON and from an environment text; false when the value does not fit.
struct Field {
    const char* key;
    std::function<bool(const nlohmann::json&, ApiValues&)> fromJson;
    std::function<bool(const std::string&, ApiValues&)> fromText;
};

// The member pointer is captured by value, so one helper serves all the text keys. Any environment
// text is accepted, even an empty one, which then replaces what a file gave.
Field TextField(const char* key, std::string ApiValues::*member) {
    return {key,
            [member](const nlohmann::json& value, ApiValues& values) {
                if (!value.is_string()) return false;
                values.*member = value.get<std::string>();
                return true;
            },
            [member](const std::string& text, ApiValues& values) {
                values.*member = text;
                return true;
            }};
}

// Built once, on the first call. A key missing from this table is reported as unknown in a file
// and never looked up in the environment, so a new member of ApiValues needs an entry here too.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        TextField("URL", &ApiValues::URL),
        TextField("GAME_SERVICE_ID", &ApiValues::GAME_SERVICE_ID),
        {"ENCRYPTION_KEY_ID",
         [](const nlohmann::json& value, ApiValues& values) {
             if (!value.is_number_integer()) return false;
             // Read wide and range-checked before the cast, because a number such as 5000000000
             // would not survive the narrowing to int.
             const auto number = value.get<long long>();
             if (number < 0 || number > 1'000'000) return false;
             values.ENCRYPTION_KEY_ID = static_cast<int>(number);
             return true;
         },
         [](const std::string& text, ApiValues& values) {
             int number = 0;
             const auto [end, error] =
                 std::from_chars(text.data(), text.data() + text.size(), number);
             // from_chars stops at the first character it can't use and still reports success, so
             // the end must be compared as well: "12x" yields 12 but is refused. Empty text and a
             // leading space or plus sign fail outright.
             if (error != std::errc() || end != text.data() + text.size() || number < 0)
                 return false;
             values.ENCRYPTION_KEY_ID = number;
             return true;
         }},
        TextField("ENCRYPTION_KEY", &ApiValues::ENCRYPTION_KEY),
        TextField("PASSWORD", &ApiValues::PASSWORD),
        TextField("GAME_LINK_NOTICE_PV_URL", &ApiValues::GAME_LINK_NOTICE_PV_URL),
        {"REQUEST_TIMEOUT",
         [](const nlohmann::json& value, ApiValues& values) {
             // Whole numbers count too, so both 30 and 30.5 are accepted; zero and negative values
             // are refused.
             if (!value.is_number() || !(value.get<double>() > 0.0)) return false;
             values.REQUEST_TIMEOUT = value.get<double>();
             return true;
         },
         [](const std::string& text, ApiValues& values) {
             double seconds = 0.0;
             const auto [end, error] =
                 std::from_chars(text.data(), text.data() + text.size(), seconds);
             // from_chars also understands "inf" and "nan". The negated comparison catches nan,
             // which compares false with everything, and isfinite catches infinity.
             if (error != std::errc() || end != text.data() + text.size() || !(seconds > 0.0) ||
                 !std::isfinite(seconds))
                 return false;
             values.REQUEST_TIMEOUT = seconds;
             return true;
         }},
    };
    return fields;
}

}  // namespace

ApiValues ApiConfig::Merge(const std::vector<Source>& sources,
                           const engine::EnvironmentLookup& environment,
                           std::vector<std::string>& problems) {
    // Starts from the member defaults, so a key no source mentions keeps its default. If the first
    // file sets REQUEST_TIMEOUT to 20, the second gives it a string and the environment holds
    // "45", the string is reported, 20 stays for the moment, and 45 is the result.
    ApiValues values;
    for (const Source& source : sources) {
        std::string text = source.text;
        // Drops the three bytes of a UTF-8 byte order mark, which some editors put at the front of
        // a file.
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        // No exception text: the parser quotes what it read, which may be a secret.
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        // With exceptions off, malformed or empty text gives a discarded value, which is no object
        // either, so this test covers both broken JSON and a valid array or number.
        if (!document.is_object()) {
            problems.push_back(source.name + " is not a JSON object; its values are ignored");
            continue;
        }
        for (const auto& item : document.items()) {
            // Plain references, not a structured binding: clang 14 (the fuzz build) refuses a
            // lambda that captures one.
            const std::string& key = item.key();
            const nlohmann::json& value = item.value();
            const auto field = std::find_if(Fields().begin(), Fields().end(),
                                            [&](const Field& f) { return key == f.key; });
            if (field == Fields().end())
                problems.push_back(source.name + ": unknown key " + key + " ignored");
            else if (!field->fromJson(value, values))
                problems.push_back(source.name + ": " + key + " has the wrong type; ignored");
        }
    }
    // An empty lookup function skips this step, which lets a caller merge files alone.
    if (environment) {
        for (const Field& field : Fields()) {
            const std::string name = std::string(kEnvironmentPrefix) + field.key;
            if (const auto text = environment(name.c_str()); text && !field.fromText(*text, values))
                problems.push_back(name + " is not a valid value; ignored");
        }
    }
    return values;
}

ApiConfig& ApiConfig::Ins() { return engine::Context::Current().Service<ApiConfig>(); }

const ApiValues& ApiConfig::Values() {
    // Later calls return the stored values without reading anything again. Calling Set before the
    // first use therefore keeps the files and the environment from being read at all.
    if (values_) return *values_;
    std::vector<Source> sources;
    std::string text;
    const auto data = engine::ResourceStore::Ins().ReadQuietly(kDataFile, text);
    if (data.failure.empty())
        sources.push_back({std::string(kDataFile), std::move(text)});
    else
        engine::DiagnosticsLog::Ins().Report(std::string(kDataFile) + " not read: " + data.failure);
    const auto userFile = engine::PlatformFolders::Ins().PreferenceFolder() / kUserFile;
    const std::error_code error = engine::ReadWholeFile(userFile, text);
    // The player's file is optional, so its absence is passed over in silence; other read errors
    // are logged.
    if (!error)
        sources.push_back({userFile.string(), std::move(text)});
    else if (error != std::errc::no_such_file_or_directory)
        engine::DiagnosticsLog::Ins().Report(userFile.string() + " not read: " + error.message());
    std::vector<std::string> problems;
    values_ = Merge(sources, engine::ProcessEnvironment(), problems);
    for (const std::string& problem : problems) engine::DiagnosticsLog::Ins().Report(problem);
    return *values_;
}

std::string ApiConfig::Endpoint(std::string_view path) {
    // With the path "save" the result is the URL followed by "/v1/save/", so the path must come
    // without slashes of its own.
    return Values().URL + "/" + std::string(VERSION) + "/" + std::string(path) + "/";
}

}  // namespace velmora
