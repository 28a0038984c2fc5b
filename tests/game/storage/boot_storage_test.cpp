// The boot chain on real save files: what a previous session stored is in force when the title
// waits for a tap, and damaged files are repaired (or set the damage alarm) before it.
#include <gtest/gtest.h>

#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "game/app/app_main.h"
#include "game/app/command_line.h"
#include "game/media/sound_manager.h"
#include "game/media/sound_manager2.h"
#include "game/support/game_fixtures.h"
#include "storage_fixture.h"

namespace velmora::testing {
namespace {

// A fresh context (no fixture settings: the boot reads its own tables) on a temporary folder
// with a data folder of common tables and a save folder.
class BootStorageTest : public ::testing::Test {
  protected:
    BootStorageTest() {
        // Only the data folder is made here. The save folder is left to the code that writes the
        // first save.
        fs::create_directories(data());
        WriteTable<SettingValue>(data(), {IntSetting(1, "DEFAULT_CHAT_DATA_ID", kFirstNode),
                                          IntSetting(2, "DEFAULT_ROUTE_ID", 1),
                                          IntSetting(3, "DEFAULT_CHARACTER_STAT", kDefaultStat),
                                          IntSetting(4, "DEFAULT_GAME_SPEED", 1)});
        // Three characters, numbered from 0, so that a start without saves has a known count to
        // build from the table.
        std::vector<velmora::Character> characters(3);
        for (int i = 0; i < 3; ++i) characters[static_cast<size_t>(i)].num = i;
        WriteTable(data(), characters);
        // The store's root and the save folder are redirected before anything is read or written,
        // which keeps the tests on the temporary folder.
        engine::ResourceStore::Ins().SetRoot(data());
        engine::PlatformFolders::Ins().SetOverride(saves());
        // Every environment variable reads as unset, so the language of the machine running the
        // tests cannot leak into the first start.
        SystemLocale::Ins().SetEnvironment([](const char*) { return std::nullopt; });
        DataManager::InitDefaultSaveSetting();  // the save files' kinds, before a test plants any
    }

    fs::path data() const { return folder_.Path() / "data"; }
    fs::path saves() const { return folder_.Path() / "saves"; }
    engine::SaveFileLibrary& Files() { return engine::SaveFileLibrary::Ins(); }

    // Runs the loop until the title accepts input. It returns false if that takes more than 10
    // seconds, and the tests then print the boot error.
    bool Boot() {
        app_.Start();
        return engine::Loop::Ins().RunUntil(
            [&] { return app_.State() == AppMain::BootState::LoadingInteractive; }, 10.0);
    }

    // Members are destroyed in reverse order, so the application and then the context go before
    // the folder that holds their files. Keep the folder first.
    engine::testing::TempFolder folder_;
    engine::Context ctx_;
    AppMain app_;
};

TEST_F(BootStorageTest, TheTitleOpensOnTheStoredPositionLanguageAndVolumes) {
    Files().Save(kAuto, "ChatID", kFirstNode + 300);
    Files().Save(kAuto, "RouteId", 2);
    // Only one record is stored although the table has three characters, and it lacks a third
    // field. The list expected below shows that the stored list wins without being filled up, and
    // that the absent field reads as false.
    Files().Save(kAuto, "CharactersData",
                 engine::SaveRecordList{engine::SaveRecord{{"stat", 61}, {"isUnlocked", true}}});
    Files().Save(kCollect, "AchievementDataUpdated", true);
    engine::PreferenceStore::Ins().SetInt("Language", static_cast<int>(Languages::JPN));
    engine::PreferenceStore::Ins().SetFloat("BackgroundVolume", 0.3f);
    SoundManager2 audioCategories;  // the data folder has no audio set: make its categories

    ASSERT_TRUE(Boot()) << app_.BootError();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 300);
    EXPECT_EQ(DataManager::Route(), 2);
    EXPECT_EQ(DataManager::Characters(), (std::vector<CharacterData>{{61, true, false}}));
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::JPN);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.3f);
    EXPECT_TRUE(Core::System().OptionSetting().IsConverted());
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
}

TEST_F(BootStorageTest, AFirstStartOnAnUnsetLocaleSpeaksEnglish) {
    ASSERT_TRUE(Boot()) << app_.BootError();
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::ENG);
    EXPECT_EQ(DataManager::Id(), kFirstNode);
    // With no save present, the list comes from the character table, one entry for each of its
    // three rows.
    EXPECT_EQ(DataManager::Characters().size(), 3u);
}

TEST_F(BootStorageTest, ADamagedSaveIsRepairedBeforeTheTitle) {
    Files().Save(kAuto, "ChatID", kFirstNode + 300);
    // Gives the second save file some content, so that both files exist when the backup is taken.
    Files().Save(kCollect, "AchievementDataUpdated", true);
    DataManager::Backup();
    // Saved after the backup, so the two differ: position +300 after the boot can only come from
    // the backup, and +400 only from the main file.
    Files().Save(kAuto, "ChatID", kFirstNode + 400);
    const fs::path autosave = saves() / std::string(kAuto);
    // Cutting off a single byte is enough for the file to count as damaged.
    fs::resize_file(autosave, fs::file_size(autosave) - 1);

    ASSERT_TRUE(Boot()) << app_.BootError();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 300);
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
    // The restore uses the backup up: its generation is moved into place, so nothing remains under
    // the old name.
    EXPECT_FALSE(fs::exists(saves() / "AutoSavedGameData.bak1"));
}

TEST_F(BootStorageTest, DamageWithoutBackupRaisesTheAlarmAndKeepsTheFileThatReads) {
    Files().Save(kAuto, "ChatID", kFirstNode + 300);
    Files().Save(kCollect, "AchievementDataUpdated", true);
    // Replaces the whole file with one byte that is not a save. No backup was taken in this test,
    // so there is nothing to restore from.
    PutFileBytes(saves() / std::string(kCollect), Bytes{'?'});

    ASSERT_TRUE(Boot()) << app_.BootError();
    EXPECT_TRUE(DataManager::SaveDataBrokenAlarm());
    // The two files are judged separately: the position in the readable one is still loaded
    // although the other raised the alarm.
    EXPECT_EQ(DataManager::Id(), kFirstNode + 300);
    EXPECT_FALSE(fs::exists(saves() / "AutoSavedGameData.damaged"));
    // The unreadable file is kept under a new name and not deleted, while the check above shows
    // that the good file is not set aside with it.
    EXPECT_TRUE(fs::exists(saves() / "CollectableItemData.damaged"));
}

TEST(SaveDirFlag, NamesTheSaveFolder) {
    EXPECT_EQ(ParseCommandLine({"--save-dir", "/tmp/velmora-saves"}).options.saveDir,
              "/tmp/velmora-saves");
    // A flag at the end of the line without its value is an error that names the flag, not an
    // empty folder.
    EXPECT_EQ(ParseCommandLine({"--save-dir"}).error, "--save-dir needs a folder");
    EXPECT_NE(CommandLineHelp().find("--save-dir DIR"), std::string::npos);
}

}  // namespace
}  // namespace velmora::testing
