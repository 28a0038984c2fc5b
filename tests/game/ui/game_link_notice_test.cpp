// The cross-promotion notice: the list's reader, the link check, and the notice on the demo
// data against the save service serving a notice folder (the list and banner pictures made
// by the test): which items it builds, pictures within the limits only, taps, the empty and
// the failed list, and the close button recording the day.
#include "game/ui/game_link_notice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/platform/device_info.h"
#include "engine/render/png.h"
#include "engine/storage/temp_folder.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/config/api_config.h"
#include "game/storage/data_manager.h"
#include "game/support/demo_game_test.h"
#include "game/ui/popup_manager.h"
#include "server/support/saved_process.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Checks the list reader and the link rules on plain strings, then runs the notice popup against a
// local service process. SetUp fills the service's folder with pictures and starts it; Open then
// writes list.json, points the configuration at it, opens the popup and runs the loop so the
// downloads can finish. After that the tests read the finished items. Taps end in a launcher that
// notes the address and starts nothing, so opened_ shows what would have been opened.
TEST(GamesLinkData, ReadsTheListAndRefusesOtherShapes) {
    const std::optional<GamesLinkData> list = ParseGamesLinkData(R"({
        "enable": true,
        "datas": [
            {"GooglePlay": {"imageURL": "http://a/1.png", "linkAddress": "https://a/1"},
             "AppleAppStore": {"imageURL": "http://a/i.png", "linkAddress": "https://a/i"},
             "Size": 1},
            {"GooglePlay": {"imageURL": "http://a/2.png"}},
            {"Size": 2, "Extra": [1, 2]}
        ]})");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->enable);
    ASSERT_EQ(list->datas.size(), 3u);
    EXPECT_EQ(list->datas[0].GooglePlay.linkAddress, "https://a/1");
    EXPECT_EQ(list->datas[0].AppleAppStore.imageURL, "http://a/i.png");
    EXPECT_EQ(list->datas[0].Size, 1);
    // A missing link address reads as empty text and a missing Size as 0; neither refuses the
    // list.
    EXPECT_EQ(list->datas[1].GooglePlay.linkAddress, "");
    EXPECT_EQ(list->datas[1].Size, 0);
    // The unknown key Extra is passed over, and an entry that names no store still counts.
    EXPECT_EQ(list->datas[2].Size, 2);

    // An empty object is a valid list, switched off and without entries. That differs from a
    // refused text, which gives no value at all.
    const std::optional<GamesLinkData> empty = ParseGamesLinkData("{}");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->enable);
    EXPECT_TRUE(empty->datas.empty());
    // Wrong types at each depth: the root, enable, datas, an entry, its Size, its store and the
    // store's imageURL. One wrong value refuses the whole list instead of dropping the entry that
    // holds it.
    for (const char* bad :
         {"", "[]", "not json", R"({"enable": "yes"})", R"({"datas": {}})", R"({"datas": [5]})",
          R"({"datas": [{"Size": "1"}]})", R"({"datas": [{"GooglePlay": "x"}]})",
          R"({"datas": [{"GooglePlay": {"imageURL": 3}}]})"}) {
        EXPECT_FALSE(ParseGamesLinkData(bad)) << bad;
    }
}

TEST(GamesLinkData, BannersOpenWebAddressesOnlyAndEachRequestIsNew) {
    // The scheme may be in capitals, and a port and a path are allowed.
    for (const char* url : {"https://a.example/x", "HTTP://a.example", "http://127.0.0.1:8787/"}) {
        EXPECT_TRUE(IsBannerLink(url)) << url;
    }
    // Besides other schemes, this covers a scheme with no host after it and a leading space, which
    // is not trimmed off.
    for (const char* url : {"", "https://", "mailto:a@b.c", "javascript:alert(1)",
                            "file:///etc/passwd", "market://details?id=x", " https://a"}) {
        EXPECT_FALSE(IsBannerLink(url)) << url;
    }
    // The number goes behind a question mark, so requests made with different numbers have
    // different addresses.
    EXPECT_EQ(Controller::RequestUrl("http://h/notice/list.json", 1766700000),
              "http://h/notice/list.json?1766700000");
}

