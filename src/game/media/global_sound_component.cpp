/*
 * Plays interface clicks, background music and single effects on three separate sound sources, so
 * a new effect does not cut the music. Clips come through SoundManager2::LoadClip, while the music
 * volume and the play history go through DataManager. The first component built in a context
 * becomes the one that Get returns, and its destructor gives up the place again.
 */
#include "game/media/global_sound_component.h"

#include <stdexcept>
#include <string>

#include "engine/core/context.h"
#include "game/config/define.h"
#include "game/media/sound_manager2.h"
#include "game/storage/data_manager.h"

namespace velmora {
namespace {

constexpr double kMusicFade = 1.0;  // seconds

struct Registry {
    GlobalSoundComponent* instance = nullptr;
};

}  // namespace

GlobalSoundComponent::GlobalSoundComponent() {
    buttonClickAudioSource.SetClip(SoundManager2::LoadClip(Define::UI_CLICK_EFM));
    Registry& registry = engine::Context::Current().Service<Registry>();
    // A second component leaves the first one registered, and it does not take over when the first
    // is destroyed.
    if (!registry.instance) registry.instance = this;
}

GlobalSoundComponent::~GlobalSoundComponent() {
    // The context may already be gone at shutdown; then there is no registry left to clear.
    if (!engine::Context::HasCurrent()) return;
    if (Registry* registry = engine::Context::Current().Find<Registry>();
        registry && registry->instance == this)
        registry->instance = nullptr;
}

GlobalSoundComponent& GlobalSoundComponent::Get() {
    const Registry* registry = engine::Context::Current().Find<Registry>();
    if (!registry || !registry->instance)
        throw std::runtime_error("Global Sound Component does not exists in scene");
    return *registry->instance;
}

void GlobalSoundComponent::PlayButtonClick() { buttonClickAudioSource.Play(); }

void GlobalSoundComponent::PlayBackgroundMusic(std::string_view file, bool loop,
                                               bool savePlayHistory, bool playImmediately) {
    if (file.empty()) return;
    engine::SoundSource& music = backgroundMusicAudioSource;
    music.SetClip(SoundManager2::LoadClip(file));
    music.SetLoop(loop);
    const float volume = DataManager::BackgroundMusicVolume();
    music.SetVolume(volume);
    if (playImmediately) {
        music.Play();
    } else {
        // Silence has to come before Play, or the music would start at the full option volume set
        // above.
        music.SetVolume(0.0f);
        music.Play();
        music.FadeVolume(volume, kMusicFade);
    }
    if (savePlayHistory) DataManager::SetBackgroundMusicHistory(std::string(file));
}

void GlobalSoundComponent::StopBackgroundMusic(bool removePlayHistory, bool stopImmediately) {
    if (stopImmediately)
        backgroundMusicAudioSource.Stop();
    else
        backgroundMusicAudioSource.FadeVolume(0.0f, kMusicFade);
    if (removePlayHistory) DataManager::SetBackgroundMusicHistory("");
}

void GlobalSoundComponent::PlayEffectSound(std::string_view file) {
    effectSoundAudioSource.SetClip(SoundManager2::LoadClip(file));
    effectSoundAudioSource.Play();
}

}  // namespace velmora
