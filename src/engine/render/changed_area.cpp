#include "engine/render/changed_area.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace velmora::engine {
namespace {

// The canvas rectangle a drawing command can touch; a rotated picture covers at most the circle
// through its corners.
Rect Covered(const DrawCommand& command) {
    if (const auto* fill = std::get_if<FillRectCommand>(&command)) return fill->rect;
    const auto& draw = std::get<DrawImageCommand>(command);
    if (draw.rotation == 0.0f) return draw.dest;
    const float radius = 0.5f * std::hypot(draw.dest.w, draw.dest.h);
    const float cx = draw.dest.x + draw.dest.w * 0.5f, cy = draw.dest.y + draw.dest.h * 0.5f;
    return {cx - radius, cy - radius, 2.0f * radius, 2.0f * radius};
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.w <= 0.0f || a.h <= 0.0f) return b;
    if (b.w <= 0.0f || b.h <= 0.0f) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.Right(), b.Right()), y1 = std::max(a.Bottom(), b.Bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::optional<Rect> ChangedArea(const DrawList& before, const DrawList& after) {
    const auto& a = before.Commands();
    const auto& b = after.Commands();
    if (before.clearColor != after.clearColor || a.size() != b.size()) return std::nullopt;
    Rect area{};
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        // A moved clip or a command of another kind changes what everything after it shows.
        if (a[i].index() != b[i].index() || std::holds_alternative<PushClipCommand>(a[i]))
            return std::nullopt;
        area = Union(area, Union(Covered(a[i]), Covered(b[i])));
    }
    return area;
}

}  // namespace velmora::engine
