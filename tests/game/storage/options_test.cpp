// Option stores: the first language from the device locale, the one-time move of the legacy
// option files into the preference store, the cached volumes and speed, the notice-day rule.
#include <gtest/gtest.h>

#include "game/media/sound_manager.h"
#include "storage_fixture.h"

namespace velmora::testing {
namespace {

// Exercises how option values are chosen, stored and read back. The two DeviceLanguage tests call
// pure functions: one picks a locale string from environment variables, the other turns such a
// string into a language. The OptionsTest cases seed a legacy file, the locale or the clock, call
// Restart() and usually Boot(), then compare what DataManager returns with what Preferences()
// holds. The gap between Restart() and Boot() matters: until a store is converted its reads come
// from the legacy file, and afterwards from the preference store.
TEST(DeviceLanguage, LocalesMapToTheirInterfaceLanguage) {
    // The rows vary the form as well as the language: '_' or '-' as separator, with or without
    // region, encoding or '@' modifier, and an upper-case language part. Only the language part
    // decides here, so zh_CN and zh_TW give the same result.
    const struct {
        const char* locale;
        Languages expected;
    } cases[] = {
        {"ko_KR.UTF-8", Languages::KOR},
        {"ja_JP.UTF-8", Languages::JPN},
        {"zh_CN.UTF-8", Languages::CNT},  // simplified Chinese too
        {"zh_TW.UTF-8", Languages::CNT},
        {"zh-Hant", Languages::CNT},
        {"de_AT@euro", Languages::GER},
        {"fr_CA", Languages::FRE},
        {"ru_RU.KOI8-R", Languages::RUS},
        {"id_ID.UTF-8", Languages::IDN},
        {"in_ID", Languages::IDN},
        {"th_TH.UTF-8", Languages::THA},
        {"vi_VN", Languages::VNM},
        {"DE_de", Languages::GER},
        // Interface languages the device table does not list fall back to English.
        {"pt_BR.UTF-8", Languages::ENG},
        {"es_MX", Languages::ENG},
        {"tr_TR.UTF-8", Languages::ENG},
        {"en_GB.UTF-8", Languages::ENG},
        {"", Languages::ENG},
        {"C", Languages::ENG},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageForLocale(c.locale), c.expected) << c.locale;
}

// The order checked is LC_ALL, then LC_MESSAGES, then LANG. LANGUAGE can replace the result only
// when one of those names a real locale, so LANGUAGE=de alone, or beside LANG=C.UTF-8, gives an
// empty string, which LanguageForLocale maps to English.
TEST(DeviceLanguage, TheMessageLocaleIsChosenLikeGettext) {
    using Env = std::map<std::string, std::string>;
    const struct {
        Env env;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{{"LANG", "ko_KR.UTF-8"}}, "ko_KR.UTF-8"},
        {{{"LANG", "ko_KR.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
        {{{"LANG", "ko_KR"}, {"LC_MESSAGES", "ja_JP"}, {"LC_ALL", "fr_FR"}}, "fr_FR"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:en"}}, "de"},  // the list's first entry
        {{{"LC_ALL", ""}, {"LANG", "th_TH"}}, "th_TH"},            // an empty value is unset
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, ""},           // the C locale ignores LANGUAGE
        {{{"LANGUAGE", "de"}}, ""},
    };
    for (const auto& c : cases) {
        // Stands in for the process environment, so no row depends on the machine running the
        // test. A missing name gives nullopt while a variable set to "" gives an empty string,
        // which lets the LC_ALL="" row test that case separately.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(PreferredLocale(lookup), c.expected) << ::testing::PrintToString(c.env);
    }
}

class OptionsTest : public StorageTest {
  protected:
    // Both accessors go through Core::System() on each call, so a test can use them after
    // Restart() without holding a reference from before it.
    OptionSetting& Options() { return Core::System().OptionSetting(); }
    OpitonSettingWithPlaying& PlayOptions() { return Core::System().OpitonSettingWithPlaying(); }
};

TEST_F(OptionsTest, FirstStartTakesTheDeviceLanguageAndKeepsIt) {
    const struct {
        const char* locale;
        Languages expected;
    } cases[] = {{"pt_BR.UTF-8", Languages::ENG},
                 {"zh_CN.UTF-8", Languages::CNT},
                 {"ja_JP.UTF-8", Languages::JPN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Without this removal only the first row would be a first start: the language stored by
        // one row would win over the locale of the next.
        fs::remove(PathOf(engine::PlatformFolders::kPreferenceFileName));
        SetLocale({{"LANG", c.locale}});
        Restart();
        Boot();
        EXPECT_EQ(DataManager::LanguageSetting(), c.expected);
        // With -1 as the fallback, a missing key cannot pass for a language whose number is 0.
        EXPECT_EQ(Preferences().GetInt("Language", -1), static_cast<int>(c.expected));
    }
    // The next start keeps the stored language whatever the device says now.
    SetLocale({{"LANG", "ko_KR.UTF-8"}});
    Restart();
    Boot();
    // Japanese is what the last row of the loop stored; Korean here would mean the device locale
    // had been consulted again.
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::JPN);
    DataManager::SetLanguageSetting(Languages::TUR);
    Restart();
    // There is no Boot() after this restart. The earlier boots already converted the store, so the
    // read goes straight to the preferences. Turkish can come only from the setter, since the
    // device table gives English for tr_TR.
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::TUR);
}

TEST_F(OptionsTest, LegacyOptionsMoveOverOnceAndTheFileIsNotReadAgain) {
    const auto legacy = OptionSetting::kLegacyFile;
    Files().Save(legacy, "Language", static_cast<int>(Languages::GER));
    Files().Save(legacy, "BackgroundVolume", 0.2f);
    Files().Save(legacy, "EffectSoundVolume", 0.7f);
    Files().Save(legacy, "TextAppearingSpeed", 3.0f);
    Restart();
    SetLocale({{"LANG", "ko_KR.UTF-8"}});  // a stored language wins over the device
    Boot();
    // Conversion shows in two places: the flag of the running object and the key in the
    // preferences, which lets later starts skip the move.
    EXPECT_TRUE(Options().IsConverted());
    EXPECT_TRUE(Preferences().GetBool("ConvertOptionSettingDataKey"));
    EXPECT_EQ(Preferences().GetInt("Language"), static_cast<int>(Languages::GER));
    EXPECT_FLOAT_EQ(Preferences().GetFloat("BackgroundVolume"), 0.2f);
    EXPECT_FLOAT_EQ(Preferences().GetFloat("EffectSoundVolume"), 0.7f);
    EXPECT_FLOAT_EQ(Preferences().GetFloat("TextAppearingSpeed"), 3.0f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.2f);  // the migration applies the volumes

    // These differ from the migrated values, so a second migration would show up as 0.9 and French
    // instead of 0.2 and German.
    Files().Save(legacy, "BackgroundVolume", 0.9f);
    Files().Save(legacy, "Language", static_cast<int>(Languages::FRE));
    Restart();
    Boot();
    EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.2f);
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::GER);
}

TEST_F(OptionsTest, BeforeTheMigrationReadsGoToTheLegacyFileAndWritesToTheStore) {
    Files().Save(OptionSetting::kLegacyFile, "BackgroundVolume", 0.3f);
    Restart();
    // Restart() without Boot() leaves the store unconverted, the state this test needs.
    EXPECT_FALSE(Options().IsConverted());
    EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.3f);
    DataManager::SetLanguageSetting(Languages::RUS);
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::NONE);  // still the legacy file's value
    EXPECT_EQ(Preferences().GetInt("Language"), static_cast<int>(Languages::RUS));
    // Init() switches reads over to the preference store. The legacy file has no Language entry,
    // and its absence must not overwrite the Russian already written there.
    Options().Init();
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::RUS);
}

