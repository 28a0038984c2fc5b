/*
 * Serves the player's options and a few progress marks from the preference store, taking over
 * older values from legacy save files. While a store's converted_ flag is false and its legacy
 * file exists, the getters read that file through LegacyValue, which turns errors into an empty
 * result so that a default applies; the setters write only to the preference store. Each Init
 * therefore writes back what the getters return and raises the flag afterwards. Volumes and chat
 * speed also pass through float caches, while the other values are read again on every call.
 */
#include "game/storage/option_setting.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_manager.h"
#include "engine/core/context.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/save_file.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/storage/data_manager.h"
#include "game/storage/wall_clock.h"
#include "game/story/data_error.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

namespace {

constexpr const char* kLanguage = "Language";
constexpr const char* kBackgroundVolume = "BackgroundVolume";
constexpr const char* kEffectSoundVolume = "EffectSoundVolume";
constexpr const char* kTextAppearingSpeed = "TextAppearingSpeed";
constexpr const char* kEndCredit = "EndCreditDisplayedFactor";
constexpr const char* kClearCount = "ClearCount";
constexpr const char* kGameReview = "GameReviewCheck";
constexpr const char* kNoticeDay = "NoticeForceCloseCheckDAY";

constexpr float kDefaultVolume = 0.5f;
constexpr int kNoDay = -1;

engine::PreferenceStore& Store() { return engine::PreferenceStore::Ins(); }

// A volume moves its category the moment it is set (nothing while audio is not set up).
void ApplyVolume(std::string_view category, float volume) {
    if (engine::AudioManager* audio = engine::AudioManager::Find())
        audio->SetCategoryVolume(category, volume);
}

// An error during the check is reported and counts as "no file", so the getters carry on with the
// preference store instead of throwing.
bool LegacyFileExists(std::string_view file) {
    try {
        return engine::SaveFileLibrary::Ins().FileExists(file);
    } catch (const std::exception& error) {
        ReportDataError(error.what());
        return false;
    }
}

// A value of a legacy file. Absent: nullopt. Unreadable file or another stored type: nullopt
// with `failed` set, reported.
template <typename T>
std::optional<T> LegacyValue(std::string_view file, std::string_view key, bool* failed = nullptr) {
    try {
        std::optional<engine::SaveValue> value =
            engine::SaveFileLibrary::Ins().LoadValue(file, key);
        if (!value) return std::nullopt;
        // The stored alternative must be exactly T: a number saved as int does not satisfy a float
        // read, so it is reported and the caller's default applies.
        if (const T* typed = std::get_if<T>(&*value)) return *typed;
        ReportDataError(std::string(file) + ": key \"" + std::string(key) +
                        "\" holds another type; using the default");
    } catch (const std::exception& error) {
        ReportDataError(error.what());
    }
    // Reached only after a type mismatch or an exception. An absent key has already returned with
    // the flag untouched, so callers have to initialise it to false.
    if (failed) *failed = true;
    return std::nullopt;
}

}  // namespace

// --- OptionSetting ---------------------------------------------------------------------------

OptionSetting::OptionSetting() : converted_(Store().GetBool(kConvertedKey, false)) {}

// Looking for an existing store first means that installing and registering happen only when the
// context has none. The lambda keeps a reference to the installed object, so the language source
// must not be called once that object is gone.
OptionSetting& OptionSetting::Ins() {
    auto& context = engine::Context::Current();
    if (OptionSetting* existing = context.Find<OptionSetting>()) return *existing;
    OptionSetting& made = context.Install<OptionSetting>(std::make_unique<OptionSetting>());
    DataBaseManager::Ins().SetLanguageSource([&made] { return made.LanguageSetting(); });
    return made;
}

// The flag is tested first, so a migrated store no longer looks for the file; until then the
// lookup is repeated on every call.
bool OptionSetting::ReadsLegacy() const { return !converted_ && LegacyFileExists(kLegacyFile); }

// With nothing stored, -1 is cast and handed on as it is; no default language is chosen here, so
// callers have to recognise that value.
Languages OptionSetting::LanguageSetting() const {
    const int stored = ReadsLegacy() ? LegacyValue<int>(kLegacyFile, kLanguage).value_or(-1)
                                     : Store().GetInt(kLanguage, -1);
    return static_cast<Languages>(stored);
}

void OptionSetting::SetLanguageSetting(Languages language) {
    Store().SetInt(kLanguage, static_cast<int>(language));
    DataManager::FlushPreferences();
}

// Init does not copy the language. To carry over a legacy one, this has to run before Init raises
// converted_, because afterwards LanguageSetting reads the preference store only.
void OptionSetting::InitLanguage() { SetLanguageSetting(LanguageSetting()); }

// Any negative cache means "not read yet", so valid values must be 0 or above. The fallback is
// cached too: a missing volume puts 0.5 in the cache, and the next call returns it without a
// lookup.
float OptionSetting::CachedFloat(float& cache, std::string_view key, float fallback) {
    if (cache < 0.0f)
        cache = ReadsLegacy() ? LegacyValue<float>(kLegacyFile, key).value_or(fallback)
                              : Store().GetFloat(key, fallback);
    return cache;
}

float OptionSetting::DefaultSpeed() const { return Setting::Ins().ToFloat("DEFAULT_GAME_SPEED"); }

float OptionSetting::BackgroundMusicVolume() {
    return CachedFloat(musicVolume_, kBackgroundVolume, kDefaultVolume);
}