class GameLinkNoticeTest : public testing::DemoGameTest {
  protected:
    void SetUp() override {
        // Has to come first, as the DataManager call and the popups further down work on the demo
        // game it sets up.
        DemoGameTest::SetUp();
        // The address is the last argument of the launch command. Answering true reports the
        // launch as done.
        engine::DeviceInfo::Ins().SetLauncher([this](const std::vector<std::string>& argv) {
            opened_.push_back(argv.back());
            return true;
        });
        // The first question of a new save answers "closed today" and sets yesterday.
        DataManager::GetNoticeForceCloseCheckDAY();
        const fs::path notice = folder_.Path() / "notice";
        fs::create_directories(notice);
        ASSERT_TRUE(engine::SavePng(engine::Image(40, 20, {200, 60, 60, 255}), notice / "ok.png"));
        // Only 4 pixels high but 3000 wide, so it breaks the limit of 2048 a side by its width
        // alone.
        ASSERT_TRUE(engine::SavePng(engine::Image(3000, 4, {0, 0, 0, 255}), notice / "huge.png"));
        // A file that is served but cannot be decoded, which is a different failure from
        // missing.png, a name that is never written.
        std::ofstream(notice / "broken.png") << "not a picture";
        std::string error;
        ASSERT_TRUE(service_.Start({.database = (folder_.Path() / "saves.db").string(),
                                    .extraArguments = {"--notice", notice.string()}},
                                   error))
            << error;
    }
    // Writes the list, points the configuration at it and opens the notice until it has
    // loaded.
    GameLinkNotice& Open(const std::string& listJson) {
        // Replaces the list of an earlier Open in the same test. The temporary stream has closed
        // the file before the popup asks for it.
        std::ofstream(folder_.Path() / "notice" / "list.json") << listJson;
        // Changes one address in a copy and sets the copy, so the other configured values stay as
        // they were.
        ApiValues values = ApiConfig::Ins().Values();
        values.GAME_LINK_NOTICE_PV_URL = service_.Url() + "/notice/list.json";
        ApiConfig::Ins().Set(values);
        const int id = PopupManager::Ins().GameAdLickNotice({}, false);
        auto* notice = dynamic_cast<GameLinkNotice*>(PopupManager::Ins().GetPopup(id));
        EXPECT_NE(notice, nullptr);
        loop().RunFor(1.0);  // the list and its pictures arrive
        return *notice;
    }
    // Builds one entry with a GooglePlay part and no AppleAppStore part. The link goes into the
    // JSON unescaped, so it must not contain quotes or backslashes.
    std::string Entry(const std::string& picture, const std::string& link, int size) {
        return R"({"GooglePlay": {"imageURL": ")" + service_.Url() + "/notice/" + picture +
               R"(", "linkAddress": ")" + link + R"("}, "Size": )" + std::to_string(size) + "}";
    }
    // An index past the end throws from at() instead of reading beyond the items.
    static GameLinkItem& Item(const GameLinkNotice& notice, size_t i) {
        return *notice.Items().at(i)->GetComponent<GameLinkItem>();
    }

    engine::testing::TempFolder folder_;
    velmora::testing::SavedProcess service_;
    std::vector<std::string> opened_;
};

TEST_F(GameLinkNoticeTest, BuildsAnItemPerShownEntryWithThePicturesThatPassTheLimits) {
    GameLinkNotice& notice =
        Open(R"({"enable": true, "datas": [)" + Entry("ok.png", "https://games.example/1", 1) +
             "," + Entry("ok.png", "javascript:alert(1)", 0) + "," +
             Entry("ok.png", "https://games.example/skipped", 2) + "," +
             Entry("huge.png", "https://games.example/3", 0) + "," +
             Entry("broken.png", "https://games.example/4", 0) + "," +
             Entry("missing.png", "https://games.example/5", 0) + "]}");
    // Six entries go in and the third has size 2, so items 2, 3 and 4 are the huge, the broken and
    // the missing picture.
    ASSERT_EQ(notice.Items().size(), 5u) << "the entry of size 2 is not shown";
    // Size 1 makes a BIG item, size 0 a NORMAL one.
    EXPECT_EQ(Item(notice, 0).m_type, GameLinkItem::TYPE::BIG);
    EXPECT_EQ(Item(notice, 1).m_type, GameLinkItem::TYPE::NORMAL);
    EXPECT_TRUE(Item(notice, 0).m_adImage->sprite);
    EXPECT_EQ(Item(notice, 0).m_adImage->sprite.Width(), 40);
    EXPECT_TRUE(Item(notice, 1).m_adImage->sprite);
    // A picture that fails costs the item its sprite but not its place in the list.
    for (size_t i : {2u, 3u, 4u}) {
        EXPECT_FALSE(Item(notice, i).m_adImage->sprite) << "item " << i << " has no picture";
    }
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("larger than 2048 pixels a side"));

    Item(notice, 0).OnClick();
    // This item has a good picture but a link that is not a web address, so the tap adds a message
    // to the log and nothing to opened_.
    Item(notice, 1).OnClick();
    EXPECT_EQ(opened_, std::vector<std::string>{"https://games.example/1"});
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("\"javascript:alert(1)\" is not an http"));

    // Closing records the day; the items go back to their pools.
    ASSERT_FALSE(DataManager::GetNoticeForceCloseCheckDAY());
    notice.OnClickClose();
    EXPECT_TRUE(DataManager::GetNoticeForceCloseCheckDAY());
    EXPECT_FALSE(PopupManager::Ins().IsShowAnyPopup());
    // The reference is read after closing, so the popup object has to outlive its own close.
    EXPECT_TRUE(notice.Items().empty());
}

TEST_F(GameLinkNoticeTest, ASwitchedOffListShowsTheEmptyItemAndAFailedOneNothing) {
    // The list holds one usable entry, which shows that the switch decides and not the number of
    // entries.
    GameLinkNotice& off = Open(R"({"enable": false, "datas": [)" +
                               Entry("ok.png", "https://games.example/1", 0) + "]}");
    ASSERT_EQ(off.Items().size(), 1u);
    EXPECT_EQ(Item(off, 0).m_type, GameLinkItem::TYPE::EMPTY);
    EXPECT_EQ(Item(off, 0).m_text->text, "내용이 없습니다.");
    off.ForceClose();
    EXPECT_FALSE(DataManager::GetNoticeForceCloseCheckDAY()) << "only Close records the day";

    // A list that cannot be read gives no items, not even the EMPTY one that a switched-off list
    // shows.
    EXPECT_TRUE(Open("{ not a list").Items().empty());
    PopupManager::Ins().ClosePopup(-1, true);
    service_.Stop();
    // This list would be readable and switched off, so having no item here points to the failed
    // request and not to its content.
    EXPECT_TRUE(Open(R"({"enable": false})").Items().empty()) << "the service is gone";
}

}  // namespace
}  // namespace velmora
