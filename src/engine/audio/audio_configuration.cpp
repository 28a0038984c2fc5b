/*
 * Turns the parsed JSON of an audio configuration into plain structs, going on past wrong entries
 * instead of failing. FromJson walks the categories and hands each entry of an item list to
 * ReadItem; both take their fields through a Reader, which checks type and range, reports what is
 * wrong and supplies the default. What comes back is therefore always usable, if perhaps empty.
 * Clip paths are only checked for being non-empty strings here; nothing is loaded.
 */
#include "engine/audio/audio_configuration.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/core/diagnostics.h"

namespace velmora::engine {
namespace {

using Json = nlohmann::json;

// Field access with reports that name the source. It keeps a view of that name, so it must not
// outlive the caller's string; FromJson uses it only within one call.
class Reader {
  public:
    explicit Reader(std::string_view source) : source_(source) {}

    void Report(const std::string& where, const std::string& what) const {
        DiagnosticsLog::Ins().Report(std::string(source_) + ": " + where + ": " + what);
    }

    // A number field in [lo, hi]; absent gives `fallback` silently, anything else reports.
    double Number(const Json& obj, const char* key, double fallback, double lo, double hi,
                  const std::string& where) const {
        const auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        // The type is tested first because get<double>() throws on a non-number. The range test is
        // written as a negated "inside", so NaN is refused too.
        if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
            Report(where, std::string("\"") + key + "\" must be a number from " + Num(lo) + " to " +
                              Num(hi) + "; using " + Num(fallback));
            return fallback;
        }
        return it->get<double>();
    }

    // Looks a string up in a table of names; a wrong type and an unknown name end in the same
    // report, which lists the accepted names.
    template <typename Enum, size_t N>
    Enum Named(const Json& obj, const char* key, Enum fallback,
               const std::array<std::pair<const char*, Enum>, N>& names,
               const std::string& where) const {
        const auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (it->is_string()) {
            for (const auto& [name, value] : names)
                if (it->get<std::string>() == name) return value;
        }
        std::string known;
        for (const auto& [name, value] : names)
            known += std::string(known.empty() ? "" : ", ") + name;
        Report(where, std::string("\"") + key + "\" must be one of " + known);
        return fallback;
    }

  private:
    // Shortens the six decimals of to_string for messages: 0.500000 becomes 0.5, and 60.000000
    // becomes "60." and then 60. The point stops the stripping, so the zero of 60 stays.
    static std::string Num(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
    std::string_view source_;
};

constexpr std::array<std::pair<const char*, LoopMode>, 3> kLoopNames{
    {{"once", LoopMode::Once},
     {"loop", LoopMode::Loop},
     {"introLoopOutro", LoopMode::IntroLoopOutro}}};
constexpr std::array<std::pair<const char*, PickMode>, 3> kPickNames{
    {{"sequential", PickMode::Sequential},
     {"random", PickMode::Random},
     {"randomNoRepeat", PickMode::RandomNoRepeat}}};
constexpr double kMaxFade = 60.0;         // seconds
constexpr double kMaxInstances = 1000.0;  // voices

// Only the ID and at least one clip are required; nullopt means the item was reported and is to be
// left out.
std::optional<AudioItemConfig> ReadItem(const Reader& r, const Json& j, const std::string& where) {
    if (!j.is_object()) {
        r.Report(where, "an item must be an object; left out");
        return std::nullopt;
    }
    AudioItemConfig item;
    const auto id = j.find("id");
    if (id == j.end() || !id->is_string() || id->get<std::string>().empty()) {
        r.Report(where, "item without an \"id\"; left out");
        return std::nullopt;
    }
    item.id = id->get<std::string>();
    // From here on reports carry the ID as well as the position, as in "Music_Category item 2
    // (bgm_title)".
    const std::string at = where + " (" + item.id + ")";
    const auto clips = j.find("clips");
    if (clips != j.end() && clips->is_array()) {
        // A bad entry is dropped alone and the later ones move up. The order counts, since
        // introLoopOutro gives the first three clips their parts by position.
        for (const Json& c : *clips) {
            if (c.is_string() && !c.get<std::string>().empty())
                item.clips.push_back(c.get<std::string>());
            else
                r.Report(at, "a clip must be a resource path; one left out");
        }
    }
    // Covers a missing list, a value that is not a list, and a list with no usable entry.
    if (item.clips.empty()) {
        r.Report(at, "item without \"clips\"; left out");
        return std::nullopt;
    }
    item.volume = static_cast<float>(r.Number(j, "volume", 1.0, 0.0, 1.0, at));
    // Read as a double and cut to a whole number: 2.7 gives 2.
    item.maxInstances = static_cast<int>(r.Number(j, "maxInstances", 0.0, 0.0, kMaxInstances, at));
    item.loop = r.Named(j, "loop", LoopMode::Once, kLoopNames, at);
    item.pick = r.Named(j, "pick", PickMode::Random, kPickNames, at);
    return item;
}

}  // namespace

AudioConfiguration AudioConfiguration::FromJson(const Json& json, std::string_view source) {
    const Reader r(source);
    AudioConfiguration config;
    if (!json.is_object()) {
        r.Report("top level", "the configuration must be an object; no categories");
        return config;
    }
    // The struct's own initial values serve as fallbacks, so the defaults are written down in one
    // place. The fades are read before the categories and survive a wrong category list.
    config.musicFadeOut =
        r.Number(json, "musicFadeOut", config.musicFadeOut, 0.0, kMaxFade, "top level");
    config.musicFadeIn =
        r.Number(json, "musicFadeIn", config.musicFadeIn, 0.0, kMaxFade, "top level");
    const auto categories = json.find("categories");
    if (categories == json.end() || !categories->is_array()) {
        r.Report("top level", "\"categories\" must be a list; no categories");
        return config;
    }
    for (size_t i = 0; i < categories->size(); ++i) {
        const Json& c = (*categories)[i];
        // Positions in reports count from 1.
        const std::string where = "category " + std::to_string(i + 1);
        const auto name = c.is_object() ? c.find("name") : c.end();
        if (!c.is_object() || name == c.end() || !name->is_string() ||
            name->get<std::string>().empty()) {
            r.Report(where, "category without a \"name\"; left out");
            continue;
        }
        AudioCategoryConfig category;
        category.name = name->get<std::string>();
        // The first category of a name wins; a later one is dropped with all its items, not
        // merged.
        const bool duplicate =
            std::any_of(config.categories.begin(), config.categories.end(),
                        [&](const AudioCategoryConfig& o) { return o.name == category.name; });
        if (duplicate) {
            r.Report(where, "category " + category.name + " is named twice; left out");
            continue;
        }
        category.volume = static_cast<float>(r.Number(c, "volume", 1.0, 0.0, 1.0, category.name));
        const auto items = c.find("items");
        if (items != c.end() && items->is_array()) {
            for (size_t k = 0; k < items->size(); ++k) {
                auto item =
                    ReadItem(r, (*items)[k], category.name + " item " + std::to_string(k + 1));
                if (item) category.items.push_back(std::move(*item));
            }
        } else if (items != c.end()) {
            // A category without "items" is accepted silently; only a value of the wrong type is
            // reported. Either way the category is kept, empty.
            r.Report(category.name, "\"items\" must be a list; no items");
        }
        config.categories.push_back(std::move(category));
    }
    return config;
}

}  // namespace velmora::engine
