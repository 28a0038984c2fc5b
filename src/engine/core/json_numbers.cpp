/*
 * Narrows JSON numbers to int or float by first reading them in the widest matching type, checking
 * the range there and casting only then.
 */
#include "engine/core/json_numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora::engine {

std::optional<int> JsonInt(const nlohmann::json& value) {
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    // Unsigned goes first because is_number_integer is also true for unsigned values, and reading
    // 2^63 or more as int64_t would lose its value.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(kMax)) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < kMin || v > kMax) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // The comparisons are false for NaN; the bounds are exact in a double.
        if (!(v >= static_cast<double>(kMin) && v <= static_cast<double>(kMax)) ||
            std::floor(v) != v)
            return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

std::optional<float> JsonFloat(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused along
    // with infinities and values such as 1e39.
    if (!(v >= -kMax && v <= kMax)) return std::nullopt;
    return static_cast<float>(v);
}

}  // namespace velmora::engine
