/*
 * Looks up texts by key in the table of one loaded language and describes the languages through a
 * fixed list. LoadLocale() fills the table held in the current context, GetText() reads it and
 * Unload() drops it. The rank and language names go through GetText(), so they follow the loaded
 * table, while nation codes, paths and name keys come straight from the list and need no load.
 */
#include "game/locale/locale.h"

#include <array>

#include "engine/core/context.h"
#include "engine/resources/resource_store.h"
#include "game/locale/qelm_util.h"

namespace velmora {
namespace {

struct LanguageRow {
    ELanguage language;
    std::string_view nationCode;
    std::string_view localePath;
    std::string_view nameKey;
};

// Row() indexes this list by enum value, so each row must stand at the position of its ELanguage
// number. NONE, at position 0, borrows the English path.
constexpr std::array<LanguageRow, 14> kLanguages{{
    {ELanguage::NONE, "NONE", "Locale/locale_eng", "COMMON_NONE"},
    {ELanguage::KOR, "KOR", "Locale/locale_kor", "LANGUAGE_KOR"},
    {ELanguage::ENG, "ENG", "Locale/locale_eng", "LANGUAGE_ENG"},
    {ELanguage::ESP, "ESP", "Locale/locale_esp", "LANGUAGE_ESP"},
    {ELanguage::CHN_T, "CHN_T", "Locale/locale_chn_t", "LANGUAGE_CHN_T"},
    {ELanguage::CHN_S, "CHN_S", "Locale/locale_chn_s", "LANGUAGE_CHN_S"},
    {ELanguage::JPN, "JPN", "Locale/locale_jpn", "LANGUAGE_JPN"},
    {ELanguage::THA, "THA", "Locale/locale_tha", "LANGUAGE_THA"},
    {ELanguage::INS, "INS", "Locale/locale_ins", "LANGUAGE_INS"},
    {ELanguage::GER, "GER", "Locale/locale_ger", "LANGUAGE_GER"},
    {ELanguage::FRA, "FRA", "Locale/locale_fra", "LANGUAGE_FRA"},
    {ELanguage::ITA, "ITA", "Locale/locale_ita", "LANGUAGE_ITA"},
    {ELanguage::POR, "POR", "Locale/locale_por", "LANGUAGE_POR"},
    {ELanguage::VTN, "VTN", "Locale/locale_vtn", "LANGUAGE_VTN"},
}};

const LanguageRow& Row(ELanguage language) {
    const int value = static_cast<int>(language);
    // The range is checked before indexing: 13 reaches VTN, while 14 or -1 falls back to row 0
    // instead of reading outside the array.
    return kLanguages[value >= 1 && value <= 13 ? static_cast<size_t>(value) : 0];
}

struct LocaleState {
    std::optional<KeyValueParser> table;
};
LocaleState& State() { return engine::Context::Current().Service<LocaleState>(); }

}  // namespace

void Locale::LoadLocale(ELanguage language) {
    // A missing asset is the normal case (no locale texts ship), so the read stays quiet.
    std::string text;
    // The result of the read is not examined. The table is created from whatever `text` holds, and
    // lookups that find nothing answer with their key.
    engine::ResourceStore::Ins().ReadQuietly(std::string(Row(language).localePath) + ".txt", text);
    // emplace destroys the table of the previous language first, so no texts of it remain as a
    // fallback.
    State().table.emplace(text);
}

std::string Locale::GetText(std::string_view key) {
    const auto& table = State().table;
    if (!table) return std::string(key);
    return table->Find(key).value_or(std::string(key));
}

std::string Locale::GetRankText(int rank) {
    switch (rank) {
        case 1:
            return GetText("COMMON_RANK_1ST");
        case 2:
            return GetText("COMMON_RANK_2ND");
        case 3:
            return GetText("COMMON_RANK_3RD");
        default:
            // The number appears only if the pattern has a placeholder. Without a value for
            // "COMMON_RANK" the pattern is the key itself, so rank 4 reads "COMMON_RANK".
            return QelmUtil::FormatPattern(GetText("COMMON_RANK"), {std::to_string(rank)});
    }
}

std::string Locale::GetLanguageName(ELanguage language) { return GetText(Row(language).nameKey); }
// This view and the two below point at string literals, so they stay valid after Unload().
std::string_view Locale::GetNationCode(ELanguage language) { return Row(language).nationCode; }
std::string_view Locale::GetLocalPath(ELanguage language) { return Row(language).localePath; }
std::string_view Locale::GetNameKey(ELanguage language) { return Row(language).nameKey; }

ELanguage Locale::GetLanguageByNationCode(std::string_view code) {
    for (const LanguageRow& row : kLanguages)
        if (row.nationCode == code) return row.language;
    return ELanguage::NONE;
}

void Locale::Unload() { State().table.reset(); }

}  // namespace velmora
