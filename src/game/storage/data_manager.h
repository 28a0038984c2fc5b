// The player's progress: the static progress store. It owns the two save files
// ("AutoSavedGameData.bytes": position, route, characters, chat log, events, profile lines;
// "CollectableItemData.bytes": unlock states) with three rotating backups and start-up repair,
// the in-memory play position and character list, and the progress values kept in the
// preference store (tickets, ad timestamps); option values forward to the option stores of the
// core services. Built on the engine's save-file library and preference store. Called by the
// boot chain, the chat runner, the screens and the cloud save. State lives in the context.
// Main thread only. Failed reads answer the default and failed writes leave the files as they
// were; both are reported to the data error sink with the file name and the game goes on. The
// first failed save of a session is also kept and handed to a listener, so the player hears of
// it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "game/storage/character_data.h"
#include "game/storage/option_setting.h"
#include "game/storage/saved_chat_data.h"
#include "game/storage/wall_clock.h"
#include "game/story/languages.h"

namespace velmora {

// Both save files as raw bytes, for the cloud copy (empty: the file does not exist).
struct GameDataContainer {
    std::vector<uint8_t> autoSavedData;
    std::vector<uint8_t> chapterInitialData;  // always empty
    std::vector<uint8_t> collectibleItemData;
    bool operator==(const GameDataContainer&) const = default;
};

class DataManager {
  public:
    using GameReview = velmora::GameReview;

    static constexpr std::string_view AUTO_SAVED_GAME_DATA = "AutoSavedGameData.bytes";
    static constexpr std::string_view COLLECTABLE_ITEM_DATA = "CollectableItemData.bytes";
    static constexpr std::string_view PLAYER_DATA = "PlayerData.bytes";  // legacy, read only
    static constexpr std::string_view SETTING_DATA = "Setting.bytes";    // legacy, read only
    // Where the repair puts a save file it would otherwise delete because no backup is left.
    static constexpr std::string_view DAMAGED_SUFFIX = ".damaged";
    static constexpr int BACKUP_GENERATIONS = 3;  // ".bak1" (newest) to ".bak3"

    // --- Play position (memory; saved at fixed points) --------------------------------------

    static int Id();  // current chat node; 0 until loaded
    // Also raises TimeLineChatID when `id` is greater; TimeLineChatID is never lowered here.
    static void SetId(int id);
    static int TimeLineChatID();         // highest node ever current
    static int Chapter();                // Id / CHAPTER_DIGIT_VAR
    static bool IsChatIdInitiativeId();  // Id is the first node of its chapter
    static int Route();
    static void SetRoute(int route);

    // Set when the save files were damaged beyond repair at start-up; the loading screen
    // shows the damage message and clears it.
    static bool SaveDataBrokenAlarm();
    static void SetSaveDataBrokenAlarm(bool alarm);
    // Autosave when the application loses focus (default true).
    static bool EnableSaveGameData();
    static void SetEnableSaveGameData(bool enable);

    // --- Start-up ----------------------------------------------------------------------------

    // Opens the save-file library (with the document kind of each save file) and the
    // preference store in their folders (first at boot).
    static void InitDefaultSaveSetting();
    // Validation with repair, then the move of "CharacterInfoAddList" out of the legacy file.
    static void InitPlayerData();
    // Checks each save file on its own and repairs it (ReStoreByBackup); the alarm is set when
    // a damaged or missing file's progress could not be brought back from any generation.
    static void ValidationSaveData();
    // Each save file that is damaged, missing beside its backups, or replaced by a folder is
    // restored from its newest generation that reads (.bak1, then .bak2, then .bak3), renamed
    // over it, and the older generations move up to the newest names; a file that reads is
    // never touched. With no generation that reads, the file is moved aside ("<base>.damaged")
    // and its damaged generations go. True when a file was restored.
    static bool ReStoreByBackup();
    // Rotates the backups of each file that exists: a staged copy of the file becomes .bak1,
    // the generations present move down one name (.bak3 dropped). A failed copy leaves every
    // generation as it was.
    static void Backup();

    // --- Save and load of the position -------------------------------------------------------

    // Loads TimeLineChatID, Id (from the chat log when it is 0), Route and the character list.
    static void LoadGameDataFromAutoSavedGameData();
    // Writes ChatID, TimeLineChatID, RouteId, CharactersData and BackGroundImg in one atomic
    // step, then rotates the backups (skipped when the write failed).
    static void SaveGameDataToAutoSavedGameData();
    // The save point for focus loss and quitting: the position and the chat screen's log
    // (none: the stored log stays) in one atomic step, then the backups, so every generation
    // holds one moment; then the preference store is flushed.
    static void TryToSaveUserGameData(const std::vector<SavedChatData>* chatLog);

    // --- Save failures -----------------------------------------------------------------------

    // Records a failed save (a save file, a backup, the preferences; `reason` names the file
    // and the system's answer). The first of the session is kept and handed to the listener.
    static void ReportSaveFailure(const std::string& reason);
    static const std::string& FirstSaveFailure();  // "" while every save succeeded
    static void SetSaveFailureListener(std::function<void(const std::string& reason)> listener);
    // Flushes the preference store; a failure is a save failure. False when it failed.
    static bool FlushPreferences();

    // The stored chat log without the trailing rows of the current node (they are shown
    // again); empty when any row belongs to another chapter than Id.
    static std::vector<SavedChatData> LoadChatData();
    static void SaveChatData(const std::vector<SavedChatData>& chatLog);
    static void SaveChatDataWithEmptyData();
    static void ResetSaveData();  // same as SaveChatDataWithEmptyData

