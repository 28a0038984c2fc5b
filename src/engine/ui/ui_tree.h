// The passes over a UI tree that UiRoot runs each frame, usable on any subtree (tests, a
// template instance not yet placed): update the live components, lay out (children before
// parents), draw into a DrawList in painter's order, and find the top-most hit target under a
// point. Inactive nodes are skipped; a live CanvasGroup fades and may hide a subtree from
// hit-testing; a component that clips its children clips their drawing and their hits.
#pragma once

#include "engine/gfx/draw_list.h"
#include "engine/ui/node.h"

namespace velmora::engine {

void UpdateTree(Node& node, double dt);  // dt: game seconds
void LayoutTree(Node& node);
void DrawTree(Node& node, DrawList& list, const DrawContext& ctx = {});
// The node drawn last among those under `point` whose live components take hits (graphics),
// or nullptr. `clip` limits where hits count (canvas units).
Node* RaycastTree(Node& node, Vec2 point, const Rect& clip = DrawContext{}.clip);
// Whether `point` lies inside every rectangle that clips the drawing of `node` (those of its
// ancestors with a live component clipping their children): where the node can be seen.
bool InsideClips(const Node& node, Vec2 point);

}  // namespace velmora::engine
