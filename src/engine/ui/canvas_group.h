// A switch for a whole subtree: its opacity (multiplied into everything drawn below) and
// whether it takes hits at all (off: pointer input passes through it to what lies beneath,
// as a screen does while it slides). Read by the draw and hit-test passes (ui_tree.h).
#pragma once

#include "engine/ui/component.h"

namespace velmora::engine {

class CanvasGroup final : public Component {
  public:
    static constexpr std::string_view kTypeName = "CanvasGroup";
    std::string_view TypeName() const override { return kTypeName; }

    float alpha = 1.0f;          // 0..1, multiplies the subtree's drawing
    bool blocksRaycasts = true;  // false: the subtree is invisible to hit-testing
};

}  // namespace velmora::engine
