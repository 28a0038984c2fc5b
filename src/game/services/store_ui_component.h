// The store: an over screen of the game screen sliding in from the top, where the player gets
// tickets. A rewarded-ad button pays REWARDED_AD_REWARD_TICKET_AMOUNT tickets per ad and then
// counts its cool-down down; an offerwall button; the notice button. Before the first visit the
// player acknowledges a notice on how tickets are kept. The store implements the result
// interfaces of the rewarded-ad and offerwall services; this build connects neither, so
// WatchRewardedVideo and OpenOfferwall do nothing and the results arrive only through the
// scripted input. StoreButton, on the game screen's title bar, shows the balance with a pop and
// pulses red below NOTI_NEED_TICKET_AMOUNT. Built from Prefabs/UI/StoreUI by Attach, which the
// boot runs once the game screen exists. Main loop only.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/gfx/color.h"
#include "engine/loop/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/component.h"
#include "engine/ui/text.h"
#include "game/screens/game_ui_component.h"
#include "game/services/reward_ad_cool_time.h"

namespace velmora {

class Button;
class PopupMessage;

// What the rewarded-ad service reports.
class IRewardedAdCallback {
  public:
    virtual ~IRewardedAdCallback() = default;
    virtual void OnRewardedAdLoadFailed(int code) = 0;
    virtual void OnRewardedAdShowFailed(int code) = 0;
    virtual void OnRewardedAdClosed() = 0;
    virtual void OnRewardedAdRewarded(bool success, int amount) = 0;
};

// What the offerwall service reports.
class IOfferwallListener {
  public:
    virtual ~IOfferwallListener() = default;
    virtual void OnOfferwallConnectFailed() = 0;
    virtual void OnOfferwallRequestFailed(const std::string& error) = 0;
    virtual void OnOfferwallDismiss() = 0;
};

// The ticket balance on the title bar. Tapping it opens the store.
class StoreButton final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "StoreButton";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kPopScale = 1.2f;
    static constexpr double kPopUpSeconds = 0.1;
    static constexpr double kPopHoldSeconds = 0.2;
    static constexpr double kPopDownSeconds = 0.2;
    static constexpr double kPulseSeconds = 1.5;
    static constexpr double kPulseDelay = 0.5;
    static constexpr engine::Color kWarnColor{1.0f, 0.0f, 0.0f, 1.0f};

    ~StoreButton() override;
    // Finds its button, shows the balance and remembers the text's colour.
    void Initialize();
    void OnEnable() override { UpdateUI(false); }
    // With `animate` the button pops (1.2 and back) and takes the new balance at the top;
    // without, the balance shows at once. Then the text is black at or above
    // NOTI_NEED_TICKET_AMOUNT and pulses to red and back below it.
    void UpdateUI(bool animate);

    bool Pulsing() const { return colorTween_.IsActive(); }
    Button* button = nullptr;
    engine::Color m_btn_color = engine::Color::Black();  // the text colour at set-up

  private:
    void ShowBalance();

    engine::Sequence _animationSequence;
    engine::Tween colorTween_;
};

class StoreUIComponent final : public engine::Component,
                               public IStoreScreen,
                               public IRewardedAdCallback,
                               public IOfferwallListener {
  public:
    static constexpr std::string_view kTypeName = "StoreUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/StoreUI";
    static constexpr double kSlideSeconds = 0.3;
    // Language rows.
    static constexpr int kRewardedAdButtonText = 46;  // {0} = tickets per ad
    static constexpr int kOfferwallButtonText = 47;
    static constexpr int kBalanceText = 51;  // {0} = tickets
    static constexpr int kServiceFailedText = 56;
    static constexpr int kRewardText = 57;  // {0} = tickets
    static constexpr int kTicketNoticeText = 59;
    static constexpr int kConfirmButton = 22;
    static constexpr int kCancelButton = 23;
    static constexpr int kNoticeButtonText = 60;
    static constexpr std::string_view kNoFillText =
        "oops! It is No Fill. Until Solving No Fill, Need some times.";

    enum class UIState { Disabled = 0, Enabled = 1, OnProcessing = 2 };

    // Builds the store under the game screen, the store button on its title bar
    // ("TitleBar/Store"), and hands both to the game screen; `coolTime` (the core services')
    // paces the ad button.
    static StoreUIComponent& Attach(GameUIComponent& game, RewardADCoolTime& coolTime);

    ~StoreUIComponent() override;
    void Awake() override;

    // --- IStoreScreen ----------------------------------------------------------------------
    void Initialize(GameUIComponent& gameUIComponent) override;
    void Show() override;
    void Close() override;
    bool IsOpen() const override { return uiState != UIState::Disabled; }
    void RefreshButton(bool animate) override;

    void WatchRewardedVideo() {}  // no ad service in this build
    void OpenOfferwall() {}       // no offerwall service in this build
    void NoticePopOpen();
    void UpdateUI() {}

    // --- Service results -------------------------------------------------------------------
    void OnRewardedAdLoadFailed(int code) override { ShowAdFailure(code); }
    void OnRewardedAdShowFailed(int code) override { ShowAdFailure(code); }
    void OnRewardedAdClosed() override;
    void OnRewardedAdRewarded(bool success, int amount) override;
    void OnOfferwallConnectFailed() override { ShowOfferwallFailure(); }
    void OnOfferwallRequestFailed(const std::string& error) override;
    void OnOfferwallDismiss() override;

    // "{0:mm':'ss}" of a time span: minutes and seconds, two digits each.
    static std::string CountdownText(std::chrono::duration<double> remain);

    UIState uiState = UIState::Disabled;
    engine::CanvasGroup* graphicRaycaster = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* balanceText = nullptr;
    Button* rewardedAdButton = nullptr;
    Button* offerwallButton = nullptr;
    PopupMessage* onProcessingMessage = nullptr;
    StoreButton* storeButton = nullptr;

  private:
    float ParkedY() const;
    void OpenWindow();
    void ShowTicketNotice();
    void ShowAdFailure(int code);
    void ShowOfferwallFailure();
    void DisposeProcessingMessage();
    // A one-button message whose button and closing both return the store to Enabled.
    void ShowMessage(const std::string& text);
    void RefreshBalance();
    std::string RewardedAdButtonText() const;
    engine::Task UpdateRewardAdButtonText();

    GameUIComponent* _gameUIComponent = nullptr;
    RewardADCoolTime* coolTime_ = nullptr;
    Button* noticeButton_ = nullptr;
};

}  // namespace velmora
