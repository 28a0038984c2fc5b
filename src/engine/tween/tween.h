// Tweens: values moved over game time with an ease, through getter/setter callbacks, so any
// property (a node's anchored position, size, scale, colour, a volume) can be animated.
// `TweenManager` is a context service driven once per frame by the loop's frame hook
// (engine/loop/loop.h); `Tween` and `Sequence` are small handles to what it runs.
// Screens, cells, popups, toasts and the audio fades call it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/tween/ease.h"
#include "engine/tween/tween_node.h"

namespace velmora::engine {

class Loop;

// What every handle can do. A default handle, or one whose tween is over, ignores every call.
class TweenHandle {
  public:
    using Owner = const void*;

    uint64_t Id() const { return id_; }  // 0: no tween
    bool IsActive() const;    // not yet finished or killed (in a sequence: while it lives)
    bool IsPlaying() const;   // active and not paused (true while waiting out a delay)
    double Duration() const;  // seconds of one loop, without the delay; 0 when inactive

    // Stops it; with `complete`, first jumps to the end values and runs the completion (a
    // tween in a delay starts first; an endless one ends its current forward pass).
    // Tweens inside a sequence are controlled through the sequence.
    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;  // resumes a paused tween

    bool operator==(const TweenHandle& other) const { return id_ == other.id_; }

  protected:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}
    internal::TweenNode* Node() const;  // nullptr when over

    void SetEaseImpl(Ease ease) const;
    void SetDelayImpl(double seconds) const;
    void SetLoopsImpl(int count, LoopType type) const;
    void SetOwnerImpl(Owner owner) const;
    void SetRelativeImpl(bool relative) const;
    void SetCallbackImpl(std::function<void()> internal::TweenNode::*slot,
                         std::function<void()> fn) const;

    uint64_t id_ = 0;
};

// Chainable settings, returning the handle's own type. Delay, loops and relative are fixed
// once the tween starts or joins a sequence; the rest may change at any time.
template <typename Self>
class TweenSettings : public TweenHandle {
  public:
    Self& SetEase(Ease ease) {
        SetEaseImpl(ease);
        return self();
    }
    Self& SetDelay(double seconds) {
        SetDelayImpl(seconds);
        return self();
    }
    // count >= 1 loops, or -1 for endless (not inside a sequence).
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        SetLoopsImpl(count, type);
        return self();
    }
    // KillAll(owner) stops every tween of an owner (a screen, a cell).
    Self& SetOwner(Owner owner) {
        SetOwnerImpl(owner);
        return self();
    }
    // The end value is an offset from the start value (tweens of a value only).
    Self& SetRelative(bool relative = true) {
        SetRelativeImpl(relative);
        return self();
    }
    Self& OnStart(std::function<void()> fn) {
        SetCallbackImpl(&internal::TweenNode::onStart, std::move(fn));
        return self();
    }
    Self& OnUpdate(std::function<void()> fn) {
        SetCallbackImpl(&internal::TweenNode::onUpdate, std::move(fn));
        return self();
    }
    Self& OnComplete(std::function<void()> fn) {
        SetCallbackImpl(&internal::TweenNode::onComplete, std::move(fn));
        return self();
    }

  protected:
    using TweenHandle::TweenHandle;

  private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween final : public TweenSettings<Tween> {
  public:
    Tween() = default;

  private:
    friend class TweenManager;
    friend class Sequence;
    explicit Tween(uint64_t id) : TweenSettings(id) {}
};

// A timeline of tweens. Build it in the frame it is made, before it starts; set a tween up
// before adding it. A sequence is linear by default; SetEase bends the whole timeline (give
// the tweens inside Ease::Linear to get exactly that ease). Loops of a sequence replay its
// tweens: Restart puts them back to their start values, Yoyo plays the timeline backwards.
class Sequence final : public TweenSettings<Sequence> {
  public:
    Sequence() = default;
    operator Tween() const { return Tween(id_); }  // a sequence goes where a tween can

