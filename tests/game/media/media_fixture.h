// Shared set-up of the sound tests: the audio fixture (fresh context, virtual clock, data
// folder, recording back-end) plus a save folder for the progress store, whose node id the
// clip reports name and whose music history the scene player writes.
#pragma once

#include <string>

#include "engine/audio/audio_fixture.h"
#include "engine/storage/platform_folders.h"
#include "game/media/sound_manager.h"
#include "game/storage/data_manager.h"

namespace velmora::testing {

class MediaFixture : public engine::testing::AudioFixture {
  protected:
    MediaFixture() {
        engine::PlatformFolders::Ins().SetOverride(folder_.Path() / "saves");
        DataManager::InitDefaultSaveSetting();
        engine::DiagnosticsLog::Ins().Clear();  // set-up reports (no tables here) are not ours
    }

    // Writes the audio configuration file with these categories (JSON list text).
    void Configuration(const std::string& categories, double musicFadeOut = 1.0) {
        Text("AudioController/AudioController.json",
             "{\"musicFadeOut\": " + std::to_string(musicFadeOut) +
                 ", \"categories\": " + categories + "}");
    }
    float CategoryVolume(std::string_view name) const {
        return audio_.CategoryVolume(name).value_or(-1.0f);
    }
};

}  // namespace velmora::testing
