// Loads the audio configuration ("AudioController/AudioController" in the data folder) into
// the audio manager, which then lives for the whole process. One launcher per start-up,
// created by SoundManager::Init. A configuration that cannot be read is reported and the game
// goes on without sound items. Main thread only.
#pragma once

#include <functional>
#include <string_view>

namespace velmora {

class AudioControllerLauncher {
  public:
    static constexpr std::string_view AUDIO_CONTROLLER_RES_PATH = "AudioController/AudioController";

    // Stores `action` and starts the load in the background (the next frame); the action runs
    // when the audio manager has been configured. The launcher need not outlive the call.
    void Init(std::function<void()> action);
    // The same load at once, without a callback.
    void LoadSync();
};

}  // namespace velmora
