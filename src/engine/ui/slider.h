// A horizontal slider: a value between minValue and maxValue (optionally whole numbers) set
// by pressing or dragging anywhere on it, shown by a fill node (its right anchor follows the
// value) and a handle node (its anchors sit at the value). Dragging starts at the press, so a
// slider inside a scroll view moves its value rather than the list. Used by the settings
// screen's volume and speed controls.
#pragma once

#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "engine/ui/signal.h"

namespace velmora::engine {

class Slider final : public Component {
  public:
    static constexpr std::string_view kTypeName = "Slider";
    std::string_view TypeName() const override { return kTypeName; }

    Signal<float> onValueChanged;  // the new value, after a change by input or SetValue
    bool interactable = true;
    NodeRef fill;  // anchorMax.x follows the normalised value
    NodeRef
        handle;  // anchorMin.x = anchorMax.x = the normalised value; its parent is the slide area

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    bool WholeNumbers() const { return whole_; }
    // Sets the range (ends in either order) and the whole-number flag; the value is re-clamped.
    void SetRange(float minValue, float maxValue, bool wholeNumbers = false);

    float Value() const { return value_; }
    void SetValue(float value);  // clamped (and rounded for whole numbers); notifies when changed
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;  // 0..1
    void SetNormalizedValue(float t);

    // A slider that is not interactable takes no pointer, so a drag over it moves what lies
    // below (a list showing read-only bars).
    uint32_t PointerHandlers() const override {
        return interactable ? kHandlesDown | kHandlesDrag | kDragsAtOnce : 0;
    }
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void Layout() override;  // keeps fill and handle in step with the value

  private:
    float Clamp(float value) const;
    bool Assign(float value);  // whether the value changed
    void FollowPointer(Vec2 position);

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    float value_ = 0.0f;
};

}  // namespace velmora::engine
