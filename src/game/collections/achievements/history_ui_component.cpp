/*
 * Lays the History table out in rows of two entries and opens a description panel for an unlocked
 * one. An entry's id is its grid position plus the first id, which is settled when the tab
 * appears, before the base class's own step. The list asks the tab for cells, each cell fills its
 * entries from the table and the saved state, and a click goes back through the tab to the panel.
 * The panel has two separate animations, the slide of the whole panel and the folding of the
 * description, and each is stopped before it is started anew.
 */
#include "game/collections/achievements/history_ui_component.h"

#include <string>

#include "engine/ui/node_tweens.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/media/sound_manager.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"
#include "game/ui/util.h"

namespace velmora {

namespace {

constexpr float kLockShare = 0.6f;  // of the square's side

// The size that makes a sprite cover a square of `side`, keeping its shape.
engine::Vec2 CoverSquare(const engine::SpriteRef& sprite, float side) {
    const float w = static_cast<float>(sprite.Width());
    const float h = static_cast<float>(sprite.Height());
    // A sprite without a size gets the plain square, which also keeps the divisions below away
    // from zero.
    if (w <= 0.0f || h <= 0.0f) return {side, side};
    // The shorter side becomes `side` and the longer one grows in proportion. For a side of 100, a
    // 200 by 400 sprite becomes 100 by 200 and a 400 by 200 one becomes 200 by 100.
    if (w < h) return {side, h * side / w};
    return {w * side / h, side};
}

}  // namespace

// --- Row -----------------------------------------------------------------------------------

void HistoryCellView::Awake() {
    engine::Node& self = GetNode();
    for (int k = 0; k < kContentCount; ++k) {
        const std::string entry = "Entry" + std::to_string(k);
        Content& content = contents[static_cast<size_t>(k)];
        content.button = &engine::Bind<Button>(self, entry);
        content.image = &engine::Bind<engine::ImageView>(self, entry + "/Image");
        content.empty_Image = &engine::Bind<engine::ImageView>(self, entry + "/Disabled");
        content.index_text = &engine::Bind<engine::Text>(self, entry + "/Index");
        // `k` is captured by value, so each button keeps its own slot. The row's id is added only
        // at the click, so the handler stays right when SetData gives the cell another row.
        content.button->onClick.Add([this, k] { ShowContent(k); });
    }
}

void HistoryCellView::SetData(int index) {
    // With a first id of 500, grid position 6 gives id 506, and the row holds 506 and 507.
    id = index + (owner ? owner->BeginIndex() : 0);
    const auto& rows = Table::Ins().History;
    for (int k = 0; k < kContentCount; ++k) {
        Content& entry = contents[static_cast<size_t>(k)];
        const bool exists = rows.Find(id + k) != nullptr;
        // Set both ways, so a place hidden by an earlier fill comes back. A place stays empty for
        // a gap in the ids or after the last entry of an odd count.
        entry.button->GetNode().SetActive(exists);
        if (exists) SetContent(entry, id + k);
    }
}

void HistoryCellView::SetContent(Content& entry, int entryId) {
    // Cleared on each fill, so a mark from an earlier entry does not stay; only an unlocked and
    // disabled entry turns it on again.
    entry.empty_Image->GetNode().SetActive(false);
    // The number is the grid position counted from 1: id 507 with a first id of 500 shows 8.
    entry.index_text->text = NumberD3(entryId - (owner ? owner->BeginIndex() : 0) + 1);
    engine::Text* label = entry.button->Label();
    const History* row = Table::Ins().History.Find(entryId);
    engine::Node& picture = entry.image->GetNode();
    if (row && DataManager::GetHistoryState(entryId)) {
        // A disabled entry shows its mark over the picture and still opens.
        if (DataManager::GetHistoryDisableState(entryId))
            entry.empty_Image->GetNode().SetActive(true);
        entry.image->sprite = SourceSprite(row->imageCode);
        // Needs the sprite assigned just above, since the size follows from its shape; the
        // square's side is the button's width.
        picture.SetSize(CoverSquare(entry.image->sprite, entry.button->GetNode().Size().x));
        if (label) label->text = LangText(row->titleCode);
        entry.button->SetInteractable(true);
    } else {
        entry.image->sprite = FindSprite(Define::ARTIFACTS_LOCK_IMG);
        // The lock stands smaller in the middle of the square, clear of the number and label.
        const float side = entry.button->GetNode().Size().x * kLockShare;
        // A square 200 wide gives a lock of 120 by 120.
        picture.SetSize({side, side});
        if (label)
            label->text = row && DataManager::GetHistoryHintState(entryId) ? LangText(row->hintCode)
                                                                           : std::string("???");
        entry.button->SetInteractable(false);
    }
    entry.button->ApplyStateAtOnce();
}

void HistoryCellView::ShowContent(int slot) {
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    if (owner) owner->ShowDescription(id + slot);
}

// --- Tab -----------------------------------------------------------------------------------

void HistoryUIComponent::Initialize() {
    if (item_Height <= 0.0f) item_Height = TemplateHeight(kCellTemplate);
    InitializeList();
}

void HistoryUIComponent::OnComponentAppears() {
    if (const std::optional<int> begin = Setting::Ins().FindInt("HISTORY_BEGIN_INDEX")) {
        begin_ = *begin;
    } else {
        // Without the setting the album counts from its smallest id.
        PopupManager::Error("HistoryUIComponent: no setting HISTORY_BEGIN_INDEX");
        const auto& rows = Table::Ins().History;
        begin_ = 0;
        if (!rows.empty()) {
            // The search starts from a real id, because 0 would win against positive ones; an
            // empty table leaves 0.
            begin_ = rows.begin()->first;
            for (const auto& row : rows) begin_ = std::min(begin_, row.first);
        }
    }
    CollectionListTab::OnComponentAppears();
}

void HistoryUIComponent::ShowDescription(int historyId) {
    if (descriptionPanel) descriptionPanel->Show(historyId);
}

int HistoryUIComponent::NumberOfCells() {
    const int entries = static_cast<int>(Table::Ins().History.size());
    // Rounds up so that a last single entry still gets a row: 5 entries give (5 + 1) / 2 = 3 rows,
    // 4 give 2 and none give 0.
    return (entries + contentCountPerCell - 1) / contentCountPerCell;
}

float HistoryUIComponent::CellHeight(int) { return item_Height; }

engine::Node* HistoryUIComponent::CellAt(engine::ListView& listView, int index) {
    HistoryCellView* cell = TakeCell<HistoryCellView>(listView, kCellTemplate);
    if (!cell) return nullptr;
    // SetData reads the first id through the owner, so the owner comes first.
    cell->owner = this;
    // The list counts rows while SetData wants a grid position: row 3 starts at position 6.
    cell->SetData(index * contentCountPerCell);
    return &cell->GetNode();
}

// --- Description panel ---------------------------------------------------------------------

void HistoryDescriptionUIComponent::Awake() {
    engine::Node& self = GetNode();
    titleText = &engine::Bind<engine::Text>(self, "Header/Title");
    image = &engine::Bind<engine::ImageView>(self, "Picture");
    popoverImage = &engine::Bind<engine::ImageView>(self, "Overlay");
    descriptionText = &engine::Bind<engine::Text>(self, "Description");
    tap2descriptionText = &engine::Bind<engine::Text>(self, "TapHint");
    engine::Bind<Button>(self, "Header/Close").onClick.Add([this] { Close(); });
    engine::Bind<Button>(self, "").onClick.Add([this] { SwitchContent(); });
}

void HistoryDescriptionUIComponent::Initialize() {
    // The folding sequence is owned by this component and not by its node, so it is stopped
    // through its own handle; the next line stops what runs on the node.
    switchAnimation_.Kill();
    engine::TweenManager::Ins().KillAll(&GetNode());
    open_ = false;
    GetNode().SetActive(false);
}

void HistoryDescriptionUIComponent::Show(int id) {
    engine::Node& self = GetNode();
    self.SetActive(true);
    open_ = true;
    titleText->text = LangText(id);
    tap2descriptionText->text.clear();
    // An id without a row still opens the panel, with no picture and an empty description.
    const History* row = DataBaseManager::Ins().GetHistory(id);
    image->sprite = row ? SourceSprite(row->imageCode) : engine::SpriteRef{};
    image->preserveAspect = true;
    descriptionText->text = row ? LangText(row->informationCode) : std::string();

    // Puts the panel back to the folded state whatever the last visit left: overlay off and
    // transparent, hint on, description scaled to nothing. The running switch is stopped first, or
    // it would go on changing these values.
    switchAnimation_.Kill();
    unfolded_ = false;
    popoverImage->GetNode().SetActive(false);
    popoverImage->color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    tap2descriptionText->GetNode().SetActive(true);
    descriptionText->GetNode().SetScale({0.0f, 0.0f});

    // Ends a slide-out still in progress before the panel is placed off to the right for the new
    // slide-in.
    engine::TweenManager::Ins().KillAll(&self);
    self.SetAnchoredPosition({self.Size().x + 100.0f, 0.0f});
    Util::TweenUIShow(self);
}

void HistoryDescriptionUIComponent::SwitchContent() {
    // The running switch stops where it is; the new one starts from there.
    switchAnimation_.Kill();
    engine::Node& overlay = popoverImage->GetNode();
    engine::Node& description = descriptionText->GetNode();
    // Flipped at the start, so it holds the target and not the present look. A tap while the
    // overlay is at alpha 0.4 on its way up sets this to false, and the new sequence fades from
    // 0.4 to 0, again over the full 0.3 seconds.
    unfolded_ = !unfolded_;
    switchAnimation_ = engine::TweenManager::Ins().CreateSequence();
    if (!unfolded_) {
        // Join runs the scaling alongside the fade. The overlay is switched off only on
        // completion, since it has to stay visible while it fades, and the hint returns at that
        // moment too.
        switchAnimation_
            .Append(engine::TweenColor(*popoverImage, {0.0f, 0.0f, 0.0f, 0.0f}, kSwitchSeconds)
                        .SetEase(engine::Ease::OutCubic))
            .Join(engine::TweenScale(description, {0.0f, 0.0f}, kSwitchSeconds)
                      .SetEase(engine::Ease::OutCubic))
            .SetOwner(this)
            .OnComplete([this, &overlay] {
                overlay.SetActive(false);
                tap2descriptionText->GetNode().SetActive(true);
            });
        return;
    }
    // Here the overlay is switched on at the start, because folding and Show leave it inactive and
    // the fade would not be seen; the hint goes at the same moment.
    switchAnimation_
        .Append(engine::TweenColor(*popoverImage, {0.0f, 0.0f, 0.0f, kOverlayAlpha}, kSwitchSeconds)
                    .SetEase(engine::Ease::OutCubic))
        .Join(engine::TweenScale(description, {1.0f, 1.0f}, kSwitchSeconds)
                  .SetEase(engine::Ease::OutCubic))
        .SetOwner(this)
        .OnStart([this, &overlay] {
            overlay.SetActive(true);
            tap2descriptionText->GetNode().SetActive(false);
        });
}

void HistoryDescriptionUIComponent::Close() {
    if (!open_) return;
    // Cleared before the slide-out, so further presses during it neither play the sound again nor
    // restart the slide, and OnEscClick answers false.
    open_ = false;
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    engine::Node& self = GetNode();
    engine::TweenManager::Ins().KillAll(&self);
    Util::TweenUIClose(self, [&self] { self.SetActive(false); });
}

bool HistoryDescriptionUIComponent::OnEscClick() {
    if (!open_) return false;
    Close();
    return true;
}

}  // namespace velmora
