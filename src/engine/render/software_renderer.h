// The offscreen renderer: executes a DrawList on the CPU into an RGBA Image of any size, canvas
// letterboxed (canvas_mapping.h). Source-over fills; images scaled bilinearly within their source
// rectangle (no atlas bleeding), tinted, turned, snapped to whole pixels at their own size; a
// clip stack. Scaled pictures that stay put are filtered once and kept, pictures at their own size
// keep a table of their visible runs, premultiplied (an Image must not change once drawn). Integer
// arithmetic: the same list gives the same bytes on every run. Used for
// --screenshot, script screenshots and tests; main thread only.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/image.h"
#include "engine/render/canvas_mapping.h"

namespace velmora::engine {

class SoftwareRenderer final : public Renderer {
  public:
    // Target pixels; the canvas (canvas units) is letterboxed into them.
    SoftwareRenderer(int width, int height, Vec2 canvasSize = {kCanvasWidth, kCanvasHeight});
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // Clears the whole target to list.clearColor, then draws every command inside the canvas.
    void Render(const DrawList& list) override;

    void Resize(int width, int height);  // a new, cleared target for the same canvas
    const Image& Target() const { return target_; }
    const CanvasMapping& Mapping() const { return mapping_; }
    size_t CachedPictures() const;  // scaled pictures kept from the last frame

    struct Cache;  // scaled pictures by picture, size and sub-pixel offset (software_renderer.cpp)

  private:
    Image target_;
    CanvasMapping mapping_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace velmora::engine
