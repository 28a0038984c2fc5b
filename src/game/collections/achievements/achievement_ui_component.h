// The achievement tab: a numbered list with one row per Achievement row, ids counted from the
// first achievement id; an earned row shows its picture and name and opens the detail panel,
// an unearned one shows the lock picture with its hint once revealed, else "??". An id left
// out of the table (a gap in the numbering) shows as locked and cannot be opened. The detail
// panel slides in from the right with the picture, the name and the description. Built by the
// game screen on its Achievement tab and its overlay layer; main loop only.
#pragma once

#include <string_view>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/collections/shared/collection_tab.h"
#include "game/tables/records.h"

namespace velmora {

class AchievementInfoUI;
class AchievementUIComponent;
class Button;

// One row. Parts (below the cell's root, which carries the row's Button): Image, Index, Title.
class AchievementCellView final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "AchievementCellView";
    std::string_view TypeName() const override { return kTypeName; }

    int id = 0;
    engine::ImageView* image = nullptr;
    engine::Text* index_text = nullptr;
    engine::Text* title = nullptr;
    Button* button = nullptr;
    const Achievement* m_ach = nullptr;  // the row shown; null for an id without a row
    AchievementUIComponent* owner = nullptr;

    void Awake() override;
    void SetData(int index);
    void OnClick();
};

// The tab. Parts: List (ListView), Empty (Text shown while the table has no rows).
class AchievementUIComponent final : public CollectionListTab {
  public:
    static constexpr std::string_view kTypeName = "AchievementUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kCellTemplate = "Prefabs/Collections/AchievementCell";

    AchievementInfoUI* infoPanel = nullptr;  // set by the game screen
    float item_Height = 0.0f;

    void Awake() override { BindList(); }
    void Initialize() override;
    void OnComponentAppears() override;

    // The id shown by row 0 (the first achievement id, read when the tab appears).
    int FirstId() const { return first_; }
    void ShowInfo(const Achievement& achievement);

    int NumberOfCells() override;
    float CellHeight(int index) override;
    engine::Node* CellAt(engine::ListView& listView, int index) override;

  private:
    void ReadFirstId();

    int first_ = 0;
};

// The detail panel. Parts: Header/Title, Header/Close (Button), Scroll (ScrollView),
// Scroll/Content, Scroll/Content/Image, Scroll/Content/Description (Text); template value
// contentPadding (space above, between and below the parts, default 40).
class AchievementInfoUI final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "AchievementInfoUI";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/AchievementInfoUI";

    Button* m_closeBtn = nullptr;
    engine::ImageView* m_Image = nullptr;
    engine::Text* m_description = nullptr;
    engine::Text* titleText = nullptr;
    engine::ScrollView* m_ScrollRect = nullptr;

    void Awake() override;
    void Initialize();  // hidden
    void Show(const Achievement& achievement);
    void DoOnClose();
    // Closes the panel when it is open and answers whether it was.
    bool OnEscClick();
    bool IsOpen() const { return open_; }

  private:
    // Stacks the picture (when shown) and the description and sizes the content to them.
    void MeasureContent();

    engine::Node* content_ = nullptr;
    float contentPadding_ = 40.0f;
    bool open_ = false;  // shown or sliding in; false once the close has begun
};

}  // namespace velmora
