/*
 * Reports failed saves to DataManager and checks what reaches the player and the listener.
 * Reporting only records the failure; the message appears when the notice is next updated, and
 * Update answers whether it showed one. Both routes pass on the first reason and stay silent about
 * later ones.
 */
#include "game/ui/save_failure_notice.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/storage/data_manager.h"
#include "game/ui/button.h"
#include "game/ui/popup_message.h"
#include "popup_fixture.h"

namespace velmora::testing {
namespace {

class SaveFailureNoticeTest : public PopupTest {
  protected:
    SaveFailureNoticeTest() {
        AddText(SaveFailureNotice::kMessageText, "Your progress could not be saved: {0}");
        AddText(SaveFailureNotice::kButtonText, "OK");
    }
    static PopupMessage* Shown() {
        PopupMessage* message = PopupMessageUtility::Get().CurrentMessage();
        // A message that exists but is no longer shown counts as none, so the checks after the tap
        // on OK see a closed dialogue.
        return message && message->IsShown() ? message : nullptr;
    }
    SaveFailureNotice notice_;
};

// The first failure of the session is told with its reason, once; play goes on after OK.
TEST_F(SaveFailureNoticeTest, TheFirstFailedSaveIsToldOnceWithItsReason) {
    EXPECT_FALSE(notice_.Update());  // nothing failed
    EXPECT_EQ(Shown(), nullptr);

    DataManager::ReportSaveFailure("/saves/AutoSavedGameData.bytes: No space left on device");
    DataManager::ReportSaveFailure("/saves/CollectableItemData.bytes: No space left on device");
    // Two failures are already waiting here, and a single Update has to pick the reason of the
    // first.
    ASSERT_TRUE(notice_.Update());
    PopupMessage* message = Shown();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mainText->text,
              "Your progress could not be saved: /saves/AutoSavedGameData.bytes: No space left "
              "on device");
    Tap(message->buttons[0]->GetNode());
    EXPECT_EQ(Shown(), nullptr);

    // A new failure after the message was closed must not bring it back.
    DataManager::ReportSaveFailure("again");
    EXPECT_FALSE(notice_.Update());
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(SaveFailureNoticeTest, TheListenerHearsOnlyTheFirstFailure) {
    std::vector<std::string> heard;
    // Registered before any report, since the listener is called as the failure comes in, without
    // an Update of the notice.
    DataManager::SetSaveFailureListener(
        [&](const std::string& reason) { heard.push_back(reason); });
    DataManager::ReportSaveFailure("first");
    DataManager::ReportSaveFailure("second");
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    EXPECT_EQ(DataManager::FirstSaveFailure(), "first");
}

}  // namespace
}  // namespace velmora::testing
