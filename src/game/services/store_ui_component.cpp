/*
 * Runs the ticket store, a window that slides over the game screen, and the title-bar button that
 * shows the ticket balance. Attach builds and connects both, Initialize parks and hides the
 * window, and Show opens it, after a one-time consent if needed. uiState guards the flow: Disabled
 * until the opening slide ends, Enabled while open, OnProcessing while a service result is
 * awaited. The ad and offerwall handlers close the processing message, report the outcome and
 * return the state to Enabled. A scheduled task counts the cool-down on the ad button.
 */
#include "game/services/store_ui_component.h"

#include <cmath>
#include <cstdio>

#include "engine/core/context.h"
#include "engine/loop/scheduler.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/template_library.h"
#include "game/chat/chat_text.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/media/sound_manager.h"
#include "game/screens/over_screen_motion.h"
#include "game/storage/comfort_options.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"
#include "game/ui/util.h"

namespace velmora {

namespace {

int SettingInt(std::string_view key) { return Setting::Ins().ToInt(key); }

}  // namespace

// --- StoreButton -------------------------------------------------------------------------------

StoreButton::~StoreButton() {
    // The sequence's callback and the colour setter hold raw pointers, so neither may run once the
    // button is gone.
    _animationSequence.Kill();
    colorTween_.Kill();
}

void StoreButton::Initialize() {
    if (!button) button = GetNode().GetComponent<Button>();
    // The label's present colour becomes the starting point of the low-balance warning.
    if (engine::Text* label = button ? button->Label() : nullptr) m_btn_color = label->color;
    ShowBalance();
}

void StoreButton::ShowBalance() {
    if (engine::Text* label = button ? button->Label() : nullptr)
        label->text = std::to_string(DataManager::GetTicketAmount());
}

void StoreButton::UpdateUI(bool animate) {
    _animationSequence.Kill();
    engine::Node& node = GetNode();
    // A pop killed halfway leaves the node enlarged, and the next one would start from that size.
    node.SetScale({1.0f, 1.0f});
    if (animate && !ComfortOptions::ReducedMotion()) {
        _animationSequence = engine::TweenManager::Ins().CreateSequence();
        _animationSequence
            .Append(engine::TweenScale(node, {kPopScale, kPopScale}, kPopUpSeconds)
                        .SetEase(engine::Ease::Linear))
            .AppendCallback([this] { ShowBalance(); })
            .AppendInterval(kPopHoldSeconds)
            .Append(engine::TweenScale(node, {1.0f, 1.0f}, kPopDownSeconds)
                        .SetEase(engine::Ease::Linear))
            .SetOwner(this);
    } else {
        ShowBalance();
    }

    engine::Text* label = button ? button->Label() : nullptr;
    if (!label) return;
    colorTween_.Kill();
    // A balance equal to the reminder amount counts as enough.
    if (DataManager::GetTicketAmount() >= SettingInt("NOTI_NEED_TICKET_AMOUNT")) {
        label->color = engine::Color::Black();
        return;
    }
    // Below the reminder line the balance pulses to red and back; under reduced motion it
    // fades to red once and stays.
    label->color = m_btn_color;
    const bool still = ComfortOptions::ReducedMotion();
    colorTween_ = engine::TweenManager::Ins()
                      .To<engine::Color>([label] { return label->color; },
                                         [label](engine::Color c) { label->color = c; }, kWarnColor,
                                         still ? ComfortOptions::kFadeSeconds : kPulseSeconds)
                      .SetEase(engine::Ease::Linear)
                      .SetOwner(this);
    // The endless loop runs until the next UpdateUI or the destructor kills it.
    if (!still) colorTween_.SetDelay(kPulseDelay).SetLoops(-1, engine::LoopType::Yoyo);
}

// --- StoreUIComponent --------------------------------------------------------------------------

StoreUIComponent& StoreUIComponent::Attach(GameUIComponent& game, RewardADCoolTime& coolTime) {
    engine::Node* screen = game.Screen();
    std::unique_ptr<engine::Node> built = engine::TemplateLibrary::Ins().Instantiate(kTemplatePath);
    if (!built) {
        PopupManager::Error("Cannot build the store from " + std::string(kTemplatePath));
        built = std::make_unique<engine::Node>("StoreUI");
    }
    engine::Node& node = screen ? screen->AddChild(std::move(built))
                                : *built.release();  // no game screen: a detached stand-in
    auto& store = node.AddComponent<StoreUIComponent>();
    // Not owned: the cool-down must outlive the store. It is set before any click can reach the
    // code that uses it.
    store.coolTime_ = &coolTime;
    store.Awake();
    if (screen) {
        engine::Node& buttonNode = engine::BindNode(*screen, "TitleBar/Store");
        // This node belongs to the game screen's title bar, not to the store's template, so
        // storeButton stays null without a game screen.
        store.storeButton = &buttonNode.AddComponent<StoreButton>();
        if (Button* button = buttonNode.GetComponent<Button>())
            button->onClick.Add([&store] { store.Show(); });
    }
    game.SetStore(&store);
    return store;
}

StoreUIComponent::~StoreUIComponent() {
    // The countdown and the slides work on this object, so they are stopped with it. The context
    // and the tween manager may already be gone at shutdown, hence the two checks.
    if (engine::Context::HasCurrent()) engine::Scheduler::Ins().StopAll(this);
    if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillAll(this);
}

void StoreUIComponent::Awake() {
    engine::Node& self = GetNode();
    graphicRaycaster = self.GetComponent<engine::CanvasGroup>();
    if (!graphicRaycaster) graphicRaycaster = &self.AddComponent<engine::CanvasGroup>();
    titleText = &engine::Bind<engine::Text>(self, "Header/Title");
    balanceText = &engine::Bind<engine::Text>(self, "Balance");
    rewardedAdButton = &engine::Bind<Button>(self, "RewardedAd");
    offerwallButton = &engine::Bind<Button>(self, "Offerwall");
    rewardedAdButton->onClick.Add([this] { WatchRewardedVideo(); });
    offerwallButton->onClick.Add([this] { OpenOfferwall(); });
    engine::Bind<Button>(self, "Header/Close").onClick.Add([this] { Close(); });
    noticeButton_ = &engine::Bind<Button>(self, "Notice");
    noticeButton_->onClick.Add([this] { NoticePopOpen(); });
}

float StoreUIComponent::ParkedY() const {
    const float gameHeight =
        _gameUIComponent && _gameUIComponent->Screen() ? _gameUIComponent->Screen()->Size().y : 0;
    // A store 1600 high over a game screen 2000 high parks at 1600 + 1000 = 2600. Without a game
    // screen it parks at its own height.
    return GetNode().Size().y + gameHeight * 0.5f;
}

std::string StoreUIComponent::RewardedAdButtonText() const {
    return FormatFirstArgument(LangText(kRewardedAdButtonText),
                               std::to_string(SettingInt("REWARDED_AD_REWARD_TICKET_AMOUNT")));
}

void StoreUIComponent::Initialize(GameUIComponent& gameUIComponent) {
    _gameUIComponent = &gameUIComponent;
    // Stopped before parking, since a slide still running would move the window off its parked
    // place and a countdown would overwrite the button's text.
    engine::Scheduler::Ins().StopAll(this);
    engine::TweenManager::Ins().KillAll(this);
    GetNode().SetAnchoredPosition({0.0f, ParkedY()});
    titleText->text = LangText(Define::STORE);
    uiState = UIState::Disabled;
    rewardedAdButton->SetInteractable(true);
    if (engine::Text* label = rewardedAdButton->Label()) label->text = RewardedAdButtonText();
    if (engine::Text* label = offerwallButton->Label())
        label->text = LangText(kOfferwallButtonText);
    if (engine::Text* label = noticeButton_->Label()) label->text = LangText(kNoticeButtonText);
    graphicRaycaster->blocksRaycasts = false;
    GetNode().SetActive(false);
    if (storeButton) storeButton->Initialize();
}

void StoreUIComponent::RefreshButton(bool animate) {
    if (storeButton) storeButton->UpdateUI(animate);
    RefreshBalance();
}

void StoreUIComponent::RefreshBalance() {
    balanceText->text =
        FormatFirstArgument(LangText(kBalanceText), std::to_string(DataManager::GetTicketAmount()));
}

void StoreUIComponent::Show() {
    // The state is still Enabled during the closing slide, so the store can be opened again only
    // once it is parked.
    if (!_gameUIComponent || !_gameUIComponent->interactable || uiState != UIState::Disabled)
        return;
    SoundManager::Click();
    if (DataManager::TicketManagingAgreementState())
        OpenWindow();
    else
        ShowTicketNotice();
}

void StoreUIComponent::ShowTicketNotice() {
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::TwoButton);
    // Without a message there is no way to consent, so the store stays closed.
    if (!message) return;
    // Confirming stores the consent, so later calls of Show go straight to the window. Cancelling
    // stores nothing, so the notice comes again next time.
    message->SetupElement(
        LangText(kTicketNoticeText), LangText(kConfirmButton),
        [this, message] {
            DataManager::SetTicketManagingAgreementState(true);
            OpenWindow();
            message->Dispose();
        },
        LangText(kCancelButton), [message] { message->Dispose(); });
}

