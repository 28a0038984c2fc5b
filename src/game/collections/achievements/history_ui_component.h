// The album tab: a numbered grid of two entries per row, one place per id counted from the
// HISTORY_BEGIN_INDEX setting; an id without a History row leaves its place empty. An unlocked
// entry shows its picture covering a square (with the disabled mark once a checkpoint disabled
// it) and its title and opens the description panel; a locked one shows the lock picture with
// its hint once revealed, else "???". In the description panel a tap unfolds the description
// over the darkened picture and the next tap folds it away; a tap during the animation turns
// it round from where it is. Built by the game screen on its History tab and its overlay
// layer; main loop only.
#pragma once

#include <array>
#include <string_view>

#include "engine/tween/tween.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/collections/shared/collection_tab.h"

namespace velmora {

class Button;
class HistoryDescriptionUIComponent;
class HistoryUIComponent;

// One row of entries. Parts, for each entry k: Entry<k> (its Button, the square the picture
// covers, clipping it), Entry<k>/Image, Entry<k>/Disabled (the disabled mark), Entry<k>/Index
// and the button's label Entry<k>/Label.
class HistoryCellView final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "HistoryCellView";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr int kContentCount = 2;

    struct Content {
        Button* button = nullptr;
        engine::ImageView* image = nullptr;
        engine::ImageView* empty_Image = nullptr;
        engine::Text* index_text = nullptr;
    };

    int id = 0;  // the id of the row's first entry
    std::array<Content, kContentCount> contents;
    HistoryUIComponent* owner = nullptr;

    void Awake() override;
    // `index` is the grid position of the row's first entry.
    void SetData(int index);
    void SetContent(Content& entry, int entryId);
    void ShowContent(int slot);
};

// The tab. Parts: List (ListView), Empty (Text shown while the table has no rows).
class HistoryUIComponent final : public CollectionListTab {
  public:
    static constexpr std::string_view kTypeName = "HistoryUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kCellTemplate = "Prefabs/Collections/HistoryCell";
    static constexpr int contentCountPerCell = HistoryCellView::kContentCount;

    HistoryDescriptionUIComponent* descriptionPanel = nullptr;  // set by the game screen
    float item_Height = 0.0f;

    void Awake() override { BindList(); }
    void Initialize() override;
    void OnComponentAppears() override;

    // The id of grid position 0 (the setting, read when the tab appears).
    int BeginIndex() const { return begin_; }
    void ShowDescription(int historyId);

    int NumberOfCells() override;
    float CellHeight(int index) override;
    engine::Node* CellAt(engine::ListView& listView, int index) override;

  private:
    int begin_ = 0;
};

// The description panel. Parts: Header/Title, Header/Close (Button), Picture (Image),
// Overlay (Image, the darkening over the picture), Description (Text), TapHint (Text); a tap
// anywhere else on the panel (its root's Button) switches the description.
class HistoryDescriptionUIComponent final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "HistoryDescriptionUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/HistoryDescriptionUI";
    static constexpr double kSwitchSeconds = 0.3;
    static constexpr float kOverlayAlpha = 0.8f;

    engine::Text* titleText = nullptr;
    engine::ImageView* image = nullptr;
    engine::ImageView* popoverImage = nullptr;
    engine::Text* descriptionText = nullptr;
    engine::Text* tap2descriptionText = nullptr;

    void Awake() override;
    void Initialize();  // hidden
    void Show(int id);
    void Close();
    // Unfolds the description, or folds it away; while one of those runs, turns it round.
    void SwitchContent();
    bool OnEscClick();
    bool IsOpen() const { return open_; }
    bool IsUnfolded() const { return unfolded_; }  // where the switch is going or has gone
    bool IsSwitching() const { return switchAnimation_.IsActive(); }

  private:
    engine::Sequence switchAnimation_;
    bool unfolded_ = false;
    bool open_ = false;
};

}  // namespace velmora
