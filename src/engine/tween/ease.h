// Easing curves for tweens: map the linear progress of a move (0..1) to the eased progress.
// Every curve starts exactly at 0 and ends exactly at 1, so a finished tween lands on its end
// value. Depends on nothing; used by the tween manager (engine/tween/tween.h) and by code that
// eases something by hand.
#pragma once

namespace velmora::engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,  // the default of a tween (kDefaultEase)
    InOutQuad,
    InCubic,
    OutCubic,  // sliding panels
    InOutCubic,
    OutExpo,
};

// The ease a tween gets unless told otherwise: quick start, gentle stop. Sequences are linear
// by default, so the tweens inside keep their own timing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress of `t`; `t` is clamped to 0..1, and 0 and 1 map exactly to 0 and 1.
double EaseValue(Ease ease, double t);

}  // namespace velmora::engine
