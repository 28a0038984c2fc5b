// The demo's art as the build makes it: every picture the demo's tables, scripts, animation clips
// and the game's own constants name is found the way the game looks it up (the eight content
// atlases, then the interface atlas), each lives in the atlas its folder names, no name is in two
// atlases, the notice's list names exactly the banners the build drew, each a picture the game
// takes, shaped like the item that shows it, and the built pictures are the ones artgen draws, the
// same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/render/png.h"
#include "engine/resources/atlas.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/temp_folder.h"
#include "game/app/app_main.h"
#include "game/config/define.h"
#include "game/resources/sprite_atlas.h"
#include "game/support/table_sources.h"
#include "game/ui/recommendation_games_link.h"
#include "tools/artgen/art.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VELMORA_BINARY_DIR) / "data";
const fs::path kArt =
    fs::path(VELMORA_BINARY_DIR) / "content" / "art";  // artgen's output in the build
const fs::path& kContent = kDemoContent;
const fs::path kNotice = kData / "notice";  // the notice's list and banners, as served

// Where the build left a picture: an atlas picture in artgen's folder for it, a banner in the
// data folder's notice/.
fs::path BuiltPicture(const artgen::ArtPiece& piece) {
    return piece.atlas.empty() ? kNotice / (piece.name + ".png")
                               : kArt / piece.atlas / (piece.name + ".png");
}

std::vector<fs::path> ContentFiles(const std::string& pattern) {
    const std::regex match(pattern);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kContent))
        if (std::regex_match(entry.path().filename().string(), match))
            files.push_back(entry.path());
    return files;
}

// Every raw picture name the demo asks AppMain::GetSprite for, with where it comes from.
std::map<std::string, std::string> NamedPictures() {
    std::map<std::string, std::string> names;
    for (auto& row : TableSourceRows(kContent / "SourceList.tsv"))
        names[row["Image"]] = "SourceList " + row["Num"];
    // Backgrounds set by the scripts, and the pictures of picture nodes (their text names them).
    for (const fs::path& file : ContentFiles(R"(ChatData\d+\.tsv)")) {
        const std::string chapter = file.stem().string().substr(8);
        std::map<std::string, std::string> texts;
        for (auto& row : TableSourceRows(kContent / ("Chat" + chapter + "KOR.tsv")))
            texts[row["num"]] = row["eng"];
        for (auto& row : TableSourceRows(file)) {
            const std::string where = file.filename().string() + " " + row["num"];
            for (const char* slot : {"1", "2", "3", "4"})
                if (row[std::string("param") + slot] == "Background")
                    names[row[std::string("value") + slot]] = where;
            const std::string& type = row["type"];
            const std::string& text = texts[row["num"]];
            if (type == "Image" || type == "Image_ForcePopup") names["Images/" + text] = where;
            if (type == "Artifact") names["Artifacts/" + text] = where;
            if (type == "Animation")
                names["Images/Animations/" + text + "/" + text + "_000"] = where;
        }
    }
    for (const auto& entry : fs::directory_iterator(kContent / "Animation_Clips")) {
        std::ifstream in(entry.path());
        const nlohmann::json clip = nlohmann::json::parse(in);
        for (const auto& frame : clip.at("frames"))
            names[frame.get<std::string>()] = "Animation_Clips/" + entry.path().filename().string();
    }
    for (const std::string_view constant :
         {Define::DEFAULT_BG_IMG, Define::ACHIVE_LOCK_IMG, Define::ARTIFACTS_LOCK_IMG,
          Define::DEFAULT_LOCK_IMG, Define::ENDING_LOCK_IMG, Define::THUMBNAIL_DEFAULT})
        names[std::string(constant)] = "Define";
    names["Images/error"] = "the picture of a missing SourceList row";
    names["velmora_title"] = "the title screen";
    names["velmora_title_KOR"] = "the title screen in Korean";
    return names;
}

using Atlases = std::map<std::string, std::shared_ptr<const engine::Atlas>>;

class DemoArtTest : public ::testing::Test {
  protected:
    // The nine built atlases by name, read as the game reads them ("Atlas/<name>" through the
    // resource store), once for all the tests: the sheets take a while to decode.
    static void SetUpTestSuite() {
        engine::Context ctx;
        engine::ResourceStore::Ins().SetRoot(kData);
        atlases_ = new Atlases;
        for (const std::string_view name : artgen::kAtlases) {
            auto atlas =
                engine::Atlas::Load(engine::ResourceStore::Ins(), "Atlas/" + std::string(name));
            if (atlas) (*atlases_)[std::string(name)] = atlas;
        }
    }
    static void TearDownTestSuite() {
        delete atlases_;
        atlases_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(atlases_->size(), artgen::kAtlases.size())
            << "an atlas is missing from " << kData;
    }

