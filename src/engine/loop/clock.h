// Game time. The loop owns one Clock and ticks it once at the start of every frame; everything
// that waits "n seconds" (tasks, deferred calls, tweens) reads game time from it. Tests and
// headless runs use VirtualClock (fixed step, repeatable); the window uses RealClock.
// Depends on the standard library only. Main thread only.
#pragma once

#include <chrono>
#include <functional>

namespace velmora::engine {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;  // game seconds since start, as of the last Tick
    virtual double Tick() = 0;       // advances to the next frame; returns its delta, seconds
    // True when game time follows the wall clock, so the loop paces frames by sleeping.
    virtual bool IsRealTime() const { return false; }
    // Wall seconds until `gameSeconds` of game time have passed (infinity when time stands).
    virtual double WallSecondsFor(double gameSeconds) const { return gameSeconds; }
    // The loop is about to sleep up to `wallSeconds` on purpose: the next Tick may count that
    // much time instead of treating the gap as a stall.
    virtual void ExpectGap(double /*wallSeconds*/) {}
};

// Advances by a fixed step per frame. Time is kept as a frame count times the step, so a
// 0.1 s wait at 1/60 s steps lands exactly on frame 6 instead of drifting with rounding.
class VirtualClock final : public Clock {
  public:
    static constexpr double kDefaultStep = 1.0 / 60.0;  // seconds

    explicit VirtualClock(double step = kDefaultStep);
    double Now() const override;
    double Tick() override;
    void SetStep(double step);  // seconds, > 0; applies from the next Tick
    double Step() const { return step_; }

  private:
    double base_ = 0.0;    // game seconds at the last step change
    long long ticks_ = 0;  // frames since the last step change
    double step_;          // seconds per frame
};

// Follows std::chrono::steady_clock, scaled. A gap longer than the clamp (a stalled process,
// a debugger break, a dragged window) counts as one clamped frame, so game time never
// fast-forwards through everything that would have happened meanwhile; a sleep the loop
// announced with ExpectGap counts in full.
class RealClock final : public Clock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using TimeSource = std::function<TimePoint()>;    // injectable for tests
    static constexpr double kDefaultMaxDelta = 0.25;  // seconds of wall time per frame

    explicit RealClock(TimeSource source = {});  // empty: std::chrono::steady_clock::now
    double Now() const override { return now_; }
    double Tick() override;
    bool IsRealTime() const override { return true; }
    double WallSecondsFor(double gameSeconds) const override;
    void ExpectGap(double wallSeconds) override;

    void SetTimeScale(double scale);  // game seconds per wall second, >= 0; default 1
    double TimeScale() const { return scale_; }
    void SetMaxDelta(double seconds);  // wall seconds, > 0; default kDefaultMaxDelta
    double MaxDelta() const { return maxDelta_; }

  private:
    TimeSource source_;
    TimePoint last_;                      // wall time of the last Tick (or construction)
    double now_ = 0.0;                    // game seconds
    double scale_ = 1.0;                  // game seconds per wall second
    double maxDelta_ = kDefaultMaxDelta;  // wall seconds
    double gap_ = 0.0;                    // wall seconds the next Tick may count beyond the clamp
};

}  // namespace velmora::engine
