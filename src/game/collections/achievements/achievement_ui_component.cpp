/*
 * Turns list positions into achievement ids and fills the cells from the tables and the saved
 * state. When the tab appears it settles the first id before the base class's own step, because
 * the cells add their position to that id. A click goes from the cell through its owner, the tab,
 * to the detail panel. The panel fills itself, slides in and sizes its scroll content, and its
 * open flag decides whether a close request or the back key has any effect.
 */
#include "game/collections/achievements/achievement_ui_component.h"

#include <algorithm>
#include <string>

#include "engine/tween/tween.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"
#include "game/ui/util.h"

namespace velmora {

namespace {}  // namespace

// --- Row -----------------------------------------------------------------------------------

void AchievementCellView::Awake() {
    engine::Node& self = GetNode();
    button = &engine::Bind<Button>(self, "");
    image = &engine::Bind<engine::ImageView>(self, "Image");
    index_text = &engine::Bind<engine::Text>(self, "Index");
    title = &engine::Bind<engine::Text>(self, "Title");
    button->onClick.Add([this] { OnClick(); });
}

void AchievementCellView::SetData(int index) {
    // With a first id of 100, position 4 shows id 104 and carries the number 5. Without an owner
    // the ids count from 0.
    id = (owner ? owner->FirstId() : 0) + index;
    index_text->text = NumberD3(index + 1);
    m_ach = DataBaseManager::Ins().GetAchievement(id);
    // An id without a row (a gap in the numbering) has nothing to open: it shows as locked.
    if (m_ach && DataManager::GetAchievementState(id)) {
        image->color = engine::Color::White();
        image->sprite = SourceSprite(m_ach->imageCode);
        title->text = LangText(m_ach->informationCode);
        button->SetInteractable(true);
    } else {
        image->sprite = FindSprite(Define::ACHIVE_LOCK_IMG);
        title->text = m_ach && DataManager::GetAchievementHintState(id) ? LangText(m_ach->HintCode)
                                                                        : std::string("??");
        button->SetInteractable(false);
    }
    button->ApplyStateAtOnce();
}

void AchievementCellView::OnClick() {
    // A locked row that exists in the table also has `m_ach` set, so it is the disabled button
    // that keeps it from opening; this test covers a cell without a table row or an owner.
    if (m_ach && owner) owner->ShowInfo(*m_ach);
}

// --- Tab -----------------------------------------------------------------------------------

void AchievementUIComponent::Initialize() {
    // A height set beforehand is kept; zero or less means it is taken from the cell template,
    // before the list is set up.
    if (item_Height <= 0.0f) item_Height = TemplateHeight(kCellTemplate);
    InitializeList();
}

void AchievementUIComponent::OnComponentAppears() {
    ReadFirstId();
    CollectionListTab::OnComponentAppears();
}

void AchievementUIComponent::ReadFirstId() {
    try {
        first_ = Define::ACHIEVEMENT_INI(Setting::Ins());
    } catch (const std::exception& error) {
        // Without the setting the smallest id in the table decides, as it does whenever the
        // two disagree.
        PopupManager::Error(std::string("AchievementUIComponent: ") + error.what());
        const auto& rows = Table::Ins().Achievement;
        first_ = 0;
        if (!rows.empty()) {
            // Starting from a real row matters: starting from 0 would beat every positive id. Ids
            // 12, 10 and 11 give 10, and an empty table leaves 0.
            first_ = rows.begin()->first;
            for (const auto& row : rows) first_ = std::min(first_, row.first);
        }
    }
}

void AchievementUIComponent::ShowInfo(const Achievement& achievement) {
    if (infoPanel) infoPanel->Show(achievement);
}

int AchievementUIComponent::NumberOfCells() {
    return static_cast<int>(Table::Ins().Achievement.size());
}

float AchievementUIComponent::CellHeight(int) { return item_Height; }

engine::Node* AchievementUIComponent::CellAt(engine::ListView& listView, int index) {
    AchievementCellView* cell = TakeCell<AchievementCellView>(listView, kCellTemplate);
    if (!cell) return nullptr;
    // The owner has to be set before SetData, which asks it for the first id.
    cell->owner = this;
    cell->SetData(index);
    return &cell->GetNode();
}

// --- Detail panel --------------------------------------------------------------------------

void AchievementInfoUI::Awake() {
    engine::Node& self = GetNode();
    titleText = &engine::Bind<engine::Text>(self, "Header/Title");
    m_closeBtn = &engine::Bind<Button>(self, "Header/Close");
    m_ScrollRect = &engine::Bind<engine::ScrollView>(self, "Scroll");
    content_ = &engine::BindNode(self, "Scroll/Content");
    m_Image = &engine::Bind<engine::ImageView>(self, "Scroll/Content/Image");
    m_description = &engine::Bind<engine::Text>(self, "Scroll/Content/Description");
    contentPadding_ = engine::TemplateInstance::ValuesOf(self).Number("contentPadding", 40.0f);
    m_closeBtn->onClick.Add([this] { DoOnClose(); });
}

void AchievementInfoUI::Initialize() {
    // Stops a slide still in progress, so that it cannot go on moving the panel after this reset.
    engine::TweenManager::Ins().KillAll(&GetNode());
    open_ = false;
    GetNode().SetActive(false);
}

void AchievementInfoUI::Show(const Achievement& achievement) {
    engine::Node& self = GetNode();
    // Hidden first and shown again only when there is an image code other than 0 and a picture
    // name; MeasureContent reads this active state to decide whether the picture takes up space.
    m_Image->GetNode().SetActive(false);
    if (achievement.imageCode != 0) {
        const std::string& picture =
            DataBaseManager::Ins().GetSourceList(achievement.imageCode).Image;
        if (!picture.empty()) {
            m_Image->sprite = FindSprite(picture);
            m_Image->GetNode().SetActive(true);
        }
    }
    titleText->text = LangText(achievement.informationCode);
    m_description->text = LangText(achievement.discriptionCode) + "\n\n";

    // A close may still be sliding the panel out; it is stopped before the new position is set, so
    // that it does not pull the panel away or hide it again.
    engine::TweenManager::Ins().KillAll(&self);
    m_ScrollRect->SetNormalizedPosition(1.0f);
    // Starts 100 beyond the panel's own width: a panel 700 wide starts at x = 800.
    self.SetAnchoredPosition({self.Size().x + 100.0f, 0.0f});
    self.SetActive(true);
    open_ = true;
    Util::TweenUIShow(self);
    // Comes last, when the text and the picture's visibility are final.
    MeasureContent();
}

// `y` is the distance used up from the top, so positions are its negative. With padding 40, a
// picture 300 high and a description 200 high, the picture goes to -40, the description to -380
// and the content becomes 620 high. Without the picture the description goes to -40 and the
// content becomes 280 high.
void AchievementInfoUI::MeasureContent() {
    float y = contentPadding_;
    if (m_Image->GetNode().ActiveSelf()) {
        engine::Node& picture = m_Image->GetNode();
        picture.SetAnchoredPosition({picture.AnchoredPosition().x, -y});
        y += picture.Size().y + contentPadding_;
    }
    engine::Node& description = m_description->GetNode();
    description.SetAnchoredPosition({description.AnchoredPosition().x, -y});
    // The height is set before the next line reads it back through Size.
    description.SetHeight(m_description->PreferredHeight());
    y += description.Size().y + contentPadding_;
    content_->SetHeight(y);
    // Set again because the position is relative to the content's height, which has just changed.
    m_ScrollRect->SetNormalizedPosition(1.0f);
}

void AchievementInfoUI::DoOnClose() {
    if (!open_) return;
    // Cleared before the slide starts, so a second press or the back key during the slide is not
    // taken as another close. The node itself stays active until the slide has ended.
    open_ = false;
    engine::Node& self = GetNode();
    engine::TweenManager::Ins().KillAll(&self);
    Util::TweenUIClose(self, [&self] { self.SetActive(false); });
}

bool AchievementInfoUI::OnEscClick() {
    if (!open_) return false;
    DoOnClose();
    return true;
}

}  // namespace velmora
