// Music and sound effects by audio ID: the one front door the screens, the chat engine and
// the widgets use. Two categories of the audio manager, music ("Music_Category") and effects
// ("Sound_Category"), whose volumes follow the two volume options; the items come from the
// audio configuration that Init loads (AudioControllerLauncher). Every call is fire-and-forget:
// an unknown audio ID, or a category that does not exist yet, does nothing. Main thread only.
#pragma once

#include <functional>
#include <string_view>

#include "game/config/define.h"

namespace velmora {

class SoundManager {
  public:
    static constexpr std::string_view MUSIC_CATEGORY = Define::MUSIC_CATEGORY;
    static constexpr std::string_view SOUND_CATEGORY = Define::SOUND_CATEGORY;

    // Loads the audio configuration in the background; `onReady` runs once the audio manager
    // has its categories and items.
    static void Init(std::function<void()> onReady);

    // Plays `id` as the music (volume 1, no delay, from the start). Asking for the track that
    // is current restarts it: it fades out over 1 second and starts again from its beginning.
    static void Music_Play(std::string_view id);
    static void Music_Stop(float fadeOut);      // seconds
    static void EFM_Play(std::string_view id);  // once, as an effect
    static void Click();                        // the interface click effect

    static void Music_Volume(float value);  // 0..1, the music category's volume
    static void EFM_Volume(float value);    // 0..1, the effect category's volume
    // The volume in force in each category; -1 while the category does not exist.
    static float MusicVolume();
    static float EffectVolume();
};

}  // namespace velmora
