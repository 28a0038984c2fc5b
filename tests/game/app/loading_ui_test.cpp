// The title/loading screen built from its template: the loading text cycle in game time and
// the ready state's texts in the current language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/app/scene.h"
#include "game/storage/data_manager.h"
#include "game/tables/table.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Gives the title a three-text template and two language rows, so the test depends on no shipped
// data.
class LoadingUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(sandbox.Folder() / "data" / "Prefabs" / "UI");
        std::ofstream(sandbox.Folder() / "data" / "Prefabs" / "UI" / "LoadingUI.json") << R"({
          "name": "LoadingUI",
          "children": [
            {"name": "Loading", "components": [{"type": "Text"}]},
            {"name": "Subtitle", "components": [{"type": "Text"}]},
            {"name": "Continue", "active": false, "components": [{"type": "Text"}]}]})";
        engine::ResourceStore::Ins().SetRoot(sandbox.Folder() / "data");
        // Row 0 is the text the ready state puts into Continue and row 1 the one for Subtitle; the
        // checks at the end of the test rely on these two ids.
        for (auto [id, eng, kor] : {std::tuple{0, "Tap to continue", "화면을 터치하세요"},
                                    std::tuple{1, "Sound on", "소리를 켜세요"}}) {
            Language row;
            row.num = id;
            row.eng = eng;
            row.kor = kor;
            Table::Ins().Language.Insert(id, row);
        }
    }
    // The path is relative to the loading screen. The lookup result is dereferenced directly, so
    // call this only after Init has built the screen, and only with a name that the template gives
    // a Text.
    engine::Text& TextAt(const char* path) {
        return *engine::UiRoot::Ins()
                    .Root()
                    .Find(std::string("MainCanvas/LoadingUI/") + path)
                    ->GetComponent<engine::Text>();
    }

    engine::testing::StorageSandbox sandbox{engine::testing::StorageSandbox::Preferences::InMemory};
};

TEST_F(LoadingUiTest, LoadingTextCyclesEveryHalfSecondThenTheReadyStateShowsItsTexts) {
    RootUIComponent root;
    root.Init();
    ASSERT_NE(engine::UiRoot::Ins().FindWithTag("MainCanvas"), nullptr);
    auto& loop = engine::Loop::Ins();
    // The first sample is taken before any time passes; five half-second steps then add one each,
    // which makes six.
    std::vector<std::string> seen{TextAt("Loading").text};
    for (int step = 0; step < 5; ++step) {
        loop.RunFor(0.5);
        seen.push_back(TextAt("Loading").text);
    }
    // The form without dots shows only once, at the start.
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...",
                                              "Loading.", "Loading.."}));
    EXPECT_FALSE(root.LoadingUI().Interactable());

    // The language changes before the ready call, because that call is what fills in Continue and
    // Subtitle.
    DataManager::SetLanguageSetting(Languages::KOR);
    root.LoadingUI().OnInitializeComplete();
    EXPECT_TRUE(root.LoadingUI().Interactable());
    // The two nodes swap places: Loading is switched off, and Continue, inactive in the template,
    // is switched on.
    EXPECT_FALSE(TextAt("Loading").GetNode().ActiveSelf());
    EXPECT_EQ(TextAt("Continue").text, "화면을 터치하세요");
    EXPECT_TRUE(TextAt("Continue").GetNode().ActiveSelf());
    EXPECT_EQ(TextAt("Subtitle").text, "소리를 켜세요");
    const std::string stopped = TextAt("Loading").text;
    // One second would cover two steps of the cycle, so a cycle still running would have changed
    // the text.
    loop.RunFor(1.0);
    EXPECT_EQ(TextAt("Loading").text, stopped);  // the cycle stopped
}

}  // namespace
}  // namespace velmora
