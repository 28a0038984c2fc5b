// The silent back-end: plays nothing, but keeps every voice's position in game time from the
// clip lengths, so voices end, loop and pause exactly as they would on a device. Used with
// --headless and when no audio device opens; the recording back-end builds on it for tests.
// Owned by the audio manager. Main thread only.
#pragma once

#include <map>

#include "engine/audio/audio_backend.h"

namespace velmora::engine {

class SilentBackend : public AudioBackend {
  public:
    std::string_view Name() const override { return "silent"; }
    void SetTime(double now) override;

    VoiceId Play(const PlayRequest& request) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsActive(VoiceId voice) const override;

    // What a voice is doing: its level, whether it is paused, where it is.
    struct VoiceState {
        std::string label;
        Stream stream = Stream::Effect;
        bool loop = false;
        bool paused = false;
        float volume = 1.0f;    // 0..1
        double position = 0.0;  // seconds into the clip (wrapped for a loop)
        double duration = 0.0;  // seconds
    };
    const VoiceState* Voice(VoiceId voice) const;  // nullptr once it is over

  protected:
    double Now() const { return now_; }
    // Called when a voice reaches the end of its clip by itself (not when stopped or replaced).
    virtual void OnVoiceEnded(VoiceId voice, const VoiceState& state) { (void)voice, (void)state; }

  private:
    std::map<VoiceId, VoiceState> voices_;  // active voices by id (ids only grow: oldest first)
    VoiceId nextId_ = 1;
    double now_ = 0.0;  // game seconds
};

}  // namespace velmora::engine
