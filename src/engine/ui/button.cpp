/*
 * Pointer events, disabling and loss of interactability all end in SetPressed, which ignores
 * repeats, so a press is released once however it ends.
 */
#include "engine/ui/button.h"

#include "engine/ui/image_view.h"

namespace velmora::engine {

void Button::SetInteractable(bool interactable) {
    if (interactable_ == interactable) return;
    interactable_ = interactable;
    // Releases a held button first, so OnInteractableChanged already sees it unpressed.
    if (!interactable) SetPressed(false);
    OnInteractableChanged(interactable);
}

ImageView* Button::TargetGraphic() const {
    const Node* node = target.Get();
    // A target without an ImageView gives null, with no fallback to this node.
    return (node ? node : &GetNode())->GetComponent<ImageView>();
}

void Button::SetPressed(bool pressed) {
    if (pressed_ == pressed) return;
    // Stored before the hook and signals run, so a handler that re-enters sees the new state.
    pressed_ = pressed;
    OnPressStateChanged(pressed);
    if (pressed)
        onPress.Invoke();
    else
        onRelease.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (interactable_) SetPressed(true);
}

void Button::OnPointerUp(const PointerEvent&) { SetPressed(false); }

void Button::OnPointerClick(const PointerEvent&) {
    if (interactable_) onClick.Invoke();
}

void Button::OnDisable() { SetPressed(false); }

}  // namespace velmora::engine
