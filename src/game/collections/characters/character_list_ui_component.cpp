/*
 * Lists the Character rows in a recycling list and fills the sliding info panel opened from them.
 * Initialize gathers the rows to show, and the list view then asks for a count, heights and cells
 * by index into that one vector. A tapped cell calls ShowInfo through its owner, which hands the
 * row to the panel. Cells hold plain pointers to table rows, so the table must stay in place while
 * they are in use. Cells and panel lines are reused, so their SetData has to overwrite or hide
 * whatever the previous row left behind.
 */
#include "game/collections/characters/character_list_ui_component.h"

#include <algorithm>
#include <string>

#include "engine/tween/tween.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/media/sound_manager.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"
#include "game/ui/util.h"

namespace velmora {

namespace {

constexpr int kMainCharacterType = 0;
constexpr int kStatCharacterType = 1;
constexpr int kUnlistedCharacterType = 3;
constexpr int kIconLineType = 0;

// An exception from ToFloat stops here: it is shown as an error and the caller carries on with the
// fallback.
float StatSetting(std::string_view key, float fallback) {
    try {
        return Setting::Ins().ToFloat(key);
    } catch (const std::exception& error) {
        PopupManager::Error(std::string("Character stat bar: ") + error.what());
        return fallback;
    }
}

}  // namespace

// The member initialisers double as fallbacks: with only the maximum setting missing, the range
// runs from the configured minimum to 100.
CharacterStatRange CharacterStatRange::Read() {
    CharacterStatRange range;
    range.min = StatSetting("CHARACTER_STAT_MIN", range.min);
    range.max = StatSetting("CHARACTER_STAT_MAX", range.max);
    return range;
}

// Must run before ShowCharacterStat, which uses the three pointers unchecked.
void CharacterStatBar::BindStatBar(engine::Node& root, const std::string& path) {
    statSlider = &engine::Bind<engine::Slider>(root, path);
    statText = &engine::Bind<engine::Text>(root, path + "/Value");
    maxText = &engine::Bind<engine::Text>(root, path + "/Max");
    statSlider->interactable = false;
}

void CharacterStatBar::ShowCharacterStat(const Character& character) {
    const bool hasStat = character.type == kStatCharacterType;
    statSlider->GetNode().SetActive(hasStat);
    if (!hasStat) return;
    // Read again on each call, so a changed setting reaches the bar the next time it is filled.
    const CharacterStatRange range = CharacterStatRange::Read();
    statSlider->SetRange(range.min, range.max);
    statSlider->SetValueWithoutNotify(
        static_cast<float>(DataManager::GetCharacterStat(character.num)));
    statText->text.clear();
    maxText->text.clear();
}

// --- Cells ---------------------------------------------------------------------------------

void CharacterInfoCellView::Awake() {
    engine::Node& self = GetNode();
    button = &engine::Bind<Button>(self, "");
    thumbnail = &engine::Bind<engine::ImageView>(self, "Thumbnail");
    nameText = &engine::Bind<engine::Text>(self, "Name");
    // Each run of Awake adds another handler, so it must run once per cell; TakeCell calls it only
    // on a newly built one.
    button->onClick.Add([this] { ShowCharacterInfo(); });
}

// The click sound plays even without a row or an owner; only opening the panel depends on them.
void CharacterInfoCellView::ShowCharacterInfo() {
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    if (character && owner) owner->ShowInfo(*character);
}

void MainCharacterInfoCellView::Awake() {
    CharacterInfoCellView::Awake();
    engine::Node& self = GetNode();
    titleText = &engine::Bind<engine::Text>(self, "Title");
    Button& setTitle = engine::Bind<Button>(self, "SetTitle");
    setTitleText = &engine::Bind<engine::Text>(self, "SetTitle/Label");
    setTitle.onClick.Add([this] { SwitchToAchievementTab(); });
}

void MainCharacterInfoCellView::SetData(const Character& shown) {
    character = &shown;
    titleText->text.clear();
    nameText->text = LangText(shown.nameCode);
    setTitleText->text = LangText(Define::SET_TITLE);
    thumbnail->sprite = SourceSprite(shown.profileImageCode);
}

// Does not switch at once: it opens a Yes/No pop-up, and the switch happens in the Yes handler.
// Without a pop-up nothing happens.
void MainCharacterInfoCellView::SwitchToAchievementTab() {
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::TwoButton);
    if (!message) return;
    const engine::NodeRef box = message->GetNode().Ref();
    CharacterListUIComponent* list = owner;
    message->SetupElement(
        LangText(Define::ARE_U_SET_TITLE), LangText(Define::BTN_TXT_YES),
        [message, box, list] {
            // Yes does nothing once the pop-up's node is gone. The callback is optional, so it is
            // tested before the call, and the pop-up is disposed of with or without it.
            if (!box) return;
            if (list && list->switchToAchievementTab) list->switchToAchievementTab();
            message->Dispose();
        },
        LangText(Define::BTN_TXT_NO), [message] { message->Dispose(); });
}

