// The offscreen renderer: executes a DrawList on the CPU into an RGBA Image of any size, with
// the canvas letterboxed into it (canvas_mapping.h). Fills blend source-over; images are scaled
// bilinearly (sampling never reaches outside the source rectangle, so atlas neighbours do not
// bleed in), tinted and optionally rotated, and snapped to whole pixels when drawn at their own
// size; clipping is a stack of rectangles. Integer pixel arithmetic, so the same list gives the
// same bytes on every run. Used for --screenshot, script screenshots and tests; main thread only.
#pragma once

#include "engine/gfx/draw_list.h"
#include "engine/gfx/image.h"
#include "engine/render/canvas_mapping.h"

namespace velmora::engine {

class SoftwareRenderer final : public Renderer {
public:
    SoftwareRenderer(int width, int height);  // target pixels

    // Clears the whole target to list.clearColor, then draws every command inside the canvas.
    void Render(const DrawList& list) override;

    void Resize(int width, int height);  // a new, cleared target
    const Image& Target() const { return target_; }
    const CanvasMapping& Mapping() const { return mapping_; }

private:
    Image target_;
    CanvasMapping mapping_;
};

}  // namespace velmora::engine
