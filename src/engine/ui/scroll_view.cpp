/*
 * Scrolls a content node inside a viewport node. The scroll position is not stored but worked out
 * from the two nodes' world rectangles, so content moved or resized elsewhere is picked up at the
 * next read. The setters, the pointer handlers and Update work out a target in canvas units and
 * hand it to MoveTo, which alone writes the content's offset and raises the signals. A drag builds
 * up velocity_ through Update, which spends it after the release as a glide or a spring back.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/loop.h"

namespace velmora::engine {
namespace {

constexpr float kStopSpeed = 1.0f;       // canvas units per second: slower counts as stopped
constexpr float kSettleDistance = 0.5f;  // canvas units from the end: close enough to snap

// The critically damped spring used to pull an over-stretched list back (it never overshoots).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the elasticity is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Both tests agree when the result lies beyond the target: above it on the way up, at or below
    // it on the way down.
    if ((target - current > 0.0f) == (result > target)) {  // never pass the target
        result = target;
        velocity = 0.0f;
    }
    return result;
}

}  // namespace

float ScrollView::ViewportHeight() const {
    const float scale = GetNode().WorldScale().y;
    return scale != 0.0f ? GetNode().WorldRect().h / scale : 0.0f;
}

float ScrollView::ContentHeight() const {
    const Node* c = content.Get();
    const float scale = GetNode().WorldScale().y;
    // Divided by this node's scale, not the content's, so the height compares directly with
    // ViewportHeight.
    return c && scale != 0.0f ? c->WorldRect().h / scale : 0.0f;
}

float ScrollView::MaxScroll() const { return std::max(0.0f, ContentHeight() - ViewportHeight()); }

float ScrollView::ScrollPosition() const {
    const Node* c = content.Get();
    const float scale = GetNode().WorldScale().y;
    if (!c || scale == 0.0f) return 0.0f;
    return (GetNode().WorldRect().y - c->WorldRect().y) / scale;
}

float ScrollView::ContentScale() const {
    const Node* c = content.Get();
    const Node* parent = c ? c->Parent() : nullptr;
    const float here = GetNode().WorldScale().y;
    const float there = parent ? parent->WorldScale().y : here;
    // Anchored positions are in the units of the content's parent. With this node at world scale 2
    // and that parent at 1, the factor is 2: a scroll of 10 moves the content by 20.
    return there != 0.0f ? here / there : 1.0f;
}

void ScrollView::MoveTo(float position, bool byPlayer) {
    Node* c = content.Get();
    if (!c) return;
    const float delta = position - ScrollPosition();
    // Update calls this on every frame without a drag, so a list at rest must raise no signal.
    if (delta == 0.0f) return;
    const Vec2 at = c->AnchoredPosition();
    c->SetAnchoredPosition(
        {at.x, at.y + delta * ContentScale()});  // y up: a larger offset lifts it
    onValueChanged.Invoke(NormalizedPosition());
    if (byPlayer) onPlayerMoved.Invoke();
}

void ScrollView::SetScrollPosition(float position) {
    velocity_ = 0.0f;
    MoveTo(std::clamp(position, 0.0f, MaxScroll()), false);
    // Keeps the next Update from reading this jump as movement. A drag in progress still works
    // from its own start, so the next OnDrag overrides the position.
    previousPosition_ = ScrollPosition();
}

float ScrollView::NormalizedPosition() const {
    const float max = MaxScroll();
    return max > 0.0f ? 1.0f - std::clamp(ScrollPosition() / max, 0.0f, 1.0f) : 1.0f;
}

void ScrollView::SetNormalizedPosition(float normalized) {
    SetScrollPosition((1.0f - std::clamp(normalized, 0.0f, 1.0f)) * MaxScroll());
}

bool ScrollView::IsMoving() const {
    if (dragging_ || velocity_ != 0.0f) return true;
    const float p = ScrollPosition();
    // Content out of range counts as moving even at zero velocity, as the spring has yet to act.
    return p < 0.0f || p > MaxScroll();
}

float ScrollView::RubberBand(float overStretch) const {
    const float view = std::max(1.0f, ViewportHeight());
    // The stretch approaches one viewport height but never reaches it: with a view of 500, a pull
    // of 500 shows as about 177. The pull must not be negative.
    return (1.0f - 1.0f / (overStretch * 0.55f / view + 1.0f)) * view;
}

void ScrollView::OnPointerDown(const PointerEvent&) {
    if (!dragging_) velocity_ = 0.0f;  // a touch catches a gliding list
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    if (dragging_) return;  // one finger drives the list
    dragging_ = true;
    dragPointer_ = event.pointer;
    dragStartPointerY_ = event.position.y;
    dragStartPosition_ = ScrollPosition();
    previousPosition_ = dragStartPosition_;
    velocity_ = 0.0f;
}

void ScrollView::OnDrag(const PointerEvent& event) {
    if (!dragging_ || event.pointer != dragPointer_) return;
    const float scale = GetNode().WorldScale().y;
    // Measured from the start of the drag, not from the last event, so the damping of the rubber
    // band does not add up from event to event.
    float target = dragStartPosition_ +
                   (dragStartPointerY_ - event.position.y) / (scale != 0.0f ? scale : 1.0f);
    const float max = MaxScroll();
    if (movement == Movement::Clamped) {
        target = std::clamp(target, 0.0f, max);
    } else if (target < 0.0f) {
        target = -RubberBand(-target);
    } else if (target > max) {
        target = max + RubberBand(target - max);
    }
    MoveTo(target, true);
}

void ScrollView::OnEndDrag(const PointerEvent& event) {
    // velocity_ stays as Update last measured it; the glide starts from it.
    if (dragging_ && event.pointer == dragPointer_) dragging_ = false;
}

void ScrollView::OnScroll(const PointerEvent& event) {
    velocity_ = 0.0f;
    MoveTo(std::clamp(ScrollPosition() - event.wheel.y * wheelStep, 0.0f, MaxScroll()), true);
    previousPosition_ = ScrollPosition();
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = 0.0f;
}

void ScrollView::Update(double dtSeconds) {
    const float dt = static_cast<float>(dtSeconds);
    // Written as a negation so that NaN is turned away too; the drag branch divides by dt.
    if (!(dt > 0.0f) || !content.Get()) return;
    float position = ScrollPosition();
    const float max = MaxScroll();
    if (dragging_) {
        if (inertia) {  // a smoothed reading of how fast the finger moves the list
            const float measured = (position - previousPosition_) / dt;
            // At dt 0.016 the new reading weighs 16%, from 0.1 seconds on it replaces the old one.
            // A finger held still measures 0, so the velocity fades before the release.
            velocity_ += (measured - velocity_) * std::min(1.0f, dt * 10.0f);
        }
    } else {
        const float bound = std::clamp(position, 0.0f, max);
        if (movement == Movement::Elastic && position != bound) {
            position = SmoothDamp(position, bound, velocity_, elasticity, dt);
            if (std::abs(position - bound) < kSettleDistance &&
                std::abs(velocity_) < 10.0f * kStopSpeed) {
                position = bound;
                velocity_ = 0.0f;
            }
        } else if (inertia && velocity_ != 0.0f) {
            // Raising to the power dt makes the slowdown independent of the frame rate: at 0.135,
            // a speed of 1000 is 135 after one second, however many updates that took.
            velocity_ *= std::pow(decelerationRate, dt);
            if (std::abs(velocity_) < kStopSpeed) velocity_ = 0.0f;
            position += velocity_ * dt;
        } else {
            velocity_ = 0.0f;
        }
        if (movement == Movement::Clamped && (position < 0.0f || position > max)) {
            position = std::clamp(position, 0.0f, max);
            velocity_ = 0.0f;
        }
        MoveTo(position, true);
    }
    // A drag, a glide or a bounce back moves the content by time.
    if (dragging_ || velocity_ != 0.0f || ScrollPosition() != previousPosition_)
        Loop::Ins().KeepAwake();
    previousPosition_ = ScrollPosition();
}

}  // namespace velmora::engine
