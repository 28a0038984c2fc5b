// The recording back-end for tests: behaves like the silent back-end (voices end and loop in
// game time) and logs every call, and every voice that ends by itself, with the game time it
// happened at. Tests install it into the audio manager and read the log. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/silent_backend.h"

namespace velmora::engine {

class RecordingBackend final : public SilentBackend {
  public:
    struct Call {
        double time = 0.0;  // game seconds
        std::string what;   // "play", "volume", "pause", "resume", "stop", "end"
        std::string label;  // the voice's audio ID or source name
        VoiceId voice = 0;
        std::string clip;        // "play": the clip's resource path
        bool music = false;      // "play": on the music stream
        bool loop = false;       // "play"
        float volume = 0.0f;     // "play", "volume": the level set
        double startTime = 0.0;  // "play": seconds into the clip
    };

    std::string_view Name() const override { return "recording"; }
    VoiceId Play(const PlayRequest& request) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;

    const std::vector<Call>& Calls() const { return calls_; }
    // The calls of one kind, optionally only those of one label, in order.
    std::vector<Call> CallsOf(std::string_view what, std::string_view label = {}) const;
    void Clear() { calls_.clear(); }

  private:
    void OnVoiceEnded(VoiceId voice, const VoiceState& state) override;
    void Log(std::string_view what, VoiceId voice, float volume = 0.0f);

    std::vector<Call> calls_;
};

}  // namespace velmora::engine
