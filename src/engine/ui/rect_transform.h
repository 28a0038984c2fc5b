// The rectangle of a UI node relative to its parent: anchors, pivot, anchored position, size
// delta, scale and z rotation, and the pure layout step that turns a parent rectangle into the
// node's own. Anchor, pivot and position use the usual interface convention of y growing
// upwards (anchor y 0 = the parent's bottom edge, a positive anchored y moves up); the
// rectangles it produces are canvas rectangles with y growing downwards (engine/gfx).
// Header only; used by Node, layout groups and templates.
#pragma once

#include "engine/gfx/geometry.h"

namespace velmora::engine {

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent, y from the bottom
    Vec2 anchorMax{0.5f, 0.5f};  // equal to anchorMin: a point anchor; apart: stretched
    Vec2 pivot{0.5f, 0.5f};      // 0..1 of the own rectangle, y from the bottom
    Vec2 anchoredPosition;       // canvas units from the anchor reference point to the pivot, y up
    Vec2 sizeDelta{100, 100};    // size minus the anchors' span (the size itself for point anchors)
    Vec2 scale{1, 1};            // about the pivot; scales the subtree when drawn and hit-tested
    float rotation = 0.0f;       // degrees counter-clockwise; turns the node's own graphics

    // Edge offsets from the anchor corners (lower-left and upper-right), y up; the usual way
    // to describe stretched rectangles ("10 in from every edge" = (10, 10) and (-10, -10)).
    Vec2 OffsetMin() const {
        return {anchoredPosition.x - sizeDelta.x * pivot.x,
                anchoredPosition.y - sizeDelta.y * pivot.y};
    }
    Vec2 OffsetMax() const {
        return {anchoredPosition.x + sizeDelta.x * (1.0f - pivot.x),
                anchoredPosition.y + sizeDelta.y * (1.0f - pivot.y)};
    }
    void SetOffsetMin(Vec2 offset) {
        const Vec2 max = OffsetMax();
        sizeDelta = max - offset;
        anchoredPosition = {offset.x + sizeDelta.x * pivot.x, offset.y + sizeDelta.y * pivot.y};
    }
    void SetOffsetMax(Vec2 offset) {
        const Vec2 min = OffsetMin();
        sizeDelta = offset - min;
        anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
    }

    bool operator==(const RectTransform&) const = default;
};

// The node's rectangle inside `parent` (both canvas rectangles, y down), before scale.
inline Rect LayoutRect(const Rect& parent, const RectTransform& t) {
    // Work from the parent's lower-left corner with y up, then flip into canvas coordinates.
    const float left = t.anchorMin.x * parent.w, right = t.anchorMax.x * parent.w;
    const float bottom = t.anchorMin.y * parent.h, top = t.anchorMax.y * parent.h;
    const float w = right - left + t.sizeDelta.x;
    const float h = top - bottom + t.sizeDelta.y;
    const float pivotX = left + (right - left) * t.pivot.x + t.anchoredPosition.x;
    const float pivotY = bottom + (top - bottom) * t.pivot.y + t.anchoredPosition.y;
    const float rectLeft = pivotX - w * t.pivot.x;
    const float rectBottom = pivotY - h * t.pivot.y;
    return {parent.x + rectLeft, parent.y + parent.h - (rectBottom + h), w, h};
}

// The pivot of `rect` (a LayoutRect result) in canvas coordinates.
inline Vec2 PivotPoint(const Rect& rect, const RectTransform& t) {
    return {rect.x + rect.w * t.pivot.x, rect.y + rect.h * (1.0f - t.pivot.y)};
}

// An axis-aligned canvas transform: p -> offset + p * scale, per axis. Nodes chain them to
// map their layout rectangles (which ignore scale) onto the canvas.
struct ScaleTransform {
    Vec2 scale{1, 1};
    Vec2 offset;

    Vec2 Apply(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
    Vec2 Inverse(Vec2 p) const {
        return {scale.x != 0.0f ? (p.x - offset.x) / scale.x : 0.0f,
                scale.y != 0.0f ? (p.y - offset.y) / scale.y : 0.0f};
    }
    Rect Apply(const Rect& r) const {
        Rect out{offset.x + r.x * scale.x, offset.y + r.y * scale.y, r.w * scale.x, r.h * scale.y};
        if (out.w < 0) out.x += out.w, out.w = -out.w;  // a mirrored axis still gives a proper rect
        if (out.h < 0) out.y += out.h, out.h = -out.h;
        return out;
    }
    // This transform after scaling by `s` about `pivot` (in the space this transform maps from).
    ScaleTransform ScaledAbout(Vec2 pivot, Vec2 s) const {
        // q = pivot + (p - pivot) * s, then this transform.
        const Vec2 localOffset{pivot.x - pivot.x * s.x, pivot.y - pivot.y * s.y};
        return {{scale.x * s.x, scale.y * s.y}, Apply(localOffset)};
    }
};

}  // namespace velmora::engine
