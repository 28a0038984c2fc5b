// Colours: straight (not premultiplied) RGBA, as floats 0..1 for tweening and as 8-bit for
// pixels. Parses "#rrggbb" and "#rrggbbaa" as used in rich text and templates. Header only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;  // 0..1 each

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;

    // "#rrggbb" or "#rrggbbaa" (the '#' is optional); nullopt when malformed.
    static std::optional<Color> FromHex(std::string_view text) {
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        if (text.size() != 6 && text.size() != 8) return std::nullopt;
        uint8_t v[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < text.size() / 2; ++i) {
            int byte = 0;
            for (size_t k = 0; k < 2; ++k) {
                const char c = text[i * 2 + k];
                int d = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
                if (d < 0) return std::nullopt;
                byte = byte * 16 + d;
            }
            v[i] = static_cast<uint8_t>(byte);
        }
        return Color{v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    }
};

// One pixel in memory order R, G, B, A.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

inline Rgba8 ToRgba8(const Color& c) {
    auto q = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

}  // namespace velmora::engine
