// The frame animator: plays animation clips on the Image of its node, chosen through an
// animator configuration whose slots are named "<trigger>_Empty" (a base configuration with
// empty placeholders, optionally wrapped by an override configuration holding loaded clips).
// Firing trigger T plays slot "T_Empty"; timed events go to the nearest
// IAnimationEventReceiver on the node or above. Used by the chat's animation views through
// AnimationUtility; "Animator" in templates (RegisterAnimatorComponent).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/atlas.h"
#include "engine/ui/component.h"
#include "game/media/animation_clip.h"

namespace velmora::engine {
class TemplateLibrary;
}

namespace velmora {

// Receives the timed events of the clips an animator plays (the chat's animation views).
class IAnimationEventReceiver {
  public:
    virtual ~IAnimationEventReceiver() = default;
    // Plays the effect `fileName` (SoundManager::EFM_Play) unless overridden.
    virtual void PlayEffectSound(std::string_view fileName);
    virtual void OnAnimationEnd() {}
};

class RuntimeAnimatorController {
  public:
    virtual ~RuntimeAnimatorController() = default;
    virtual const std::string& Name() const = 0;
    // The clip `slot` plays: an override's clip, else the base's placeholder; null when the
    // configuration has no such slot.
    virtual std::shared_ptr<const AnimationClip> Resolve(std::string_view slot) const = 0;
};

// The base configuration: its declared "_Empty" slots, each holding an empty placeholder.
// File ("Animators/<name>.json"): {"name": "ChatAnimation", "slots": ["door_knock_Empty"]}.
class AnimatorController final : public RuntimeAnimatorController {
  public:
    AnimatorController(std::string name, const std::vector<std::string>& slots);
    // Reads a configuration file; a missing or malformed one is reported and gives a
    // configuration without slots.
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);

    const std::string& Name() const override { return name_; }
    std::shared_ptr<const AnimationClip> Resolve(std::string_view slot) const override;
    bool HasSlot(std::string_view slot) const {
        return placeholders_.find(slot) != placeholders_.end();
    }

  private:
    std::string name_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> placeholders_;
};

// A configuration wrapping another, with clips put into slots by name.
class AnimatorOverrideController final : public RuntimeAnimatorController {
  public:
    explicit AnimatorOverrideController(std::shared_ptr<const RuntimeAnimatorController> base);

    const std::string& Name() const override { return name_; }
    std::shared_ptr<const AnimationClip> Resolve(std::string_view slot) const override;

    // Puts `clip` into `slot`; null empties the slot again (its placeholder plays).
    void Set(std::string_view slot, std::shared_ptr<const AnimationClip> clip);
    std::shared_ptr<const AnimationClip> Get(std::string_view slot) const;  // the override only
    size_t OverrideCount() const { return overrides_.size(); }
    void Clear() { overrides_.clear(); }  // lets go of every clip put in
    const std::shared_ptr<const RuntimeAnimatorController>& Base() const { return base_; }

  private:
    std::shared_ptr<const RuntimeAnimatorController> base_;  // never null
    std::string name_;                                       // the base's, with " (overrides)"
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> overrides_;
};

class Animator final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "Animator";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kSlotSuffix = "_Empty";
    using SpriteResolver = std::function<engine::SpriteRef(std::string_view name)>;

    Animator();  // sprites through the sprite and font service

    void SetController(std::shared_ptr<const RuntimeAnimatorController> controller) {
        controller_ = std::move(controller);
    }
    const std::shared_ptr<const RuntimeAnimatorController>& Controller() const {
        return controller_;
    }
    void SetSpriteResolver(SpriteResolver resolver) { resolveSprite_ = std::move(resolver); }

    // Plays slot `trigger` + "_Empty" from its start (shown at once, moving from the next
    // frame), replacing what plays. A slot the configuration lacks (or no configuration) is
    // reported and plays an empty placeholder, so the end event still comes.
    void SetTrigger(std::string_view trigger);
    void Stop();  // also when the node goes out of sight

    bool IsPlaying() const { return clip_ && !finished_; }
    const AnimationClip* CurrentClip() const { return clip_.get(); }
    int CurrentFrame() const { return frame_; }  // index into the clip's frames; -1 when none shown
    double ClipTime() const { return time_; }    // seconds into the current pass

    void Update(double dt) override;
    void OnDisable() override { Stop(); }

  private:
    void ShowFrame();
    // Fires the events due up to `until`; false when a receiver replaced or stopped the clip.
    bool FireEvents(double until);
    void Dispatch(const AnimationEvent& event);
    void ReportOnce(const std::string& key, const std::string& message);

    std::shared_ptr<const RuntimeAnimatorController> controller_;
    SpriteResolver resolveSprite_;
    std::shared_ptr<const AnimationClip> clip_;  // playing (or finished, holding its last frame)
    std::vector<engine::SpriteRef> sprites_;     // per frame of clip_; empty ref: not found
    double time_ = 0.0;                          // seconds into the current pass
    size_t nextEvent_ = 0;                       // first event of clip_ not yet fired this pass
    int frame_ = -1;
    bool finished_ = false;
    uint64_t play_ = 0;        // counts starts and stops, so a receiver's restart is noticed
    uint64_t startFrame_ = 0;  // the loop's frame the clip started in; it first moves in the next
    std::set<std::string, std::less<>> reported_;
};

// Registers "Animator" (property: controller, the resource path of a base configuration).
void RegisterAnimatorComponent(engine::TemplateLibrary& library);

}  // namespace velmora
