// Music and sound effects by audio ID, with the option volumes. This first version only
// keeps the volumes and reports the audio set ready at once; the audio manager on the mixer
// fills it. Called by the boot chain and, later, by the chat commands and screens.
#pragma once

#include <functional>

namespace velmora {

class SoundManager {
public:
    // Loads the audio set and calls `onReady` when it can play (at once for now).
    static void Init(std::function<void()> onReady);
    static void Music_Volume(float volume);  // 0..1
    static void EFM_Volume(float volume);    // 0..1
    static float MusicVolume();
    static float EffectVolume();
};

}  // namespace velmora
