// The cross-promotion notice: the popup GameLinkNotice (a UI_PopupMain on the template
// Prefabs/LegacyPopup/Customs/GameLinkNotice) loads the list of recommended games each time it
// opens and shows one banner item per entry, big or normal, or the single empty item when the
// list is switched off; a failed load shows nothing in the list area. Its close button records
// today as the day the notice was closed. GameLinkItem is one banner: its picture arrives by
// download, a tap opens the entry's http or https link. RecommendationGamesLinkGroup is the
// banner strip: a row of buttons, each shown once its picture has arrived. The component types
// are registered by RegisterGameLinkComponents, with the other popup types. Main thread.
//
// GameLinkItem template properties: kind ("big", "normal" or "empty"), picture (default
// "Picture"), text (default "Text"). GameLinkNotice: as UI_PopupMain, plus list (the items'
// area, default "Panel/Content"), and bigItem, normalItem, emptyItem (template paths of the
// items). RecommendationGamesLinkGroup: buttons (paths of its GameLinkItem buttons).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/ui/child_binding.h"
#include "engine/ui/component.h"
#include "game/ui/recommendation_games_link.h"
#include "game/ui/template_pool.h"
#include "game/ui/ui_popup_main.h"

namespace velmora::engine {
class ImageView;
class TemplateLibrary;
class Text;
}  // namespace velmora::engine

namespace velmora {

class GameLinkItem : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "GameLinkItem";
    std::string_view TypeName() const override { return kTypeName; }
    enum class TYPE : int { BIG = 0, NORMAL = 1, EMPTY = 2 };
    static constexpr std::string_view kEmptyText = "내용이 없습니다.";

    TYPE m_type = TYPE::NORMAL;
    engine::ImageView* m_adImage = nullptr;
    engine::Text* m_text = nullptr;
    std::optional<MarketAppData> m_data;

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    // The parts it binds (paths below the item).
    static std::span<const engine::ChildBinding<GameLinkItem>> Children();
    // Width made positive; the empty item shows its text, an entry's item downloads its
    // picture (shown over the whole item once it arrives). `onPicture` runs when it has.
    void Init(std::optional<MarketAppData> entry, std::function<void()> onPicture = {});
    void OnClick();

    uint32_t PointerHandlers() const override { return engine::kHandlesClick; }
    void OnPointerClick(const engine::PointerEvent&) override { OnClick(); }

  private:
    std::vector<std::string> childPaths_;  // as the template names them
    engine::HttpRequestHandle download_;
};

class GameLinkNotice : public UI_PopupMain {
  public:
    static constexpr std::string_view kTypeName = "GameLinkNotice";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Node* m_contentRect = nullptr;  // where the items go

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    void OnDisable() override;  // items back to their pools
    // The parts it binds besides the popup's own (paths below the popup root).
    static std::span<const engine::ChildBinding<GameLinkNotice>> Children();

    // The popup's set-up without the forced-close control, then the list's load with
    // SetBannerBtn as its continuation.
    void Create(std::string_view scene, int id, std::string_view title, bool isShowCloseButton,
                bool isCloseByBackgroundTouch, int popupWidth, int popupHeight, int titleHeight,
                bool isShowForceClose) override;
    // Records today as the day the notice was closed, then closes it.
    void Close();
    void ForceClose();
    void OnClickTwitter();
    void OnClickClose() override { Close(); }

    // Builds the items from the loaded list.
    void SetBannerBtn();
    const std::vector<engine::Node*>& Items() const { return items_; }
    Controller& LinkController() { return _adLinkCtr; }

  private:
    void ReturnItems();

    std::vector<std::string> noticeChildPaths_;  // as the template names them
    std::string bigItemPath_, normalItemPath_, emptyItemPath_;
    std::unique_ptr<TemplatePool> bigPool_, normalPool_, emptyPool_;
    std::vector<std::pair<TemplatePool*, engine::NodeRef>> taken_;  // each item and its pool
    std::vector<engine::Node*> items_;
    Controller _adLinkCtr;
};

class RecommendationGamesLinkGroup : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "RecommendationGamesLinkGroup";
    std::string_view TypeName() const override { return kTypeName; }

    std::vector<GameLinkItem*> buttons;

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    // Hides every button and loads the list; entry i goes to button i, which shows once its
    // picture has arrived.
    void OnEnable() override;
    Controller& LinkController() { return controller_; }

  private:
    std::vector<std::string> buttonPaths_;
    Controller controller_;
};

void RegisterGameLinkComponents(engine::TemplateLibrary& library);

}  // namespace velmora
