// What one frame draws, as a flat list of commands in painter's order: the UI tree appends
// them, a renderer (window, offscreen software target, or null) executes them. Coordinates are
// canvas units (1080 x 1920 reference); the renderer maps the canvas to its target with
// letterboxing. Images are referenced by a shared pointer so a text or sprite rasterised once
// is drawn every frame without copying.
#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"
#include "engine/gfx/image.h"

namespace velmora::engine {

using ImageRef = std::shared_ptr<const Image>;

struct FillRectCommand {
    Rect rect;
    Color color;
    bool operator==(const FillRectCommand&) const = default;
};

// Draws `source` (pixels of the image; empty = the whole image) into `dest`, scaled, with the
// tint multiplied in. `rotation` is degrees clockwise about the centre of `dest`.
struct DrawImageCommand {
    ImageRef image;
    IntRect source;
    Rect dest;
    Color tint = Color::White();
    float rotation = 0.0f;
    // The same picture object: an image never changes once drawn.
    bool operator==(const DrawImageCommand&) const = default;
};

// Clipping: every command until the matching pop is clipped to the intersection of the pushed
// rectangles.
struct PushClipCommand {
    Rect rect;
    bool operator==(const PushClipCommand&) const = default;
};
struct PopClipCommand {
    bool operator==(const PopClipCommand&) const = default;
};

using DrawCommand =
    std::variant<FillRectCommand, DrawImageCommand, PushClipCommand, PopClipCommand>;

class DrawList {
  public:
    void FillRect(const Rect& rect, const Color& color) {
        commands_.push_back(FillRectCommand{rect, color});
    }
    void DrawImage(ImageRef image, const IntRect& source, const Rect& dest,
                   const Color& tint = Color::White(), float rotation = 0.0f) {
        commands_.push_back(DrawImageCommand{std::move(image), source, dest, tint, rotation});
    }
    void PushClip(const Rect& rect) { commands_.push_back(PushClipCommand{rect}); }
    void PopClip() { commands_.push_back(PopClipCommand{}); }
    void Clear() { commands_.clear(); }

    const std::vector<DrawCommand>& Commands() const { return commands_; }
    Color clearColor = Color::Black();  // letterbox and background

    // Whether both lists draw the same frame.
    bool operator==(const DrawList&) const = default;

  private:
    std::vector<DrawCommand> commands_;
};

// A renderer executes a frame's draw list on its target.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void Render(const DrawList& list) = 0;
};

}  // namespace velmora::engine
