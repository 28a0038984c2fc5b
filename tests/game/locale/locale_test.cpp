/*
 * Checks the language lookups of Locale and the texts it takes from a locale asset. The first test
 * needs no asset and compares code, path and name key per language. The second writes a small
 * German asset into a temporary folder, makes that folder the resource root and then loads it. The
 * loaded table is shared by the static calls, so the order of the steps counts: reads before,
 * after and after a second load give different answers.
 */
#include "game/locale/locale.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/context.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/temp_folder.h"

namespace velmora {
namespace {

TEST(LocaleTest, LanguageRowsAndNationCodes) {
    struct Case {
        int value;
        std::string_view code, path, nameKey;
    };
    const Case cases[] = {
        {0, "NONE", "Locale/locale_eng", "COMMON_NONE"},
        {1, "KOR", "Locale/locale_kor", "LANGUAGE_KOR"},
        {2, "ENG", "Locale/locale_eng", "LANGUAGE_ENG"},
        {4, "CHN_T", "Locale/locale_chn_t", "LANGUAGE_CHN_T"},
        {13, "VTN", "Locale/locale_vtn", "LANGUAGE_VTN"},
        {14, "NONE", "Locale/locale_eng", "COMMON_NONE"},  // outside 1..13: the NONE row
        {-3, "NONE", "Locale/locale_eng", "COMMON_NONE"},
    };
    for (const Case& c : cases) {
        const auto language = static_cast<ELanguage>(c.value);
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Locale::GetNationCode(language), c.code);
        EXPECT_EQ(Locale::GetLocalPath(language), c.path);
        EXPECT_EQ(Locale::GetNameKey(language), c.nameKey);
    }
    // The round trip also shows that the 13 codes differ: if two languages shared one, the way
    // back would return the wrong language for one of them.
    for (int value = 1; value <= 13; ++value) {
        const auto language = static_cast<ELanguage>(value);
        EXPECT_EQ(Locale::GetLanguageByNationCode(Locale::GetNationCode(language)), language);
    }
    EXPECT_EQ(Locale::GetLanguageByNationCode("kor"), ELanguage::NONE);  // case counts
    EXPECT_EQ(Locale::GetLanguageByNationCode(""), ELanguage::NONE);
    EXPECT_EQ(Locale::GetLanguageByNationCode("KOR "), ELanguage::NONE);
}

TEST(LocaleTest, TextsComeFromTheLocaleAssetAndFallBackToTheKey) {
    engine::Context ctx;
    engine::testing::TempFolder data;
    std::filesystem::create_directories(data / "Locale");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadLocale reads it. Each line holds a key, a tab and the text.
    std::ofstream(data / "Locale/locale_ger.txt")
        << "LANGUAGE_GER\tDeutsch\nCOMMON_RANK\t{0}. Platz\n"
           "COMMON_RANK_1ST\tErster\n";
    engine::ResourceStore::Ins().SetRoot(data.Path());

    EXPECT_EQ(Locale::GetText("LANGUAGE_GER"), "LANGUAGE_GER");  // no table loaded yet
    EXPECT_EQ(Locale::GetRankText(7), "COMMON_RANK");

    Locale::LoadLocale(ELanguage::GER);
    EXPECT_EQ(Locale::GetLanguageName(ELanguage::GER), "Deutsch");
    EXPECT_EQ(Locale::GetText("COMMON_HOUR"), "COMMON_HOUR");  // no value: the key
    // Rank 1 has its own key in the asset. Rank 2 has its own key too, but no text, so the key
    // comes back instead of the general pattern. Rank 4 uses COMMON_RANK, where "{0}. Platz"
    // becomes "4. Platz".
    EXPECT_EQ(Locale::GetRankText(1), "Erster");
    EXPECT_EQ(Locale::GetRankText(2), "COMMON_RANK_2ND");
    EXPECT_EQ(Locale::GetRankText(4), "4. Platz");

    Locale::LoadLocale(ELanguage::KOR);  // no such asset: an empty table
    EXPECT_EQ(Locale::GetLanguageName(ELanguage::GER), "LANGUAGE_GER");
}

}  // namespace
}  // namespace velmora
