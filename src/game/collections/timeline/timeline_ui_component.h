// The timeline tab: the story as a vertical chain of chapter items, one per Timeline row, each
// with its thumbnail once the chapter is reached and a small button per route of the chapter
// showing the route's picture once it is unlocked. A reached chapter opens the route pop-up
// (its checkpoints), an unlocked route button the route info panel; both panels belong to the
// game screen and are reached through ITimelinePanels. Built once per tab object from the
// item templates under Prefabs/Timeline/, refreshed each time the tab comes into view. The
// game screen puts it on its Timeline panel. Main loop only.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/ui/component.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/ui/tab_ui_component.h"

namespace velmora {

class Button;
struct Route;
struct Timeline;

// The panels the chapter items open.
class ITimelinePanels {
  public:
    virtual ~ITimelinePanels() = default;
    virtual void ShowRoutePopUp(int chapter) = 0;
    virtual void ShowRouteInfo(const Route& route) = 0;
};

// One chapter of the chain, on the root of an instance of a chapter-item template. Parts:
// Card (Button, the chapter button), Card/Header (Text), Card/Thumbnail (Image), the route
// buttons (every Button below Card/Routes, in order; each shows its picture on its own Image),
// ConnectSame and ConnectOther (the two connectors toward the item above).
class TimeLineChapterItem final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TimeLineChapterItem";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float BOTTOM_CONNECT_HEIGHT = 150.0f;
    static constexpr std::string_view kLockedText = "Lock";

    explicit TimeLineChapterItem(ITimelinePanels& panels) : panels_(panels) {}

    void Awake() override;  // binds the parts and the buttons
    // Places the item at (0, posY), keeps the row and refreshes it.
    void Initialize(float posY, const Timeline& data);
    // Refresh: header, reach state, thumbnail, route buttons.
    void SetData();
    // The same with the reached routes read once for many items.
    void SetData(const std::unordered_set<int>& reachedRoutes);
    // Shows the connector toward the item above: none after nothing or an END item, the
    // same-side one when the item above has this row's type, else the other-side one.
    void SetConnect(int preType);
    float GetHeight() const;  // the item's height + BOTTOM_CONNECT_HEIGHT
    void OnChapterBtnClick();
    void OnRouteBtnClick(int index);

    const Timeline* Data() const { return m_data; }
    bool IsUnLock() const { return m_isUnLock; }
    const std::vector<Button*>& RouteButtons() const { return m_RoutesBtns; }
    const std::vector<const Route*>& Routes() const { return m_routes; }
    Button& ChapterButton() const { return *m_ChapterBtn; }
    engine::ImageView& Thumbnail() const { return *m_ThumImg; }
    engine::Node& ConnectSame() const { return *m_ConnectSameSObj; }
    engine::Node& ConnectOther() const { return *m_ConnectOtherSObj; }
    const std::string& HeaderText() const { return m_Header_Text->text; }

  private:
    ITimelinePanels& panels_;
    engine::Text* m_Header_Text = nullptr;
    engine::ImageView* m_ThumImg = nullptr;
    Button* m_ChapterBtn = nullptr;
    std::vector<const Route*> m_routes;
    std::vector<Button*> m_RoutesBtns;
    engine::Node* m_ConnectSameSObj = nullptr;
    engine::Node* m_ConnectOtherSObj = nullptr;
    const Timeline* m_data = nullptr;
    bool m_isUnLock = false;
};

// The tab. Parts below its panel: Scroll (ScrollView) with its Content, Empty (Text, shown
// when the Timeline table has no rows). The style is the game screen template's value
// "timelineType" (0 TYPE1, 1 TYPE2).
class TimelineUIComponent2 final : public TabUIComponent {
  public:
    static constexpr std::string_view kTypeName = "TimelineUIComponent2";
    std::string_view TypeName() const override { return kTypeName; }

    enum class TimeLine_Type : int { LEFT = 0, RIGHT = 1, END = 2, NONE = 3 };
    enum class TYPE : int { TYPE1 = 0, TYPE2 = 1 };

    static constexpr std::string_view kSingleItemPath =
        "Prefabs/Timeline/TimeLineChapterItem_Single";
    static constexpr std::string_view kLeftItemPath = "Prefabs/Timeline/TimeLineChapterItem_Left";
    static constexpr std::string_view kRightItemPath = "Prefabs/Timeline/TimeLineChapterItem_Right";

    explicit TimelineUIComponent2(ITimelinePanels& panels) : panels_(panels) {}

    void Awake() override;
    // Builds the chain once (while no item is built), then hides the tab.
    void Initialize() override;
    // Shows the tab and refreshes every item.
    void OnComponentAppears() override;

    TYPE m_TYPE = TYPE::TYPE1;
    engine::ScrollView* scrollRect = nullptr;
    float TEMP_POS_Y = 0.0f;

    const std::vector<TimeLineChapterItem*>& Items() const { return items_; }
    engine::Node& EmptyState() const { return empty_->GetNode(); }

  private:
    std::string_view TemplateFor(TimeLine_Type type) const;
    void Build();

    ITimelinePanels& panels_;
    engine::Node* content_ = nullptr;
    engine::Text* empty_ = nullptr;
    std::vector<TimeLineChapterItem*> items_;
};

}  // namespace velmora