    static std::string BackGroundImg();  // read from the file (default "default") and cached
    static void SetBackGroundImg(const std::string& name);  // written at once and cached
    static std::string GetBackgroundMusicHistory();         // "" = none, also on a read error
    static void SetBackgroundMusicHistory(const std::string& fileName);

    // Numbers of the unlocked character-profile lines, in unlock order. With none stored an
    // empty list is written and returned.
    static std::vector<int> GetCharacterInfoAddList();
    static void SetCharacterInfoAddList(int number);  // appended unless already there

    // The cloud copy: both save files byte for byte. Applying writes them as they are (an
    // empty part removes that file, as on the device it came from); the next start-up
    // validation judges them.
    static GameDataContainer GenerateUploadSaveData();
    static void ApplyDownloadedSaveData(const GameDataContainer& container);
    // Why a downloaded copy must not be applied: no autosave part, or a part that is not a
    // save document of its file's kind (a missing collectables part is fine); "" when it may.
    static std::string DownloadedSaveDataProblem(const GameDataContainer& container);

    // --- Characters (memory; saved with the position) ----------------------------------------
    // An index outside the list is ignored: reads give 0 or false, writes change nothing.

    static const std::vector<CharacterData>& Characters();
    static int GetCharacterStat(int index);
    static void SetCharacterStat(int index, int value);  // not clamped
    // Adds, clamps to CHARACTER_STAT_MAX then CHARACTER_STAT_MIN, and for an unlocked
    // character queues a stat-change toast carrying the requested change.
    static void AdjustCharacterStat(int index, int value);
    static void ResetCharactersStat();         // stat = DEFAULT_CHARACTER_STAT, relocked = false
    static bool GetCharacterState(int index);  // isUnlocked (all-unlock: true)
    static void SetCharacterState(int index, bool unlocked);
    static void SetCharacterUnLock(int index);
    static void SetCharacterLock(int index);  // only an unlocked character can be relocked
    static bool GetCharacterLock(int index);
    static bool GetCharacterActivate(int index);  // unlocked and not relocked

    // --- Unlock states ("CollectableItemData.bytes", read and written at once) ---------------
    // Reads give false on a read error; with ROUTE_ALL_UNLOCK on they give true (except the
    // history disables).

    static bool GetAchievementState(int number);
    // Locked -> unlocked also sets AchievementDataUpdated and queues an achievement toast.
    static void SetAchievementState(int number, bool unlocked);
    static bool GetAchievementHintState(int number);
    static void SetAchievementHintState(int number, bool revealed);
    static bool GetHistoryState(int number);
    // Locked -> unlocked also sets HistoryDataUpdated (no toast).
    static void SetHistoryState(int number, bool unlocked);
    static bool GetHistoryHintState(int number);
    static void SetHistoryHintState(int number, bool revealed);
    static bool GetHistoryDisableState(int number);
    static void SetHistoryDisableState(int number, bool disabled);
    static bool GetRouteState(int number);
    static void SetRouteState(int number, bool reached);
    static bool CheckUnlockRouteByChapter(int chapter);  // any Route row of that chapter reached
    // The reached routes among the Route rows, from one read of the file (screens that show
    // many routes at once ask this instead of GetRouteState for each).
    static std::unordered_set<int> ReachedRoutes();
    static bool AchievementUpdated();
    static void SetAchievementUpdated(bool updated);
    static bool HistoryUpdated();
    static void SetHistoryUpdated(bool updated);

    // --- Events ("EventsData_{id}" keys of "AutoSavedGameData.bytes", written at once) -------

    static bool GetEventContains(int id);
    static void SetEventContains(int id);  // writes nothing when already set
    static void UnsetEventContains(int id);
    static void ResetEventLog();  // every event key, in one write

    // Event log, character stats and chat log reset; Id back to DEFAULT_CHAT_DATA_ID.
    static void NewGame();

    // --- Tickets and advertising (preference store, flushed at once) -------------------------

    static int GetTicketAmount();                // default setting USER_TICKET_DEFAULT_AMOUNT
    static void AdjustTicketAmount(int amount);  // never below 0
    static bool TicketManagingAgreementState();
    static void SetTicketManagingAgreementState(bool agreed);
    static void SetLastInterstitialAdDisplayedTime();  // now, UTC
    // Adds 120 seconds to the stored time. Throws std::runtime_error on unreadable text.
    static void UpdateLastInterstitialAdDisplayedTime();
    // Less than INTERSTITIAL_AD_COOL_SEC_TIME_MAX seconds since the stored time; false with none.
    // Throws std::runtime_error on unreadable text.
    static bool IsSkipForCoolTime();
    static std::string GetLastRewardedAdDisplayTime();  // "" when never
    static void SetLastRewardedAdDisplayTime(WallTime time);

    // --- Options (forwarded to the option stores of the core services) -----------------------

    static Languages LanguageSetting();
    static void SetLanguageSetting(Languages language);
    // Copies the stored language over; with none, takes the device's language.
    static void InitLanguageSetting();
    static Languages GetSystemLanguageSetting();
    static float BackgroundMusicVolume();
    static void SetBackgroundMusicVolume(float volume);
    static float EffectSoundVolume();
    static void SetEffectSoundVolume(float volume);
    static float ChatAppearingSpeed();
    static void SetChatAppearingSpeed(float speed);
    static bool DidEndCreditDisplayed();
    static void SetDidEndCreditDisplayed(bool displayed);
    static int ClearCount();
    static void SetClearCount(int count);
    static GameReview GetGameReviewCheck();
    static void SetGameReviewCheck(GameReview state);
    static bool GetNoticeForceCloseCheckDAY();
    static void SetNoticeForceCloseCheckDAY();
};

}  // namespace velmora
