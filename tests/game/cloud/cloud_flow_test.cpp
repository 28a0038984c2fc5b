// The cloud save and load flow on the demo game, from the settings screen's buttons, against a
// scripted loopback service: the questions, the waiting message, the outcome messages, the
// upload's contents, the download written only when its message's button is pressed, and the
// failures that leave the local files alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/http_stub.h"
#include "game/cloud/user_game_data.h"
#include "game/cloud/user_game_data_storage.h"
#include "game/config/api_config.h"
#include "game/screens/setting_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/support/demo_game_test.h"
#include "game/support/game_fixtures.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"

namespace velmora {
namespace {

using Storage = UserGameDataStorage;

// Fills the first "{0}" of the localized text with the code, so the result is the exact message a
// player sees. The text behind the id has to contain that placeholder: without it, find returns
// npos and replace throws std::out_of_range.
std::string Failed(int id, const std::string& code) {
    std::string text = LangText(id);
    return text.replace(text.find("{0}"), 3, code);
}

// Points the game's API settings at a loopback server owned by the fixture, then drives the real
// buttons. The server's handler runs on another thread than the test, so the scripted reply, the
// captured upload and the request count are shared under mutex_.
class CloudFlowTest : public testing::DemoGameTest {
  protected:
    void SetUp() override {
        DemoGameTest::SetUp();
        ApiValues values;
        values.URL = stub_.Url();
        values.GAME_SERVICE_ID = "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315";
        values.ENCRYPTION_KEY_ID = 13;
        values.ENCRYPTION_KEY = "kiDE9PJ3NjDOSXKEh0lEuA==";
        values.PASSWORD = "lanternfog";
        ApiConfig::Ins().Set(values);
        // One pattern serves both endpoints, so the same scripted reply goes to a save or a load,
        // whichever comes.
        stub_.server.Post("/v1/userGameData/(save|load)/",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              // Sleeps before taking the lock, so a slow reply doesn't hold up
                              // Answer or Requests on the test's thread.
                              std::this_thread::sleep_for(delay_.load());
                              std::lock_guard lock(mutex_);
                              ++requests_;
                              // Only a save's body is kept; a load leaves the last upload in
                              // place.
                              if (req.path.find("save") != std::string::npos) uploaded_ = req.body;
                              res.status = status_;
                              // A 204 response carries no body, so the scripted reply is not sent
                              // with it.
                              if (status_ != 204) res.set_content(reply_, "application/json");
                          });
    }
    // Sets the reply for each later request until the next call, so call it before the action that
    // sends one.
    void Answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        reply_ = std::move(body);
    }
    int Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    SettingUIComponent& settings() { return *game().settingUIComponent; }
    // Runs the loop just past the slide, because the panel has to accept input before its buttons
    // are pressed. A failed ASSERT in here ends only this helper, not the calling test.
    void PlayAndOpenSettings(double seconds) {
        EnterGame();
        loop().RunFor(seconds);
        testing::Tap(*game().Screen()->Find("TitleBar/Settings"));
        loop().RunFor(SettingUIComponent::kSlideSeconds + 0.05);
        ASSERT_TRUE(settings().InputEnabled());
    }
    // Presses a cloud button and confirms its question.
    void Confirm(Button& cloudButton, int question) {
        // The click opens the question within the same call, so no frame is run before looking for
        // it. On these questions buttons[0] accepts and buttons[1] cancels.
        cloudButton.Click();
        PopupMessage* asked = OpenMessage();
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->mainText->text, LangText(question));
        asked->buttons[0]->Click();
    }
    // Runs until the reply's message is up; answers its text.
    std::string AwaitOutcome() {
        // Waiting also ends when the player closes the message, so this suits only tests that
        // leave it open until the reply.
        EXPECT_TRUE(loop().RunUntil([] { return !Storage::Ins().IsWaiting(); }, 10.0));
        PopupMessage* outcome = OpenMessage();
        // A missing message becomes a text that matches no expected outcome, so the caller's
        // comparison fails instead of dereferencing null.
        return outcome ? outcome->mainText->text : "(no message)";
    }
    std::filesystem::path SaveFolder() const { return sandbox_.Folder(); }

    engine::testing::HttpStub stub_;
    std::mutex mutex_;
    int status_ = 200;
    // By default the service reports success, which is enough for the save tests; a load needs
    // GameData added through Answer.
    std::string reply_ = R"({"ResultCode":0,"Description":""})";
    std::string uploaded_;
    int requests_ = 0;
    // Atomic because the handler reads it before it takes the mutex.
    std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
};

