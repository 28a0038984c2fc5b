// The sprite-atlas manager, the sprite and font service and AppMain's sprite lookup, on atlases
// built in memory (and once on real files through the resource store).
#include "game/resources/sprite_atlas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/render/png.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/temp_folder.h"
#include "game/app/app_main.h"
#include "game/resources/sprite_and_font_service.h"

namespace velmora {
namespace {

using engine::Atlas;

// An atlas whose frames are 1x1 pixels of a 4x1 sheet, one per name.
std::shared_ptr<const Atlas> MakeAtlas(const std::string& name, std::vector<std::string> frames) {
    auto sheet = std::make_shared<const engine::Image>(4, 1);
    std::vector<Atlas::Frame> list;
    for (size_t i = 0; i < frames.size(); ++i)
        list.push_back({frames[i], {static_cast<int>(i), 0, 1, 1}});
    return std::make_shared<const Atlas>(name, sheet, list);
}

class SpriteAtlasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // "star" is in two atlases; the one loaded first must win.
        atlases_["Atlas/Achievement"] = MakeAtlas("Achievement", {"star", "medal"});
        atlases_["Atlas/Icon"] = MakeAtlas("Icon", {"star", "heart"});
        atlases_["Atlas/Thumbnail"] = MakeAtlas("Thumbnail", {"unknown"});
        for (const std::string_view name : SpriteAtlas::AtlasNameList) {
            const std::string path = "Atlas/" + std::string(name);
            if (!atlases_.count(path)) atlases_[path] = MakeAtlas(std::string(name), {});
        }
    }
    void UseFakeLoader(SpriteAtlas& manager) {
        manager.SetLoader([this](const std::string& path) {
            requested_.push_back(path);
            return atlases_[path];
        });
    }

    engine::Context ctx_;
    std::map<std::string, std::shared_ptr<const Atlas>> atlases_;
    std::vector<std::string> requested_;
};

TEST_F(SpriteAtlasTest, SpriteNamesAreTheLastPieceOfTheRawName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Images/foo", "foo"},
        {"Characters/Portraits/ria_smile", "ria_smile"},  // three pieces: the third
        {"foo", "foo"},
        {"", ""},
        {"Images/", ""},
        {"/foo", "foo"},
    };
    for (const auto& [raw, name] : cases) EXPECT_EQ(SpriteAtlas::GetSpriteName(raw), name) << raw;
}

TEST_F(SpriteAtlasTest, LoadsTheEightAtlasesInTheBackgroundThenRunsTheActionOnce) {
    SpriteAtlas manager;
    UseFakeLoader(manager);
    int done = 0;
    manager.Load([&] { ++done; });
    EXPECT_EQ(manager.LoadCount(), 8);
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_TRUE(requested_.empty());    // nothing is read on the caller's frame
    manager.Load([&] { done += 10; });  // while loading: waits for the same loads
    engine::Loop::Ins().RunFrames(1);
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_EQ(manager.LoadCount(), 0);
    EXPECT_EQ(done, 11);
    ASSERT_EQ(requested_.size(), 8u);
    for (size_t i = 0; i < requested_.size(); ++i)
        EXPECT_EQ(requested_[i], "Atlas/" + std::string(SpriteAtlas::AtlasNameList[i]));
    std::vector<std::string> order;
    for (const auto& [name, atlas] : manager.Atlases()) order.push_back(name);
    EXPECT_EQ(order.front(), "Achievement");
    EXPECT_EQ(order.back(), "Icon");

    // Loaded: a second Load only runs its action, at once, and reads nothing.
    manager.Load([&] { done += 100; });
    EXPECT_EQ(done, 111);
    engine::Loop::Ins().RunFrames(2);
    EXPECT_EQ(requested_.size(), 8u);
}

