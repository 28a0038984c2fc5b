/*
 * Builds tweens that read and write one property of a node or of its component. Each public
 * function supplies a getter and a setter to Make, which wraps them in a NodeRef check and
 * registers the tween with TweenManager under the node as owner.
 */
#include "engine/ui/node_tweens.h"

namespace velmora::engine {
namespace {

// A tween of one value of `node`, read and written while the node lives.
template <typename T, typename Get, typename Set>
Tween Make(Node& node, T to, double seconds, Get get, Set set) {
    // Both lambdas hold the NodeRef by value, not the Node&. It turns empty as soon as Destroy
    // marks the node, so writes stop before the sweep frees it, and the getter then falls back to
    // T{}.
    const NodeRef ref = node.Ref();
    return TweenManager::Ins()
        .To<T>(
            [ref, get]() -> T {
                const Node* n = ref.Get();
                return n ? get(*n) : T{};
            },
            [ref, set](T value) {
                if (Node* n = ref.Get()) set(*n, value);
            },
            to, seconds)
        .SetOwner(&node);
}

}  // namespace

Tween TweenAnchoredPosition(Node& node, Vec2 to, double seconds) {
    return Make<Vec2>(
        node, to, seconds, [](const Node& n) { return n.AnchoredPosition(); },
        [](Node& n, Vec2 v) { n.SetAnchoredPosition(v); });
}

Tween TweenAnchoredX(Node& node, float x, double seconds) {
    return Make<float>(
        node, x, seconds, [](const Node& n) { return n.AnchoredPosition().x; },
        [](Node& n, float v) {
            // The other axis is read afresh at each write, so an x tween and a y tween can run on
            // one node together without undoing each other.
            n.SetAnchoredPosition({v, n.AnchoredPosition().y});
        });
}

Tween TweenAnchoredY(Node& node, float y, double seconds) {
    return Make<float>(
        node, y, seconds, [](const Node& n) { return n.AnchoredPosition().y; },
        [](Node& n, float v) {
            n.SetAnchoredPosition({n.AnchoredPosition().x, v});
        });
}

Tween TweenSize(Node& node, Vec2 to, double seconds) {
    // Works on the resulting size, not the size delta; SetSize subtracts the anchors' span at each
    // write, so a parent resized midway is accounted for.
    return Make<Vec2>(
        node, to, seconds, [](const Node& n) { return n.Size(); },
        [](Node& n, Vec2 v) { n.SetSize(v); });
}

Tween TweenScale(Node& node, Vec2 to, double seconds) {
    // Scale leaves the node's own Size() unchanged and only affects how it and its subtree map
    // onto the canvas.
    return Make<Vec2>(
        node, to, seconds, [](const Node& n) { return n.Scale(); },
        [](Node& n, Vec2 v) { n.SetScale(v); });
}

// Components live as long as their node, so the node reference guards them too.
Tween TweenColor(ImageView& image, Color to, double seconds) {
    // This raw pointer is followed only after Make has found the node alive, so keep any use of it
    // inside the two lambdas.
    ImageView* target = &image;
    return Make<Color>(
        image.GetNode(), to, seconds, [target](const Node&) { return target->color; },
        [target](Node&, Color v) { target->color = v; });
}

Tween TweenAlpha(CanvasGroup& group, float to, double seconds) {
    CanvasGroup* target = &group;
    return Make<float>(
        group.GetNode(), to, seconds, [target](const Node&) { return target->alpha; },
        [target](Node&, float v) { target->alpha = v; });
}

}  // namespace velmora::engine
