#include "game/ui/button_alpha_fade_effect.h"

#include <memory>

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
    // The pulse looks its graphic up again on every step, and ends itself once the graphic or
    // this effect is gone, so a destroyed effect never has to reach the tween manager.
    const engine::NodeRef graphicRef = graphic->GetNode().Ref();
    const engine::NodeRef selfRef = GetNode().Ref();
    const auto image = [graphicRef]() -> engine::ImageView* {
        const engine::Node* node = graphicRef.Get();
        return node ? node->GetComponent<engine::ImageView>() : nullptr;
    };
    auto handle = std::make_shared<engine::Tween>();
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
                 .SetOwner(this)
                 .OnUpdate([image, selfRef, handle] {
                     if (!selfRef || !image()) handle->Kill();
                 });
    *handle = pulse_;
}

void ButtonAlphaFadeEffect::OnDisable() {
    // A node being destroyed (maybe with the whole context) leaves the pulse to end itself.
    if (!GetNode().Ref()) return;
    pulse_.Kill();
    if (!initColorTaken_) return;
    Button* button = TheButton();
    if (engine::ImageView* graphic = button ? button->TargetGraphic() : nullptr)
        graphic->color = m_InitColor;
}

}  // namespace velmora
