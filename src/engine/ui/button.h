// The engine's button: an interactable flag, a pressed state, and press / release / click
// signals. It takes pointer down, up and click from the hit graphic on its node or below it;
// a drag that a scroll view takes over releases it without a click. Visual transitions
// (colour fades, press scaling, the click sound) belong to the game's button, which derives
// from this one and overrides the state hooks. Depends on component.h and signal.h.
#pragma once

#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "engine/ui/signal.h"

namespace velmora::engine {

class ImageView;

class Button : public Component {
  public:
    static constexpr std::string_view kTypeName = "Button";
    std::string_view TypeName() const override { return kTypeName; }

    Signal<> onClick;    // the click actions
    Signal<> onPress;    // pointer went down on an interactable button
    Signal<> onRelease;  // the press ended (pointer up, or a drag took over)
    NodeRef target;      // the node whose image transitions act on; empty: this node

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return pressed_; }
    // Runs the click actions whether or not the button is interactable.
    void Click() { onClick.Invoke(); }
    // The image of `target` (or of this node), if any.
    ImageView* TargetGraphic() const;

    uint32_t PointerHandlers() const override { return kHandlesDown | kHandlesUp | kHandlesClick; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override;

  protected:
    virtual void OnPressStateChanged(bool /*pressed*/) {}
    virtual void OnInteractableChanged(bool /*interactable*/) {}

  private:
    void SetPressed(bool pressed);

    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace velmora::engine
