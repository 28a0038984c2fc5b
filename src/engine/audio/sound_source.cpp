#include "engine/audio/sound_source.h"

#include <algorithm>
#include <utility>

#include "engine/tween/tween.h"

namespace velmora::engine {

SoundSource::SoundSource(std::string name) : name_(std::move(name)) {
    // Both services then outlive this source, even when it belongs to a context service.
    AudioManager::Ins();
    TweenManager::Ins();
}

SoundSource::~SoundSource() {
    if (TweenManager* tweens = TweenManager::Find()) tweens->KillAll(this);
    Stop();
}

void SoundSource::SetClip(ClipRef clip) {
    Stop();
    clip_ = std::move(clip);
}

void SoundSource::SetVolume(float volume) {
    if (TweenManager* tweens = TweenManager::Find()) tweens->KillAll(this);
    ApplyVolume(volume);
}

void SoundSource::FadeVolume(float to, double seconds) {
    TweenManager& tweens = TweenManager::Ins();
    tweens.KillAll(this);
    tweens
        .To<float>([this] { return volume_; }, [this](float v) { ApplyVolume(v); },
                   std::clamp(to, 0.0f, 1.0f), seconds)
        .SetEase(Ease::Linear)
        .SetOwner(this);
}

void SoundSource::Play() {
    Stop();
    voice_ = AudioManager::Ins().PlayClip(clip_, ClipPlay{loop_, volume_, name_});
}

void SoundSource::Stop() {
    voice_.Stop();
    voice_ = AudioHandle();
}

void SoundSource::ApplyVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioManager* audio = AudioManager::Find()) audio->SetVolume(voice_, volume_);
}

}  // namespace velmora::engine
