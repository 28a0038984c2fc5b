// Frame-animation clips: a JSON data file under "Animation_Clips/" naming its frames (sprite
// names, looked up when the clip plays), its frame rate, whether it loops, and its timed events
// PlayEffectSound(name) and OnAnimationEnd(). Parsed by AnimationUtility's loader, played by
// Animator (animator.h).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct AnimationEvent {
    enum class Function { PlayEffectSound, OnAnimationEnd };
    double time = 0.0;  // seconds from the clip's start
    Function function = Function::OnAnimationEnd;
    std::string argument;  // PlayEffectSound: the effect's audio ID

    bool operator==(const AnimationEvent&) const = default;
};

// File format:
//   {"name": "door_knock", "frameRate": 10, "loop": false,
//    "frames": ["door_knock_000", "door_knock_001"],
//    "events": [{"time": 0.1, "function": "PlayEffectSound", "argument": "efm_comm_click"},
//               {"time": 0.6, "function": "OnAnimationEnd"}]}
struct AnimationClip {
    static constexpr float kDefaultFrameRate = 12.0f;  // frames per second

    std::string name;
    float frameRate = kDefaultFrameRate;  // frames per second, > 0
    bool loop = false;                    // plays again from the start when it ends
    std::vector<std::string> frames;      // sprite names, one per frame
    std::vector<AnimationEvent> events;   // sorted by time

    // Seconds of one pass: the frames' time, or the last event's time when that is later.
    double Length() const;

    // The clip a file holds, or nullptr (reported) when it is not an animation clip: not an
    // object, or without a "frames" list of names. Every clip that does not loop ends with an
    // OnAnimationEnd event: one is added at its end when the file has none (reported unless
    // the clip has no frames, which is reported on its own). Other bad fields are reported
    // and take their defaults; unknown events are left out. `name` is used when the file
    // gives none.
    static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& json,
                                                         std::string_view name,
                                                         std::string_view origin);
    // What an unfilled "_Empty" slot plays: no frames, and an OnAnimationEnd at once.
    static std::shared_ptr<const AnimationClip> Placeholder(std::string name);
};

}  // namespace velmora
