// A sound source: one clip played on a mixing channel with its own loop flag and volume,
// outside the audio manager's categories (the players a scene sets up). The volume can be
// faded over game time by a tween; a fade to 0 leaves the clip playing silently.
// Depends on the audio manager and the tween manager; used by the game's scene players.
// Main thread only.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_manager.h"

namespace velmora::engine {

class SoundSource {
  public:
    explicit SoundSource(std::string name);  // `name` labels its voices in logs
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    void SetClip(ClipRef clip);  // stops what is playing
    const ClipRef& Clip() const { return clip_; }
    void SetLoop(bool loop) { loop_ = loop; }  // from the next Play
    void SetVolume(float volume);              // 0..1, at once; ends a fade
    float Volume() const { return volume_; }
    // Moves the volume to `to` over `seconds` of game time (linear).
    void FadeVolume(float to, double seconds);

    void Play();  // the clip from its start; a clip already playing starts over
    void Stop();
    bool IsPlaying() const { return voice_.IsPlaying(); }

  private:
    void ApplyVolume(float volume);

    std::string name_;
    ClipRef clip_;
    bool loop_ = false;
    float volume_ = 1.0f;  // 0..1
    AudioHandle voice_;
};

}  // namespace velmora::engine