void StoreUIComponent::OpenWindow() {
    _gameUIComponent->OnFocusChanged(false);
    GetNode().SetActive(true);
    RefreshBalance();
    // Resets only the daily count: a cool-down started before midnight keeps its end and still
    // counts down below.
    coolTime_->InitConfiguration();
    if (coolTime_->GetRemainCoolTime().count() > 0)
        engine::Scheduler::Ins().Start(UpdateRewardAdButtonText(), this);
    // Ends a slide still running under this owner; it has to come before the new slide, which has
    // the same owner.
    engine::TweenManager::Ins().KillAll(this);
    MoveOverScreen(GetNode(), *graphicRaycaster, 0.0f, kSlideSeconds, engine::Ease::OutCubic, true,
                   this, [this] {
                       // Taps and Close take effect only after arrival; until then Close returns
                       // early because the state is not Enabled.
                       graphicRaycaster->blocksRaycasts = true;
                       uiState = UIState::Enabled;
                   });
}

void StoreUIComponent::Close() {
    // An open message is closed first and the store stays open, so leaving takes a second call.
    // The state is set here because this path does not go through the message's own buttons.
    if (PopupMessage* message = PopupMessageUtility::Get().CurrentMessage();
        message && message->IsShown()) {
        PopupMessageUtility::Get().Close();
        uiState = UIState::Enabled;
        return;
    }
    if (uiState != UIState::Enabled) return;
    // Input goes off at once, but the state changes only when the slide ends. The countdown also
    // runs until then.
    graphicRaycaster->blocksRaycasts = false;
    engine::TweenManager::Ins().KillAll(this);
    MoveOverScreen(GetNode(), *graphicRaycaster, ParkedY(), kSlideSeconds, engine::Ease::OutCubic,
                   false, this, [this] {
                       uiState = UIState::Disabled;
                       RefreshButton(false);
                       engine::Scheduler::Ins().StopAll(this);
                       GetNode().SetActive(false);
                   });
    // The game screen gets its focus back as the slide starts, not when it ends.
    _gameUIComponent->OnFocusChanged(true);
    SoundManager::Click();
}