TEST_F(CloudFlowTest, SavingWithTheNetworkOffStillSavesLocallyThenReportsNetworkError) {
    ApiValues values = ApiConfig::Ins().Values();
    // The stub is destroyed when the lambda returns, so the address it leaves behind has no server
    // and the connection fails. Starting from a copy of the current values keeps the other
    // settings as SetUp made them.
    values.URL = [] {
        engine::testing::HttpStub gone;
        return gone.Url();
    }();
    ApiConfig::Ins().Set(values);
    PlayAndOpenSettings(3.0);
    Confirm(*settings().cloudSaveButton, Storage::kSaveQuestion);
    ASSERT_NE(OpenMessage(), nullptr);
    EXPECT_EQ(OpenMessage()->mainText->text, LangText(Storage::kWaiting));
    EXPECT_TRUE(Storage::Ins().IsWaiting());
    // Before the upload: the position, with rotated backups.
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() / "AutoSavedGameData.bak1"));

    EXPECT_EQ(AwaitOutcome(), Failed(Storage::kSaveFailed, "NETWORK_ERROR"));
    OpenMessage()->buttons[0]->Click();
    EXPECT_EQ(OpenMessage(), nullptr);
}

TEST_F(CloudFlowTest, ASavedCopyCarriesBothSaveFilesAndASuccessIsReported) {
    PlayAndOpenSettings(3.0);
    Confirm(*settings().cloudSaveButton, Storage::kSaveQuestion);
    EXPECT_EQ(AwaitOutcome(), LangText(Storage::kSaveSucceeded));
    const nlohmann::json request = nlohmann::json::parse(uploaded_);
    EXPECT_EQ(request["GameData"], ToPayload(DataManager::GenerateUploadSaveData()));
    // Rules out a match between two empty saves in the comparison above.
    EXPECT_FALSE(DataManager::GenerateUploadSaveData().autoSavedData.empty());
}

TEST_F(CloudFlowTest, CancellingAQuestionSendsNothing) {
    PlayAndOpenSettings(1.0);
    for (Button* button : {settings().cloudSaveButton, settings().cloudLoadButton}) {
        button->Click();
        ASSERT_NE(OpenMessage(), nullptr);
        OpenMessage()->buttons[1]->Click();
        EXPECT_EQ(OpenMessage(), nullptr);
    }
    // Gives a request that was wrongly sent time to reach the server before the count is read.
    loop().RunFor(0.5);
    EXPECT_EQ(Requests(), 0);
}

TEST_F(CloudFlowTest, ADownloadIsWrittenOnlyWhenItsMessageIsPressedAndPlayResumesThere) {
    EnterGame();
    loop().RunFor(2.0);
    DataManager::SaveChatData(game().ChatUI()->SaveChatDataList());
    DataManager::SaveGameDataToAutoSavedGameData();
    const GameDataContainer remote = DataManager::GenerateUploadSaveData();
    // The rows on screen and the rows in the stored file are counted separately, since each is
    // compared later with its own counterpart.
    const size_t remoteRows = game().ChatUI()->SaveChatDataList().size();
    const size_t remoteStoredRows = DataManager::LoadChatData().size();
    const int remoteId = DataManager::Id();
    Answer(200,
           nlohmann::json{{"ResultCode", 0}, {"Description", ""}, {"GameData", ToPayload(remote)}}
               .dump());
    loop().RunFor(8.0);  // the local progress moves on and is saved
    DataManager::SaveChatData(game().ChatUI()->SaveChatDataList());
    DataManager::SaveGameDataToAutoSavedGameData();
    // The local progress has to be ahead of the remote copy, or the later checks could not tell a
    // load from no load.
    ASSERT_GT(game().ChatUI()->SaveChatDataList().size(), remoteRows);
    testing::Tap(*game().Screen()->Find("TitleBar/Settings"));
    loop().RunFor(SettingUIComponent::kSlideSeconds + 0.05);
    Confirm(*settings().cloudLoadButton, Storage::kLoadQuestion);
    EXPECT_EQ(AwaitOutcome(), LangText(Storage::kLoadSucceeded));
    EXPECT_NE(DataManager::GenerateUploadSaveData(), remote);  // nothing written yet

    OpenMessage()->buttons[0]->Click();
    // No frame runs between the press and this check, so the files are written within the click
    // itself.
    EXPECT_EQ(DataManager::GenerateUploadSaveData(), remote);
    EXPECT_EQ(DataManager::Id(), remoteId);
    // Focus lost during the move into the game: the save then writes the downloaded progress.
    app_->OnApplicationFocus(false);
    // The longer local chat was saved before the load, so this count would differ if the focus
    // save had written the old progress back.
    EXPECT_EQ(DataManager::LoadChatData().size(), remoteStoredRows);
    EXPECT_EQ(DataManager::GenerateUploadSaveData().collectibleItemData,
              remote.collectibleItemData);
    // Read before the loop runs, so that the reopening shows as an increase.
    const int opened = app_->SceneManager().GameScreenOpenCount();
    ASSERT_TRUE(
        loop().RunUntil([&] { return app_->SceneManager().GameScreenOpenCount() > opened; }, 5.0));
    EXPECT_FALSE(settings().IsShown());
    // The reopened chat may hold one row fewer than when it was captured: with 5 rows then, 4 or 5
    // pass.
    EXPECT_GE(game().ChatUI()->SaveChatDataList().size(), remoteRows - 1);
    EXPECT_LE(game().ChatUI()->SaveChatDataList().size(), remoteRows);
}

