/*
 * Checks how languages map to positions in the language drop list and back, and how limits and
 * prices are worked out from setting rows. The fixture gives each test its own context and
 * language lists; a test then inserts rows and calls Init on a Setting before asking Define for a
 * value, since rows only count once Init has read them. Most values are asked for with the
 * fixture's own Setting, while prices go through the shared Setting::Ins(). The last two tests
 * check version texts and start-up configuration without the fixture.
 */
#include "game/config/define.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "game/app/app_configuration.h"
#include "game/app/version_info.h"
#include "game/config/game_setting.h"
#include "game/config/setting.h"
#include "game/tables/table.h"

namespace velmora {
namespace {

class DefineTest : public ::testing::Test {
  protected:
    void SetUp() override { Define::InitUILanguages(); }

    // Fills only the integer value of the row. `num` is the table key, so each row of a test needs
    // its own.
    void AddSetting(int num, std::string key, int value) {
        SettingValue row;
        row.num = num;
        row.key = std::move(key);
        row.intValue = value;
        Table::Ins().SettingValue.Insert(num, row);
    }
    void AddAchievement(int num) {
        Achievement row;
        row.num = num;
        Table::Ins().Achievement.Insert(num, row);
    }

    // Declared before `setting`, so it is built first and destroyed last; the tables and shared
    // objects used by a test live in it.
    engine::Context ctx;
    Setting setting;
};

TEST_F(DefineTest, DropListOffersEveryLanguageButSimplifiedChinese) {
    const auto& names = Define::DropListLanguageNames();
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names.front(), "한국어");
    EXPECT_EQ(names.back(), "Türk");
    for (const auto& name : names) EXPECT_NE(name, "中文(简化版)");
    // Rebuilding does not append a second copy.
    Define::InitUILanguages();
    // A list that was appended to would hold 26 names.
    EXPECT_EQ(Define::DropListLanguageNames().size(), 13u);
}

TEST_F(DefineTest, DropListIndexOfLanguages) {
    struct Case {
        Languages language;
        int dropIndex;
    };
    // Two kinds of failure are kept apart: a known language that is not offered gives -1, while a
    // value outside the table falls back to 1, the position of English.
    const Case cases[] = {
        {Languages::KOR, 0},
        {Languages::ENG, 1},
        {Languages::PRT, 4},
        {Languages::TUR, 12},
        {Languages::CNS, -1},             // not offered
        {Languages::NONE, 1},             // outside the table
        {static_cast<Languages>(14), 1},  // outside the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(Define::GetDropListIndex(c.language), c.dropIndex)
            << "language " << static_cast<int>(c.language);
}

TEST_F(DefineTest, TableLanguageOfDropListPositions) {
    struct Case {
        int dropIndex;
        int language;
    };
    // The reverse direction never fails: a position outside 0 to 12 gives English. Simplified
    // Chinese, at -1, would therefore come back as English, so the round trip below covers offered
    // languages only.
    const Case cases[] = {
        {0, static_cast<int>(Languages::KOR)},
        {4, static_cast<int>(Languages::PRT)},
        {12, static_cast<int>(Languages::TUR)},
        {13, static_cast<int>(Languages::ENG)},  // past the list
        {-1, static_cast<int>(Languages::ENG)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Define::ConvertTableLanguageIndex(c.dropIndex), c.language)
            << "position " << c.dropIndex;
    // Every offered language survives the trip list -> table -> list.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(
            Define::GetDropListIndex(static_cast<Languages>(Define::ConvertTableLanguageIndex(i))),
            i);
}

// Parsing ignores case but needs the whole code, so "EN" is refused. NONE is written as an empty
// text, yet an empty text parses to no value and not back to NONE.
TEST_F(DefineTest, LanguageCodes) {
    EXPECT_EQ(LanguageCode(Languages::TUR), "TUR");
    EXPECT_EQ(LanguageCode(Languages::NONE), "");
    EXPECT_EQ(ParseLanguageCode("eng"), Languages::ENG);
    EXPECT_EQ(ParseLanguageCode("CNS"), Languages::CNS);
    EXPECT_EQ(ParseLanguageCode("Kor"), Languages::KOR);
    EXPECT_EQ(ParseLanguageCode("EN"), std::nullopt);
    EXPECT_EQ(ParseLanguageCode(""), std::nullopt);
}

TEST_F(DefineTest, FirstAchievementComesFromTheTable) {
    AddSetting(1, "ACHIEVEMENT_BEGIN_INDEX", 1);
    setting.Init();
    EXPECT_EQ(Define::ACHIEVEMENT_INI(setting), 1);  // empty table: the setting stands

    // The result is the smallest number in the table and overrides the setting's 1; neither the
    // row inserted first (1002) nor the last (1001) would be right.
    for (int num : {1002, 1000, 1001}) AddAchievement(num);  // smallest not first in file
    EXPECT_EQ(Define::ACHIEVEMENT_INI(setting), 1000);
}

TEST_F(DefineTest, FirstAchievementNeedsTheSetting) {
    AddAchievement(1000);
    setting.Init();
    // The setting is required even though the table alone could answer with 1000.
    EXPECT_THROW(Define::ACHIEVEMENT_INI(setting), SettingError);
}

TEST_F(DefineTest, MaxGameSpeedFollowsSkipMode) {
    AddSetting(1, "MAX_GAME_SPEED", 5);
    setting.Init();
    GameSetting::Ins().SKIP_MODE = false;  // whatever the data folder's asset says
    EXPECT_EQ(Define::MAX_GAME_SPEED(setting), 5);
    // Init is not repeated here: the mode is looked up at each call, and the same setting of 5 now
    // gives 50.
    GameSetting::Ins().SKIP_MODE = true;
    EXPECT_EQ(Define::MAX_GAME_SPEED(setting), 50);
}

TEST_F(DefineTest, ChoicesAreFreeUnlessTheTableSetsAPrice) {
    const TICKET_COST codes[] = {TICKET_COST::FREE,   TICKET_COST::ONE,
                                 TICKET_COST::BASIC,  TICKET_COST::PREMIUM,
                                 TICKET_COST::DELUXE, static_cast<TICKET_COST>(7)};
    Setting::Ins().Init();  // no price rows: every code is free
    for (TICKET_COST code : codes) EXPECT_EQ(Define::GetCostByType(code), 0);

    AddSetting(1, "TICKET_COST_BASIC", 2);
    AddSetting(2, "TICKET_COST_DELUXE", -3);  // a negative price never pays the player
    // The rows added since the first Init are seen only after this second one.
    Setting::Ins().Init();
    // In the order of `codes`: only BASIC has a positive price, 2. DELUXE is held at 0 instead of
    // -3, and the codes without a row, the bare 7 included, cost nothing.
    const int expected[] = {0, 0, 2, 0, 0, 0};
    for (size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(Define::GetCostByType(codes[i]), expected[i]) << "code " << i;
}

TEST(VersionInfo, Texts) {
    // The full text below is this one with the revision added, so a version change touches both
    // expectations.
    EXPECT_EQ(VersionInfo::ToStr(), "1.0.3 (22)");
    EXPECT_EQ(VersionInfo::ToFullStr(), "1.0.3 (22) r29037");
    EXPECT_EQ(VersionInfo::targetMarket, DeployMarket::GooglePlay);
}

TEST(AppConfiguration, InitAsksForSixtyFramesPortraitAndNoSleep) {
    AppConfiguration config;
    config.Init();
    EXPECT_EQ(config.TargetFrameRate(), 60);
    EXPECT_EQ(config.Orientation(), ScreenOrientation::Portrait);
    EXPECT_TRUE(config.NeverSleep());
}

}  // namespace
}  // namespace velmora