void SubCharacterInfoCellView::Awake() {
    CharacterInfoCellView::Awake();
    engine::Node& self = GetNode();
    m_lock = &engine::Bind<engine::ImageView>(self, "Lock");
    BindStatBar(self, "Stat");
    m_lock->sprite = FindSprite(Define::ACHIVE_LOCK_IMG);
}

void SubCharacterInfoCellView::SetData(const Character& shown) {
    character = &shown;
    m_lock->GetNode().SetActive(false);
    if (DataManager::GetCharacterState(shown.num)) {
        button->SetInteractable(true);
        nameText->text = LangText(shown.nameCode);
        thumbnail->sprite = SourceSprite(shown.profileImageCode);
        // Locked again by a checkpoint: still named and still opens, only marked.
        m_lock->GetNode().SetActive(DataManager::GetCharacterLock(shown.num));
        ShowCharacterStat(shown);
    } else {
        nameText->text = "???";
        // ShowCharacterStat is not called on this branch, so the bar is hidden directly; otherwise
        // a reused cell could keep the last character's bar.
        statSlider->GetNode().SetActive(false);
        const std::string_view name = Define::THUMBNAIL_DEFAULT;
        // Only the part after the last slash is looked up: "a/b/face" gives "face", and a name
        // without a slash is used whole.
        const size_t slash = name.rfind('/');
        thumbnail->sprite =
            FindSprite(slash == std::string_view::npos ? name : name.substr(slash + 1));
        // This is what keeps an unmet character from opening, since ShowCharacterInfo does not
        // check the character's state itself.
        button->SetInteractable(false);
    }
    button->ApplyStateAtOnce();
}

// --- Tab -----------------------------------------------------------------------------------

void CharacterListUIComponent::Initialize() {
    characterContainer.clear();
    for (const auto& [num, row] : Table::Ins().Character)
        if (row.type != kUnlistedCharacterType) characterContainer.push_back(&row);
    // Zero means not measured yet. A measured height is kept for later runs, while a template that
    // could not be built leaves 0 and is tried again next time.
    if (mainCharacterCellFixedHeight <= 0.0f)
        mainCharacterCellFixedHeight = TemplateHeight(kMainCellTemplate);
    if (subCharacterCellFixedHeight <= 0.0f)
        subCharacterCellFixedHeight = TemplateHeight(kSubCellTemplate);
    // Comes last because it makes this object the list's source, and by then the rows and heights
    // it answers with are in place.
    InitializeList();
}

void CharacterListUIComponent::ShowInfo(const Character& character) {
    if (infoPanel) infoPanel->Show(character);
}

int CharacterListUIComponent::NumberOfCells() {
    return static_cast<int>(characterContainer.size());
}

// The index must lie within 0 to NumberOfCells() - 1; it is not checked here or in CellAt.
float CharacterListUIComponent::CellHeight(int index) {
    return characterContainer[static_cast<size_t>(index)]->type == kMainCharacterType
               ? mainCharacterCellFixedHeight
               : subCharacterCellFixedHeight;
}

// Picks the cell class by the same type test as CellHeight; the two must agree, or a cell would be
// given the other template's height.
engine::Node* CharacterListUIComponent::CellAt(engine::ListView& listView, int index) {
    const Character& shown = *characterContainer[static_cast<size_t>(index)];
    CharacterInfoCellView* cell = nullptr;
    if (shown.type == kMainCharacterType)
        cell = TakeCell<MainCharacterInfoCellView>(listView, kMainCellTemplate);
    else
        cell = TakeCell<SubCharacterInfoCellView>(listView, kSubCellTemplate);
    // Happens when the template cannot be built; the list view then receives nullptr for this
    // index.
    if (!cell) return nullptr;
    cell->owner = this;
    cell->SetData(shown);
    return &cell->GetNode();
}

// --- Info panel ----------------------------------------------------------------------------

void CharacterInfoAddItem::Awake() {
    engine::Node& self = GetNode();
    m_backImg = &engine::Bind<engine::ImageView>(self, "Background");
    m_text = &engine::Bind<engine::Text>(self, "Text");
    m_icon = &engine::Bind<engine::ImageView>(self, "Icon");
    m_lock = &engine::Bind<engine::ImageView>(self, "Lock");
    m_lock->sprite = FindSprite(Define::ACHIVE_LOCK_IMG);
}

// A revealed row shows its text, plus the icon if its type is 0; a locked row shows only the lock;
// a null row shows none of them. The background is disabled as a component, so the line's own node
// stays active even when empty.
void CharacterInfoAddItem::SetData(const Information* row, bool revealed) {
    m_backImg->SetEnabled(row != nullptr);
    m_text->GetNode().SetActive(row && revealed);
    m_lock->GetNode().SetActive(row && !revealed);
    m_icon->GetNode().SetActive(row && revealed && row->type == kIconLineType);
    // The old text and icon may remain set here, but their nodes have just been hidden.
    if (!row || !revealed) return;
    m_text->text = LangText(row->content);
    if (row->type == kIconLineType) m_icon->sprite = SourceSprite(row->iconCode);
}

