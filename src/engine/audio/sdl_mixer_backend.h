// The SDL_mixer back-end: music on SDL_mixer's music stream, effects and sound sources on
// mixing channels; WAV and Ogg Vorbis clips decoded from their bytes on first use and kept
// while their clip lives. Volumes are applied as given (the manager fades them per frame).
// OpenAudioBackend picks what the game plays on: the device, or the silent back-end when the
// run is headless or no device opens. Owned by the audio manager; main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace velmora::engine {

class SdlMixerBackend final : public AudioBackend {
  public:
    static constexpr int kChannels = 32;  // effects and sources that can sound at once

    // Opens the audio device of SDL's driver (SDL_AUDIODRIVER chooses one); nullptr, with the
    // reason in `error`, when none opens. One back-end at a time.
    static std::unique_ptr<SdlMixerBackend> Open(std::string* error = nullptr);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view Name() const override { return name_; }  // "sdl_mixer/<driver>"
    void Update() override;

    VoiceId Play(const PlayRequest& request) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsActive(VoiceId voice) const override;

  private:
    struct Decoded {
        ClipRef clip;  // held: a music stream reads the clip's bytes while it plays
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        bool failed = false;  // reported once; never tried again
    };
    struct VoiceRecord {
        int channel = -1;  // -1: the music stream
        const AudioClip* clip = nullptr;
    };

    explicit SdlMixerBackend(std::string driver);
    Decoded* Decode(const ClipRef& clip, Stream stream);
    void Free(Decoded& d);
    void Forget(VoiceId voice);

    std::string name_;
    std::unordered_map<const AudioClip*, Decoded> decoded_;
    std::unordered_map<VoiceId, VoiceRecord> voices_;
    std::vector<VoiceId> channelVoice_;  // per channel, the voice last started there
    VoiceId musicVoice_ = 0;             // the voice on the music stream
    VoiceId nextId_ = 1;
};

// Silent when `headless`; otherwise the SDL_mixer device, falling back to silent (a warning in
// DiagnosticsLog, not a data diagnostic) when no device opens, so a machine without a sound
// card still plays.
std::unique_ptr<AudioBackend> OpenAudioBackend(bool headless);

}  // namespace velmora::engine
