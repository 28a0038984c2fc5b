// Lays the active children of its node out in a row (horizontal) or a column (vertical):
// padding inside the node, spacing between children, the block aligned by `childAlignment`;
// optionally children share the row's length equally (expandChildren), fill its breadth
// (stretchCross), and the node grows or shrinks to fit them along the row (fitContent).
// Children are anchored to the node's top-left corner and keep their pivots. Runs in the
// layout pass; used for button rows, option lists and the drop-down's list.
#pragma once

#include "engine/ui/component.h"

namespace velmora::engine {

class LayoutGroup final : public Component {
  public:
    static constexpr std::string_view kTypeName = "LayoutGroup";
    std::string_view TypeName() const override { return kTypeName; }

    enum class Direction { Horizontal, Vertical };
    enum class Align { Start, Center, End };  // left/top, centre, right/bottom
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;  // canvas units
    };

    Direction direction = Direction::Horizontal;
    float spacing = 0.0f;  // canvas units between neighbours
    Padding padding;
    Align alignX = Align::Start;  // where the block sits horizontally
    Align alignY = Align::Start;  // and vertically
    bool expandChildren = false;  // children share the main axis equally
    bool stretchCross = false;    // children take the whole cross axis
    bool fitContent = false;      // the node's main-axis size follows the children

    void Layout() override;
};

}  // namespace velmora::engine
