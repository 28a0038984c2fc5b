// Inside the tween manager: the nodes that tweens and sequences are made of, and the value
// types a tween can move (float, double, Vec2, Color). Game code uses the handles and the
// manager in engine/tween/tween.h instead; this header is separate only because the typed
// tween node is a template. Depends on engine/tween/ease.h and the shared geometry and colour.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"
#include "engine/tween/ease.h"

namespace velmora::engine {

enum class LoopType {
    Restart,  // every loop plays from the start values to the end values
    Yoyo,     // loops alternate: forwards, then back to the start values, and so on
};

// Interpolation and relative offsets of the value types a tween can move. a*(1-t) + b*t gives
// exactly a at t = 0 and exactly b at t = 1, so a finished tween lands on its end value.
inline float TweenLerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }
inline double TweenLerp(double a, double b, float t) { return a * (1.0 - t) + b * t; }
inline Vec2 TweenLerp(Vec2 a, Vec2 b, float t) {
    return {TweenLerp(a.x, b.x, t), TweenLerp(a.y, b.y, t)};
}
inline Color TweenLerp(const Color& a, const Color& b, float t) {
    return {TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t),
            TweenLerp(a.a, b.a, t)};
}
inline float TweenOffset(float base, float by) { return base + by; }
inline double TweenOffset(double base, double by) { return base + by; }
inline Vec2 TweenOffset(Vec2 base, Vec2 by) { return base + by; }
inline Color TweenOffset(const Color& base, const Color& by) {
    return {base.r + by.r, base.g + by.g, base.b + by.b, base.a + by.a};
}

template <typename T>
concept Tweenable = std::copyable<T> && std::default_initializable<T> &&
    requires(const T& a, const T& b, float t) {
    { TweenLerp(a, b, t) } -> std::convertible_to<T>;
    { TweenOffset(a, b) } -> std::convertible_to<T>;
};

namespace internal {

inline constexpr double kTweenTimeEpsilon = 1e-9;  // seconds; float sums of frame steps
inline constexpr double kBeforeStart = -1.0;       // position of a node rewound before its start

// One tween or sequence. Its playhead is a position in seconds since the node began (delay
// included); Goto moves it there, firing the callbacks it passes. Roots belong to the manager,
// nested nodes to their sequence. Any user callback may kill the root: every step checks Alive.
class TweenNode {
  public:
    using Owner = const void*;
    virtual ~TweenNode() = default;

    // Moves the playhead to `pos`; a negative `pos` puts a nested node back before its start
    // (start values shown, completion re-armed). Answers whether the root is still alive.
    bool Goto(double pos);
    // Jumps to the end and fires completion; an endless node ends its current forward pass.
    bool Complete();

    double Span() const { return delay + duration * std::max(loops, 1); }  // seconds
    TweenNode& Root();
    bool Alive() const;  // the root has not been killed

    // Runs user code; an exception is reported and kills the root. Answers Alive().
    template <typename F>
    bool Call(const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            Fail(what, e.what());
        } catch (...) {
            Fail(what, "unknown exception");
        }
        return Alive();
    }
    // Runs a callback unless the root has died meanwhile. Answers Alive().
    bool Fire(const std::function<void()>& callback, const char* what) {
        if (!Alive()) return false;
        return callback ? Call(what, callback) : true;
    }

    virtual bool IsSequence() const { return false; }
    virtual bool SupportsRelative() const { return false; }
    virtual void SetRelative(bool) {}

    uint64_t id = 0;
    TweenNode* parent = nullptr;  // the sequence holding this node; nullptr for a root
    Owner owner = nullptr;
    double delay = 0.0;     // seconds before the first loop
    double duration = 0.0;  // seconds of one loop
    int loops = 1;          // -1: endless (roots only)
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    std::function<void()> onStart;     // once, when the delay is over, before values are read
    std::function<void()> onUpdate;    // after every move of the playhead
    std::function<void()> onComplete;  // on reaching the end (again after a rewind)
    uint64_t createdFrame = 0;         // loop frame of creation; a root first moves in the next one
    double position = 0.0;             // seconds since the node began, or kBeforeStart
    long long pass = 0;                // loop pass the playhead is in
    bool paused = false;
    bool started = false;     // the delay is over (onStart has been called)
    bool captured = false;    // start values have been read
    bool finished = false;    // at the end, onComplete has run
    bool killed = false;      // roots only; a killed root never calls user code again
    bool completing = false;  // roots only: inside Kill(complete = true)

  protected:
    virtual void Capture() {}                  // reads start values when the node starts
    virtual void Render(double timeline) = 0;  // shows one loop at `timeline` seconds, or before

  private:
    double Timeline(long long atPass, double local) const;
    void Fail(const char* what, const char* why);
};

template <Tweenable T>
class Tweener final : public TweenNode {
  public:
    Tweener(std::function<T()> getter, std::function<void(T)> setter, std::optional<T> from, T end)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          from_(from),
          end_(end),
          to_(end) {}

    bool SupportsRelative() const override { return true; }
    void SetRelative(bool relative) override { relative_ = relative; }

  protected:
    void Capture() override {
        if (from_) {
            start_ = *from_;
        } else if (!Call("getter", [this] { start_ = getter_(); })) {
            return;
        }
        end_ = relative_ ? TweenOffset(start_, to_) : to_;
    }
    void Render(double timeline) override {
        const double linear = timeline < 0.0   ? 0.0
                              : duration > 0.0 ? std::min(timeline / duration, 1.0)
                                               : 1.0;
        const auto t = static_cast<float>(EaseValue(ease, linear));
        Call("setter", [this, t] { setter_(TweenLerp(start_, end_, t)); });
    }

  private:
    std::function<T()> getter_;  // empty when the start value is given
    std::function<void(T)> setter_;
    std::optional<T> from_;  // the given start value
    T start_{};              // read when the tween starts
    T end_;                  // the value the tween lands on
    T to_;                   // the end value as given (an offset when relative)
    bool relative_ = false;
};

// A timeline of nested nodes, each placed at a time; its ease bends the whole timeline.
class SequenceNode final : public TweenNode {
  public:
    SequenceNode() { ease = Ease::Linear; }
    bool IsSequence() const override { return true; }

    void Place(double at, std::unique_ptr<TweenNode> node);  // keeps children ordered by time
    void AddInterval(double seconds);
    double LastPlacedAt() const { return lastAt_; }

    struct Child {
        double at;  // seconds into the sequence's loop
        std::unique_ptr<TweenNode> node;
    };
    const std::vector<Child>& Children() const { return children_; }

  protected:
    void Render(double timeline) override;

  private:
    std::vector<Child> children_;   // by `at`, then by placing order
    double lastAt_ = 0.0;           // where the last appended or inserted item began, seconds
    double cursor_ = kBeforeStart;  // eased timeline position the children were last moved to
};

// A zero-length node whose completion is the callback.
class CallbackNode final : public TweenNode {
  public:
    explicit CallbackNode(std::function<void()> fn) { onComplete = std::move(fn); }

  protected:
    void Render(double) override {}
};

}  // namespace internal
}  // namespace velmora::engine
