// The sound device as the audio manager sees it: voices that each play one clip, either on the
// music stream (one voice at a time; a new music voice ends the previous one) or on a mixing
// channel. Volumes, fades, delays and end callbacks belong to the manager, which runs them in
// game time; a back-end only applies the level it is given and says whether a voice still sounds.
// Back-ends: SDL_mixer (sdl_mixer_backend.h), silent and recording (silent_backend.h,
// recording_backend.h). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace velmora::engine {

class AudioBackend {
  public:
    using VoiceId = uint64_t;  // 0: no voice
    enum class Stream { Effect, Music };

    struct PlayRequest {
        ClipRef clip;
        Stream stream = Stream::Effect;
        bool loop = false;
        float volume = 1.0f;     // 0..1
        double startTime = 0.0;  // seconds into the clip (the music stream; effects start at 0)
        std::string label;       // the audio ID or source name, for logs
    };

    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // Game time of the calls that follow; the manager sets it before every call and each frame.
    virtual void SetTime(double now) { (void)now; }
    // Once per frame, after SetTime.
    virtual void Update() {}

    // Starts the clip; 0 when it cannot (no free channel, a clip the device cannot decode).
    virtual VoiceId Play(const PlayRequest& request) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;  // 0..1
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Still sounding or paused; false once it has played to its end, was stopped or replaced.
    virtual bool IsActive(VoiceId voice) const = 0;
};

}  // namespace velmora::engine
