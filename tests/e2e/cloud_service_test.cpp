// The real game binary against the real save service, both on loopback: progress saved to the
// cloud with an account on one device (its own save folder and installation id) comes back on
// another with the same chat and unlocks; a service that is stopped, a wrong request key and a
// damaged stored copy each show their message; no secret reaches anything either program prints.
// The service also serves the demo's cross-promotion notice, whose banners show in the game.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e/game_process.h"
#include "engine/crypto/encryption.h"
#include "engine/render/png.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/temp_folder.h"
#include "server/support/saved_process.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGameId = "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315";
constexpr const char* kEmail = "player@example.org";
constexpr const char* kAccountPassword = "hunter2-cloud";
const char* const kSecrets[] = {"lanternfog", "kiDE9PJ3NjDOSXKEh0lEuA==", "demo-key-13",
                                "ZcqC8uPRsNLPiQzgnmuss+36jsTYKTeDzfRDSc2lUaYHj1JBKjmwQVgbS5wqutxO",
                                kAccountPassword};

const char* kToTheChoice =
    "tap 540 960\n"
    "wait-for 30 Are you awake?\n"
    "wait-for 120 Stay inside. Lock the door.\n";

// Opens the settings, enters the account and presses a cloud button, confirming its question.
std::string Cloud(const std::string& button, const std::string& question) {
    return "tap-node MainCanvas/GameUI/TitleBar/Settings\n"
           "wait 0.5\n"
           "tap-node MainCanvas/GameUI/SettingUI/Body/AccountEmail\n"
           "type " +
           std::string(kEmail) +
           "\n"
           "tap-node MainCanvas/GameUI/SettingUI/Body/AccountPassword\n"
           "type " +
           std::string(kAccountPassword) +
           "\n"
           "key enter\n"
           "tap-node MainCanvas/GameUI/SettingUI/Body/" +
           button +
           "\n"
           "wait-for 5 " +
           question +
           "\n"
           "tap-text OK\n";
}
const std::string kSave = Cloud("CloudSave", "Save your progress to the cloud?");
const std::string kLoad = Cloud("CloudLoad", "Load your progress from the cloud?");

// The text printed between "--- chat" and the next "---" line.
std::string Chat(const std::string& out) {
    const size_t start = out.find("--- chat\n");
    if (start == std::string::npos) return "(no transcript)";
    const size_t from = start + 9;
    return out.substr(from, out.find("---", from) - from);
}

class CloudServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(service_.Start({.database = (folder_.Path() / "saves.db").string()}, error))
            << error;
    }
    GameRun Play(const std::string& device, const std::string& script,
                 std::map<std::string, std::string> env = {}) {
        const fs::path file = WriteScript(folder_.Path(), device + ".script", script + "quit\n");
        env["VELMORA_SERVICE_URL"] = service_.Url();
        GameRun run = RunGame({"--lang", "ENG", "--seed", "1", "--verbose", "--save-dir",
                               Saves(device).string(), "--script", file.string()},
                              env);
        for (const char* secret : kSecrets) {
            EXPECT_EQ(run.out.find(secret), std::string::npos) << secret << " printed";
            EXPECT_EQ(run.err.find(secret), std::string::npos) << secret << " in the diagnostics";
        }
        return run;
    }
    fs::path Saves(const std::string& device) const { return folder_.Path() / device; }

    engine::testing::TempFolder folder_;
    SavedProcess service_;
};

TEST_F(CloudServiceTest, ProgressSavedOnOneDeviceComesBackOnAnotherWithTheSameChatAndUnlocks) {
    const GameRun a =
        Play("a", std::string(kToTheChoice) + "print --- chat\ntranscript\nprint ---\n" + kSave +
                      "wait-for 30 Your progress was saved to the cloud.\n");
    ASSERT_EQ(a.exitCode, 0) << a.out << a.err;
    const GameRun b = Play("b", std::string("tap 540 960\nwait-for 30 Are you awake?\n") + kLoad +
                                    "wait-for 30 Your progress was loaded.\n"
                                    "tap-text OK\n"
                                    "wait-for 60 Stay inside. Lock the door.\n"
                                    "print --- chat\ntranscript\nprint ---\n");
    ASSERT_EQ(b.exitCode, 0) << b.out << b.err;
    EXPECT_NE(Chat(a.out).find("Are you awake?"), std::string::npos) << a.out;
    EXPECT_EQ(Chat(b.out), Chat(a.out));
    EXPECT_EQ(engine::testing::FileBytes(Saves("b") / "CollectableItemData.bytes"),
              engine::testing::FileBytes(Saves("a") / "CollectableItemData.bytes"));
    // The devices are told apart by their installation ids; only the account joins them.
    EXPECT_NE(engine::testing::FileBytes(Saves("a") / "preferences.bin"),
              engine::testing::FileBytes(Saves("b") / "preferences.bin"));
}

