// A vertical scroll view: the node's rectangle is the viewport (children are clipped to it)
// and a content node below it moves up and down. Dragging moves the content with the
// pointer; released, it glides on and slows by `decelerationRate` per second; past either
// end it stretches like rubber and springs back (Elastic) or stops at the end (Clamped). The
// mouse wheel scrolls by steps. Positions are canvas units from the top (0 = top shown); the
// normalised position is 1 at the top and 0 at the bottom. The recycling list view builds on
// it; the credits roll animates its normalised position.
#pragma once

#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "engine/ui/signal.h"

namespace velmora::engine {

class ScrollView final : public Component {
  public:
    static constexpr std::string_view kTypeName = "ScrollView";
    std::string_view TypeName() const override { return kTypeName; }

    enum class Movement { Elastic, Clamped };

    Movement movement = Movement::Elastic;
    float elasticity = 0.1f;          // seconds to spring back into range
    bool inertia = true;              // keep moving after a release
    float decelerationRate = 0.135f;  // share of the velocity kept after one second
    bool clip = true;                 // clip children to the viewport
    float wheelStep = 120.0f;         // canvas units per wheel notch
    NodeRef content;                  // the moving node (any descendant, scale 1 relative to here)

    Signal<float> onValueChanged;  // the normalised position, after any move
    // After a move the player made: a drag, a wheel turn, or the glide and spring-back that
    // follow them (moves set by code do not count).
    Signal<> onPlayerMoved;

    float ViewportHeight() const;  // canvas units, in this node's space
    float ContentHeight() const;
    float MaxScroll() const;       // content height beyond the viewport, >= 0
    float ScrollPosition() const;  // how far the content's top is above the viewport's top
    // Moves the content to `position` (clamped to 0..MaxScroll) and stops any movement.
    void SetScrollPosition(float position);
    float NormalizedPosition() const;  // 1 top .. 0 bottom; 1 when everything fits
    void SetNormalizedPosition(float normalized);
    float Velocity() const { return velocity_; }  // canvas units per second, > 0 towards the bottom
    void StopMovement() { velocity_ = 0.0f; }
    bool IsDragging() const { return dragging_; }
    // Dragged, gliding or springing back.
    bool IsMoving() const;

    uint32_t PointerHandlers() const override {
        return kHandlesDown | kHandlesDrag | kHandlesScroll;
    }
    void OnPointerDown(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnScroll(const PointerEvent& event) override;
    void Update(double dt) override;
    void OnDisable() override;
    bool ClipsChildren() const override { return clip; }
    // The whole viewport takes the pointer, empty space between and around the content too,
    // so a drag or a wheel turn anywhere over the list scrolls it.
    bool IsRaycastTarget() const override { return true; }

  private:
    float ContentScale() const;                  // canvas units per content-parent unit, vertically
    void MoveTo(float position, bool byPlayer);  // unclamped; notifies when it moved
    float RubberBand(float overStretch) const;

    bool dragging_ = false;
    int64_t dragPointer_ = 0;
    float dragStartPointerY_ = 0.0f;  // canvas units
    float dragStartPosition_ = 0.0f;
    float previousPosition_ = 0.0f;  // at the last update, for the drag velocity
    float velocity_ = 0.0f;
};

}  // namespace velmora::engine
