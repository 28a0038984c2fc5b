#include "game/ui/ui_popup_main.h"

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"

namespace velmora {

void UI_PopupMain::ReadTemplate(const engine::TemplateValues& props) {
    paths_.background = props.String("background", paths_.background);
    paths_.panel = props.String("panel", paths_.panel);
    paths_.panelImage = props.String("panelImage", paths_.panel);
    paths_.title = props.String("title", paths_.title);
    paths_.content = props.String("content", paths_.content);
    paths_.buttons = props.String("buttons", paths_.buttons);
    paths_.close = props.String("close", paths_.close);
}

void UI_PopupMain::Awake() {
    engine::Node& root = GetNode();
    m_popupPanel = &engine::BindNode(root, paths_.panel);
    m_panelImage = &engine::Bind<engine::ImageView>(root, paths_.panelImage);
    m_title = &engine::Bind<engine::Text>(root, paths_.title);
    m_contentPanel = &engine::BindNode(root, paths_.content);
    m_buttonPanel = &engine::Bind<engine::LayoutGroup>(root, paths_.buttons);
    m_closeButton = &engine::Bind<Button>(root, paths_.close);
    engine::Button& backgroundTouch = engine::Bind<engine::Button>(root, paths_.background);

    titleLook_ = m_title->GetNode().Transform();
    contentLook_ = m_contentPanel->Transform();
    buttonsLook_ = m_buttonPanel->GetNode().Transform();
    panelSprite_ = m_panelImage->sprite;
    panelColor_ = m_panelImage->color;

    backgroundTouch.onClick.Add([this] { OnBackgroundTouch(); });
    m_closeButton->onClick.Add([this] { OnClickClose(); });
}

void UI_PopupMain::Create(std::string_view scene, int id, std::string_view title,
                          bool isShowCloseButton, bool isCloseByBackgroundTouch, int popupWidth,
                          int popupHeight, int titleHeight,
                          bool /*isShowForceClose: the base panel has no force-close control*/) {
    engine::Node& root = GetNode();
    root.SetScale({1, 1});
    // A pooled panel starts from its template look, whatever its last use changed.
    engine::Node& titleNode = m_title->GetNode();
    titleNode.SetTransform(titleLook_);
    m_contentPanel->SetTransform(contentLook_);
    m_buttonPanel->GetNode().SetTransform(buttonsLook_);
    m_panelImage->sprite = panelSprite_;
    m_panelImage->color = panelColor_;
    m_contentObject = {};

    m_scene = std::string(scene);
    m_id = id;
    if (title.empty()) {
        titleNode.SetActive(false);
    } else {
        titleNode.SetActive(true);
        m_title->text = std::string(title);
        const auto bar = static_cast<float>(titleHeight);
        titleNode.SetOffsetMin({titleNode.OffsetMin().x, -bar});
        titleNode.SetOffsetMax({titleNode.OffsetMax().x, 0.0f});
        m_contentPanel->SetOffsetMin({m_contentPanel->OffsetMin().x, 0.0f});
        m_contentPanel->SetOffsetMax({m_contentPanel->OffsetMax().x, -bar});
    }
    m_closeButton->GetNode().SetActive(isShowCloseButton);
    m_isCloseByBackgroundTouch = isCloseByBackgroundTouch;
    m_popupPanel->SetSize({static_cast<float>(popupWidth), static_cast<float>(popupHeight)});
}

void UI_PopupMain::OnBackgroundTouch() {
    if (m_isCloseByBackgroundTouch) PopupManager::Ins().ClosePopup(m_id, true);
}

void UI_PopupMain::OnClickClose() { PopupManager::Ins().ClosePopup(m_id, true); }

void UI_PopupMain::ChangeFont(FontManager& myFontManager) {
    myFontManager.ChangeTextFont(&GetNode());
}

}  // namespace velmora
