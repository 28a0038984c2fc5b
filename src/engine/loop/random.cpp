#include "engine/loop/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/context.h"

namespace velmora::engine {

Random& Random::Ins() { return Context::Current().Service<Random>(); }

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    if (rangeHook_)
        if (const std::optional<int> steered = rangeHook_(minInclusive, maxExclusive))
            return std::clamp(*steered, minInclusive, maxExclusive - 1);
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the top sliver of outputs that would make some values one draw more likely.
    const uint64_t limit =
        std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
    uint64_t draw = engine_();
    while (draw >= limit) draw = engine_();
    return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // 24 random bits: every step is exact in a float and the unit stays below 1.
    const float unit = static_cast<float>(engine_() >> 40) * 0x1.0p-24f;
    const float value = minInclusive + (maxExclusive - minInclusive) * unit;
    // Rounding can land on the upper bound of a wide range; keep it exclusive.
    return value < maxExclusive ? value : std::nextafter(maxExclusive, minInclusive);
}

double Random::Value01() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

}  // namespace velmora::engine
