/*
 * Resolves a trigger to a clip through a configuration of slots, then steps that clip by elapsed
 * time, changing the sprite on the node's image and sending timed events. SetTrigger prepares a
 * play and shows its first picture; Update moves the playhead, and events are sent only from
 * there. A receiver may start another clip or stop the animator from inside an event. Every start
 * and stop therefore raises play_, and FireEvents and Update give up the old play once it has
 * changed.
 */
#include "game/media/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node.h"
#include "engine/ui/template_library.h"
#include "game/media/sound_manager.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {
constexpr double kTimeEpsilon = 1e-9;  // seconds; event times this close to the playhead are due
constexpr int kMaxPassesPerUpdate =
    64;  // a looping clip far shorter than a frame skips passes beyond this
}  // namespace

void IAnimationEventReceiver::PlayEffectSound(std::string_view fileName) {
    SoundManager::EFM_Play(fileName);
}

// --- Configurations ------------------------------------------------------------------------

AnimatorController::AnimatorController(std::string name, const std::vector<std::string>& slots)
    : name_(std::move(name)) {
    // A slot listed twice keeps its first placeholder, as emplace does not replace an existing
    // key.
    for (const std::string& slot : slots)
        placeholders_.emplace(slot, AnimationClip::Placeholder(slot));
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    const auto json = engine::ResourceStore::Ins().ReadJson(path);  // reports a missing file
    // The part after the last slash is the fallback name: "Animators/ChatAnimation" gives
    // "ChatAnimation". A path without a slash is used whole.
    std::string name(
        path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    std::vector<std::string> slots;
    if (json) {
        const auto n = json->is_object() ? json->find("name") : json->end();
        const auto s = json->is_object() ? json->find("slots") : json->end();
        if (n != json->end() && n->is_string()) name = n->get<std::string>();
        const auto isName = [](const nlohmann::json& e) { return e.is_string(); };
        if (s != json->end() && s->is_array() && std::all_of(s->begin(), s->end(), isName))
            slots = s->get<std::vector<std::string>>();
        else
            ReportDataError("animator configuration " + std::string(path) +
                            " needs a \"slots\" list of names");
    }
    return std::make_shared<const AnimatorController>(std::move(name), slots);
}

std::shared_ptr<const AnimationClip> AnimatorController::Resolve(std::string_view slot) const {
    const auto it = placeholders_.find(slot);
    return it == placeholders_.end() ? nullptr : it->second;
}

// The name is read from base_, not from the parameter, which has been moved from by then. This
// needs base_ to stay declared before name_, since members are initialised in declaration order.
AnimatorOverrideController::AnimatorOverrideController(
    std::shared_ptr<const RuntimeAnimatorController> base)
    : base_(base
                ? std::move(base)
                : std::make_shared<const AnimatorController>("(none)", std::vector<std::string>{})),
      name_(base_->Name() + " (overrides)") {}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::Resolve(
    std::string_view slot) const {
    // The override is asked first, so a clip put into a slot that the base never declared can be
    // played too.
    if (auto clip = Get(slot)) return clip;
    return base_->Resolve(slot);
}

void AnimatorOverrideController::Set(std::string_view slot,
                                     std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        // Found first and erased by iterator, so that the string_view key needs no temporary
        // string.
        if (const auto it = overrides_.find(slot); it != overrides_.end()) overrides_.erase(it);
        return;
    }
    overrides_.insert_or_assign(std::string(slot), std::move(clip));
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::Get(std::string_view slot) const {
    const auto it = overrides_.find(slot);
    return it == overrides_.end() ? nullptr : it->second;
}

// --- Animator ------------------------------------------------------------------------------

Animator::Animator() : resolveSprite_([](std::string_view name) { return FindSprite(name); }) {}

void Animator::SetTrigger(std::string_view trigger) {
    const std::string slot = std::string(trigger) + std::string(kSlotSuffix);
    // The slot is resolved once per play: trigger "door_knock" looks up "door_knock_Empty". A
    // later change of configuration or slot does not touch the clip already playing, which clip_
    // keeps alive.
    std::shared_ptr<const AnimationClip> clip = controller_ ? controller_->Resolve(slot) : nullptr;
    if (!clip) {
        ReportDataError("animator " + GetNode().Path() + ": configuration " +
                        (controller_ ? "'" + controller_->Name() + "'" : std::string("(none)")) +
                        " has no slot '" + slot + "' for trigger '" + std::string(trigger) +
                        "'; it ends at once");
        clip = AnimationClip::Placeholder(slot);
    }
    ++play_;
    // Update skips the loop frame noted here, so time that passed before the trigger is not
    // counted into the clip.
    startFrame_ = engine::Loop::Ins().FrameCount();
    engine::Loop::Ins().KeepAwake();
    clip_ = std::move(clip);
    time_ = 0.0;
    nextEvent_ = 0;
    frame_ = -1;
    finished_ = false;
    sprites_.clear();
    // Sprites are looked up once, before playing. A missing one still takes its place in the list,
    // because ShowFrame uses the same index for frames and sprites.
    for (const std::string& name : clip_->frames) {
        engine::SpriteRef sprite = resolveSprite_ ? resolveSprite_(name) : engine::SpriteRef{};
        if (!sprite)
            ReportOnce("sprite " + name, "animator " + GetNode().Path() + ": clip '" + clip_->name +
                                             "' frame sprite '" + name +
                                             "' not found; the previous picture stays");
        sprites_.push_back(std::move(sprite));
    }
    // Only the picture is shown here. Events at time 0 wait for the first update that moves the
    // clip, so no receiver is called from inside SetTrigger.
    ShowFrame();
}

void Animator::Stop() {
    // Tells a FireEvents call further up the stack that its clip is gone, in case a receiver stops
    // the animator.
    ++play_;
    clip_.reset();
    sprites_.clear();
    frame_ = -1;
    finished_ = false;
}

void Animator::Update(double dt) {
    if (!IsPlaying()) return;
    engine::Loop::Ins().KeepAwake();  // the next frame of the clip is due by time
    if (engine::Loop::Ins().FrameCount() == startFrame_) return;
    const double length = clip_->Length();
    time_ += dt;
    for (int pass = 0;; ++pass) {
        // A clip of length 0 must not wrap, since subtracting 0 would never bring the time below
        // its length.
        const bool wraps = clip_->loop && length > 0.0 && time_ >= length;
        if (!wraps || pass == kMaxPassesPerUpdate) break;
        // Sends what is left of the ending pass before the time wraps, so events near the end are
        // not lost in a long frame. With a length of 0.2 s and a time of 0.5 s, two passes are
        // completed and about 0.1 s remains.
        if (!FireEvents(length)) return;
        time_ -= length;
        nextEvent_ = 0;
    }
    // Holding the time at the end makes the test for finishing below exact and keeps ClipTime()
    // within the clip.
    if (!clip_->loop && time_ >= length) time_ = length;
    ShowFrame();
    // The picture is updated before the events, so a receiver sees the frame that belongs to them.
    // If it restarted or stopped the animator, returning here keeps finished_ from being set on
    // the new play.
    if (!FireEvents(time_)) return;
    if (!clip_->loop && time_ >= length) finished_ = true;
}

void Animator::ShowFrame() {
    const size_t count = clip_->frames.size();
    if (count == 0) return;
    // The small term absorbs rounding: ten steps of 0.1 s add up to slightly less than 1 s, and at
    // 10 frames per second the index would be 9 instead of 10.
    long index = static_cast<long>(std::floor(time_ * clip_->frameRate + kTimeEpsilon));
    // With two frames, index 6 becomes 0 in a looping clip and 1, the last frame, in one that does
    // not loop.
    index = clip_->loop ? index % static_cast<long>(count)
                        : std::min(index, static_cast<long>(count) - 1);
    if (index == frame_) return;
    frame_ = static_cast<int>(index);
    const engine::SpriteRef& sprite = sprites_[static_cast<size_t>(index)];
    engine::ImageView* image = GetNode().GetComponent<engine::ImageView>();
    if (!image)
        return ReportOnce("image",
                          "animator " + GetNode().Path() + " has no Image to show its frames on");
    // An empty reference leaves the image as it is, so a missing sprite does not blank the
    // picture.
    if (sprite) image->sprite = sprite;
}

bool Animator::FireEvents(double until) {
    const uint64_t play = play_;
    while (nextEvent_ < clip_->events.size() &&
           clip_->events[nextEvent_].time <= until + kTimeEpsilon) {
        // The index moves on before the event is sent, so an event whose receiver throws is not
        // sent again in this pass.
        const AnimationEvent event =
            clip_->events[nextEvent_++];  // a copy: the receiver may replace the clip
        Dispatch(event);
        // Must come before the loop condition is tested again: after Stop() clip_ is null, and
        // after a restart nextEvent_ belongs to another clip.
        if (play_ != play) return false;
    }
    return true;
}

void Animator::Dispatch(const AnimationEvent& event) {
    // Looked up for each event, so a receiver added or a node moved during the clip is taken into
    // account. Without a receiver sounds still play, while an end event is only reported.
    IAnimationEventReceiver* receiver = GetNode().GetComponentInParent<IAnimationEventReceiver>();
    try {
        if (event.function == AnimationEvent::Function::PlayEffectSound) {
            if (receiver)
                receiver->PlayEffectSound(event.argument);
            else
                SoundManager::EFM_Play(event.argument);
        } else if (receiver) {
            receiver->OnAnimationEnd();
        } else {
            ReportOnce("receiver", "animator " + GetNode().Path() +
                                       ": nothing receives OnAnimationEnd of clip '" + clip_->name +
                                       "'");
        }
    } catch (const std::exception& e) {
        // The failure ends here, so later events and the rest of the update still run.
        ReportDataError("animator " + GetNode().Path() + ": event receiver failed: " + e.what());
    }
}

void Animator::ReportOnce(const std::string& key, const std::string& message) {
    // Keys are kept for the animator's lifetime, so a sprite missing from several clips is
    // reported only for the first one.
    if (reported_.insert(key).second) ReportDataError(message);
}

void RegisterAnimatorComponent(engine::TemplateLibrary& library) {
    library.RegisterComponent(
        "Animator", [](engine::Node& node, const engine::TemplateValues& props) {
            Animator& animator = node.AddComponent<Animator>();
            // With an empty path the animator has no configuration; until it is given one, each
            // trigger is reported and plays a placeholder.
            if (const std::string path = props.String("controller"); !path.empty())
                animator.SetController(AnimatorController::Load(path));
            return static_cast<engine::Component*>(&animator);
        });
}

}  // namespace velmora