    const Atlases& Built() const { return *atlases_; }

    engine::Context ctx_;
    static Atlases* atlases_;
};
Atlases* DemoArtTest::atlases_ = nullptr;

TEST_F(DemoArtTest, EveryPictureTheDemoNamesIsFoundTheWayTheGameLooksItUp) {
    AppMain app;
    app.SetUiAtlas(Built().at("UI"));
    app.SpriteAtlas().SetLoader(
        [this](const std::string& path) { return Built().at(path.substr(path.find('/') + 1)); });
    // The title shows before the content atlases load, so the interface atlas alone must hold it.
    for (const char* title : {"velmora_title", "velmora_title_KOR"}) {
        const engine::SpriteRef sprite = app.GetSprite(title);
        ASSERT_TRUE(sprite) << title;
        EXPECT_EQ(sprite.Width() * 16, sprite.Height() * 9)
            << title << " has the screen's proportions";
    }
    bool loaded = false;
    app.SpriteAtlas().Load([&] { loaded = true; });
    engine::Loop::Ins().RunFrames(1);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(app.SpriteAtlas().Atlases().size(), SpriteAtlas::AtlasNameList.size());

    for (const auto& [raw, where] : NamedPictures()) {
        const engine::SpriteRef sprite = app.GetSprite(raw);
        EXPECT_TRUE(sprite) << raw << " (named by " << where << ") is in no atlas";
        if (sprite) {
            EXPECT_GT(sprite.Width() * sprite.Height(), 0) << raw;
        }
    }
}

TEST_F(DemoArtTest, PicturesLiveInTheAtlasTheirFolderNamesAndNoNameIsInTwoAtlases) {
    const Atlases& atlases = Built();
    for (const auto& [raw, where] : NamedPictures()) {
        const size_t slash = raw.find('/');
        if (slash == std::string::npos) continue;
        const std::string folder = raw.substr(0, slash);
        if (!atlases.count(folder)) continue;  // "Images/..." is spread over several atlases
        EXPECT_TRUE(atlases.at(folder)->Find(SpriteAtlas::GetSpriteName(raw)))
            << raw << " should be in " << folder;
    }
    // A name in two atlases would make the picture depend on which atlas finished loading first.
    std::map<std::string, std::string> holder;
    for (const artgen::ArtPiece& piece : artgen::Catalogue()) {
        const auto [it, fresh] = holder.emplace(piece.name, piece.atlas);
        EXPECT_TRUE(fresh) << piece.name << " is in " << it->second << " and " << piece.atlas;
        const auto atlas = atlases.find(piece.atlas);
        ASSERT_NE(atlas, atlases.end());
        EXPECT_TRUE(atlas->second->Find(piece.name))
            << piece.name << " was drawn but is not in the built " << piece.atlas;
    }
    size_t frames = 0;
    for (const auto& [name, atlas] : atlases) frames += atlas->Size();
    EXPECT_EQ(frames, artgen::Catalogue().size())
        << "the built atlases hold frames artgen does not draw";
}

TEST_F(DemoArtTest, FramesShowSomethingAndTheOpaqueAtlasesHoldNoTransparency) {
    for (const auto& [name, atlas] : Built()) {
        const bool opaque = name == "ImagesNotAlpha" || name == "ChatViewBg";
        for (const artgen::ArtPiece& piece : artgen::Catalogue()) {
            if (piece.atlas != name) continue;
            const engine::SpriteRef sprite = atlas->Find(piece.name);
            ASSERT_TRUE(sprite) << piece.name;
            const engine::Image& sheet = *sprite.image;
            long visible = 0, see_through = 0;
            for (int y = sprite.rect.y; y < sprite.rect.y + sprite.rect.h; ++y)
                for (int x = sprite.rect.x; x < sprite.rect.x + sprite.rect.w; ++x) {
                    const uint8_t a = sheet.At(x, y).a;
                    visible += a > 0;
                    see_through += a < 255;
                }
            const long area = static_cast<long>(sprite.rect.w) * sprite.rect.h;
            EXPECT_GT(visible, area / 20) << piece.name << " is almost empty";
            if (opaque) {
                EXPECT_EQ(see_through, 0) << piece.name << " in " << name;
            }
        }
    }
}

