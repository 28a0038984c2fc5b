// The utility library's own language table and its key-based text lookup. `ELanguage` is not
// the game's `Languages`: it carries a nation code, the path of a locale text asset and the key
// of the language's name. `Locale` reads the chosen language's key-value text through the
// resource store; the game's visible texts come from its tables, not from here. Static faces on
// a context-held state; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/tables/key_value_parser.h"

namespace velmora {

enum class ELanguage : int {
    NONE = 0,
    KOR = 1,
    ENG = 2,
    ESP = 3,
    CHN_T = 4,
    CHN_S = 5,
    JPN = 6,
    THA = 7,
    INS = 8,
    GER = 9,
    FRA = 10,
    ITA = 11,
    POR = 12,
    VTN = 13,
};

class Locale {
  public:
    // Builds the key-value table from the text asset at the language's locale path; with no
    // such asset the table is there but empty.
    static void LoadLocale(ELanguage language);
    // The value of `key`; the key itself without a table or without a value.
    static std::string GetText(std::string_view key);
    // "COMMON_RANK_1ST/2ND/3RD" for ranks 1 to 3, else "COMMON_RANK" with {0} = rank.
    static std::string GetRankText(int rank);
    static std::string GetLanguageName(ELanguage language);  // GetText of its name key
    // Values outside 1..13 take the NONE row.
    static std::string_view GetNationCode(ELanguage language);
    static std::string_view GetLocalPath(ELanguage language);
    static std::string_view GetNameKey(ELanguage language);
    // The member whose nation code is exactly `code` (case counts); NONE for anything else.
    static ELanguage GetLanguageByNationCode(std::string_view code);

    // Forgets the table (tests, and the language switch before a new load).
    static void Unload();
};

}  // namespace velmora
