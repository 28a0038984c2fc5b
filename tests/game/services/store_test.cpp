// The store on the demo data: when it opens, the ticket notice before the first visit, the
// result handlers of the ad and offerwall services as the scripted input delivers them (the
// balance, the messages, the cool-down countdown, results in the wrong state), closing with a
// message open, and the store button's warning colour.
#include <gtest/gtest.h>

#include "engine/loop/scheduler.h"
#include "engine/ui/text.h"
#include "game/config/setting.h"
#include "game/services/scripted_services.h"
#include "game/services/store_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/storage/wall_clock.h"
#include "game/support/demo_game_test.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/popup_message.h"

namespace velmora {
namespace {

using State = StoreUIComponent::UIState;

// Drives the real store window inside the demo game. Service results are injected by name through
// Deliver, so no ad or offerwall has to run.
class StoreTest : public testing::DemoGameTest {
  protected:
    StoreUIComponent& store() { return *dynamic_cast<StoreUIComponent*>(game().Store()); }
    // The store is passed twice because it receives both the ad results and the offerwall results.
    // An empty return means the name and argument were understood, and other text means they were
    // refused. It does not tell whether the store acted on the result.
    std::string Deliver(std::string_view name, std::string_view argument = {}) {
        return DeliverScriptedServiceResult(store(), store(), name, argument);
    }
    // Acknowledged notice, window open and idle.
    void OpenStore() {
        // Without the stored acknowledgement Show would put up the ticket notice and leave the
        // window closed.
        DataManager::SetTicketManagingAgreementState(true);
        store().Show();
        // The extra 0.05 seconds carry the loop past the end of the slide, where the state changes
        // to Enabled.
        loop().RunFor(StoreUIComponent::kSlideSeconds + 0.05);
        // A failed ASSERT in a helper leaves only the helper. The calling test would go on with a
        // store that is not open.
        ASSERT_EQ(store().uiState, State::Enabled);
    }
    static std::string AdButtonText() { return Label(StoreTest::AdButton()); }
    // Goes through the singleton and not through the fixture's store(), which is a member
    // function, so that this helper and AdButtonText can be static.
    static Button* AdButton() {
        return dynamic_cast<StoreUIComponent*>(GameUIComponent::Ins().Store())->rewardedAdButton;
    }
    static std::string Label(Button* button) { return button->Label()->text; }
};

TEST_F(StoreTest, ShowIsRefusedWhileTheGameIsBusyOrTheStoreIsAlreadyComing) {
    EnterGame();
    // Acknowledged first, so that the refusal below can come only from the game not being
    // interactable and not from the notice.
    DataManager::SetTicketManagingAgreementState(true);
    game().interactable = false;
    store().Show();
    EXPECT_FALSE(store().GetNode().ActiveSelf());
    game().interactable = true;

    store().Show();
    EXPECT_TRUE(game().Focused() == false);
    EXPECT_FALSE(store().graphicRaycaster->blocksRaycasts);  // sliding: no input
    store().Show();                                          // while sliding: nothing
    loop().RunFor(StoreUIComponent::kSlideSeconds + 0.05);
    EXPECT_EQ(store().uiState, State::Enabled);
    EXPECT_TRUE(store().graphicRaycaster->blocksRaycasts);
    // Zero is the resting place of the window, so the slide has to end exactly there and not
    // merely near it.
    EXPECT_FLOAT_EQ(store().GetNode().AnchoredPosition().y, 0.0f);

    // Closing has two stages: the game gets its focus back immediately, while the window stays
    // active until its slide is over and only then becomes Disabled.
    store().Close();
    EXPECT_TRUE(game().Focused());  // at once
    loop().RunFor(StoreUIComponent::kSlideSeconds + 0.05);
    EXPECT_EQ(store().uiState, State::Disabled);
    EXPECT_FALSE(store().GetNode().ActiveSelf());
}

TEST_F(StoreTest, TheTicketNoticeComesBeforeTheFirstVisitUntilItIsAcknowledged) {
    EnterGame();
    store().Show();
    PopupMessage* notice = OpenMessage();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mainText->text, LangText(StoreUIComponent::kTicketNoticeText));
    // Button 0 confirms and button 1 cancels. Cancelling must store nothing, or the next Show
    // would skip the notice.
    notice->buttons[1]->Click();  // cancel
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_FALSE(store().GetNode().ActiveSelf());
    EXPECT_FALSE(DataManager::TicketManagingAgreementState());

