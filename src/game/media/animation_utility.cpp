/*
 * Keeps one override configuration in the current context for animators to share, and fills its
 * slots from a task that reads clips from the data folder. The slots hold the loaded clips alive,
 * while the cache beside them only watches through weak pointers: a clip is reused as long as
 * something holds it and read again afterwards. Unloading therefore has to empty the slots before
 * it looks for expired cache entries.
 */
#include "game/media/animation_utility.h"

#include <exception>
#include <map>
#include <utility>

#include "engine/core/context.h"
#include "engine/loop/scheduler.h"
#include "engine/resources/resource_store.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

struct AnimationState {
    std::shared_ptr<AnimatorOverrideController> shared;
    std::map<std::string, std::weak_ptr<const AnimationClip>, std::less<>> cache;  // by clip name
};
AnimationState& State() { return engine::Context::Current().Service<AnimationState>(); }

// The clip called `clipName`, from the cache or the data folder; null (reported) when missing
// or not a clip.
std::shared_ptr<const AnimationClip> ReadClip(const std::string& clipName) {
    AnimationState& state = State();
    // An entry whose clip has been released fails to lock and falls through to a new read, whose
    // result replaces it.
    if (const auto it = state.cache.find(clipName); it != state.cache.end())
        if (auto clip = it->second.lock()) return clip;
    const std::string path = std::string(AnimationUtility::AnimationClipPath) + clipName;
    engine::ResourceStore& store = engine::ResourceStore::Ins();
    if (!store.Resolve(path, {".json"})) {
        ReportDataError("Animation clip not found: " + path + "; slot " + clipName +
                        std::string(Animator::kSlotSuffix) + " is emptied");
        return nullptr;
    }
    const auto json = store.ReadJson(path);  // reports a file that is not JSON
    auto clip = json ? AnimationClip::FromJson(*json, clipName, path) : nullptr;
    if (clip) state.cache.insert_or_assign(clipName, clip);
    return clip;
}

}  // namespace

void AnimationUtility::LoadClip(const void* sender, std::string clipName,
                                std::function<void()> onLoad) {
    engine::Scheduler::Ins().Start(LoadClip2(std::move(clipName), std::move(onLoad)), sender);
}

// Both parameters are taken by value because the task suspends before using them; references to
// the caller's objects could dangle by then.
engine::Task AnimationUtility::LoadClip2(std::string clipName, std::function<void()> onLoad) {
    co_await engine::NextFrame();  // the clip arrives on a later frame, as a background load does
    // Looked up after the wait, so a configuration that an animator made in the meantime is the
    // one filled.
    std::shared_ptr<AnimatorOverrideController> shared = SharedController();
    if (!shared) {
        ReportDataError("no shared animator configuration when clip " + clipName +
                        " arrived; one without slots is made");
        // Animators that ask later join this configuration as well, because a new one is made only
        // when there is none.
        shared = State().shared = std::make_shared<AnimatorOverrideController>(nullptr);
    }
    shared->Set(clipName + std::string(Animator::kSlotSuffix), ReadClip(clipName));
    // Runs after the slot is set, so the callback can fire the trigger at once. It also runs when
    // the read failed; the trigger then gets the base's placeholder, if the base has that slot.
    if (onLoad) onLoad();
}

void AnimationUtility::GetAnimatorOverrideController(Animator& animator) {
    AnimationState& state = State();
    // The first animator to ask decides the base for all later ones, whose own configurations are
    // replaced by the shared one.
    if (!state.shared)
        state.shared = std::make_shared<AnimatorOverrideController>(animator.Controller());
    if (animator.Controller() != state.shared) animator.SetController(state.shared);
}

std::shared_ptr<AnimatorOverrideController> AnimationUtility::SharedController() {
    return State().shared;
}

void AnimationUtility::UnloadClips() {
    AnimationState& state = State();
    if (state.shared) state.shared->Clear();
    // A clip that an animator is still playing outlives the clearing, so its entry stays and can
    // be reused.
    std::erase_if(state.cache, [](const auto& entry) { return entry.second.expired(); });
}

size_t AnimationUtility::LoadedClipCount() {
    size_t count = 0;
    for (const auto& [name, clip] : State().cache) count += clip.expired() ? 0 : 1;
    return count;
}

}  // namespace velmora
