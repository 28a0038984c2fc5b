// What changed between two frames' draw lists, so a renderer whose target keeps its pixels
// redraws only that part. Lists of the same shape (same command kinds, clips and clear colour)
// differ in the canvas rectangles their differing commands cover, before and after; any other
// difference changes the whole frame. Pure function over the lists; no renderer needed.
#pragma once

#include <optional>

#include "engine/gfx/draw_list.h"

namespace velmora::engine {

// The canvas area to redraw to go from `before` to `after`: an empty rectangle when they draw
// the same, nullopt when the whole frame has to be drawn again.
std::optional<Rect> ChangedArea(const DrawList& before, const DrawList& after);

}  // namespace velmora::engine
