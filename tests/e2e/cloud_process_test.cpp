// The real game binary's cloud save and load, headless, through the settings screen as a
// player would use it, against a scripted loopback service: each failure shows its message by
// the result code's name; and no secret of the service
// configuration or the account ever reaches the game's output or its diagnostics.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "e2e/game_process.h"
#include "engine/net/http_stub.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/temp_folder.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Everything secret the runs below handle; none may appear in what the game prints.
const char* const kSecrets[] = {
    "lanternfog",                                                        // PASSWORD
    "kiDE9PJ3NjDOSXKEh0lEuA==",                                          // ENCRYPTION_KEY
    "demo-key-13",                                                       // the pass phrase
    "ZcqC8uPRsNLPiQzgnmuss+36jsTYKTeDzfRDSc2lUaYHj1JBKjmwQVgbS5wqutxO",  // the request key
    "hunter2-cloud",                                                     // the account password
};

// Plays to the chat, enters the account, opens the settings and presses a cloud button; the
// outcome's text must show.
std::string CloudScript(const std::string& button, const std::string& question,
                        const std::string& outcome) {
    // The adjacent literals join into one string before any `+` runs, so only the button, question
    // and outcome are spliced in. The `print outcome shown:` line follows the wait for that same
    // text, which gives the test one marker to look for in standard output.
    return "tap 540 960\n"
           "wait-for 30 Are you awake?\n"
           "tap-node MainCanvas/GameUI/TitleBar/Settings\n"
           "wait 0.5\n"
           "tap-node MainCanvas/GameUI/SettingUI/Body/AccountEmail\n"
           "type player@example.org\n"
           "tap-node MainCanvas/GameUI/SettingUI/Body/AccountPassword\n"
           "type hunter2-cloud\n"
           "key enter\n"
           "tap-node MainCanvas/GameUI/SettingUI/Body/" +
           button + "\n" + "wait-for 5 " + question + "\n" +
           "tap-text OK\n"
           "wait-for 30 " +
           outcome + "\n" + "print outcome shown: " + outcome + "\n" + "quit\n";
}

class CloudProcessTest : public ::testing::Test {
  protected:
    // A subfolder of its own, so the test can delete the saves between cases without touching the
    // script file beside it.
    fs::path Saves() const { return folder_.Path() / "save"; }
    GameRun Play(const std::string& script, const std::string& url,
                 std::map<std::string, std::string> env = {}) {
        // The same file name serves each run and is overwritten. That works because RunGame
        // returns only after the game has ended.
        const fs::path file = WriteScript(folder_.Path(), "cloud.script", script);
        // Set after the caller's entries, so `url` wins over an entry of the same name in `env`.
        env["VELMORA_SERVICE_URL"] = url;
        // The scripts wait for English texts, so the language is fixed here.
        return RunGame({"--lang", "ENG", "--seed", "1", "--verbose", "--save-dir", Saves().string(),
                        "--script", file.string()},
                       env);
    }
    // Both streams are searched for every entry of kSecrets. EXPECT rather than ASSERT lets one
    // run report all the leaks it has.
    static void ExpectNoSecret(const GameRun& run) {
        for (const char* secret : kSecrets) {
            EXPECT_EQ(run.out.find(secret), std::string::npos) << secret << " in the output";
            EXPECT_EQ(run.err.find(secret), std::string::npos) << secret << " in the diagnostics";
        }
    }

    engine::testing::TempFolder folder_;
    engine::testing::HttpStub stub_;
};

TEST_F(CloudProcessTest, ServiceFailuresShowTheirCodeAndNoSecretIsPrinted) {
    // httplib matches the path as a regular expression, so one handler answers both save and load.
    // The prefix in a case's URL picks the failure, which lets a single stub serve nearly all the
    // cases.
    stub_.server.Post("/500/v1/userGameData/(save|load)/",
                      [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    stub_.server.Post("/204/v1/userGameData/(save|load)/",
                      [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    stub_.server.Post("/huge/v1/userGameData/(save|load)/",
                      [](const httplib::Request&, httplib::Response& res) {
                          // 17u << 20 is 17,825,792 spaces, followed by `{}`. Leading white space
                          // is valid JSON, so it is the size of this body that sets it apart, not
                          // its syntax.
                          res.set_content(std::string(17u << 20, ' ') + "{}", "application/json");
                      });
    stub_.server.Post("/never/v1/userGameData/(save|load)/", stub_.Hold());
    stub_.server.Post("/refuse/v1/userGameData/(save|load)/", [](const httplib::Request&,
                                                                 httplib::Response& res) {
        // The status stays at httplib's default of 200, so this refusal is carried by ResultCode
        // in the body alone, unlike the /500 route.
        res.set_content(R"({"ResultCode":4,"Description":"wrong key"})", "application/json");
    });
    stub_.server.Post("/damaged/v1/userGameData/load/", [](const httplib::Request&,
                                                           httplib::Response& res) {
        // ResultCode 0 reports success and the outer JSON is well formed. The damage sits in the
        // nested GameData string, so the failure has to come from reading the copy itself.
        res.set_content(
            R"({"ResultCode":0,"Description":"","GameData":"{\"autoSavedData\":[1,2,3],\"chapterInitialData\":[],\"collectibleItemData\":[]}"})",
            "application/json");
    });
    // The URL is copied out before `gone` is destroyed at the end of the lambda, which leaves a
    // well-formed loopback address whose stub no longer exists.
    const std::string stopped = [] {
        engine::testing::HttpStub gone;
        return gone.Url();
    }();
    // `save` picks the button, its question and the start of the message; `code` is the name
    // expected in the brackets; `what` only labels a failing case.
    struct Case {
        const char* what;
        std::string url;
        bool save;
        std::string code;
    };
    const Case cases[] = {
        {"service stopped", stopped, true, "NETWORK_ERROR"},
        {"500", stub_.Url("/500"), true, "HTTP_ERROR"},
        {"204", stub_.Url("/204"), false, "RESPONSE_ERROR"},
        {"never answers", stub_.Url("/never"), true, "NETWORK_ERROR"},
        {"huge body", stub_.Url("/huge"), false, "NETWORK_ERROR"},
        {"refused key", stub_.Url("/refuse"), true, "InvalidGameServiceAuth"},
        {"damaged copy", stub_.Url("/damaged"), false, "SERVER_ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the progress of the one before, as the script expects the
        // opening chat line. On the first pass the folder may not exist, which remove_all accepts.
        fs::remove_all(Saves());
        // For the first case this gives `Cloud save failed. (NETWORK_ERROR)`, the text the script
        // waits for and then prints.
        const std::string outcome =
            std::string(c.save ? "Cloud save failed. (" : "Cloud load failed. (") + c.code + ")";
        const GameRun run = Play(CloudScript(c.save ? "CloudSave" : "CloudLoad",
                                             c.save ? "Save your progress to the cloud?"
                                                    : "Load your progress from the cloud?",
                                             outcome),
                                 c.url, {{"VELMORA_SERVICE_REQUEST_TIMEOUT", "3"}});
        // RunGame leaves exitCode at -1 when a signal killed the game, so a crash fails here too.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("outcome shown: " + outcome), std::string::npos)
            << run.out << run.err;
        // Checked after each run, because each kind of failure may write different diagnostics.
        ExpectNoSecret(run);
    }
}

}  // namespace
}  // namespace velmora::testing
