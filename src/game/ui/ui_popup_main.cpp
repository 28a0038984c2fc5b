/*
 * Binds the parts of a panel popup, sets them up for each use and passes close requests on.
 * ReadTemplate settles the child paths, Awake then binds them and saves the template look, and
 * every Create restores that look before applying its own values. Awake must therefore have run
 * before the first Create. Both ways of closing go to the PopupManager with the id that the latest
 * Create stored.
 */
#include "game/ui/ui_popup_main.h"

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"

namespace velmora {

namespace {
// ReadTemplate indexes childPaths_ with these, so they must match the order of the list in
// Children(); reordering that list means changing them too.
constexpr size_t kPanel = 0;  // positions in the child list
constexpr size_t kPanelImage = 1;
}  // namespace

std::span<const engine::ChildBinding<UI_PopupMain>> UI_PopupMain::Children() {
    static constexpr engine::ChildBinding<UI_PopupMain> kChildren[] = {
        engine::Child<&UI_PopupMain::m_popupPanel>("panel", "Panel"),
        engine::Child<&UI_PopupMain::m_panelImage>("panelImage", "Panel"),
        engine::Child<&UI_PopupMain::m_title>("title", "Panel/Title"),
        engine::Child<&UI_PopupMain::m_contentPanel>("content", "Panel/Content"),
        engine::Child<&UI_PopupMain::m_buttonPanel>("buttons", "Panel/ButtonPanel"),
        engine::Child<&UI_PopupMain::m_closeButton>("close", "Panel/CloseButton"),
        engine::Child<&UI_PopupMain::backgroundTouch_>("background", "Dim"),
    };
    return kChildren;
}

void UI_PopupMain::ReadTemplate(const engine::TemplateValues& props) {
    childPaths_ = engine::ReadChildPaths(props, Children());
    // The panel's picture sits on the panel unless the template names another node.
    if (!props.Has("panelImage")) childPaths_[kPanelImage] = childPaths_[kPanel];
}

void UI_PopupMain::Awake() {
    engine::BindChildren(*this, GetNode(), Children(), childPaths_);

    // Saved before any Create changes the parts; taken later, a previous popup's title height
    // would become the starting look.
    titleLook_ = m_title->GetNode().Transform();
    contentLook_ = m_contentPanel->Transform();
    buttonsLook_ = m_buttonPanel->GetNode().Transform();
    panelSprite_ = m_panelImage->sprite;
    panelColor_ = m_panelImage->color;

    // Added here and not in Create, so a reused panel does not collect a second handler. The
    // handlers read m_id when clicked and so close the current popup.
    backgroundTouch_->onClick.Add([this] { OnBackgroundTouch(); });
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
    // With no title the content keeps the template rectangle restored above, as only the other
    // branch moves it.
    if (title.empty()) {
        titleNode.SetActive(false);
    } else {
        titleNode.SetActive(true);
        m_title->text = std::string(title);
        // A titleHeight of 80 gives the title vertical offsets -80 and 0 and the content 0 and
        // -80, so the content's top edge moves down by the bar. Horizontal offsets stay the
        // template's.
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