void OptionSetting::SetBackgroundMusicVolume(float volume) {
    ApplyVolume(Define::MUSIC_CATEGORY, volume);
    // Updating the cache along with the store makes the getter return the new value at once, even
    // while a legacy file is still the source for uncached reads.
    musicVolume_ = volume;
    Store().SetFloat(kBackgroundVolume, volume);
}

float OptionSetting::EffectSoundVolume() {
    return CachedFloat(effectVolume_, kEffectSoundVolume, kDefaultVolume);
}

void OptionSetting::SetEffectSoundVolume(float volume) {
    ApplyVolume(Define::SOUND_CATEGORY, volume);
    effectVolume_ = volume;
    Store().SetFloat(kEffectSoundVolume, volume);
}

float OptionSetting::ChatAppearingSpeed() {
    // The default is a setting: it is only looked up while nothing is cached.
    return speed_ >= 0.0f ? speed_ : CachedFloat(speed_, kTextAppearingSpeed, DefaultSpeed());
}

void OptionSetting::SetChatAppearingSpeed(float speed) {
    speed_ = speed;
    Store().SetFloat(kTextAppearingSpeed, speed);
}

// The getters must run before converted_ changes, because the flag selects their source. For
// example, a legacy BackgroundVolume of 0.8 is read into the cache, applied to the music category
// and written to the preference store; raising the flag first would have read the preference store
// instead. Running this again rewrites the current values and reapplies both volumes.
void OptionSetting::Init() {
    SetBackgroundMusicVolume(BackgroundMusicVolume());
    SetEffectSoundVolume(EffectSoundVolume());
    SetChatAppearingSpeed(ChatAppearingSpeed());
    if (!converted_) {
        converted_ = true;
        Store().SetBool(kConvertedKey, true);
    }
    DataManager::FlushPreferences();
}

// --- OpitonSettingWithPlaying ----------------------------------------------------------------

OpitonSettingWithPlaying::OpitonSettingWithPlaying()
    : converted_(Store().GetBool(kConvertedKey, false)) {}

OpitonSettingWithPlaying& OpitonSettingWithPlaying::Ins() {
    return engine::Context::Current().Service<OpitonSettingWithPlaying>();
}

bool OpitonSettingWithPlaying::ReadsLegacy() const {
    return !converted_ && LegacyFileExists(kLegacyFile);
}

bool OpitonSettingWithPlaying::DidEndCreditDisplayed() const {
    return ReadsLegacy() ? LegacyValue<bool>(kLegacyFile, kEndCredit).value_or(false)
                         : Store().GetBool(kEndCredit, false);
}

void OpitonSettingWithPlaying::SetDidEndCreditDisplayed(bool displayed) {
    Store().SetBool(kEndCredit, displayed);
    DataManager::FlushPreferences();
}

int OpitonSettingWithPlaying::ClearCount() const {
    return ReadsLegacy() ? LegacyValue<int>(kLegacyFile, kClearCount).value_or(0)
                         : Store().GetInt(kClearCount, 0);
}

void OpitonSettingWithPlaying::SetClearCount(int count) {
    Store().SetInt(kClearCount, count);
    DataManager::FlushPreferences();
}

// Both sources use -1 for "nothing stored", which becomes None. Other numbers are cast without a
// range check, so a stored 9 comes back as Done.
GameReview OpitonSettingWithPlaying::GetGameReviewCheck() const {
    int stored = -1;
    if (ReadsLegacy()) {
        bool failed = false;
        stored = LegacyValue<int>(kLegacyFile, kGameReview, &failed).value_or(-1);
        if (failed) return GameReview::Done;  // never ask for a review on a doubtful state
    } else {
        stored = Store().GetInt(kGameReview, -1);
    }
    return stored == -1 ? GameReview::None : static_cast<GameReview>(stored);
}

void OpitonSettingWithPlaying::SetGameReviewCheck(GameReview state) {
    Store().SetInt(kGameReview, static_cast<int>(state));
    DataManager::FlushPreferences();
}

bool OpitonSettingWithPlaying::GetNoticeForceCloseCheckDAY() {
    const int today = WallClock::Ins().DayOfMonth();
    int stored = kNoDay;
    if (ReadsLegacy()) {
        bool failed = false;
        stored = LegacyValue<int>(kLegacyFile, kNoticeDay, &failed).value_or(kNoDay);
        // An unreadable day gives the same answer as a notice already closed today, and nothing is
        // written.
        if (failed) return true;
    } else {
        stored = Store().GetInt(kNoticeDay, kNoDay);
    }
    if (stored == kNoDay) {
        // Storing the previous day keeps later reads of this value from matching today: on the
        // 15th it stores 14. On the 1st it stores 0, which is neither a real day nor the kNoDay
        // marker, so it counts as stored and matches no date.
        Store().SetInt(kNoticeDay, today - 1);
        DataManager::FlushPreferences();
        return true;
    }
    return stored == today;
}

void OpitonSettingWithPlaying::SetNoticeForceCloseCheckDAY() {
    Store().SetInt(kNoticeDay, WallClock::Ins().DayOfMonth());
    DataManager::FlushPreferences();
}

// The three getters must run before converted_ is set, or they would skip the legacy file.
// Defaults become stored values here: a missing clear count is written as 0, and an unreadable
// legacy review state is written as Done (9), so it stays that way after the migration.
void OpitonSettingWithPlaying::Init() {
    Store().SetBool(kEndCredit, DidEndCreditDisplayed());
    Store().SetInt(kClearCount, ClearCount());
    Store().SetInt(kGameReview, static_cast<int>(GetGameReviewCheck()));
    if (!converted_) {
        converted_ = true;
        Store().SetBool(kConvertedKey, true);
    }
    DataManager::FlushPreferences();
}

}  // namespace velmora
