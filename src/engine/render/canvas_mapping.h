// Where the reference canvas (1080 x 1920 portrait) lands in a render target or window: scaled
// uniformly to fit, centred, the rest letterboxed. The offset is whole pixels so edges stay
// crisp. Renderers use it to draw and the window uses it to turn pointer positions into canvas
// units. Plain value type, header and geometry only.
#pragma once

#include "engine/gfx/geometry.h"

namespace velmora::engine {

inline constexpr float kCanvasWidth = 1080.0f;  // reference canvas, canvas units
inline constexpr float kCanvasHeight = 1920.0f;

class CanvasMapping {
  public:
    CanvasMapping() = default;  // an empty target: nothing is visible
    CanvasMapping(int targetWidth, int targetHeight,
                  Vec2 canvasSize = {kCanvasWidth, kCanvasHeight});

    float Scale() const { return scale_; }   // target pixels per canvas unit
    Vec2 Offset() const { return offset_; }  // target pixel of the canvas origin
    Vec2 CanvasSize() const { return canvas_; }
    // The canvas area in target pixels; outside it is letterbox.
    Rect Viewport() const { return {offset_.x, offset_.y, canvas_.x * scale_, canvas_.y * scale_}; }

    Vec2 ToTarget(Vec2 canvasPoint) const { return offset_ + canvasPoint * scale_; }
    Rect ToTarget(const Rect& canvasRect) const;
    // A target pixel position in canvas units; points in the letterbox fall outside
    // [0, canvas size) and are reported as they are, so a drag can leave the canvas.
    Vec2 ToCanvas(Vec2 targetPoint) const;
    bool InCanvas(Vec2 canvasPoint) const {
        return Rect{0, 0, canvas_.x, canvas_.y}.Contains(canvasPoint);
    }

  private:
    Vec2 canvas_{kCanvasWidth, kCanvasHeight};
    float scale_ = 0.0f;
    Vec2 offset_{};
};

}  // namespace velmora::engine
