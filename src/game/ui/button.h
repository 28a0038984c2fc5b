// The game's interface button: the engine button plus its looks. Pressing shrinks it and tints
// its graphic, releasing restores both and can play the interface click sound, and switching
// it off or on fades to the disabled or normal look; every change is a tween of
// `transitionDuration`. Depends on engine/ui/button.h, the tween manager and SoundManager;
// used by every screen, popup and cell that has buttons.
#pragma once

#include <cstdint>

#include "engine/gfx/color.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"

namespace velmora::engine {
class Text;
}

namespace velmora {

class Button : public engine::Button {
  public:
    // Flags of `transitionType`.
    enum TransitionType : uint32_t {
        Scale = 1,      // pressed and disabled scale factors
        ColorFade = 2,  // the target graphic's colours
        Sound = 4,      // the click sound on release
    };

    uint32_t transitionType = Scale | ColorFade | Sound;  // TransitionType flags
    engine::NodeRef text;                // the node holding the label; may be empty
    float transitionDuration = 0.1f;     // seconds
    float scaleFactorOnPressed = 0.95f;  // node scale while pressed
    float scaleFactorOnDisabled = 1.0f;  // node scale while not interactable
    engine::Color colorOnNormal = engine::Color::White();
    engine::Color colorOnPressed{0.78f, 0.78f, 0.78f, 1.0f};
    engine::Color colorOnDisabled{0.78f, 0.78f, 0.78f, 0.5f};

    bool Has(TransitionType flag) const { return (transitionType & flag) != 0; }
    // The label's text component, if the button has one.
    engine::Text* Label() const;
    // Runs the click actions without looking at the interactable flag.
    void OnProcessOnClick() { Click(); }
    // Puts the graphic's colour and the scale at the current state's look without a tween
    // (templates and reused cells start there).
    void ApplyStateAtOnce();

    void OnPointerUp(const engine::PointerEvent& event) override;

  protected:
    void OnPressStateChanged(bool pressed) override;
    void OnInteractableChanged(bool interactable) override;

  private:
    void FadeTo(const engine::Color& color, float duration);
    void ScaleTo(float factor, float duration);

    engine::Tween colorTween_;       // the running colour change, if any
    engine::Tween scaleTween_;       // the running scale change, if any
    bool pointerReleasing_ = false;  // inside OnPointerUp of a real (not drag-cancelled) release
};

}  // namespace velmora
