// The progress store on real files: every test gets a fresh temporary save folder (saves and
// preferences), the configuration values the store reads, four characters, a fixed device
// locale and a settable calendar clock. `Restart()` throws the context away and starts a new
// one on the same folder, which is what the next launch of the game sees.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/save_file.h"
#include "engine/storage/temp_folder.h"
#include "game/app/core.h"
#include "game/config/game_setting.h"
#include "game/media/sound_manager2.h"
#include "game/storage/data_manager.h"
#include "game/storage/system_language.h"
#include "game/storage/wall_clock.h"
#include "game/support/game_fixtures.h"
#include "game/tables/table.h"

namespace velmora::testing {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using engine::testing::FileBytes;
using engine::testing::PutFileBytes;

inline constexpr int kFirstNode = 10000100;  // DEFAULT_CHAT_DATA_ID: chapter 1, first node
inline constexpr int kDefaultStat = 50;      // DEFAULT_CHARACTER_STAT
inline constexpr int kStatMin = 0;
inline constexpr int kStatMax = 100;
inline constexpr int kDefaultTickets = 3;     // USER_TICKET_DEFAULT_AMOUNT
inline constexpr float kAdCoolTime = 180.0f;  // INTERSTITIAL_AD_COOL_SEC_TIME_MAX, seconds
inline constexpr float kDefaultSpeed = 1.5f;  // DEFAULT_GAME_SPEED
inline constexpr size_t kCharacterRows = 4;

inline constexpr std::string_view kAuto = DataManager::AUTO_SAVED_GAME_DATA;
inline constexpr std::string_view kCollect = DataManager::COLLECTABLE_ITEM_DATA;

// A calendar time, UTC.
inline WallTime Utc(int year, unsigned month, unsigned day, int hour = 12, int minute = 0,
                    int second = 0) {
    using namespace std::chrono;
    return sys_days{year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                   std::chrono::day{day}}} +
           hours{hour} + minutes{minute} + seconds{second};
}

class StorageTest : public ::testing::Test {
  protected:
    StorageTest() { Start(); }

    // A new process on the same folder. Unflushed preferences are written as at a normal exit.
    void Restart() {
        ctx_.reset();
        ctx_.emplace();
        Start();
    }

    // The storage steps of the boot chain, in their order: save-file defaults, language,
    // validation and migration; after the tables: option stores and the play position.
    void Boot() {
        DataManager::InitDefaultSaveSetting();
        DataManager::InitLanguageSetting();
        DataManager::InitPlayerData();
        Core::System().OptionSetting().Init();
        Core::System().OpitonSettingWithPlaying().Init();
        DataManager::LoadGameDataFromAutoSavedGameData();
    }

    engine::SaveFileLibrary& Files() { return engine::SaveFileLibrary::Ins(); }
    engine::PreferenceStore& Preferences() { return engine::PreferenceStore::Ins(); }
    const engine::DiagnosticsLog& Log() { return engine::DiagnosticsLog::Ins(); }
    std::string LogText() {
        std::string text;
        for (const auto& message : Log().Messages()) text += message + "\n";
        return text;
    }

    fs::path PathOf(std::string_view name) const { return folder_.Path() / std::string(name); }
    bool Exists(std::string_view name) const { return fs::exists(PathOf(name)); }
    // Names of everything in the save folder, sorted (the preference file left out).
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.Path()))
            if (entry.path().filename() != engine::PlatformFolders::kPreferenceFileName)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void SetLocale(std::map<std::string, std::string> env) { environment_ = std::move(env); }
    void SetNow(WallTime now) { now_ = now; }

    // Declared before the context, which reads them until it goes.
    std::map<std::string, std::string> environment_{{"LANG", "en_US.UTF-8"}};
    WallTime now_ = Utc(2024, 5, 10);
    engine::testing::TempFolder folder_;
    std::optional<engine::Context> ctx_{std::in_place};

  private:
    void Start() {
        engine::PlatformFolders::Ins().SetOverride(folder_.Path());
        SoundManager2 categories;  // the audio categories exist, so volume changes reach them
        SystemLocale::Ins().SetEnvironment([this](const char* name) -> std::optional<std::string> {
            auto it = environment_.find(name);
            if (it == environment_.end()) return std::nullopt;
            return it->second;
        });
        WallClock::Ins().SetSource([this] { return now_; });

        const std::pair<const char*, int> ints[] = {
            {"DEFAULT_CHAT_DATA_ID", kFirstNode},
            {"DEFAULT_ROUTE_ID", 1},
            {"DEFAULT_CHARACTER_STAT", kDefaultStat},
            {"CHARACTER_STAT_MIN", kStatMin},
            {"CHARACTER_STAT_MAX", kStatMax},
            {"USER_TICKET_DEFAULT_AMOUNT", kDefaultTickets},
        };
        int num = 1;
        for (const auto& [key, value] : ints)
            AddSetting(num++, key, value, static_cast<float>(value));
        AddSetting(num++, "INTERSTITIAL_AD_COOL_SEC_TIME_MAX", 0, kAdCoolTime);
        AddSetting(num++, "DEFAULT_GAME_SPEED", 0, kDefaultSpeed);
        AddCharacters(static_cast<int>(kCharacterRows));
        GameSetting::Ins();  // the development asset is absent here: its report is not ours
        engine::DiagnosticsLog::Ins().Clear();
        Core::Init();
        Core::System().Setting().Init();
        DataManager::InitDefaultSaveSetting();  // the save files' kinds, before a test plants any
    }
};

}  // namespace velmora::testing
