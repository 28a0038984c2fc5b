/*
 * Turns frame ticks into game time, either as a tick count times a fixed step or as measured wall
 * time, clamped and then scaled.
 */
#include "engine/loop/clock.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace velmora::engine {

VirtualClock::VirtualClock(double step) : step_(step) {
    assert(step > 0.0 && "VirtualClock step must be positive");
}

double VirtualClock::Now() const { return base_ + static_cast<double>(ticks_) * step_; }

double VirtualClock::Tick() {
    ++ticks_;
    return step_;
}

void VirtualClock::SetStep(double step) {
    assert(step > 0.0 && "VirtualClock step must be positive");
    // Must come before the two resets below; otherwise ticks already counted would be revalued at
    // the new step.
    base_ = Now();
    ticks_ = 0;
    step_ = step;
}

RealClock::RealClock(TimeSource source)
    : source_(source ? std::move(source) : TimeSource(&std::chrono::steady_clock::now)),
      last_(source_()) {}

double RealClock::Tick() {
    const TimePoint wall = source_();
    const double elapsed = std::chrono::duration<double>(wall - last_).count();
    last_ = wall;
    // With a 0.25 s clamp and 0.5 s announced, a 0.6 s gap counts in full and a 2 s gap as 0.75 s,
    // before scaling.
    const double delta = std::clamp(elapsed, 0.0, maxDelta_ + gap_) * scale_;
    gap_ = 0.0;
    now_ += delta;
    return delta;
}

double RealClock::WallSecondsFor(double gameSeconds) const {
    if (gameSeconds <= 0.0) return 0.0;
    // At scale 0.5, 2 game seconds take 4 wall seconds.
    return scale_ > 0.0 ? gameSeconds / scale_ : std::numeric_limits<double>::infinity();
}

void RealClock::ExpectGap(double wallSeconds) { gap_ = std::max(0.0, wallSeconds); }

void RealClock::SetTimeScale(double scale) {
    assert(scale >= 0.0 && "time scale must not be negative");
    scale_ = scale;
}

void RealClock::SetMaxDelta(double seconds) {
    assert(seconds > 0.0 && "the frame clamp must be positive");
    maxDelta_ = seconds;
}

}  // namespace velmora::engine
