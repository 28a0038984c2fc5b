// Frame-animation clips on demand: the one shared override configuration that every animation
// view's animator runs on, the loading of "Animation_Clips/" + name into its slot
// name + "_Empty", and the release of those clips when a chapter-end screen opens. Clips read
// once stay cached while anything holds them. The state lives in the current context. Called
// by the chat's animation cell and popover and by the show command; main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/loop/task.h"
#include "game/media/animator.h"

namespace velmora {

class AnimationUtility {
  public:
    static constexpr std::string_view AnimationClipPath = "Animation_Clips/";

    // Starts LoadClip2 as a task of `sender` (stopping the sender's tasks cancels it).
    static void LoadClip(const void* sender, std::string clipName, std::function<void()> onLoad);
    // The loading task: on a later frame puts the clip "Animation_Clips/" + `clipName` into the
    // shared configuration's slot `clipName` + "_Empty" — or, when the file is missing or not
    // an animation clip (reported), empties that slot — then runs `onLoad`.
    static engine::Task LoadClip2(std::string clipName, std::function<void()> onLoad);

    // Puts `animator` on the shared configuration, first making it from the animator's own
    // configuration when there is none yet.
    static void GetAnimatorOverrideController(Animator& animator);
    // The shared configuration; null until an animator asked for one.
    static std::shared_ptr<AnimatorOverrideController> SharedController();

    // Lets go of every clip in the shared configuration and clears its slots, then forgets the
    // cached clips nothing else holds.
    static void UnloadClips();
    static size_t LoadedClipCount();  // clips read and still held somewhere
};

}  // namespace velmora
