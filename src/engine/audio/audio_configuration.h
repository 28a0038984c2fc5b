// The audio configuration: the categories, their items and the music fades, as a data file
// (JSON) in the data folder. FromJson reads it leniently: a wrong field is reported to
// DiagnosticsLog and gets its default, an item without an ID or clips is reported and left out.
// The audio manager applies it (AudioManager::Configure); the game's launcher loads it at start.
//
//   { "musicFadeOut": 1.0, "musicFadeIn": 0.0,
//     "categories": [ { "name": "Music_Category", "volume": 1.0, "items": [
//         { "id": "bgm_title", "clips": ["Sounds/bgm_title"], "volume": 0.8,
//           "loop": "introLoopOutro", "pick": "random", "maxInstances": 1 } ] } ] }
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

// How an item's voice ends. IntroLoopOutro: one clip loops; with two, the first plays once
// and the second loops; a third plays once when the voice is stopped.
enum class LoopMode { Once, Loop, IntroLoopOutro };
// Which sub-item a play takes: in turn, at random, or at random but never the one before.
enum class PickMode { Sequential, Random, RandomNoRepeat };

struct AudioItemConfig {
    std::string id;                  // the audio ID
    std::vector<std::string> clips;  // resource paths, one sub-item each; extension optional
    float volume = 1.0f;             // 0..1, times the category's volume
    int maxInstances = 0;            // voices at once; 0: no limit
    LoopMode loop = LoopMode::Once;
    PickMode pick = PickMode::Random;
};

struct AudioCategoryConfig {
    std::string name;
    float volume = 1.0f;  // 0..1
    std::vector<AudioItemConfig> items;
};

struct AudioConfiguration {
    double musicFadeOut = 1.0;  // seconds the current track fades out when another replaces it
    double musicFadeIn = 0.0;   // seconds a track fades in when it starts as music
    std::vector<AudioCategoryConfig> categories;

    // `source` names the file in reports.
    static AudioConfiguration FromJson(const nlohmann::json& json, std::string_view source);
};

}  // namespace velmora::engine
