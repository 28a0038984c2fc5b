/*
 * Runs the panels that close a chat chain, from filling in their pictures and texts to the step a
 * tap leads to. Each Show or InitUI sets onClick for its case; OnPointerClick and the auto-advance
 * task both run that same action, and both are gated by interactable. The ending and death panels
 * open locked and are unlocked by EnableInteractionLater, while the dream panel takes taps at
 * once. Timed tasks are started with the panel as owner, so StopAll(this) ends them.
 */
#include "game/screens/chapter_end_panels.h"

#include <string>

#include "engine/core/context.h"
#include "engine/loop/scheduler.h"
#include "engine/ui/image_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/chat/chat_ui_component.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/media/sound_manager.h"
#include "game/media/transition_component.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/screens/ending_credit_ui_component.h"
#include "game/screens/game_ui_component.h"
#include "game/screens/screen_flow.h"
#include "game/storage/comfort_options.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/popup_manager.h"
#include "game/ui/request_review_manager.h"

namespace velmora {

namespace {}  // namespace

// --- ChapterEndPanel -----------------------------------------------------------------------

ChapterEndPanel::~ChapterEndPanel() {
    // A waiting task would otherwise resume on a destroyed panel. The context is checked first
    // because the scheduler is reached through it.
    if (engine::Context::HasCurrent()) engine::Scheduler::Ins().StopAll(this);
}

void ChapterEndPanel::Initialize() {
    // Stops a wait left from an earlier showing, which could otherwise make the hidden panel
    // interactive again.
    engine::Scheduler::Ins().StopAll(this);
    interactable = false;
    GetNode().SetAnchoredPosition({0.0f, 0.0f});
    GetNode().SetActive(false);
}

void ChapterEndPanel::Close() { GetNode().SetActive(false); }

bool ChapterEndPanel::IsShown() const { return GetNode().ActiveSelf(); }

void ChapterEndPanel::OnPointerClick(const engine::PointerEvent&) {
    if (interactable && onClick) onClick();
}

engine::Task ChapterEndPanel::EnableInteractionLater(engine::Text& continueText) {
    co_await engine::WaitSeconds(delayToEnableInteraction);
    // Must be set before AdvanceByItself, which tests it. With a delay of 2 and auto-advance on,
    // taps count from 2 seconds and the panel goes on by itself at 5.
    interactable = true;
    continueText.GetNode().SetActive(true);
    co_await AdvanceByItself();
}

engine::Task ChapterEndPanel::AdvanceByItself() {
    // The option is read once, before the wait; switching it during the three seconds does not
    // affect this run.
    if (!ComfortOptions::AutoAdvance()) co_return;
    co_await engine::WaitSeconds(kAutoAdvanceSeconds);
    // Tested again after the wait, since the state may have changed meanwhile.
    if (interactable && onClick) onClick();
}

void ChapterEndPanel::SetImage(engine::ImageView& image, int imageCode, float width) {
    const std::string name = DataBaseManager::Ins().GetSourceList(imageCode).Image;
    const engine::SpriteRef sprite = FindSprite(name);
    // A zero width would make the height calculation below divide by zero.
    if (!sprite || sprite.Width() <= 0) {
        PopupManager::Error("SourceList: " + std::to_string(imageCode) + " is null!!");
        return;
    }
    image.sprite = sprite;
    // For example, a 600 x 400 sprite at width 912 gets the size 912 x 608.
    image.GetNode().SetSize(
        {width, width * static_cast<float>(sprite.Height()) / static_cast<float>(sprite.Width())});
}

// --- EndUIComponent ------------------------------------------------------------------------

std::span<const engine::ChildBinding<EndUIComponent>> EndUIComponent::Children() {
    // Static storage keeps the returned span valid after the call.
    static constexpr engine::ChildBinding<EndUIComponent> kChildren[] = {
        engine::Child<&EndUIComponent::endImage>("", "EndImage"),
        engine::Child<&EndUIComponent::contentText>("", "Content"),
        engine::Child<&EndUIComponent::continueText>("", "Continue"),
        engine::Child<&EndUIComponent::subTitleText>("", "Subtitle"),
    };
    return kChildren;
}

void EndUIComponent::Awake() { engine::BindChildren(*this, GetNode(), Children()); }

void EndUIComponent::Show(int id, int type) {
    if (type != static_cast<int>(Parameter::End) && type != static_cast<int>(Parameter::Dream))
        return;
    m_value = id;
    m_type = type;
    // The callbacks run later, when the panel may be gone, so they test this reference before
    // touching any member.
    const engine::NodeRef self = GetNode().Ref();
    TransitionComponent::Get().FadeOut(0, 3.0f, [this, self] {
        if (!self) return;
        interactable = false;
        GetNode().SetActive(true);
        // Reads m_value when the callback runs, so the row is that of the latest accepted Show.
        // Without a row the text is emptied and the picture stays as it was.
        const End* row = DataBaseManager::Ins().GetEnd(m_value);
        if (row) SetImage(*endImage, row->imageCode, kImageWidth);
        continueText->text = LangText(Define::TAP_TO_CONTINUE);
        endImage->SetEnabled(true);
        // Stays hidden until EnableInteractionLater shows it together with accepting taps.
        continueText->GetNode().SetActive(false);
        contentText->text = row ? LangText(row->subtitleCode) : std::string();
        if (m_type == static_cast<int>(Parameter::End))
            onClick = [this] { OnEndingClick(); };
        else
            onClick = [this] { OnDreamEndingClick(); };
        TransitionComponent::Get().FadeIn(0, 1.0f, [this, self] {
            if (!self) return;
            // The chat's cells are cleared only here, after the panel has been put up in front.
            if (ChatUIComponent* chat = GameUIComponent::Ins().ChatUI()) chat->CellClear();
            engine::Scheduler::Ins().Start(EnableInteractionLater(*continueText), this);
        });
    });
}

void EndUIComponent::OnEndingClick() {
    // Cleared first, so neither a second tap nor a waiting auto-advance can start the credits
    // twice.
    interactable = false;
    continueText->GetNode().SetActive(false);
    // The ending panel stays visible underneath the credits.
    const engine::NodeRef self = GetNode().Ref();
    TransitionComponent::Get().FadeOut(0, 1.0f, [this, self] {
        if (self && endingCredits) endingCredits->Show();
    });
}

void EndUIComponent::OnDreamEndingClick() {
    interactable = false;
    continueText->GetNode().SetActive(false);
    const engine::NodeRef self = GetNode().Ref();
    // The fade waits for the review request's callback. Nothing of the panel is used until the
    // inner callback has tested self.
    RequestReviewManager::RequestReview(DataManager::Id(), [this, self] {
        TransitionComponent::Get().FadeOut(0, 2.0f, [this, self] {
            if (!self) return;
            // Hidden before the next chapter starts, unlike the ending panel, which remains under
            // the credits.
            Close();
            // The Show command pointed the current node at the row's reset point.
            ScreenFlow::Ins().NextChapterStart();
        });
    });
}

// --- DeathUIComponent ----------------------------------------------------------------------

std::span<const engine::ChildBinding<DeathUIComponent>> DeathUIComponent::Children() {
    static constexpr engine::ChildBinding<DeathUIComponent> kChildren[] = {
        engine::Child<&DeathUIComponent::titleText>("", "Title"),
        engine::Child<&DeathUIComponent::subtitleText>("", "Subtitle"),
        engine::Child<&DeathUIComponent::continueText>("", "Continue"),
    };
    return kChildren;
}

void DeathUIComponent::Awake() { engine::BindChildren(*this, GetNode(), Children()); }

// Fills the panel and leaves it locked; LazyInitUI later starts the delay that unlocks it. InitUI
// has to come first, because it sets the texts and the action the tap will run.
void DeathUIComponent::InitUI(int id) {
    // Drops a delay still running from an earlier death, which would unlock this showing too soon.
    engine::Scheduler::Ins().StopAll(this);
    interactable = false;
    GetNode().SetActive(true);
    // A death's title is the Language row numbered like the death itself.
    titleText->text = LangText(id);
    const End* row = DataBaseManager::Ins().GetEnd(id);
    subtitleText->text = row ? LangText(row->subtitleCode) : std::string();
    continueText->text = LangText(Define::TAP_TO_CONTINUE);
    continueText->GetNode().SetActive(false);
    onClick = [this] {
        // Locks the panel before the scene move, so a pending auto-advance finds it no longer
        // interactive and the move is requested once.
        interactable = false;
        continueText->GetNode().SetActive(false);
        // No fade-in follows: the chapter's next transition command uncovers the screen.
        ScreenFlow::Ins().MoveDeathToGameScene();
    };
}

void DeathUIComponent::LazyInitUI() {
    engine::Scheduler::Ins().Start(EnableInteractionLater(*continueText), this);
}

// --- Dream2UIComponent ---------------------------------------------------------------------

std::span<const engine::ChildBinding<Dream2UIComponent>> Dream2UIComponent::Children() {
    static constexpr engine::ChildBinding<Dream2UIComponent> kChildren[] = {
        engine::Child<&Dream2UIComponent::endImage>("", "EndImage"),
        engine::Child<&Dream2UIComponent::continueText>("", "Continue"),
        engine::Child<&Dream2UIComponent::subTitleText>("", "Subtitle"),
        engine::Child<&Dream2UIComponent::contentText>("", "Content"),
    };
    return kChildren;
}

void Dream2UIComponent::Awake() { engine::BindChildren(*this, GetNode(), Children()); }

void Dream2UIComponent::Show(int id, int type, ChatUIComponent* chat) {
    // Returns before anything is changed, so the panel and the chat stay as they were for other
    // types.
    if (type != static_cast<int>(Parameter::Dream2)) return;
    m_value = id;
    m_type = type;
    interactable = false;
    GetNode().SetActive(true);
    const End* row = DataBaseManager::Ins().GetEnd(id);
    // Uses the panel's own width, where the ending panel uses the fixed kImageWidth.
    if (row) SetImage(*endImage, row->imageCode, GetNode().Size().x);
    continueText->text = LangText(Define::TAP_TO_CONTINUE);  // a tap goes on
    subTitleText->text.clear();
    endImage->SetEnabled(true);
    contentText->text = row ? LangText(row->subtitleCode) : std::string();
    // The chat is held as a plain pointer, so it must still exist when the action runs. The panel
    // is hidden before the chat continues.
    onClick = [this, chat] {
        Close();
        if (chat) chat->OnComponentAppears();
    };
    interactable = true;
    continueText->GetNode().SetActive(true);
    // Ends the timer of an earlier opening, so that it cannot advance this one early; only then is
    // a new one started.
    engine::Scheduler::Ins().StopAll(this);
    engine::Scheduler::Ins().Start(AdvanceByItself(), this);
}

}  // namespace velmora
