/*
 * Maps linear progress to eased progress with one formula per curve, after settling both ends so
 * that rounding cannot shift them.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace velmora::engine {

double EaseValue(Ease ease, double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::InOutQuad: {
            const double u = -2.0 * t + 2.0;
            // The halves meet at t = 0.5, where u is 1 and both give 0.5.
            return t < 0.5 ? 2.0 * t * t : 1.0 - u * u / 2.0;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const double u = 1.0 - t;
            return 1.0 - u * u * u;
        }
        case Ease::InOutCubic: {
            const double u = -2.0 * t + 2.0;
            return t < 0.5 ? 4.0 * t * t * t : 1.0 - u * u * u / 2.0;
        }
        case Ease::OutExpo:
            // Approaches about 0.999; the early return supplies the exact 1.
            return 1.0 - std::pow(2.0, -10.0 * t);
    }
    return t;
}

}  // namespace velmora::engine
