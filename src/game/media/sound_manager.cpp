/*
 * Turns requests by audio ID into calls on the audio manager and keeps no state of its own. Play,
 * stop and volume calls look the manager up with Find and do nothing when there is none. Playing
 * also checks the ID first, while volume changes go to one of the two categories.
 */
#include "game/media/sound_manager.h"

#include <utility>

#include "engine/audio/audio_manager.h"
#include "game/config/define.h"
#include "game/media/audio_controller_launcher.h"

namespace velmora {

namespace {
constexpr float kRestartFade = 1.0f;  // seconds

float CategoryVolume(std::string_view category) {
    const engine::AudioManager* audio = engine::AudioManager::Find();
    const auto volume = audio ? audio->CategoryVolume(category) : std::nullopt;
    // A missing manager and a missing category both end as -1, which lies outside the range 0..1
    // and so cannot be taken for silence.
    return volume.value_or(-1.0f);
}
}  // namespace

void SoundManager::Init(std::function<void()> onReady) {
    AudioControllerLauncher launcher;
    launcher.Init(std::move(onReady));
}

void SoundManager::Music_Play(std::string_view id) {
    engine::AudioManager* audio = engine::AudioManager::Find();
    if (!audio) return;
    // Only a match in both category and ID counts as the current track, so a request for another
    // ID goes straight to PlayMusic without this fade.
    if (const auto current = audio->GetCurrentMusic();
        current && current->category == MUSIC_CATEGORY && current->id == id)
        Music_Stop(kRestartFade);
    if (audio->IsValidId(id)) audio->PlayMusic(id, engine::MusicOptions{1.0f, 0.0, 0.0, {}, {}});
}

void SoundManager::Music_Stop(float fadeOut) {
    if (engine::AudioManager* audio = engine::AudioManager::Find()) audio->StopMusic(fadeOut);
}

void SoundManager::EFM_Play(std::string_view id) {
    engine::AudioManager* audio = engine::AudioManager::Find();
    if (audio && audio->IsValidId(id)) audio->Play(id);
}

void SoundManager::Click() { EFM_Play(Define::UI_CLICK_EFM); }

void SoundManager::Music_Volume(float value) {
    if (engine::AudioManager* audio = engine::AudioManager::Find())
        audio->SetCategoryVolume(MUSIC_CATEGORY, value);
}

void SoundManager::EFM_Volume(float value) {
    if (engine::AudioManager* audio = engine::AudioManager::Find())
        audio->SetCategoryVolume(SOUND_CATEGORY, value);
}

float SoundManager::MusicVolume() { return CategoryVolume(MUSIC_CATEGORY); }
float SoundManager::EffectVolume() { return CategoryVolume(SOUND_CATEGORY); }

}  // namespace velmora
