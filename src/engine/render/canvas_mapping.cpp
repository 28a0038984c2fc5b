/*
 * Fixes one scale and offset at construction, which the conversions then apply or undo.
 */
#include "engine/render/canvas_mapping.h"

#include <cmath>

namespace velmora::engine {

CanvasMapping::CanvasMapping(int targetWidth, int targetHeight, Vec2 canvasSize)
    : canvas_(canvasSize) {
    // An empty size leaves scale_ at 0, so rectangles map to zero width and height.
    if (targetWidth <= 0 || targetHeight <= 0 || canvasSize.x <= 0 || canvasSize.y <= 0) return;
    const float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
    // The smaller ratio fits both axes: a 540 x 1000 target gives min(0.5, 0.52) = 0.5, then
    // offset (0, 20).
    scale_ = std::min(w / canvasSize.x, h / canvasSize.y);
    offset_ = {std::floor((w - canvasSize.x * scale_) * 0.5f),
               std::floor((h - canvasSize.y * scale_) * 0.5f)};
}

Rect CanvasMapping::ToTarget(const Rect& canvasRect) const {
    const Vec2 origin = ToTarget(Vec2{canvasRect.x, canvasRect.y});
    return {origin.x, origin.y, canvasRect.w * scale_, canvasRect.h * scale_};
}

Vec2 CanvasMapping::ToCanvas(Vec2 targetPoint) const {
    // Scale 0 means an empty target, and dividing by it would give infinity or NaN.
    if (scale_ <= 0.0f) return {};
    return {(targetPoint.x - offset_.x) / scale_, (targetPoint.y - offset_.y) / scale_};
}

}  // namespace velmora::engine
