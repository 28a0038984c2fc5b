#include "game/ui/button_alpha_fade_effect.h"

#include "engine/ui/image_view.h"
#include "game/ui/button.h"

namespace velmora {

Button* ButtonAlphaFadeEffect::TheButton() const {
    const engine::Node* node = m_Button.Get();
    return (node ? node : &GetNode())->GetComponent<Button>();
}

void ButtonAlphaFadeEffect::OnEnable() {
    Button* button = TheButton();
    engine::ImageView* graphic = button ? button->TargetGraphic() : nullptr;
    if (!graphic) return;
    if (!initColorTaken_) {
        m_InitColor = graphic->color;
        initColorTaken_ = true;
    }
    if (!button->Interactable()) return;
    // The graphic is found again on every step: its node may go while the pulse runs.
    const engine::NodeRef ref = graphic->GetNode().Ref();
    const auto image = [ref]() -> engine::ImageView* {
        const engine::Node* node = ref.Get();
        return node ? node->GetComponent<engine::ImageView>() : nullptr;
    };
    pulse_ = engine::TweenManager::Ins()
                 .To<float>(
                     [image] {
                         const engine::ImageView* i = image();
                         return i ? i->color.a : 1.0f;
                     },
                     [image](float alpha) {
                         if (engine::ImageView* i = image()) i->color.a = alpha;
                     },
                     kFadedAlpha, kFadeSeconds)
                 .SetDelay(m_DelayTime)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetOwner(this);
}

void ButtonAlphaFadeEffect::OnDisable() {
    pulse_.Kill();
    if (!initColorTaken_) return;
    Button* button = TheButton();
    if (engine::ImageView* graphic = button ? button->TargetGraphic() : nullptr) graphic->color = m_InitColor;
}

}  // namespace velmora