void StoreUIComponent::NoticePopOpen() {
    // The list of recommended games is not fetched yet, so the notice opens as it does when
    // its list cannot be loaded: its frame with an empty list area.
    PopupManager::Ins().GameAdLickNotice({}, false);
}

void StoreUIComponent::DisposeProcessingMessage() {
    if (onProcessingMessage) onProcessingMessage->Dispose();
    // Cleared so that a second call, for example a close after a failure, does not dispose the
    // same message twice.
    onProcessingMessage = nullptr;
}

void StoreUIComponent::ShowMessage(const std::string& text) {
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::OneButton);
    // With no message there is no button to reset the state, so it is reset here; otherwise the
    // store could no longer be closed.
    if (!message) {
        uiState = UIState::Enabled;
        return;
    }
    message->SetupElement(
        text, LangText(kConfirmButton),
        [this, message] {
            uiState = UIState::Enabled;
            message->Dispose();
        },
        [this] { uiState = UIState::Enabled; });
}

void StoreUIComponent::ShowAdFailure(int code) {
    DisposeProcessingMessage();
    // A no-fill code gets the fixed text; another code, say 7, gets the service text followed by "
    // [7]".
    ShowMessage(Util::CheckNoFill(code)
                    ? std::string(kNoFillText)
                    : LangText(kServiceFailedText) + " [" + std::to_string(code) + "]");
}

