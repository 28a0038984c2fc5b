/*
 * Slides the credits panel in and out with one tween per direction. Awake looks up the parts once,
 * Initialize hides the panel without motion, and the close button and the back key both end in
 * OnVisibilityChanged(false). m_IsVisible turns false as the slide out begins, while the node
 * stays active until it ends.
 */
#include "game/screens/credit_ui_component.h"

#include "engine/ui/template_library.h"
#include "game/screens/over_screen_motion.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"

namespace velmora {

void CreditUIComponent::Awake() {
    engine::Node& self = GetNode();
    group_ = self.GetComponent<engine::CanvasGroup>();
    if (!group_) group_ = &self.AddComponent<engine::CanvasGroup>();
    titleText = &engine::Bind<engine::Text>(self, "Header/Title");
    scrollRect = &engine::Bind<engine::ScrollView>(self, "Scroll");
    contentText = &engine::Bind<engine::Text>(self, "Scroll/Content");
    contentPadding = engine::TemplateInstance::ValuesOf(self).Number("contentPadding", 200.0f);
    engine::Bind<Button>(self, "Header/Close").onClick.Add([this] { OnVisibilityChanged(false); });
}

void CreditUIComponent::Initialize() {
    engine::TweenManager::Ins().KillAll(this);
    m_IsVisible = false;
    GetNode().SetActive(false);
}

void CreditUIComponent::OnVisibilityChanged(bool isVisible) {
    m_IsVisible = isVisible;
    engine::Node& self = GetNode();
    // A slide out still under way would switch the node off at its end, even after the panel was
    // opened again.
    engine::TweenManager::Ins().KillAll(this);
    if (isVisible) {
        self.SetActive(true);
        self.SetAnchoredPosition({0.0f, self.Size().y});
        titleText->text = DataBaseManager::Ins().Lang(kTitleText).content;
        contentText->text = DataBaseManager::Ins().LoadCreditTextFromDB();
        engine::Node& content = contentText->GetNode();
        // Measured after the text is set: 1800 of text with 200 of padding gives a height of 2000.
        content.SetSizeDelta(
            {content.SizeDelta().x, contentText->PreferredHeight() + contentPadding});
        scrollRect->SetNormalizedPosition(1.0f);
        MoveOverScreen(self, *group_, 0.0f, kSlideSeconds, engine::Ease::OutQuad, true, this);
        return;
    }
    MoveOverScreen(self, *group_, self.Size().y, kSlideSeconds, engine::Ease::OutQuad, false, this,
                   [this] { GetNode().SetActive(false); });
}

bool CreditUIComponent::OnEscClick() {
    // False lets the caller hand the key on.
    if (!m_IsVisible) return false;
    OnVisibilityChanged(false);
    return true;
}

}  // namespace velmora
