// Shared set-up of the transition and animation tests: the audio fixture's fresh context on a
// virtual clock (1/60 s frames) with a temporary data folder and the recording back-end, plus
// writers for preset and clip files and the built demo data folder's path.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/audio_fixture.h"
#include "engine/core/diagnostics.h"
#include "game/media/transition_preset_data.h"

namespace velmora::testing {

inline std::filesystem::path DemoDataDir() {
    return std::filesystem::path(VELMORA_BINARY_DIR) / "data";
}

class TransitionFixture : public engine::testing::AudioFixture {
  protected:
    void Json(const std::string& path, const nlohmann::json& json) { Text(path, json.dump(2)); }
    void Preset(const std::string& file, const TransitionPresetData& preset) {
        Json("Transition Data/" + file, preset.ToJson());
    }
    void ClipFile(const std::string& name, const nlohmann::json& clip) {
        Json("Animation_Clips/" + name + ".json", clip);
    }

    static bool Reported(std::string_view text) {
        return engine::DiagnosticsLog::Ins().Contains(text);
    }
    static size_t ReportCount() { return engine::DiagnosticsLog::Ins().Messages().size(); }
};

}  // namespace velmora::testing