TEST_F(CloudFlowTest, EveryFailedOrUnusableLoadIsReportedByNameAndWritesNothing) {
    PlayAndOpenSettings(2.0);
    DataManager::SaveGameDataToAutoSavedGameData();
    const GameDataContainer local = DataManager::GenerateUploadSaveData();
    GameDataContainer wrongKind;
    // The bytes are a valid document in the wrong slot, so this case tests the check of the kind
    // and not of damage.
    wrongKind.autoSavedData = local.collectibleItemData;  // a collectables document
    GameDataContainer damaged = local;
    // XOR with a nonzero value is certain to change the byte. back() needs a non-empty autosave,
    // which the save at the start of the test provides.
    damaged.autoSavedData.back() ^= 0x5A;
    // Wraps the data in a reply that reports success, so a failure can come only from the GameData
    // itself.
    const auto success = [](const std::string& gameData) {
        return nlohmann::json{{"ResultCode", 0}, {"Description", ""}, {"GameData", gameData}}
            .dump();
    };
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string code;
    };
    const Case cases[] = {
        {"service refusal", 200, R"({"ResultCode":2,"Description":"no such game"})",
         "InvalidGameServiceID"},
        {"500", 500, "boom", "HTTP_ERROR"},
        {"204", 204, "", "RESPONSE_ERROR"},
        {"empty GameData", 200, success(""), "SERVER_ERROR"},
        {"GameData not JSON", 200, success("{{{"), "SERVER_ERROR"},
        {"no autosave", 200, success(ToPayload(GameDataContainer{})), "SERVER_ERROR"},
        {"wrong kind", 200, success(ToPayload(wrongKind)), "SERVER_ERROR"},
        {"damaged", 200, success(ToPayload(damaged)), "SERVER_ERROR"},
    };
    int completions = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer(c.status, c.body);
        // Calls the storage directly, not through the settings button, so the test can pass its
        // own callback and count its runs.
        Storage::Ins().Load([&] { ++completions; });
        ASSERT_NE(OpenMessage(), nullptr);
        OpenMessage()->buttons[0]->Click();
        EXPECT_EQ(AwaitOutcome(), Failed(Storage::kLoadFailed, c.code));
        OpenMessage()->buttons[0]->Click();
        // Compared inside the loop, so a write is reported under the case that caused it.
        EXPECT_EQ(DataManager::GenerateUploadSaveData(), local);
    }
    EXPECT_EQ(completions, 0);
}

TEST_F(CloudFlowTest, TheBackKeyClosesTheWaitingMessageAndTheReplyIsStillShown) {
    // Real time, long enough for the request to be still unanswered when Escape is pressed.
    delay_ = std::chrono::milliseconds(300);
    PlayAndOpenSettings(1.0);
    Confirm(*settings().cloudSaveButton, Storage::kSaveQuestion);
    ASSERT_TRUE(Storage::Ins().IsWaiting());
    PressEscape();
    EXPECT_FALSE(Storage::Ins().IsWaiting());
    EXPECT_EQ(OpenMessage(), nullptr);
    // AwaitOutcome would return at once here, since closing the message already ended the waiting;
    // the test waits for the reply's message instead.
    ASSERT_TRUE(loop().RunUntil([&] { return OpenMessage() != nullptr; }, 10.0));
    EXPECT_EQ(OpenMessage()->mainText->text, LangText(Storage::kSaveSucceeded));
}

}  // namespace
}  // namespace velmora