void StoreUIComponent::OnRewardedAdClosed() {
    uiState = UIState::Enabled;
    DisposeProcessingMessage();
}

void StoreUIComponent::OnRewardedAdRewarded(bool /*success*/, int /*amount*/) {
    // The service's own figures are not trusted: every ad pays the configured amount.
    int amount = 0;
    // A failure here is reported but does not stop the handler: the cool-down and the message
    // still follow. If reading the setting throws, the message shows 0.
    try {
        amount = SettingInt("REWARDED_AD_REWARD_TICKET_AMOUNT");
        DataManager::AdjustTicketAmount(amount);
        RefreshButton(true);
    } catch (const std::exception& error) {
        PopupManager::Error(std::string("OnRewardedAdRewarded: ") + error.what());
    }
    // Must come before the countdown starts, since the countdown reads the new end at once.
    coolTime_->UpdateCoolTime();
    // Ends the countdown already running, so two of them never write the same label.
    engine::Scheduler::Ins().StopAll(this);
    // A hidden store starts no countdown; OpenWindow starts it if time is left at the next
    // opening.
    if (GetNode().ActiveInHierarchy())
        engine::Scheduler::Ins().Start(UpdateRewardAdButtonText(), this);
    ShowMessage(FormatFirstArgument(LangText(kRewardText), std::to_string(amount)));
}

void StoreUIComponent::ShowOfferwallFailure() {
    // A failure that arrives while nothing is being processed is dropped without a message.
    if (uiState != UIState::OnProcessing) return;
    DisposeProcessingMessage();
    ShowMessage(LangText(kServiceFailedText));
}

void StoreUIComponent::OnOfferwallRequestFailed(const std::string& /*error*/) {
    ShowOfferwallFailure();
}

void StoreUIComponent::OnOfferwallDismiss() {
    // Ignored unless a request is in progress, so a stray dismissal cannot mark a parked store as
    // Enabled.
    if (uiState != UIState::OnProcessing) return;
    DisposeProcessingMessage();
    uiState = UIState::Enabled;
}

std::string StoreUIComponent::CountdownText(std::chrono::duration<double> remain) {
    // 75.9 s is cut to 75 and reads "01:15"; a negative time reads "00:00". Minutes wrap at 60,
    // well above the longest cool-down of 300 s.
    const auto total = static_cast<long long>(std::max(0.0, std::floor(remain.count())));
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (total / 60) % 60, total % 60);
    return text;
}

engine::Task StoreUIComponent::UpdateRewardAdButtonText() {
    // The button stays locked for the whole countdown; the loop unlocks it and restores the reward
    // text when no time is left.
    rewardedAdButton->SetInteractable(false);
    for (;;) {
        // Read from the clock on each pass, not counted down, so late wake-ups do not add up.
        const auto remain = coolTime_->GetRemainCoolTime();
        if (!(remain.count() > 0.0)) {
            rewardedAdButton->SetInteractable(true);
            if (engine::Text* label = rewardedAdButton->Label())
                label->text = RewardedAdButtonText();
            co_return;
        }
        // Shows one second less than is left: 30 s reads "00:29" and the last second reads
        // "00:00", after which the button unlocks.
        if (engine::Text* label = rewardedAdButton->Label())
            label->text = CountdownText(remain - std::chrono::seconds(1));
        co_await engine::WaitSeconds(1.0);
    }
}

}  // namespace velmora