TEST_F(OptionsTest, VolumesApplyAtOnceAndTheSpeedWaitsForItsReader) {
    Boot();
    // Nothing was stored and there is no legacy file, so these are the built-in defaults.
    EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(DataManager::EffectSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), kDefaultSpeed);

    DataManager::SetBackgroundMusicVolume(0.8f);
    DataManager::SetEffectSoundVolume(0.1f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(SoundManager::EffectVolume(), 0.1f);
    DataManager::SetChatAppearingSpeed(4.0f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), 4.0f);

    // The slider values are written at the next save point (or at exit).
    DataManager::TryToSaveUserGameData(nullptr);
    // Checked before Restart(), because a write at exit could otherwise hide a save point that
    // wrote nothing.
    EXPECT_FALSE(Preferences().HasUnsavedChanges());
    Restart();
    Boot();
    EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(DataManager::EffectSoundVolume(), 0.1f);
    EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), 4.0f);
}

TEST_F(OptionsTest, PlayFlagsMoveOverFromTheLegacyPlayerFile) {
    const auto legacy = OpitonSettingWithPlaying::kLegacyFile;
    Files().Save(legacy, "EndCreditDisplayedFactor", true);
    Files().Save(legacy, "ClearCount", 2);
    Files().Save(legacy, "GameReviewCheck", static_cast<int>(GameReview::More));
    Files().Save(legacy, "NoticeForceCloseCheckDAY", 10);  // the fixture's today
    Restart();
    // The legacy day 10 equals the current day of the month, so the notice counts as closed even
    // before Boot().
    EXPECT_TRUE(DataManager::GetNoticeForceCloseCheckDAY());  // read from the legacy file
    Boot();
    EXPECT_TRUE(PlayOptions().IsConverted());
    EXPECT_TRUE(Preferences().GetBool("EndCreditDisplayedFactor"));
    EXPECT_EQ(Preferences().GetInt("ClearCount"), 2);
    EXPECT_EQ(DataManager::GetGameReviewCheck(), GameReview::More);
    // The notice day is not copied: after the move it starts over.
    EXPECT_FALSE(Preferences().HasKey("NoticeForceCloseCheckDAY"));

    DataManager::SetClearCount(DataManager::ClearCount() + 1);  // an ending reached
    Restart();
    // The migrated count 2 plus one gives 3. Reading it without Boot() also shows that the
    // converted state outlives the restart.
    EXPECT_EQ(DataManager::ClearCount(), 3);
    EXPECT_TRUE(DataManager::DidEndCreditDisplayed());
}