TEST_F(SpriteAtlasTest, LookupAsksTheAtlasesInLoadOrderAndTheFirstHolderWins) {
    SpriteAtlas manager;
    UseFakeLoader(manager);
    EXPECT_FALSE(manager.GetSprite("star"));  // nothing before the load
    manager.Load({});
    engine::Loop::Ins().RunFrames(1);
    const engine::SpriteRef star = manager.GetSprite("star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star.image, atlases_["Atlas/Achievement"]->Sheet());
    EXPECT_EQ(manager.GetSprite("heart").image, atlases_["Atlas/Icon"]->Sheet());
    EXPECT_FALSE(manager.GetSprite("Images/star"));  // the manager takes plain names
    EXPECT_FALSE(manager.GetSprite("nothing"));
}

TEST_F(SpriteAtlasTest, AnAtlasThatFailsIsReportedAndTheOthersStillComplete) {
    atlases_["Atlas/Timeline"] = nullptr;
    atlases_["Atlas/Artifacts"] = MakeAtlas("Achievement", {"star"});  // a name filed already
    SpriteAtlas manager;
    UseFakeLoader(manager);
    bool done = false;
    manager.Load([&] { done = true; });
    engine::Loop::Ins().RunFrames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(manager.Atlases().size(), 6u);
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("Atlas/Timeline could not be loaded"));
    EXPECT_EQ(manager.GetSprite("star").image, atlases_["Atlas/Achievement"]->Sheet());
}

TEST_F(SpriteAtlasTest, AManagerDestroyedWhileLoadingLeavesNoCallBehind) {
    {
        SpriteAtlas manager;
        UseFakeLoader(manager);
        manager.Load([] { FAIL() << "ran after its manager was gone"; });
    }
    engine::Loop::Ins().RunFrames(2);
    EXPECT_TRUE(requested_.empty());
}

// Components ask the context's service; only the service that is current leaves with itself.
TEST_F(SpriteAtlasTest, FindSpriteAsksTheServiceOfTheContextWhileItLives) {
    EXPECT_FALSE(FindSprite("UI/star"));  // no service: no sprite, no crash
    auto first = std::make_unique<SpriteAndFontService>();
    first->SetUiAtlas(MakeAtlas("UI", {"star"}));
    EXPECT_EQ(FindSprite("UI/star").image, first->UiAtlas()->Sheet());
    {
        SpriteAndFontService second;  // a newer service takes over
        second.SetUiAtlas(MakeAtlas("UI", {"heart"}));
        EXPECT_EQ(SpriteAndFontService::Find(), &second);
        EXPECT_FALSE(FindSprite("star"));
        first.reset();  // an older one going away leaves the current one in place
        EXPECT_EQ(FindSprite("heart").image, second.UiAtlas()->Sheet());
    }
    EXPECT_EQ(SpriteAndFontService::Find(), nullptr);
    EXPECT_FALSE(FindSprite("heart"));
}

TEST_F(SpriteAtlasTest, AppMainFallsBackToTheInterfaceAtlas) {
    AppMain app;
    UseFakeLoader(app.SpriteAtlas());
    app.SetUiAtlas(MakeAtlas("UI", {"title_logo", "star"}));
    const auto ui = app.UiAtlas()->Sheet();
    EXPECT_EQ(app.GetSprite("UI/star").image, ui);  // before the chapter atlases: the UI's
    EXPECT_EQ(app.GetSprite("title_logo").image, ui);
    app.SpriteAtlas().Load({});
    engine::Loop::Ins().RunFrames(1);
    EXPECT_EQ(app.GetSprite("Images/star").image, atlases_["Atlas/Achievement"]->Sheet());
    EXPECT_EQ(app.GetSprite("Thumbnail/unknown").image, atlases_["Atlas/Thumbnail"]->Sheet());
    EXPECT_EQ(app.GetSprite("Some/Folder/title_logo").image, ui);
    EXPECT_FALSE(app.GetSprite("Images/missing"));
    app.SetUiAtlas(nullptr);
    EXPECT_FALSE(app.GetSprite("title_logo"));
}

TEST(SpriteAtlasFiles, ReadsAtlasesFromTheDataFolder) {
    engine::Context ctx;
    engine::testing::TempFolder data;
    std::filesystem::create_directories(data / "Atlas");
    ASSERT_TRUE(engine::SavePng(engine::Image(2, 2, {9, 9, 9, 255}), data / "Atlas" / "Icon.png"));
    std::ofstream(data / "Atlas" / "Icon.json")
        << R"({"name": "Icon", "frames": [{"name": "heart", "x": 1, "y": 0, "w": 1, "h": 2}]})";
    engine::ResourceStore::Ins().SetRoot(data.Path());
    SpriteAtlas manager;
    manager.Load({});
    engine::Loop::Ins().RunFrames(1);
    ASSERT_TRUE(manager.IsLoaded());
    EXPECT_EQ(manager.GetSprite("heart").rect, (engine::IntRect{1, 0, 1, 2}));
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("Atlas/Achievement could not be loaded"));
}

}  // namespace
}  // namespace velmora