    store().Show();
    notice = OpenMessage();
    ASSERT_NE(notice, nullptr);  // asked again
    // One click both stores the acknowledgement and opens the window. The player does not have to
    // press the store button again.
    notice->buttons[0]->Click();
    EXPECT_TRUE(DataManager::TicketManagingAgreementState());
    EXPECT_TRUE(store().GetNode().ActiveSelf());
    loop().RunFor(StoreUIComponent::kSlideSeconds + 0.05);
    EXPECT_EQ(store().uiState, State::Enabled);
}

TEST_F(StoreTest, ARewardPaysTheConfiguredTicketsStartsTheCoolDownAndCountsItDown) {
    // The wall clock moves with the game's virtual clock.
    const auto base = std::chrono::system_clock::now();
    // The cool-down is measured on the wall clock, but RunFor advances only the scheduler. Tying
    // the two together lets seconds of loop time count down the cool-down without real waiting.
    // The start time is captured by value because the source outlives this statement.
    WallClock::Ins().SetSource([base] {
        return base + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::duration<double>(engine::Scheduler::Ins().Now()));
    });
    EnterGame();
    OpenStore();
    const int before = DataManager::GetTicketAmount();
    const int amount = Setting::Ins().ToInt("REWARDED_AD_REWARD_TICKET_AMOUNT");
    // Taken before the reward, because the countdown replaces the button's text. The end of the
    // test checks that this text comes back.
    const std::string idle = AdButtonText();

    ASSERT_EQ(Deliver("ad-rewarded"), "");
    EXPECT_EQ(DataManager::GetTicketAmount(), before + amount);
    PopupMessage* message = OpenMessage();
    ASSERT_NE(message, nullptr);
    // Looks only for the number, so the wording around it may change with the language.
    EXPECT_NE(message->mainText->text.find(std::to_string(amount)), std::string::npos);
    EXPECT_FALSE(AdButton()->Interactable());
    // The text is refreshed by a frame, not by the delivery. The first payout gives 30 seconds,
    // and one frame later slightly less than that remains, which is cut to 29.
    loop().RunFrames(1);
    EXPECT_EQ(AdButtonText(), "00:29");
    loop().RunFor(1.0);
    EXPECT_EQ(AdButtonText(), "00:28");
    loop().RunFor(0.4);  // the button's pop has set the new balance
    EXPECT_EQ(Label(store().storeButton->button), std::to_string(before + amount));

    message->buttons[0]->Click();
    EXPECT_EQ(store().uiState, State::Enabled);
    // About 27.4 seconds have passed after this run (one frame, 1.0, 0.4 and 26.0), so the button
    // must still be locked. The 3 seconds that follow bring it to about 30.4, just past the end.
    loop().RunFor(26.0);
    EXPECT_FALSE(AdButton()->Interactable());
    loop().RunFor(3.0);
    EXPECT_TRUE(AdButton()->Interactable());
    EXPECT_EQ(AdButtonText(), idle);
}

TEST_F(StoreTest, AdFailuresShowTheNoFillTextForCodesThreeAndNineAndTheCodeOtherwise) {
    EnterGame();
    OpenStore();
    // Both failure results are tried with a no-fill code and with another one. The other codes
    // follow the general text in brackets, sign included, as in "[-17]".
    const struct {
        const char* result;
        const char* code;
        std::string text;
    } cases[] = {
        {"ad-load-failed", "9", std::string(StoreUIComponent::kNoFillText)},
        {"ad-show-failed", "3", std::string(StoreUIComponent::kNoFillText)},
        {"ad-load-failed", "2", LangText(StoreUIComponent::kServiceFailedText) + " [2]"},
        {"ad-show-failed", "-17", LangText(StoreUIComponent::kServiceFailedText) + " [-17]"},
    };
    const int tickets = DataManager::GetTicketAmount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result + std::string(" ") + c.code);
        ASSERT_EQ(Deliver(c.result, c.code), "");
        PopupMessage* message = OpenMessage();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->mainText->text, c.text);
        // Each message has to be dismissed before the next result, both to bring the store back to
        // Enabled and to keep OpenMessage from finding the previous one.
        message->buttons[0]->Click();
        EXPECT_EQ(store().uiState, State::Enabled);
    }
    EXPECT_EQ(DataManager::GetTicketAmount(), tickets);  // no tickets, no cool-down
    EXPECT_TRUE(AdButton()->Interactable());
    // Refused deliveries: a code that is not a number, a missing code, an argument where none
    // belongs, and an unknown name.
    EXPECT_NE(Deliver("ad-load-failed", "x"), "");
    EXPECT_NE(Deliver("ad-load-failed"), "");
    EXPECT_NE(Deliver("ad-rewarded", "5"), "");
    EXPECT_NE(Deliver("ad-reward"), "");
}

