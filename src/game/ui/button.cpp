#include "game/ui/button.h"

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/media/sound_manager.h"

namespace velmora {

engine::Text* Button::Label() const {
    const engine::Node* node = text.Get();
    return node ? node->GetComponent<engine::Text>() : nullptr;
}

void Button::OnPointerUp(const engine::PointerEvent& event) {
    // A release that a scroll view took over is no click, so it makes no click sound.
    pointerReleasing_ = !event.cancelled;
    engine::Button::OnPointerUp(event);
    pointerReleasing_ = false;
}

void Button::OnPressStateChanged(bool pressed) {
    // Switching the button off also ends a press; the disabled look then takes over. A node
    // being destroyed (maybe with the whole context) needs no look at all.
    if (!Interactable() || !GetNode().Ref()) return;
    if (Has(ColorFade)) FadeTo(pressed ? colorOnPressed : colorOnNormal, transitionDuration);
    if (Has(Scale)) ScaleTo(pressed ? scaleFactorOnPressed : 1.0f, transitionDuration);
    if (!pressed && pointerReleasing_ && Has(Sound)) SoundManager::Click();
}

void Button::OnInteractableChanged(bool interactable) {
    if (Has(ColorFade)) FadeTo(interactable ? colorOnNormal : colorOnDisabled, transitionDuration);
    if (Has(Scale)) ScaleTo(interactable ? 1.0f : scaleFactorOnDisabled, transitionDuration);
}

void Button::ApplyStateAtOnce() {
    const bool pressed = IsPressed();
    if (Has(ColorFade))
        FadeTo(!Interactable() ? colorOnDisabled : pressed ? colorOnPressed : colorOnNormal, 0.0f);
    if (Has(Scale))
        ScaleTo(!Interactable() ? scaleFactorOnDisabled
                : pressed       ? scaleFactorOnPressed
                                : 1.0f,
                0.0f);
}

// Both tweens find their targets again on every step: the graphic's node, or this one, may be
// destroyed while they run.
void Button::FadeTo(const engine::Color& color, float duration) {
    colorTween_.Kill();
    engine::ImageView* graphic = TargetGraphic();
    if (!graphic) return;
    if (duration <= 0.0f) {
        graphic->color = color;
        return;
    }
    const engine::NodeRef ref = graphic->GetNode().Ref();
    const auto image = [ref]() -> engine::ImageView* {
        const engine::Node* node = ref.Get();
        return node ? node->GetComponent<engine::ImageView>() : nullptr;
    };
    colorTween_ = engine::TweenManager::Ins()
                      .To<engine::Color>(
                          [image] {
                              const engine::ImageView* i = image();
                              return i ? i->color : engine::Color::White();
                          },
                          [image](engine::Color c) {
                              if (engine::ImageView* i = image()) i->color = c;
                          },
                          color, duration)
                      .SetOwner(this);
}

void Button::ScaleTo(float factor, float duration) {
    scaleTween_.Kill();
    const engine::Vec2 end{factor, factor};
    if (duration <= 0.0f) {
        GetNode().SetScale(end);
        return;
    }
    const engine::NodeRef ref = GetNode().Ref();
    scaleTween_ = engine::TweenManager::Ins()
                      .To<engine::Vec2>(
                          [ref] {
                              const engine::Node* node = ref.Get();
                              return node ? node->Scale() : engine::Vec2{1, 1};
                          },
                          [ref](engine::Vec2 s) {
                              if (engine::Node* node = ref.Get()) node->SetScale(s);
                          },
                          end, duration)
                      .SetOwner(this);
}

}  // namespace velmora