TEST_F(DemoArtTest, DrawingAgainGivesTheBuiltPicturesPixelForPixel) {
    // The build drew these in another process on several threads; drawn here again they must
    // match exactly, so the data folder is the same on every build.
    std::vector<const artgen::ArtPiece*> pieces;
    for (const auto* catalogue : {&artgen::Catalogue(), &artgen::Banners()})
        for (const artgen::ArtPiece& piece : *catalogue) pieces.push_back(&piece);
    for (const artgen::ArtPiece* each : pieces) {
        const artgen::ArtPiece& piece = *each;
        const fs::path built = BuiltPicture(piece);
        std::string error;
        const auto stored = engine::LoadPng(built, &error);
        ASSERT_TRUE(stored) << error;
        const engine::Image drawn = piece.draw();
        ASSERT_EQ(drawn.Width(), stored->Width()) << piece.name;
        ASSERT_EQ(drawn.Height(), stored->Height()) << piece.name;
        EXPECT_TRUE(
            std::equal(drawn.Data(), drawn.Data() + drawn.Width() * drawn.Height(), stored->Data()))
            << piece.name << " differs from the built picture";
    }
}

TEST(DemoBannerTest, TheNoticeListNamesTheDrawnBannersEachShapedLikeItsItem) {
    std::ifstream in(kNotice / "list.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto list = ParseGamesLinkData(text.str());
    ASSERT_TRUE(list) << kNotice / "list.json";
    // The items' sizes on the canvas, from their templates (a normal item's width is stored
    // negative and shown positive).
    auto itemSize = [](const char* name) {
        std::ifstream file(kData / "Prefabs/LegacyPopup/Customs" / name);
        const auto size = nlohmann::json::parse(file).at("rect").at("sizeDelta");
        return std::pair{std::abs(size[0].get<float>()), size[1].get<float>()};
    };
    const auto big = itemSize("GameLinkItem_Big.json");
    const auto normal = itemSize("GameLinkItem_Normal.json");
    std::set<std::string> named;
    for (const MarketAppData& entry : list->datas) {
        const std::string& url = entry.GooglePlay.imageURL;
        ASSERT_EQ(url, entry.AppleAppStore.imageURL);
        const size_t slash = url.rfind("/notice/");
        ASSERT_NE(slash, std::string::npos) << url << " is not served from the notice folder";
        const fs::path file = kNotice / url.substr(slash + 8);
        named.insert(file.stem().string());
        ASSERT_TRUE(fs::exists(file)) << url << " was not built";
        EXPECT_LE(fs::file_size(file), kMaxBannerBytes) << file;
        std::string error;
        const auto picture = engine::LoadPng(file, &error);
        ASSERT_TRUE(picture) << file << ": " << error;
        EXPECT_LE(std::max(picture->Width(), picture->Height()), kMaxBannerSide) << file;
        const auto [w, h] = entry.Size == 1 ? big : normal;
        EXPECT_NEAR(static_cast<float>(picture->Width()) / static_cast<float>(picture->Height()),
                    w / h, 0.01f)
            << file << " is stretched in its item";
        EXPECT_GE(picture->Width(), w / 2) << file << " is smaller than the window shows it";
    }
    std::set<std::string> drawn;
    for (const artgen::ArtPiece& piece : artgen::Banners()) drawn.insert(piece.name);
    EXPECT_EQ(named, drawn) << "the list and the drawn banners differ";
}

TEST_F(DemoArtTest, WritingTwiceGivesTheSameBytes) {
    engine::testing::TempFolder first, second;
    const std::vector<std::string> some = {"pf_mira", "ach_first_light", "ui_settings",
                                           "tl_chapter1"};
    std::string error;
    ASSERT_TRUE(artgen::WriteArt(first.Path(), some, &error)) << error;
    ASSERT_TRUE(artgen::WriteArt(second.Path(), some, &error)) << error;
    for (const artgen::ArtPiece& piece : artgen::Catalogue()) {
        const fs::path a = first.Path() / piece.atlas / (piece.name + ".png");
        const bool wanted = std::find(some.begin(), some.end(), piece.name) != some.end();
        ASSERT_EQ(fs::exists(a), wanted) << piece.name;
        if (!wanted) continue;
        const auto bytes = engine::testing::FileBytes(a);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes,
                  engine::testing::FileBytes(second.Path() / piece.atlas / (piece.name + ".png")))
            << piece.name;
        EXPECT_EQ(bytes, engine::testing::FileBytes(kArt / piece.atlas / (piece.name + ".png")))
            << piece.name;
    }
    EXPECT_FALSE(artgen::WriteArt(first.Path(), {"no_such_picture"}, &error));
}

}  // namespace
}  // namespace velmora::testing
