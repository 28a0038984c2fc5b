/*
 * Picks the interface language from the environment's locale settings. PreferredLocale chooses a
 * locale name, LanguageForLocale cuts it down to its language code and looks that up in a fixed
 * table, and SystemLocale chains the two for the current context.
 */
#include "game/storage/system_language.h"

#include <array>
#include <utility>

#include "engine/core/context.h"

namespace velmora {

namespace {

// The language part of a locale name, lower case: "pt_BR.UTF-8@euro" -> "pt".
std::string LanguagePart(std::string_view locale) {
    // Without a separator find_first_of gives npos, and substr then keeps the whole name: "ko"
    // stays "ko", while "zh-Hant" becomes "zh".
    const size_t end = locale.find_first_of("_-.@");
    std::string part(locale.substr(0, end));
    for (char& c : part)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return part;
}

bool IsNeutralLocale(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

struct LanguageByCode {
    std::string_view code;  // ISO 639-1 (and the older "in" for Indonesian)
    Languages language;
};

constexpr std::array<LanguageByCode, 10> kDeviceLanguages{{
    {"ko", Languages::KOR},
    {"ja", Languages::JPN},
    {"zh", Languages::CNT},  // simplified and traditional alike
    {"de", Languages::GER},
    {"fr", Languages::FRE},
    {"ru", Languages::RUS},
    {"id", Languages::IDN},
    {"in", Languages::IDN},
    {"th", Languages::THA},
    {"vi", Languages::VNM},
}};

}  // namespace

Languages LanguageForLocale(std::string_view locale) {
    const std::string code = LanguagePart(locale);
    for (const auto& entry : kDeviceLanguages)
        if (entry.code == code) return entry.language;
    return Languages::ENG;
}

std::string PreferredLocale(const engine::EnvironmentLookup& env) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, so the search moves on to the next
        // name.
        if (auto value = env(name); value && !value->empty()) {
            locale = std::move(*value);
            break;
        }
    }
    // This check must come before LANGUAGE is read: with LANG=C and LANGUAGE=de the result is
    // empty, which leads to ENG.
    if (IsNeutralLocale(locale)) return {};
    if (auto list = env("LANGUAGE")) {
        // "de:fr" gives "de". An empty first entry, as in ":fr", falls through to the locale found
        // above.
        const std::string_view first = std::string_view(*list).substr(0, list->find(':'));
        if (!first.empty()) return std::string(first);
    }
    return locale;
}

SystemLocale& SystemLocale::Ins() { return engine::Context::Current().Service<SystemLocale>(); }

}  // namespace velmora
