/*
 * Places a node's active children in one line by rewriting their anchors, size deltas and anchored
 * positions. The steps depend on their order: pin the anchors, settle the child sizes, measure the
 * total, optionally resize the node, then place each child. Later steps read sizes back through
 * Node, so changes made by earlier ones already count.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/ui/node.h"

namespace velmora::engine {
namespace {

float AlignOffset(LayoutGroup::Align align, float free) {
    switch (align) {
        case LayoutGroup::Align::Start:
            return 0.0f;
        case LayoutGroup::Align::Center:
            return free * 0.5f;
        case LayoutGroup::Align::End:
            return free;
    }
    return 0.0f;
}

}  // namespace

void LayoutGroup::Layout() {
    Node& node = GetNode();
    std::vector<Node*> items;
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (Node& child = node.ChildAt(i); child.ActiveInHierarchy()) items.push_back(&child);
    // Children hang from the top-left corner with point anchors, keeping their sizes.
    for (Node* item : items) {
        // Read before the anchors change, since a stretched child's size includes its span: a size
        // delta of -20 in a 400-wide parent means 380, but just -20 under point anchors.
        const Vec2 size = item->Size();
        item->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        item->SetSizeDelta(size);
    }

    const bool horizontal = direction == Direction::Horizontal;
    const float mainPadStart = horizontal ? padding.left : padding.top;
    const float mainPad = horizontal ? padding.left + padding.right : padding.top + padding.bottom;
    const float crossPad = horizontal ? padding.top + padding.bottom : padding.left + padding.right;
    // The guard keeps the unsigned size() - 1 from wrapping around when there are no items.
    const float gaps = items.empty() ? 0.0f : spacing * static_cast<float>(items.size() - 1);
    const auto mainOf = [&](Vec2 v) { return horizontal ? v.x : v.y; };
    const auto crossOf = [&](Vec2 v) { return horizontal ? v.y : v.x; };

    Vec2 own = node.Size();
    float available = mainOf(own) - mainPad;
    if (expandChildren && !items.empty() && !fitContent) {
        // With 320 available, spacing 10 and three children, each gets (320 - 20) / 3 = 100; the
        // clamp stops at zero when the gaps alone exceed the room.
        const float each = std::max(0.0f, (available - gaps) / static_cast<float>(items.size()));
        for (Node* item : items)
            item->SetSizeDelta(horizontal ? Vec2{each, item->Size().y}
                                          : Vec2{item->Size().x, each});
    }
    const float crossAvailable = crossOf(own) - crossPad;
    if (stretchCross)
        for (Node* item : items)
            item->SetSizeDelta(horizontal ? Vec2{item->Size().x, crossAvailable}
                                          : Vec2{crossAvailable, item->Size().y});

    float total = gaps;
    for (Node* item : items) total += mainOf(item->Size());
    if (fitContent) {
        node.SetSize(horizontal ? Vec2{total + mainPad, own.y} : Vec2{own.x, total + mainPad});
        own = node.Size();
        available = mainOf(own) - mainPad;
    }

    // Offsets from the node's top-left corner, x right and y down.
    float along = mainPadStart + AlignOffset(horizontal ? alignX : alignY, available - total);
    for (Node* item : items) {
        const Vec2 size = item->Size();
        const float crossFree = crossAvailable - crossOf(size);
        const float across = (horizontal ? padding.top : padding.left) +
                             AlignOffset(horizontal ? alignY : alignX, crossFree);
        const float left = horizontal ? along : across;
        const float top = horizontal ? across : along;
        const Vec2 pivot = item->Pivot();
        // Anchored y grows upwards and pivot y counts from the bottom, hence the minus and the 1 -
        // pivot.y. A 100 by 40 child at left 10, top 20 with a centred pivot goes to (60, -40).
        item->SetAnchoredPosition({left + size.x * pivot.x, -(top + size.y * (1.0f - pivot.y))});
        along += mainOf(size) + spacing;
    }
}

}  // namespace velmora::engine
