/*
 * Writes small atlas indexes as JSON beside a known sheet, loads them and checks the frames found
 * and the problems logged. The fixture points ResourceStore at a temporary folder; a test then
 * calls WriteIndex, Load and Find in that order and reads DiagnosticsLog for the messages. Two
 * kinds of fault are kept apart: a frame that does not fit its sheet is dropped and the rest still
 * load, while a malformed index or a missing sheet gives no atlas.
 */
#include "engine/resources/atlas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/render/png.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

class AtlasTest : public ::testing::Test {
  protected:
    // Leaves one 8 x 4 sheet, red in columns 0 to 3 and blue in columns 4 to 7, so a pixel's
    // colour tells which half a frame came from. Indexes that name no picture fall back to this
    // Icon.png.
    void SetUp() override {
        fs::create_directories(temp_ / "Atlas");
        ResourceStore::Ins().SetRoot(temp_.Path());
        Image sheet(8, 4, {0, 0, 255, 255});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) sheet.At(x, y) = {255, 0, 0, 255};  // left half red
        ASSERT_TRUE(SavePng(sheet, temp_ / "Atlas" / "Icon.png"));
    }
    // Replaces an earlier index of the same name. The stream closes at the end of the statement,
    // so a Load right after it sees the whole text.
    void WriteIndex(const std::string& name, const std::string& json) {
        std::ofstream(temp_ / "Atlas" / (name + ".json")) << json;
    }
    // The index is expected to be read afresh on each call, since tests rewrite Icon.json and load
    // it again without resetting the store.
    std::shared_ptr<const Atlas> Load(const std::string& name) {
        return Atlas::Load(ResourceStore::Ins(), "Atlas/" + name);
    }

    Context ctx_;
    testing::TempFolder temp_;
};

TEST_F(AtlasTest, LoadsTheIndexAndItsSheetAndFindsFramesByName) {
    WriteIndex("Icon", R"({"name": "Icon", "frames": [
        {"name": "red", "x": 0, "y": 0, "w": 4, "h": 4},
        {"name": "blue", "x": 4, "y": 1, "w": 4, "h": 3, "pivot": [0, 1]}]})");
    const auto atlas = Load("Icon");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Name(), "Icon");
    EXPECT_EQ(atlas->Size(), 2u);
    const SpriteRef blue = atlas->Find("blue");
    ASSERT_TRUE(blue);
    // This frame touches the sheet's right and bottom edges, 4 + 4 = 8 and 1 + 3 = 4, which still
    // counts as inside.
    EXPECT_EQ(blue.rect, (IntRect{4, 1, 4, 3}));
    EXPECT_EQ(blue.pivot, (Vec2{0, 1}));
    EXPECT_EQ(blue.name, "blue");
    EXPECT_EQ(blue.image->At(blue.rect.x, blue.rect.y), (Rgba8{0, 0, 255, 255}));
    // "red" gives no pivot in the index and gets the centre.
    EXPECT_EQ(atlas->Find("red").pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(atlas->Find("red").image, blue.image);  // one shared sheet
    EXPECT_FALSE(atlas->Find("green"));
    EXPECT_FALSE(atlas->Find("Red"));  // names are exact
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());
}

// On the 8 x 4 sheet "wide" ends at 6 + 3 = 9, "none" has no width and "neg" starts left of the
// sheet. Each is logged by name, and the atlas loads with what remains.
TEST_F(AtlasTest, BadFramesAreLeftOutAndReportedTheFirstOfARepeatedNameIsKept) {
    WriteIndex("Icon", R"({"frames": [
        {"name": "a", "x": 0, "y": 0, "w": 2, "h": 2},
        {"name": "a", "x": 4, "y": 0, "w": 2, "h": 2},
        {"name": "wide", "x": 6, "y": 0, "w": 3, "h": 1},
        {"name": "none", "x": 0, "y": 0, "w": 0, "h": 1},
        {"name": "neg", "x": -1, "y": 0, "w": 1, "h": 1}]})");
    const auto atlas = Load("Icon");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Name(), "Icon");  // no "name": the file's own
    EXPECT_EQ(atlas->Size(), 1u);
    // The second "a" starts at x 4, so 0 shows that the first one was kept.
    EXPECT_EQ(atlas->Find("a").rect.x, 0);
    const auto& log = DiagnosticsLog::Ins();
    EXPECT_TRUE(log.Contains("frame \"a\" appears twice"));
    EXPECT_TRUE(log.Contains("frame \"wide\" lies outside the 8x4 sheet"));
    EXPECT_TRUE(log.Contains("frame \"none\""));
    EXPECT_TRUE(log.Contains("frame \"neg\""));
}

