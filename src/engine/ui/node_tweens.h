// Ready-made tweens of UI properties: a node's anchored position (or one axis of it), size,
// scale, an image's colour and a canvas group's opacity. Each reads and writes through a
// NodeRef, so a tween whose node is destroyed first simply stops mattering, and each is owned
// by its node (TweenManager::KillAll(&node) stops them). Settings (ease, delay, callbacks)
// chain on the returned Tween. Depends on engine/tween; used by screens, cells and popups.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node.h"

namespace velmora::engine {

Tween TweenAnchoredPosition(Node& node, Vec2 to, double seconds);
Tween TweenAnchoredX(Node& node, float x, double seconds);  // y left alone
Tween TweenAnchoredY(Node& node, float y, double seconds);  // x left alone
Tween TweenSize(Node& node, Vec2 to, double seconds);
Tween TweenScale(Node& node, Vec2 to, double seconds);
Tween TweenColor(ImageView& image, Color to, double seconds);
Tween TweenAlpha(CanvasGroup& group, float to, double seconds);

}  // namespace velmora::engine
