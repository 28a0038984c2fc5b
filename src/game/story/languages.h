// The interface languages: the `Languages` enumeration (also the column of localised texts),
// the fourteen display names with the flag that says whether the settings list offers them,
// and the three-letter codes used by the boot's language setting and the --lang flag.
// Depends on nothing; used by Define, the option stores, the table lookups and the fonts.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velmora {

enum class Languages : int {
    NONE = -1,
    KOR = 0,
    ENG = 1,
    JPN = 2,
    CNT = 3,
    PRT = 4,
    GER = 5,
    FRE = 6,
    RUS = 7,
    ESP = 8,
    IDN = 9,
    THA = 10,
    VNM = 11,
    TUR = 12,
    CNS = 13,
};

inline constexpr std::array<Languages, 14> ENABLE_LANGUAGES{
    Languages::KOR, Languages::ENG, Languages::JPN, Languages::CNT, Languages::PRT,
    Languages::GER, Languages::FRE, Languages::RUS, Languages::ESP, Languages::IDN,
    Languages::THA, Languages::VNM, Languages::TUR, Languages::CNS,
};

// One language as the settings list shows it; positions follow the Languages values.
struct LanguageDisplayName {
    std::string_view name;  // UTF-8, in the language itself
    bool shown;             // offered in the settings list
};

inline constexpr std::array<LanguageDisplayName, 14> LANGUAGE_DISPLAY_NAMES{{
    {"한국어", true},
    {"English", true},
    {"日本語", true},
    {"中文(繁體)", true},
    {"Português(BR)", true},
    {"Deutsche", true},
    {"français", true},
    {"русский", true},
    {"español (Latinoamérica)", true},
    {"bahasa Indonesia", true},
    {"ไทย", true},
    {"Tiếng Việt", true},
    {"Türk", true},
    {"中文(简化版)", false},
}};

// Three-letter codes in Languages order ("KOR", "ENG", ...).
inline constexpr std::array<std::string_view, 14> LANGUAGE_CODES{
    "KOR", "ENG", "JPN", "CNT", "PRT", "GER", "FRE",
    "RUS", "ESP", "IDN", "THA", "VNM", "TUR", "CNS",
};

// The code of a language; empty for NONE or a value outside the table.
constexpr std::string_view LanguageCode(Languages language) {
    const int index = static_cast<int>(language);
    return index >= 0 && index < static_cast<int>(LANGUAGE_CODES.size())
               ? LANGUAGE_CODES[static_cast<size_t>(index)]
               : std::string_view{};
}

// A code as typed on the command line ("eng", "TUR"), case-insensitive; nullopt when unknown.
constexpr std::optional<Languages> ParseLanguageCode(std::string_view code) {
    for (size_t i = 0; i < LANGUAGE_CODES.size(); ++i) {
        const std::string_view candidate = LANGUAGE_CODES[i];
        if (candidate.size() != code.size()) continue;
        bool same = true;
        for (size_t c = 0; c < code.size() && same; ++c) {
            const char upper =
                code[c] >= 'a' && code[c] <= 'z' ? static_cast<char>(code[c] - 32) : code[c];
            same = upper == candidate[c];
        }
        if (same) return static_cast<Languages>(i);
    }
    return std::nullopt;
}

}  // namespace velmora