TEST_F(StoreTest, OfferwallResultsActOnlyWhileTheStoreWaitsForTheService) {
    EnterGame();
    OpenStore();
    for (const char* result :
         {"offerwall-connect-failed", "offerwall-request-failed", "offerwall-dismiss"}) {
        // The result is well formed, so the delivery itself succeeds even though the idle store
        // does nothing with it.
        ASSERT_EQ(Deliver(result), "");
        EXPECT_EQ(OpenMessage(), nullptr) << result;  // not waiting: ignored
    }

    // The waiting state is set by hand, since no offerwall was started. Without it the result
    // would be ignored as in the loop above.
    store().uiState = State::OnProcessing;
    ASSERT_EQ(Deliver("offerwall-request-failed", "timeout"), "");
    PopupMessage* message = OpenMessage();
    ASSERT_NE(message, nullptr);
    // Unlike an ad failure, the text carries no detail: the "timeout" argument is not shown to the
    // player.
    EXPECT_EQ(message->mainText->text, LangText(StoreUIComponent::kServiceFailedText));
    message->Dispose();  // closing it is enough
    EXPECT_EQ(store().uiState, State::Enabled);

    // Dismissing the offerwall is an ordinary end, so the store becomes usable again without a
    // message.
    store().uiState = State::OnProcessing;
    ASSERT_EQ(Deliver("offerwall-dismiss"), "");
    EXPECT_EQ(store().uiState, State::Enabled);
    EXPECT_EQ(OpenMessage(), nullptr);

    // An ad closed without a reward must release the waiting state too, or the store would stay
    // locked.
    store().uiState = State::OnProcessing;
    ASSERT_EQ(Deliver("ad-closed"), "");
    EXPECT_EQ(store().uiState, State::Enabled);
}

TEST_F(StoreTest, CloseWithAMessageOpenClosesOnlyTheMessage) {
    EnterGame();
    OpenStore();
    ASSERT_EQ(Deliver("ad-load-failed", "2"), "");
    ASSERT_NE(OpenMessage(), nullptr);
    store().Close();
    EXPECT_EQ(OpenMessage(), nullptr);
    // Runs for a full slide, so that a window that had begun to close would be gone by the checks
    // below.
    loop().RunFor(StoreUIComponent::kSlideSeconds + 0.05);
    EXPECT_TRUE(store().GetNode().ActiveSelf());
    EXPECT_EQ(store().uiState, State::Enabled);
    PressEscape();  // the back key closes the store itself
    loop().RunFor(StoreUIComponent::kSlideSeconds + 0.05);
    EXPECT_FALSE(store().GetNode().ActiveSelf());
}

TEST_F(StoreTest, TheStoreButtonPulsesBelowTheReminderLineAndIsBlackAtOrAboveIt) {
    EnterGame();
    const int line = Setting::Ins().ToInt("NOTI_NEED_TICKET_AMOUNT");
    StoreButton& button = *store().storeButton;
    // The values cover one below the line, an empty balance, the line itself and above it. Coming
    // from 0, the case at the line also shows that a running pulse stops and the colour returns to
    // black.
    for (int balance : {line - 1, 0, line, line + 4}) {
        SCOPED_TRACE(balance);
        // AdjustTicketAmount takes a difference, so the current balance is subtracted to land
        // exactly on the wanted one.
        DataManager::AdjustTicketAmount(balance - DataManager::GetTicketAmount());
        button.UpdateUI(false);
        EXPECT_EQ(Label(button.button), std::to_string(balance));
        EXPECT_EQ(button.Pulsing(), balance < line);
        if (balance >= line) {
            EXPECT_EQ(button.button->Label()->color, engine::Color::Black());
        }
    }
    // The loop left the balance at the line plus 4, so taking 100 away puts it below the line and
    // starts the pulse again.
    DataManager::AdjustTicketAmount(-100);
    button.UpdateUI(false);
    // The delay plus one pulse length ends where the label is fully red. Stopping earlier would
    // catch a colour in between.
    loop().RunFor(StoreButton::kPulseDelay + StoreButton::kPulseSeconds);
    const engine::Color red = button.button->Label()->color;
    EXPECT_NEAR(red.r, 1.0f, 1e-3);
    EXPECT_NEAR(red.g, 0.0f, 1e-3);
}

TEST(StoreCountdown, ShowsMinutesAndSecondsWithTwoDigitsEach) {
    // Fractions are cut off, not rounded: 299.5 becomes 299, which is 4 minutes and 59 seconds.
    // Negative input shows zero, which matters because the remaining time goes below zero once a
    // cool-down is over.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{29.9, "00:29"}, {0.4, "00:00"},   {59.0, "00:59"},
                 {60.0, "01:00"}, {299.5, "04:59"}, {-3.0, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(StoreUIComponent::CountdownText(std::chrono::duration<double>(c.seconds)), c.text)
            << c.seconds;
}

}  // namespace
}  // namespace velmora
