/*
 * Walks a node tree recursively for updating, layout, drawing and hit-testing, with each pass
 * stopping at an inactive node. Drawing hands down a context of alpha, rotation and clip;
 * hit-testing hands down only the clip and visits children in the reverse of drawing order, so
 * what is painted last is hit first.
 */
#include "engine/ui/ui_tree.h"

#include "engine/ui/canvas_group.h"

namespace velmora::engine {
namespace {

const CanvasGroup* LiveGroup(const Node& node) {
    const CanvasGroup* group = node.GetComponent<CanvasGroup>();
    return group && group->IsActiveAndEnabled() ? group : nullptr;
}

bool AnyLive(const Node& node, bool (Component::*query)() const) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        const Component& c = node.ComponentAt(i);
        if (c.IsActiveAndEnabled() && (c.*query)()) return true;
    }
    return false;
}

}  // namespace

// The passes index children and components instead of iterating, because the hooks they call
// may add nodes and components or destroy (mark) them.
void UpdateTree(Node& node, double dt) {
    if (!node.ActiveInHierarchy()) return;
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component& c = node.ComponentAt(i);
        if (c.IsActiveAndEnabled()) c.Update(dt);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) UpdateTree(node.ChildAt(i), dt);
}

void LayoutTree(Node& node) {
    if (!node.ActiveInHierarchy()) return;
    // Children go first, so a parent's Layout can rely on what its children's Layout has already
    // set.
    for (size_t i = 0; i < node.ChildCount(); ++i) LayoutTree(node.ChildAt(i));
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component& c = node.ComponentAt(i);
        if (c.IsActiveAndEnabled()) c.Layout();
    }
}

void DrawTree(Node& node, DrawList& list, const DrawContext& ctx) {
    if (!node.ActiveInHierarchy()) return;
    // A copy, so changes reach this node and its descendants but not its siblings.
    DrawContext here = ctx;
    if (const CanvasGroup* group = LiveGroup(node)) {
        // Alpha multiplies down the tree: a group at 0.5 inside another at 0.5 draws at 0.25. At
        // zero the whole subtree is skipped.
        here.alpha *= group->alpha;
        if (here.alpha <= 0.0f) return;
    }
    here.rotation += node.Rotation();
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component& c = node.ComponentAt(i);
        if (c.IsActiveAndEnabled()) c.Draw(list, here);
    }
    if (node.ChildCount() == 0) return;
    const bool clips = AnyLive(node, &Component::ClipsChildren);
    if (clips) {
        here.clip = here.clip.Intersect(node.WorldRect());
        // Leaves before PushClip, so pushes and pops stay paired. The node's own components have
        // already drawn, under the parent's clip only.
        if (here.clip.Empty()) return;
        list.PushClip(here.clip);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) DrawTree(node.ChildAt(i), list, here);
    if (clips) list.PopClip();
}

Node* RaycastTree(Node& node, Vec2 point, const Rect& clip) {
    if (!node.ActiveInHierarchy()) return nullptr;
    if (const CanvasGroup* group = LiveGroup(node); group && !group->blocksRaycasts) return nullptr;
    const Rect world = node.WorldRect();
    Rect childClip = clip;
    if (node.ChildCount() > 0 && AnyLive(node, &Component::ClipsChildren))
        childClip = clip.Intersect(world);
    if (childClip.Contains(point)) {
        // The unsigned index is tested before it is decremented, so the loop ends correctly at
        // zero and with no children.
        for (size_t i = node.ChildCount(); i-- > 0;)
            if (Node* hit = RaycastTree(node.ChildAt(i), point, childClip)) return hit;
    }
    // The node itself is tested against the incoming clip, since its own clipping applies only to
    // children.
    if (clip.Contains(point) && world.Contains(point) && AnyLive(node, &Component::IsRaycastTarget))
        return &node;
    return nullptr;
}

bool InsideClips(const Node& node, Vec2 point) {
    for (const Node* above = node.Parent(); above; above = above->Parent())
        if (AnyLive(*above, &Component::ClipsChildren) && !above->WorldRect().Contains(point))
            return false;
    return true;
}

}  // namespace velmora::engine
