/*
 * Loads the audio configuration into the audio manager, either in the next frame, with the
 * callback run straight after the load, or at once in the caller's own frame.
 */
#include "game/media/audio_controller_launcher.h"

#include <utility>

#include "engine/audio/audio_manager.h"
#include "engine/loop/scheduler.h"

namespace velmora {

void AudioControllerLauncher::Init(std::function<void()> action) {
    engine::Scheduler::Ins().CallNextFrame([action = std::move(action)] {
        engine::AudioManager::Ins().LoadConfiguration(AUDIO_CONTROLLER_RES_PATH);
        if (action) action();
    });
}

void AudioControllerLauncher::LoadSync() {
    engine::AudioManager::Ins().LoadConfiguration(AUDIO_CONTROLLER_RES_PATH);
}

}  // namespace velmora