TEST_F(OptionsTest, AnUnreadableLegacyReviewStateMeansNeverAskAgain) {
    // The entry holds text where a number is expected, so the read fails on its type rather than
    // on a missing key.
    Files().Save(OpitonSettingWithPlaying::kLegacyFile, "GameReviewCheck", std::string("later"));
    Restart();
    EXPECT_EQ(DataManager::GetGameReviewCheck(), GameReview::Done);
    Boot();
    EXPECT_EQ(Preferences().GetInt("GameReviewCheck"), static_cast<int>(GameReview::Done));

    // With no legacy file an absent state is None.
    Restart();
    EXPECT_EQ(DataManager::GetGameReviewCheck(), GameReview::Done);
    Preferences().DeleteKey("GameReviewCheck");
    // Once converted, a deleted key means no state at all; the read does not return to the Done
    // that the unreadable legacy entry produced.
    EXPECT_EQ(DataManager::GetGameReviewCheck(), GameReview::None);
    DataManager::SetGameReviewCheck(GameReview::More);
    EXPECT_EQ(DataManager::GetGameReviewCheck(), GameReview::More);
}

TEST_F(OptionsTest, TheNoticeIsSkippedOnFirstEntryAndOnTheDayItWasClosed) {
    Boot();
    // The rows run in order and each depends on the stored day left by the earlier ones. Only the
    // day of the month is compared: closing on 11 May stores 11, so 11 June matches and is
    // skipped, while 1 July does not match and is shown.
    const struct {
        const char* what;
        WallTime now;
        bool close;        // the player closes the notice shown on this entry
        bool closedToday;  // GetNoticeForceCloseCheckDAY
    } entries[] = {
        {"first entry ever: skipped", Utc(2024, 5, 10, 9), false, true},
        {"second entry the same day: shown", Utc(2024, 5, 10, 11), true, false},
        {"third entry the same day, after closing: skipped", Utc(2024, 5, 10, 15), false, true},
        {"next day: shown", Utc(2024, 5, 11, 12), true, false},
        {"a month later on the same day of the month: skipped", Utc(2024, 6, 11, 12), false, true},
        {"first of the next month: shown", Utc(2024, 7, 1, 12), false, false},
    };
    for (const auto& e : entries) {
        SetNow(e.now);
        EXPECT_EQ(DataManager::GetNoticeForceCloseCheckDAY(), e.closedToday) << e.what;
        // Closing comes after the read, as in play: the answer for an entry depends on earlier
        // closings, not on its own.
        if (e.close) DataManager::SetNoticeForceCloseCheckDAY();
    }
}

TEST_F(OptionsTest, TheFirstEntryOnTheFirstOfAMonthStoresDayZero) {
    Boot();
    SetNow(Utc(2024, 3, 1, 12));
    EXPECT_TRUE(DataManager::GetNoticeForceCloseCheckDAY());
    // The first read itself writes the key. Zero matches no day of any month, so the second read
    // on the same day reports the notice as not closed.
    EXPECT_EQ(Preferences().GetInt("NoticeForceCloseCheckDAY"), 0);
    EXPECT_FALSE(DataManager::GetNoticeForceCloseCheckDAY());
}

TEST_F(OptionsTest, ADamagedPreferenceFileStartsFromDefaultsAndIsReportedOnce) {
    Boot();
    DataManager::SetLanguageSetting(Languages::THA);
    DataManager::AdjustTicketAmount(10);
    const fs::path file = PathOf(engine::PlatformFolders::kPreferenceFileName);
    Bytes bytes = FileBytes(file);
    // Inverting the last byte keeps the file length, so the damage has to be noticed from the
    // content.
    bytes.back() ^= 0xff;
    PutFileBytes(file, bytes);

    Restart();
    Boot();
    EXPECT_EQ(DataManager::GetTicketAmount(), kDefaultTickets);
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::ENG);  // the device's again
    // Counted rather than searched for, since a plain search would also pass if the same damage
    // were reported twice.
    size_t reports = 0;
    for (const auto& message : Log().Messages())
        if (message.find(engine::PlatformFolders::kPreferenceFileName) != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1u) << LogText();
}

}  // namespace
}  // namespace velmora::testing