TEST_F(CloudServiceTest, AStoppedServiceAWrongKeyAndADamagedCopyShowTheirMessages) {
    // A pass phrase the service does not know for key 13, properly encrypted with PASSWORD.
    const std::string wrongKey = engine::Encryption().Encrypt("not-the-key", "lanternfog");
    GameRun run = Play("a",
                       std::string(kToTheChoice) + kSave +
                           "wait-for 30 Cloud save failed. (InvalidGameServiceAuth)\n",
                       {{"VELMORA_SERVICE_ENCRYPTION_KEY", wrongKey}});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;

    // A copy stored for the account that is not a save copy.
    const engine::Encryption encryption;
    const std::string key = encryption.Encrypt(kGameId, "demo-key-13");
    const std::string body =
        std::string(R"({"GameServiceId":")") + kGameId + R"(","AppUUID":"other","Email":")" +
        kEmail + R"(","Password":")" + kAccountPassword +
        R"(","GameData":"{\"autoSavedData\":[9,9,9]}","Key":")" + key +
        R"(","KeyID":13,"DeviceInfo":{"DeviceModel":"","DeviceType":"","OSType":""}})";
    httplib::Client client("127.0.0.1", service_.Port());
    const auto stored = client.Post("/v1/userGameData/save/", body, "application/json");
    ASSERT_TRUE(stored);
    ASSERT_NE(stored->body.find("\"ResultCode\":0"), std::string::npos) << stored->body;
    run = Play("b", std::string("tap 540 960\nwait-for 30 Are you awake?\n") + kLoad +
                        "wait-for 30 Cloud load failed. (SERVER_ERROR)\n");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;

    service_.Stop();
    run = Play("c", std::string("tap 540 960\nwait-for 30 Are you awake?\n") + kSave +
                        "wait-for 30 Cloud save failed. (NETWORK_ERROR)\n");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const char* secret : kSecrets)
        EXPECT_EQ(service_.LogText().find(secret), std::string::npos) << secret << " logged";
}

TEST(CloudServiceNoticeTest, TheDemoNoticeServedByTheServiceShowsItsBanners) {
    // The built notice folder, its list pointed at this service's port instead of 8787.
    engine::testing::TempFolder folder;
    const fs::path built = fs::path(VELMORA_DATA) / "notice", notice = folder.Path() / "notice";
    fs::create_directories(notice);
    for (const auto& entry : fs::directory_iterator(built))
        if (entry.path().extension() == ".png")
            fs::copy_file(entry.path(), notice / entry.path().filename());
    SavedProcess service;
    std::string error;
    ASSERT_TRUE(service.Start({.database = (folder.Path() / "saves.db").string(),
                               .extraArguments = {"--notice", notice.string()}},
                              error))
        << error;
    std::stringstream list;
    list << std::ifstream(built / "list.json").rdbuf();
    std::string text = list.str();
    for (size_t at; (at = text.find("http://127.0.0.1:8787")) != std::string::npos;)
        text.replace(at, 21, service.Url());
    std::ofstream(notice / "list.json") << text;

    const std::map<std::string, std::string> env = {
        {"VELMORA_SERVICE_URL", service.Url()},
        {"VELMORA_SERVICE_GAME_LINK_NOTICE_PV_URL", service.Url() + "/notice/list.json"}};
    const std::string saves = (folder.Path() / "saves").string();
    auto play = [&](const std::string& name, const std::string& script) {
        return RunGame({"--lang", "ENG", "--seed", "1", "--verbose", "--save-dir", saves,
                        "--script", WriteScript(folder.Path(), name, script + "quit\n").string()},
                       env);
    };
    // The notice comes with the day's second entry into the game.
    const GameRun first = play("first.script", "tap 540 960\nwait-for 30 Are you awake?\n");
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::string items = "PopUpRoot/GameLinkNotice/Panel/Content/";
    const fs::path shot = fs::path(VELMORA_SHOTS) / "cloud_notice_banners.png";
    fs::create_directories(shot.parent_path());
    const GameRun run =
        play("notice.script", "tap 540 960\nwait-node 30 " + items +
                                  "GameLinkItem_Big/Picture\nwait-node 10 " + items +
                                  "GameLinkItem_Normal/Picture\nwait 0.5\n"
                                  "screenshot " +
                                  shot.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("not shown"), std::string::npos) << run.err;
    // Quitting with the notice open leaves its items to their pools without a complaint.
    EXPECT_EQ(run.err.find("template pool"), std::string::npos) << run.err;
    // Under the notice's dim layer nothing is this bright a warm colour: the banners' lantern,
    // moon and play button are.
    const auto picture = engine::LoadPng(shot, &error);
    ASSERT_TRUE(picture) << error;
    long warm = 0;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            const auto pixel = picture->At(x, y);
            warm += std::abs(pixel.r - 0xff) < 24 && std::abs(pixel.g - 0xb8) < 24 &&
                    std::abs(pixel.b - 0x6b) < 24;
        }
    EXPECT_GT(warm, 200) << "no banner shows in " << shot;
}

}  // namespace
}  // namespace velmora::testing
