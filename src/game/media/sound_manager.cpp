#include "game/media/sound_manager.h"

#include "engine/core/context.h"

namespace velmora {

namespace {
struct SoundState {
    float musicVolume = 1.0f;   // 0..1
    float effectVolume = 1.0f;  // 0..1
};
SoundState& State() { return engine::Context::Current().Service<SoundState>(); }
}  // namespace

void SoundManager::Init(std::function<void()> onReady) {
    if (onReady) onReady();
}
void SoundManager::Music_Volume(float volume) { State().musicVolume = volume; }
void SoundManager::EFM_Volume(float volume) { State().effectVolume = volume; }
float SoundManager::MusicVolume() { return State().musicVolume; }
float SoundManager::EffectVolume() { return State().effectVolume; }

}  // namespace velmora
