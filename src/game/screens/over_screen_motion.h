// How the over screens (settings, credits, store) come and go: a vertical slide of their node
// to an anchored y, or, with the reduced-motion option on, a short fade of their canvas group
// in place. Shared by the settings and credits panels and the store. Main loop only.
#pragma once

#include <functional>

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/node.h"

namespace velmora {

// Moves `node` to anchored y `y` over `seconds` with `ease`. Under reduced motion the node is
// put at `y` (when appearing, at once; when leaving, at the end) and `group` fades in or out
// over ComfortOptions::kFadeSeconds instead. `onComplete` runs when it has arrived; the tween
// runs under `owner`.
engine::Tween MoveOverScreen(engine::Node& node, engine::CanvasGroup& group, float y,
                             double seconds, engine::Ease ease, bool appearing, const void* owner,
                             std::function<void()> onComplete = {});

}  // namespace velmora
