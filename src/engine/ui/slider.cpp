/*
 * Keeps a value within a range and shows it through the anchors of two nodes. A pointer position
 * becomes a share of the slide area's width and goes through SetNormalizedValue and SetValue to
 * Assign, which clamps, stores and calls Layout. Only SetValue raises onValueChanged, after the
 * nodes have been moved.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace velmora::engine {

void Slider::SetRange(float minValue, float maxValue, bool wholeNumbers) {
    min_ = std::min(minValue, maxValue);
    max_ = std::max(minValue, maxValue);
    whole_ = wholeNumbers;
    Assign(value_);
}

float Slider::Clamp(float value) const {
    // std::clamp would let NaN through; either infinity also ends up at the minimum.
    if (!std::isfinite(value)) value = min_;
    value = std::clamp(value, min_, max_);
    return whole_ ? std::round(value) : value;
}

bool Slider::Assign(float value) {
    const float clamped = Clamp(value);
    if (clamped == value_) return false;
    value_ = clamped;
    Layout();
    return true;
}

void Slider::SetValue(float value) {
    if (Assign(value)) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { Assign(value); }

float Slider::NormalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

void Slider::FollowPointer(Vec2 position) {
    if (!interactable) return;
    const Node* h = handle.Get();
    const Node* f = fill.Get();
    // The area is the handle's parent, else the fill's parent, else the slider's own node.
    const Node* areaNode =
        h && h->Parent() ? h->Parent() : (f && f->Parent() ? f->Parent() : &GetNode());
    const Rect area = areaNode->WorldRect();
    if (area.w <= 0.0f) return;
    // With an area from x 100 and 200 wide, a press at 150 gives 0.25.
    SetNormalizedValue(std::clamp((position.x - area.x) / area.w, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& event) { FollowPointer(event.position); }

void Slider::OnDrag(const PointerEvent& event) { FollowPointer(event.position); }

void Slider::Layout() {
    const float t = NormalizedValue();
    if (Node* f = fill.Get()) f->SetAnchorMax({t, f->AnchorMax().y});
    if (Node* h = handle.Get()) h->SetAnchors({t, h->AnchorMin().y}, {t, h->AnchorMax().y});
}

}  // namespace velmora::engine
