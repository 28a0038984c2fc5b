/*
 * Drives two panels that slide in from the right: a chapter's checkpoint list and a card with a
 * route's title. Show on the list rebuilds its entries from the checkpoint table, marking each as
 * open or locked by whether its route was reached. Tapping an open entry asks for confirmation and
 * then hands the row to CheckpointRestart. Each panel tags its slides with itself as owner, so a
 * new slide can cancel the one before it.
 */
#include "game/collections/timeline/route_panels.h"

#include <memory>
#include <unordered_set>

#include "engine/tween/tween.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/template_library.h"
#include "game/collections/timeline/checkpoint_restart.h"
#include "game/config/define.h"
#include "game/media/sound_manager.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/records.h"
#include "game/ui/button.h"
#include "game/ui/popup_message.h"

namespace velmora {

namespace {

constexpr engine::Color kLockedTint{0.55f, 0.58f, 0.65f, 1.0f};

// From beyond the right edge to x = 0.
void SlideIn(engine::Node& panel, const void* owner) {
    // Cancels a closing slide still under way, whose completion would hide the panel just opened.
    engine::TweenManager::Ins().KillAll(owner);
    panel.SetActive(true);
    panel.SetAnchoredPosition({panel.Size().x + RoutePanelSlide::kStartBeyond, 0.0f});
    engine::TweenAnchoredX(panel, 0.0f, RoutePanelSlide::kSeconds)
        .SetEase(engine::Ease::OutCubic)
        .SetOwner(owner);
}

// To x = width, hidden when there.
void SlideOut(engine::Node& panel, const void* owner) {
    // Stops an opening slide first, so two tweens do not pull the panel's x in opposite
    // directions.
    engine::TweenManager::Ins().KillAll(owner);
    // Hiding waits for the end of the slide, so the panel stays visible while it moves out.
    engine::Node* moving = &panel;
    engine::TweenAnchoredX(panel, panel.Size().x, RoutePanelSlide::kSeconds)
        .SetEase(engine::Ease::OutCubic)
        .SetOwner(owner)
        .OnComplete([moving] { moving->SetActive(false); });
}

}  // namespace

// --- Checkpoint entry --------------------------------------------------------------------------

void TimeLineRouteItem::Awake() {
    engine::Node& self = GetNode();
    // The image and button are taken from the template's root if present and added otherwise, so
    // both pointers are set either way.
    m_bgImg = self.GetComponent<engine::ImageView>();
    if (!m_bgImg) m_bgImg = &self.AddComponent<engine::ImageView>();
    m_btn = self.GetComponent<Button>();
    if (!m_btn) m_btn = &self.AddComponent<Button>();
    m_text = &engine::Bind<engine::Text>(self, "Text");
    m_checkIco = &engine::BindNode(self, "Check");
    m_xIco = &engine::BindNode(self, "X");
    m_moreIco = &engine::BindNode(self, "More");
    m_btn->onClick.Add([this] { OnBtnClick(); });
}

// Looks up the route's state for a single entry; Fill uses the other overload with a set it
// fetches once for the whole list.
void TimeLineRouteItem::Initialize(float posY, const Checkpoint& data) {
    Initialize(posY, data, DataManager::GetRouteState(data.routeID));
}

// Starts from the locked look and lifts it for a reached route. The row is kept by pointer and
// must outlive the entry.
void TimeLineRouteItem::Initialize(float posY, const Checkpoint& data, bool routeUnlocked) {
    m_checkIco->SetActive(false);
    m_xIco->SetActive(false);
    m_moreIco->SetActive(false);
    m_bgImg->color = kLockedTint;
    GetNode().SetAnchoredPosition({0.0f, posY});
    m_data = &data;
    if (routeUnlocked) {
        m_bgImg->color = engine::Color::White();
        m_btn->SetInteractable(true);
        m_text->text = LangText(data.titleID);
    } else {
        m_btn->SetInteractable(false);
        m_text->text = kLockedText;
    }
}

// Ignored while the screen is not interactable, which is the case once a restart has begun.
void TimeLineRouteItem::OnBtnClick() {
    if (!screen_.Interactable() || !m_data) return;
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::TwoButton);
    if (!message) return;
    // Local references let the Yes handler capture the screen and the row instead of this entry,
    // so it does not need the entry to exist when the player answers.
    ICheckpointScreen& screen = screen_;
    const Checkpoint& checkpoint = *m_data;
    message->SetupElement(
        LangText(Define::GOTO_CHECK_POINT), LangText(Define::BTN_TXT_YES),
        [message, &screen, &checkpoint] {
            // A second press after the pop-up has closed is ignored, so the checkpoint is not
            // applied twice.
            if (!message->IsShown()) return;
            message->Dispose();
            CheckpointRestart::Apply(checkpoint, screen);
        },
        LangText(Define::BTN_TXT_NO), [message] { message->Dispose(); });
}

// --- Route pop-up ------------------------------------------------------------------------------

