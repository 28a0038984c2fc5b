#include "engine/audio/silent_backend.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmora::engine {

void SilentBackend::SetTime(double now) {
    const double dt = now - now_;
    now_ = now;
    if (dt <= 0.0) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        VoiceState& v = it->second;
        if (!v.paused) v.position += dt;
        if (v.loop && v.duration > 0.0) {
            v.position = std::fmod(v.position, v.duration);
        } else if (!v.loop && v.position >= v.duration) {
            const VoiceState ended = v;
            const VoiceId id = it->first;
            it = voices_.erase(it);
            OnVoiceEnded(id, ended);
            continue;
        }
        ++it;
    }
}

AudioBackend::VoiceId SilentBackend::Play(const PlayRequest& request) {
    if (!request.clip) return 0;
    if (request.stream == Stream::Music) {
        // One music stream: the new track ends the one before.
        for (auto it = voices_.begin(); it != voices_.end();)
            it = it->second.stream == Stream::Music ? voices_.erase(it) : std::next(it);
    }
    const VoiceId id = nextId_++;
    VoiceState v;
    v.label = request.label;
    v.stream = request.stream;
    v.loop = request.loop;
    v.volume = request.volume;
    v.duration = request.clip->Duration();
    v.position = request.stream == Stream::Music ? std::max(0.0, request.startTime) : 0.0;
    voices_.emplace(id, std::move(v));
    return id;
}

void SilentBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void SilentBackend::Pause(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void SilentBackend::Resume(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void SilentBackend::Stop(VoiceId voice) { voices_.erase(voice); }

bool SilentBackend::IsActive(VoiceId voice) const { return voices_.contains(voice); }

const SilentBackend::VoiceState* SilentBackend::Voice(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace velmora::engine