    Sequence& Append(const Tween& tween);             // at the current end
    Sequence& Join(const Tween& tween);               // with the item added last
    Sequence& Insert(double at, const Tween& tween);  // `at` seconds into the sequence
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> fn);  // runs when the playhead passes it
    Sequence& InsertCallback(double at, std::function<void()> fn);

  private:
    friend class TweenManager;
    explicit Sequence(uint64_t id) : TweenSettings(id) {}
};

// Timing. A tween made during a frame first moves in the next frame, by that frame's delta.
// When the delay is over it starts: OnStart runs first, then the start value is read (so
// OnStart may place the object the move starts from). Every move calls the setter and then
// OnUpdate; the frame that reaches the end sets exactly the end value and runs OnComplete once,
// then the tween is gone. Killing stops it at once; Kill(true) first jumps to the end values
// and runs OnStart (if it had not started) and OnComplete. A killed tween never calls back.
// User callbacks may create, kill or complete any tween, including their own. An exception from
// a callback is reported to DiagnosticsLog and kills the tween (or its whole sequence).
class TweenManager {
  public:
    using Owner = const void*;

    // Registers the frame hook with the context's loop. Hooks run in the order added, so the
    // start-up asks for the manager before anything that lays out what tweens move.
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager& Ins();   // the manager of the current context, created on first use
    static TweenManager* Find();  // the current context's manager if it exists

    // Moves a value from its current reading (taken when the tween starts) to `end`; the type
    // of `end` picks the value type (float, double, Vec2, Color).
    template <Tweenable T>
    Tween To(std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(T)>> setter, T end, double duration) {
        if (!getter || !setter) return Tween(Reject("To needs a getter and a setter"));
        return Tween(Adopt(std::make_unique<internal::Tweener<T>>(
                               std::move(getter), std::move(setter), std::nullopt, end),
                           duration));
    }
    // Moves a value from `from` to `to`; the first value is set when the tween starts.
    template <Tweenable T>
    Tween FromTo(std::type_identity_t<std::function<void(T)>> setter, T from, T to,
                 double duration) {
        if (!setter) return Tween(Reject("FromTo needs a setter"));
        return Tween(
            Adopt(std::make_unique<internal::Tweener<T>>(nullptr, std::move(setter), from, to),
                  duration));
    }
    Sequence CreateSequence();

    // Stops every tween of `owner` (nullptr: the ownerless ones), including sequences holding
    // a tween of `owner`. With `complete`, each first jumps to its end (tweens their callbacks
    // create are spared).
    void KillAll(Owner owner, bool complete = false);
    void KillEverything(bool complete = false);

    size_t ActiveCount() const;             // running tweens and sequences, nested ones apart
    size_t ActiveCount(Owner owner) const;  // the ones KillAll(owner) would stop

  private:
    friend class TweenHandle;
    friend class Sequence;
    enum class Placement { Append, Join, Insert };

    uint64_t Adopt(std::unique_ptr<internal::TweenNode> node, double duration);
    uint64_t Reject(const char* why);  // reports; answers the empty id
    internal::TweenNode* Lookup(uint64_t id) const;
    void Kill(uint64_t id, bool complete);
    void KillRoot(internal::TweenNode& root, bool complete);
    // The sequence `id` if it may still take items; otherwise reports `what` and answers null.
    internal::SequenceNode* OpenSequence(uint64_t id, const char* what);
    void PlaceTween(uint64_t sequence, Placement how, double at, uint64_t tween);
    void PlaceCallback(uint64_t sequence, Placement how, double at, std::function<void()> fn);
    void AddInterval(uint64_t sequence, double seconds);
    // The frame hook: advances every playing tween made before this frame by `dt` seconds.
    void Update(double dt);
    void Unregister(const internal::TweenNode& node);
    void Collect();  // drops killed roots once no update or kill is running

    Loop* loop_;
    uint64_t hook_ = 0;                                         // the loop's frame hook id
    std::vector<std::unique_ptr<internal::TweenNode>> roots_;   // creation order; null: moved
    std::unordered_map<uint64_t, internal::TweenNode*> nodes_;  // every live node by id
    int busy_ = 0;  // nesting of updates and kills in progress
};

}  // namespace velmora::engine