TEST_F(AtlasTest, AMalformedIndexOrAMissingSheetGivesNoAtlas) {
    // Pairs an index with a part of the message it must cause. 4294967296 is 2 to the power 32 and
    // would wrap to 0, and 4294967298 would wrap to a width of 2. The pivot 1e39 is a valid double
    // but beyond the float range.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "Icon"})", "no \"frames\" list"},
        {R"({"frames": [{"x": 0, "y": 0, "w": 1, "h": 1}]})", "a frame has no name"},
        {R"({"frames": [{"name": "f", "x": 0.5, "y": 0, "w": 1, "h": 1}]})", "needs whole numbers"},
        // Beyond the int range: wrapped, these would have been a frame inside the sheet.
        {R"({"frames": [{"name": "f", "x": 4294967296, "y": 0, "w": 1, "h": 1}]})",
         "needs whole numbers"},
        {R"({"frames": [{"name": "f", "x": 0, "y": 0, "w": 4294967298, "h": 1}]})",
         "needs whole numbers"},
        {R"({"frames": [{"name": "f", "x": 0, "y": 0, "w": 1, "h": 1, "pivot": [1e39, 0]}]})",
         "pivot"},
        {R"({"frames": [{"name": "f", "x": 0, "y": 0, "w": 1, "h": 1, "pivot": [1]}]})", "pivot"},
        {R"({"frames": [{"name": "f", "x": 0, "y": 0, "w": 1, "h": 1, "page": 0.5}]})", "page"},
        {R"({"image": "Other.png", "frames": []})", "resource not found: Atlas/Other.png"},
        {R"({"image": "../Icon.png", "frames": []})", "refused"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        // Several cases expect the same words, such as "needs whole numbers", so a message left
        // from the previous case would hide a missing one.
        DiagnosticsLog::Ins().Clear();
        WriteIndex("Icon", json);
        EXPECT_FALSE(Load("Icon"));
        EXPECT_TRUE(DiagnosticsLog::Ins().Contains(message));
    }
    EXPECT_FALSE(Load("Missing"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("resource not found: Atlas/Missing.json"));
}

// Pages count from 0, and a frame without a page belongs to the first.
TEST_F(AtlasTest, FramesOnLaterPagesComeFromTheirOwnSheet) {
    ASSERT_TRUE(SavePng(Image(2, 2, {0, 255, 0, 255}), temp_ / "Atlas" / "Icon_1.png"));
    // "off" would fit the 8 x 4 first sheet but not its own 2 x 2 one, so bounds must be checked
    // against the frame's page. "lost" asks for page 2 when the last is 1.
    WriteIndex("Icon", R"({"pages": ["Icon.png", "Icon_1.png"], "frames": [
        {"name": "red", "x": 0, "y": 0, "w": 4, "h": 4},
        {"name": "green", "x": 0, "y": 0, "w": 2, "h": 2, "page": 1},
        {"name": "off", "x": 0, "y": 0, "w": 4, "h": 4, "page": 1},
        {"name": "lost", "x": 0, "y": 0, "w": 1, "h": 1, "page": 2}]})");
    const auto atlas = Load("Icon");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Sheets().size(), 2u);
    const SpriteRef red = atlas->Find("red"), green = atlas->Find("green");
    ASSERT_TRUE(red && green);
    // Sheet() gives the first page, the same pointer that its frames carry.
    EXPECT_EQ(red.image, atlas->Sheet());
    EXPECT_EQ(green.image, atlas->Sheets()[1]);
    EXPECT_EQ(green.image->At(1, 1), (Rgba8{0, 255, 0, 255}));
    EXPECT_FALSE(atlas->Find("off"));
    EXPECT_FALSE(atlas->Find("lost"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("frame \"off\" lies outside the 2x2 sheet"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("frame \"lost\" is on sheet 2 of 2"));

    // A single string, an empty list and a list with a number in it are each refused as a whole,
    // even where Icon.png itself could be loaded.
    for (const char* json :
         {R"({"pages": "Icon.png", "frames": []})", R"({"pages": [], "frames": []})",
          R"({"pages": ["Icon.png", 3], "frames": []})"}) {
        SCOPED_TRACE(json);
        WriteIndex("Icon", json);
        EXPECT_FALSE(Load("Icon"));
        EXPECT_TRUE(DiagnosticsLog::Ins().Contains("\"pages\" is not a list of file names"));
    }
    // One missing page fails the load although the first page exists, and even though no frame
    // uses either.
    WriteIndex("Icon", R"({"pages": ["Icon.png", "Icon_9.png"], "frames": []})");
    EXPECT_FALSE(Load("Icon"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("resource not found: Atlas/Icon_9.png"));
}

TEST(Atlas, WholeImageCoversThePictureWithACentredPivot) {
    Context ctx;
    // The sides differ, so swapped width and height would show in the rectangle.
    const auto image = std::make_shared<const Image>(6, 9);
    const SpriteRef s = Atlas::WholeImage(image, "photo");
    EXPECT_EQ(s.rect, (IntRect{0, 0, 6, 9}));
    EXPECT_EQ(s.pivot, (Vec2{0.5f, 0.5f}));
    // Without an image the result is an empty reference, which tests as false.
    EXPECT_FALSE(Atlas::WholeImage(nullptr));
}

}  // namespace
}  // namespace velmora::engine