void TimeLineRoutePopUI::Awake() {
    engine::Node& self = GetNode();
    m_Title_txt = &engine::Bind<engine::Text>(self, "Header/Title");
    m_closeBtn = &engine::Bind<Button>(self, "Header/Close");
    scrollRect = &engine::Bind<engine::ScrollView>(self, "Scroll");
    // Uses the scroll view's own content node when it has one, and otherwise finds it by path.
    content_ = scrollRect->content.Get();
    if (!content_) content_ = &engine::BindNode(self, "Scroll/Content");
    empty_ = &engine::Bind<engine::Text>(self, "Empty");
    m_closeBtn->onClick.Add([this] { Close(); });
}

// Must run before Show, because Fill dereferences the stored screen for each entry.
void TimeLineRoutePopUI::Initialize(ICheckpointScreen& screen) {
    screen_ = &screen;
    engine::TweenManager::Ins().KillAll(this);
    GetNode().SetActive(false);
    RemoveEntries();
    TEMP_POS_Y = 0.0f;
    m_Title_txt->text = LangText(Define::CHECK_POINT_POP_TITLE);
}

// Old entries are removed before filling, so switching chapters or showing the same one again does
// not stack lists.
void TimeLineRoutePopUI::Show(int chapterId) {
    m_Chapter = chapterId;
    RemoveEntries();
    Fill();
    SlideIn(GetNode(), this);
}

// Places entries downwards from INI_POS_Y and grows the content by the same step. With a step of
// 110, three entries sit 0, 110 and 220 below the start, and the content's height delta ends at
// 330.
void TimeLineRoutePopUI::Fill() {
    TEMP_POS_Y = 0.0f;
    content_->SetSizeDelta({0.0f, 0.0f});
    scrollRect->SetScrollPosition(0.0f);
    SpriteAndFontService* service = SpriteAndFontService::Find();
    const std::unordered_set<int> reachedRoutes = DataManager::ReachedRoutes();
    for (const Checkpoint* checkpoint : DataBaseManager::Ins().GetCheckpoints(m_Chapter)) {
        std::unique_ptr<engine::Node> built =
            engine::TemplateLibrary::Ins().Instantiate(kEntryPath);
        if (!built) break;  // reported by the library; the list stays empty
        engine::Node& node = content_->AddChild(std::move(built));
        if (service) service->Fonts().ChangeTextFont(&node);
        TimeLineRouteItem& entry = node.AddComponent<TimeLineRouteItem>(*screen_);
        // Called by hand before Initialize, which needs the bound parts.
        entry.Awake();
        entry.Initialize(INI_POS_Y + TEMP_POS_Y, *checkpoint,
                         reachedRoutes.contains(checkpoint->routeID));
        const float step = entry.GetHeight() + PADDING_Y;
        TEMP_POS_Y -= step;
        content_->SetSizeDelta({0.0f, content_->SizeDelta().y + step});
        entries_.push_back(&entry);
    }
    // The label shows both when the chapter has no checkpoints and when the entry template could
    // not be built.
    empty_->GetNode().SetActive(entries_.empty());
}

// The pointers are dropped together with the nodes, so entries_ never keeps a destroyed entry.
void TimeLineRoutePopUI::RemoveEntries() {
    for (TimeLineRouteItem* entry : entries_) entry->GetNode().Destroy();
    entries_.clear();
}

void TimeLineRoutePopUI::Close() {
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    // Entries go at the start of the slide, not at its end; the next Show builds them again.
    RemoveEntries();
    SlideOut(GetNode(), this);
}

// Returns true only when the key press closed the panel.
bool TimeLineRoutePopUI::OnEscClick() {
    if (!IsShown()) return false;
    Close();
    return true;
}

// --- Route info --------------------------------------------------------------------------------

void TimeLineRouteInfoUI::Awake() {
    engine::Node& self = GetNode();
    // The button sits on the panel's root, not on a separate close icon as in the route list.
    m_closeBtn = self.GetComponent<Button>();
    if (!m_closeBtn) m_closeBtn = &self.AddComponent<Button>();
    m_text = &engine::Bind<engine::Text>(self, "Card/Text");
    m_closeBtn->onClick.Add([this] { Close(); });
}

// Cancels any slide before hiding, so a leftover tween does not keep moving the panel.
void TimeLineRouteInfoUI::Initialize() {
    engine::TweenManager::Ins().KillAll(this);
    GetNode().SetActive(false);
}

// Only the title is read from the route, and no pointer to the row is kept.
void TimeLineRouteInfoUI::Show(const Route& route) {
    m_text->text = LangText(route.titleID);
    SlideIn(GetNode(), this);
}

void TimeLineRouteInfoUI::Close() {
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    SlideOut(GetNode(), this);
}

bool TimeLineRouteInfoUI::OnEscClick() {
    if (!IsShown()) return false;
    Close();
    return true;
}

}  // namespace velmora
