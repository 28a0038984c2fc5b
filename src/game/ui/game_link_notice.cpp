/*
 * Shows recommended games as banner items, in a popup list and in a fixed row of buttons. The
 * notice's Create makes the item pools and starts the list's load; its continuation, SetBannerBtn,
 * returns the old items, takes new ones from the pools and stacks them downwards. The button row
 * instead fills items already present in its template. Both hand an entry to GameLinkItem::Init,
 * which downloads the picture and reveals it on arrival. ReadTemplate has to run before Awake,
 * which binds by the paths it stored.
 */
#include "game/ui/game_link_notice.h"

#include <cmath>

#include "engine/ui/image_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/config/setting.h"
#include "game/storage/data_manager.h"
#include "game/ui/popup_manager.h"

namespace velmora {

namespace {

constexpr float kItemSpacing = 24.0f;  // canvas units between the notice's items

}  // namespace

// --- GameLinkItem ------------------------------------------------------------------------------

std::span<const engine::ChildBinding<GameLinkItem>> GameLinkItem::Children() {
    // Static because the returned span still points into this table after the call ends.
    static constexpr engine::ChildBinding<GameLinkItem> kChildren[] = {
        engine::Child<&GameLinkItem::m_adImage>("picture", "Picture"),
        engine::Child<&GameLinkItem::m_text>("text", "Text"),
    };
    return kChildren;
}

void GameLinkItem::ReadTemplate(const engine::TemplateValues& props) {
    // The result is cast straight to TYPE, so the names must stay in the order of its values:
    // "empty" stands third and gives 2, EMPTY. The fallback 1 is NORMAL.
    m_type = static_cast<TYPE>(props.Choice("kind", {"big", "normal", "empty"}, 1));
    childPaths_ = engine::ReadChildPaths(props, Children());
}

void GameLinkItem::Awake() { engine::BindChildren(*this, GetNode(), Children(), childPaths_); }

void GameLinkItem::Init(std::optional<MarketAppData> entry, std::function<void()> onPicture) {
    engine::Node& node = GetNode();
    node.SetWidth(std::fabs(node.Size().x));
    m_data = std::move(entry);
    // Pooled items come back with their last entry's picture, so it is cleared and hidden before
    // the branch below; an item that turns empty then keeps neither the old picture nor the old
    // download handle.
    m_adImage->sprite = {};
    m_adImage->GetNode().SetActive(false);
    download_ = {};
    // A big or normal item without an entry falls back to the empty text too.
    if (m_type == TYPE::EMPTY || !m_data) {
        m_text->text = std::string(kEmptyText);
        return;
    }
    m_text->text.clear();
    const engine::NodeRef self = node.Ref();
    download_ =
        DownloadBanner(m_data->GooglePlay.imageURL,
                       [this, self, onPicture = std::move(onPicture)](engine::SpriteRef sprite) {
                           // The download can end after the item's node is gone, so the node is
                           // tested before any member is touched. Without a sprite the picture
                           // stays hidden and onPicture is not run, which keeps a button of the
                           // banner strip hidden as well.
                           if (!self || !sprite) return;
                           m_adImage->sprite = std::move(sprite);
                           m_adImage->sprite.pivot = {0.5f, 0.5f};
                           m_adImage->GetNode().SetActive(true);
                           if (onPicture) onPicture();
                       });
}

void GameLinkItem::OnClick() {
    if (m_data) OpenBannerLink(m_data->GooglePlay.linkAddress);
}

// --- GameLinkNotice ----------------------------------------------------------------------------

std::span<const engine::ChildBinding<GameLinkNotice>> GameLinkNotice::Children() {
    static constexpr engine::ChildBinding<GameLinkNotice> kChildren[] = {
        engine::Child<&GameLinkNotice::m_contentRect>("list", "Panel/Content"),
    };
    return kChildren;
}

void GameLinkNotice::ReadTemplate(const engine::TemplateValues& props) {
    UI_PopupMain::ReadTemplate(props);
    noticeChildPaths_ = engine::ReadChildPaths(props, Children());
    bigItemPath_ = props.String("bigItem");
    normalItemPath_ = props.String("normalItem");
    emptyItemPath_ = props.String("emptyItem");
}

void GameLinkNotice::Awake() {
    UI_PopupMain::Awake();
    engine::BindChildren(*this, GetNode(), Children(), noticeChildPaths_);
}

void GameLinkNotice::OnDisable() { ReturnItems(); }

void GameLinkNotice::Create(std::string_view scene, int id, std::string_view title,
                            bool isShowCloseButton, bool isCloseByBackgroundTouch, int popupWidth,
                            int popupHeight, int titleHeight, bool /*isShowForceClose*/) {
    UI_PopupMain::Create(scene, id, title, isShowCloseButton, isCloseByBackgroundTouch, popupWidth,
                         popupHeight, titleHeight, false);
    // The pools are made with the first notice and kept with the pooled panel.
    if (!bigPool_) {
        // The three pools are made together, so testing bigPool_ covers them all. They are not
        // replaced afterwards, which keeps the raw pool pointers in taken_ valid.
        bigPool_ = std::make_unique<TemplatePool>(bigItemPath_, 1);
        normalPool_ = std::make_unique<TemplatePool>(normalItemPath_, 2);
        emptyPool_ = std::make_unique<TemplatePool>(emptyItemPath_, 1);
    }
    // Clears the list area at once, so a reopened panel does not show earlier items while the new
    // list loads.
    ReturnItems();
    const engine::NodeRef self = GetNode().Ref();
    _adLinkCtr.Load([this, self] {
        if (self) SetBannerBtn();
    });
    // The notice's own box takes the whole screen; the panel inside keeps its size.
    GetNode().SetAnchors({0, 0}, {1, 1});
    GetNode().SetSizeDelta({0, 0});
}

void GameLinkNotice::Close() {
    DataManager::SetNoticeForceCloseCheckDAY();
    ForceClose();
}

// Closes without recording the day; Close adds that step first.
void GameLinkNotice::ForceClose() { PopupManager::Ins().ClosePopup(m_id, true); }

void GameLinkNotice::OnClickTwitter() {
    const Setting& setting = Setting::Ins();
    // Without initialised settings the tap does nothing, and a SettingError ends the same way
    // instead of leaving the click handler.
    if (!setting.IsInitialised()) return;
    try {
        OpenBannerLink(setting.ToString("TWITTER_URL"));
    } catch (const SettingError&) {
    }
}

void GameLinkNotice::SetBannerBtn() {
    // Done before the list is tested, so a load that brought no list leaves the area empty.
    ReturnItems();
    const std::optional<GamesLinkData>& list = _adLinkCtr.List();
    if (!list) return;
    float top = 0.0f;
    // Places one item under the previous one; `top` is the distance already used. With items 200
    // and 100 units high, the first sits at y 0, the second at -224, and a third would sit at
    // -348. If the pool gives no node, `top` stays put and no gap is left.
    auto place = [&](TemplatePool& pool, std::optional<MarketAppData> entry) {
        engine::Node* node = pool.Take(*m_contentRect);
        if (!node) return;
        taken_.emplace_back(&pool, node->Ref());
        items_.push_back(node);
        node->SetScale({1, 1});
        // Anchors and pivot at the top centre make the y position the offset of the item's top
        // edge from the top of the list.
        node->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        node->SetPivot({0.5f, 1.0f});
        node->SetAnchoredPosition({0.0f, -top});
        top += node->Size().y + kItemSpacing;
        if (auto* item = node->GetComponent<GameLinkItem>()) item->Init(std::move(entry));
    };
    if (!list->enable) {
        place(*emptyPool_, std::nullopt);
        return;
    }
    for (const MarketAppData& entry : list->datas) {
        // Size picks the template: 0 normal, 1 big. An entry with another value gets no item and
        // takes up no space.
        if (entry.Size == 0)
            place(*normalPool_, entry);
        else if (entry.Size == 1)
            place(*bigPool_, entry);
    }
}

void GameLinkNotice::ReturnItems() {
    // Items destroyed before the notice (the whole popup going away) are their pools' to reclaim.
    for (const auto& [pool, item] : taken_)
        if (engine::Node* node = item.Get()) pool->GiveBack(node);
    // Emptying both lists makes a repeated call harmless, as when OnDisable is followed by the
    // next Create.
    taken_.clear();
    items_.clear();
}

// --- RecommendationGamesLinkGroup --------------------------------------------------------------

void RecommendationGamesLinkGroup::ReadTemplate(const engine::TemplateValues& props) {
    buttonPaths_ = props.Strings("buttons");
}

void RecommendationGamesLinkGroup::Awake() {
    for (const std::string& path : buttonPaths_) {
        // The order of the template's paths fixes which list entry each button gets.
        buttons.push_back(&engine::Bind<GameLinkItem>(GetNode(), path));
    }
}

void RecommendationGamesLinkGroup::OnEnable() {
    for (GameLinkItem* button : buttons) button->GetNode().SetActive(false);
    const engine::NodeRef self = GetNode().Ref();
    controller_.Load([this, self] {
        const std::optional<GamesLinkData>& list = controller_.List();
        if (!self || !list || !list->enable) return;
        // Stops at the shorter of the two: with four buttons and three entries the fourth stays
        // hidden, and with two buttons the third entry is not shown. An entry's Size plays no part
        // here.
        for (size_t i = 0; i < buttons.size() && i < list->datas.size(); ++i) {
            GameLinkItem* button = buttons[i];
            // The raw pointer is usable in the callback because the item tests its own node before
            // running it.
            button->Init(list->datas[i], [button] { button->GetNode().SetActive(true); });
        }
    });
}

void RegisterGameLinkComponents(engine::TemplateLibrary& library) {
    // Each factory calls ReadTemplate before handing the component back, since Awake needs the
    // stored paths.
    library.RegisterComponent(
        std::string(GameLinkItem::kTypeName),
        [](engine::Node& node, const engine::TemplateValues& p) -> engine::Component* {
            auto& c = node.AddComponent<GameLinkItem>();
            c.ReadTemplate(p);
            return &c;
        });
    library.RegisterComponent(
        std::string(GameLinkNotice::kTypeName),
        [](engine::Node& node, const engine::TemplateValues& p) -> engine::Component* {
            auto& c = node.AddComponent<GameLinkNotice>();
            c.ReadTemplate(p);
            return &c;
        });
    library.RegisterComponent(
        std::string(RecommendationGamesLinkGroup::kTypeName),
        [](engine::Node& node, const engine::TemplateValues& p) -> engine::Component* {
            auto& c = node.AddComponent<RecommendationGamesLinkGroup>();
            c.ReadTemplate(p);
            return &c;
        });
}

}  // namespace velmora
