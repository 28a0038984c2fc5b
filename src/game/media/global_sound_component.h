// A scene's own sound player: plays clips from "Sounds/" directly on three sound sources (the
// button click, the background music, one effect at a time), outside SoundManager's items.
// The background music writes the story's music history when asked. One instance per process
// registers itself when constructed and is reached through Get. Depends on the engine's sound
// sources, SoundManager2's clip loading and DataManager. Main thread only.
#pragma once

#include <string_view>

#include "engine/audio/sound_source.h"

namespace velmora {

class GlobalSoundComponent {
  public:
    static constexpr std::string_view SoundFilePath = "Sounds/";

    GlobalSoundComponent();  // the click source gets the interface click clip
    ~GlobalSoundComponent();
    GlobalSoundComponent(const GlobalSoundComponent&) = delete;
    GlobalSoundComponent& operator=(const GlobalSoundComponent&) = delete;

    // The registered instance; throws std::runtime_error ("Global Sound Component does not
    // exists in scene") when there is none.
    static GlobalSoundComponent& Get();

    void PlayButtonClick();
    // Loads "Sounds/" + file into the music source and plays it at the music volume option;
    // unless `playImmediately`, it starts silent and fades up over 1 second. An empty file
    // does nothing.
    void PlayBackgroundMusic(std::string_view file, bool loop, bool savePlayHistory,
                             bool playImmediately);
    // Stops the music source at once, or fades it to silence over 1 second (it keeps playing).
    void StopBackgroundMusic(bool removePlayHistory, bool stopImmediately);
    void PlayEffectSound(std::string_view file);  // a new effect cuts the one before

    engine::SoundSource buttonClickAudioSource{"buttonClickAudioSource"};
    engine::SoundSource backgroundMusicAudioSource{"backgroundMusicAudioSource"};
    engine::SoundSource effectSoundAudioSource{"effectSoundAudioSource"};
};

}  // namespace velmora
