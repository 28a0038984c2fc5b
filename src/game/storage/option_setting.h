// The two option stores, context services reached through DataManager and the core services,
// both kept in the engine's preference store: `OptionSetting` (language, music and effect volumes,
// chat appearing speed) and `OpitonSettingWithPlaying` (end-credit flag, clear count, review state,
// notice day). An older version kept these in "Setting.bytes" and "PlayerData.bytes"; each store
// copies them over once
// (`Init`, after the tables are loaded) and remembers that with its own flag. Until then, reads
// go to the legacy file when one exists. DataManager forwards to these stores. The language
// store is the one the text lookups (DataBaseManager) read; a volume set here moves the audio
// category (Define::MUSIC_CATEGORY, SOUND_CATEGORY) at once. Main thread only.
#pragma once

#include <string_view>

#include "game/story/languages.h"

namespace velmora {

// Review-request state (stored as int).
enum class GameReview : int {
    None = 0,  // not asked yet
    More = 1,  // asked, the player wants to be asked again
    Done = 9,  // never ask again
};

class OptionSetting {
  public:
    static constexpr std::string_view kLegacyFile = "Setting.bytes";
    static constexpr std::string_view kConvertedKey = "ConvertOptionSettingDataKey";

    OptionSetting();  // reads the migration flag
    // The store of the current context; its creation makes it the text lookups' language.
    static OptionSetting& Ins();

    // Read on every call, so a change shows at once.
    Languages LanguageSetting() const;
    void SetLanguageSetting(Languages language);  // stored and flushed
    // Copies the language into the preference store (a legacy value survives the migration).
    void InitLanguage();

    // Cached after the first read. Setting a volume applies it to its audio category at once;
    // the sliders' values are flushed with the next save point or at exit, not on every step.
    float BackgroundMusicVolume();  // 0..1, default 0.5
    void SetBackgroundMusicVolume(float volume);
    float EffectSoundVolume();  // 0..1, default 0.5
    void SetEffectSoundVolume(float volume);
    float ChatAppearingSpeed();  // speed factor, default setting DEFAULT_GAME_SPEED
    void SetChatAppearingSpeed(float speed);

    // Migration: every value is read (from the legacy file while not migrated) and written to
    // the preference store; then the flag is set and the store flushed.
    void Init();
    bool IsConverted() const { return converted_; }

  private:
    bool ReadsLegacy() const;  // not migrated and the legacy file exists
    float CachedFloat(float& cache, std::string_view key, float fallback);
    float DefaultSpeed() const;

    bool converted_;             // ConvertOptionSettingDataKey
    float musicVolume_ = -1.0f;  // cache; below 0: not read yet
    float effectVolume_ = -1.0f;
    float speed_ = -1.0f;
};

class OpitonSettingWithPlaying {
  public:
    static constexpr std::string_view kLegacyFile = "PlayerData.bytes";
    static constexpr std::string_view kConvertedKey = "ConvertOptionSettingWithPlayingDataKey";

    OpitonSettingWithPlaying();              // reads the migration flag
    static OpitonSettingWithPlaying& Ins();  // the store of the current context

    // Every write below is flushed at once: these change rarely and must not be lost.
    bool DidEndCreditDisplayed() const;  // the ending credits have been shown once
    void SetDidEndCreditDisplayed(bool displayed);
    int ClearCount() const;  // endings reached
    void SetClearCount(int count);
    GameReview GetGameReviewCheck() const;  // absent: None; unreadable legacy value: Done
    void SetGameReviewCheck(GameReview state);
    // Whether the cross-promotion notice was closed today (by the day of the month). With no
    // day stored yet, yesterday's day is stored and the answer is true: the very first entry
    // skips the notice.
    bool GetNoticeForceCloseCheckDAY();
    void SetNoticeForceCloseCheckDAY();  // stores today's day of the month

    // Migration of the end-credit flag, the clear count and the review state; the notice day
    // is read from the legacy file only until the flag is set.
    void Init();
    bool IsConverted() const { return converted_; }

  private:
    bool ReadsLegacy() const;

    bool converted_;  // ConvertOptionSettingWithPlayingDataKey
};

}  // namespace velmora