void CharacterInfoUIComponent::Awake() {
    engine::Node& self = GetNode();
    titleText = &engine::Bind<engine::Text>(self, "Header/Title");
    m_ScrollRect = &engine::Bind<engine::ScrollView>(self, "Scroll");
    const std::string content = "Scroll/Content/";
    characterInfoState.profileImage = &engine::Bind<engine::ImageView>(self, content + "Profile");
    characterInfoState.thumbnailImage =
        &engine::Bind<engine::ImageView>(self, content + "Summary/Thumbnail");
    characterInfoState.BindStatBar(self, content + "Summary/Stat");
    characterInfoState.informationText = &engine::Bind<engine::Text>(self, content + "Information");
    addInfoRoot = &engine::BindNode(self, content + "AddInfoRoot");
    engine::Bind<Button>(self, "Header/Close").onClick.Add([this] { Close(); });
}

void CharacterInfoUIComponent::Initialize() {
    engine::TweenManager::Ins().KillAll(&GetNode());
    // On the first run the pool does not exist yet, which works because there are no lines to
    // return. Later runs keep the existing pool.
    ReturnLines();
    if (!pool_)
        pool_ = std::make_unique<TemplatePool>(std::string(CharacterInfoAddItem::kTemplatePath), 1);
    open_ = false;
    GetNode().SetActive(false);
}

// Can be called while the panel is already open: texts, pictures and lines are replaced and the
// slide starts over.
void CharacterInfoUIComponent::Show(const Character& character) {
    engine::Node& self = GetNode();
    self.SetActive(true);
    open_ = true;
    m_ScrollRect->SetNormalizedPosition(1.0f);
    titleText->text = LangText(character.nameCode);

    CharacterInfoState& state = characterInfoState;
    state.profileImage->sprite = SourceSprite(character.wallpaperImageCode);
    state.thumbnailImage->sprite = SourceSprite(character.profileImageCode);
    state.informationText->text = LangText(character.infoTextID);
    engine::Node& information = state.informationText->GetNode();
    // The preferred height depends on the text, so it is taken after the new text is assigned.
    information.SetHeight(state.informationText->PreferredHeight());
    state.ShowCharacterStat(character);

    // Lines of the character shown before go back first; without this they would stay above the
    // new ones.
    ReturnLines();
    const auto rows = DataBaseManager::Ins().GetInformationsByChar(character.num);
    if (rows) {
        // Fetched once for all rows. If it holds 4 and 9, information row 9 shows its text and row
        // 5 shows the lock.
        const std::vector<int> revealed = DataManager::GetCharacterInfoAddList();
        for (const Information* row : *rows)
            AddLine(row, std::find(revealed.begin(), revealed.end(), row->num) != revealed.end());
        AddLine(nullptr, false);  // the empty closing line
    }

    // A closing slide may still be running, and its end callback would hide the panel that was
    // just reopened.
    engine::TweenManager::Ins().KillAll(&self);
    // Starts 100 units past its own width: a panel 1000 wide begins at x = 1100.
    self.SetAnchoredPosition({self.Size().x + 100.0f, 0.0f});
    Util::TweenUIShow(self);
}

// A pooled node that has served before already carries its component and is only refilled. A new
// one gets the component and an explicit Awake, which must precede SetData because it binds the
// parts. If no node is available the line is skipped.
void CharacterInfoUIComponent::AddLine(const Information* row, bool revealed) {
    engine::Node* node = pool_ ? pool_->Take(*addInfoRoot) : nullptr;
    if (!node) return;
    auto* line = node->GetComponent<CharacterInfoAddItem>();
    if (!line) {
        line = &node->AddComponent<CharacterInfoAddItem>();
        line->Awake();
    }
    line->SetData(row, revealed);
    lines_.push_back(line);
}

// The nodes go back to the pool rather than being destroyed. The pool can be null only while
// lines_ is empty, since AddLine records a line only after taking it from the pool.
void CharacterInfoUIComponent::ReturnLines() {
    for (CharacterInfoAddItem* line : lines_) pool_->GiveBack(&line->GetNode());
    lines_.clear();
}

void CharacterInfoUIComponent::Close() {
    if (!open_) return;
    // Cleared before the slide rather than after it, so another tap or Esc during the animation is
    // ignored.
    open_ = false;
    ReturnLines();
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    engine::Node& self = GetNode();
    engine::TweenManager::Ins().KillAll(&self);
    // The node stays active until the slide ends, otherwise the panel would vanish at once.
    Util::TweenUIClose(self, [&self] { self.SetActive(false); });
}

bool CharacterInfoUIComponent::OnEscClick() {
    if (!open_) return false;
    Close();
    return true;
}

}  // namespace velmora
