/*
 * Packs generated pictures into atlas sheets and checks the result pixel by pixel, first in memory
 * and then through files on disk. The in-memory tests hand name and image pairs to PackSprites and
 * compare the returned frames, which keep the input order, with the source pictures. The folder
 * tests write PNG files to a temporary folder, run PackAtlasFolder or the command-line program on
 * it, and load the output again through ResourceStore and Atlas::Load. The store and the
 * diagnostics log are reached through global accessors, so the root must be set before an atlas is
 * loaded.
 */
#include "engine/resources/atlas_packer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/render/png.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

// A picture whose every pixel says which sprite and position it came from.
Image Sprite(int w, int h, uint8_t id) {
    // Red holds the id, green the column and blue the row, so a frame that was shifted, flipped or
    // swapped with another no longer matches. Coordinates wrap at 256; the widest picture used
    // here is 200 pixels, so positions stay distinct.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = {id, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 255};
    return image;
}

// Gives 41 pictures with distinct ids, 1 to 40 and 99, so two frames of equal size can still be
// told apart.
std::vector<std::pair<std::string, Image>> MixedSprites() {
    std::vector<std::pair<std::string, Image>> sprites;
    // The fixed seed and the plain modulo give the same sizes with any standard library. A
    // standard distribution could give different numbers from one library to another.
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        // Sides run from 1 to 60, so one-pixel frames can turn up as well as large ones.
        const int w = 1 + static_cast<int>(random() % 60), h = 1 + static_cast<int>(random() % 60);
        sprites.emplace_back("sprite" + std::to_string(i),
                             Sprite(w, h, static_cast<uint8_t>(i + 1)));
    }
    sprites.emplace_back("banner", Sprite(200, 12, 99));  // one wide frame sets the minimum width
    return sprites;
}

// Compares a region of the sheet with the picture it came from.
bool SameFrame(const Image& sheet, const IntRect& r, const Image& sprite) {
    // The size has to match first: it rules out trimmed or rotated frames and keeps the reads
    // below inside the sprite.
    if (r.w != sprite.Width() || r.h != sprite.Height()) return false;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (!(sheet.At(r.x + x, r.y + y) == sprite.At(x, y))) return false;
    return true;
}

// Checks every frame against its source, the border and the frames before it, then packs the same
// input again to show that the layout is repeatable.
TEST(AtlasPacker, FramesKeepTheirPixelsAndAPaddedGapFromEachOtherAndTheBorder) {
    Context ctx;
    const auto sprites = MixedSprites();
    std::string error;
    const auto packed = PackSprites(sprites, PackOptions{}, &error);
    ASSERT_TRUE(packed) << error;
    // Has to hold before the loop, which reads frames by the index of their sprite.
    ASSERT_EQ(packed->frames.size(), sprites.size());
    const int pad = PackOptions{}.padding;
    // With the default options everything lands on one sheet, so the page number is not looked at
    // here.
    const Image& sheet = packed->sheets.front();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Atlas::Frame& f = packed->frames[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.name, sprites[i].first);
        // The gap at the border is as wide as the one between frames: with a padding of 2, a frame
        // starts at 2 or later and ends at least 2 pixels before the far edge.
        EXPECT_GE(f.rect.x, pad);
        EXPECT_GE(f.rect.y, pad);
        EXPECT_LE(f.rect.x + f.rect.w + pad, sheet.Width());
        EXPECT_LE(f.rect.y + f.rect.h + pad, sheet.Height());
        EXPECT_TRUE(SameFrame(sheet, f.rect, sprites[i].second));
        // The pixel just outside each edge repeats the edge.
        EXPECT_EQ(sheet.At(f.rect.x - 1, f.rect.y), sprites[i].second.At(0, 0));
        // This pixel is diagonally outside the bottom right corner, so the repeated edge must fill
        // the corners of the gap too, not just its sides.
        EXPECT_EQ(sheet.At(f.rect.x + f.rect.w, f.rect.y + f.rect.h),
                  sprites[i].second.At(f.rect.w - 1, f.rect.h - 1));
        // Looking back at earlier frames covers each pair once.
        for (size_t j = 0; j < i; ++j) {
            const IntRect& o = packed->frames[j].rect;
            // Two frames are apart when a full gap separates them along at least one axis. With a
            // padding of 2, a frame at x 2 that is 10 wide lets its right-hand neighbour start at
            // x 14, since 2 + 10 + 2 = 14.
            const bool apart = f.rect.x + f.rect.w + pad <= o.x || o.x + o.w + pad <= f.rect.x ||
                               f.rect.y + f.rect.h + pad <= o.y || o.y + o.h + pad <= f.rect.y;
            EXPECT_TRUE(apart) << "too close to " << packed->frames[j].name;
        }
    }
    // Roughly square rather than one long strip.
    EXPECT_LT(std::max(sheet.Width(), sheet.Height()), 3 * std::min(sheet.Width(), sheet.Height()));

    const auto again = PackSprites(sprites, PackOptions{}, &error);
    ASSERT_TRUE(again);
    // Equal sizes come first because memcmp reads that many bytes from both sheets.
    ASSERT_EQ(again->sheets.front().ByteSize(), sheet.ByteSize());
    EXPECT_EQ(0, std::memcmp(again->sheets.front().Data(), sheet.Data(), sheet.ByteSize()));
}

// Each refusal returns an empty result, and where the reason matters the test looks for a telling
// part of the error text.
TEST(AtlasPacker, RefusesWhatCannotBecomeAnAtlas) {
    std::string error;
    EXPECT_FALSE(PackSprites({}, PackOptions{}, &error));
    EXPECT_EQ(error, "nothing to pack");
    // Frames are looked up by name, so a repeated name is an error even when the pictures differ.
    EXPECT_FALSE(
        PackSprites({{"a", Sprite(2, 2, 1)}, {"a", Sprite(3, 3, 2)}}, PackOptions{}, &error));
    EXPECT_NE(error.find("two frames are called \"a\""), std::string::npos);
    // An image without pixels is refused as well.
    EXPECT_FALSE(PackSprites({{"a", Image()}}, PackOptions{}, &error));
    // The padding counts on both sides: 2 + 30 + 2 = 34, which is over the limit of 32.
    EXPECT_FALSE(PackSprites({{"a", Sprite(30, 4, 1)}}, PackOptions{2, 32}, &error));
    EXPECT_NE(error.find("wider"), std::string::npos) << error;
    std::vector<std::pair<std::string, Image>> many;
    for (int i = 0; i < 20; ++i) many.emplace_back("s" + std::to_string(i), Sprite(20, 20, 1));
    // Each frame is narrow enough alone, but twenty of them cover 20 x 400 = 8000 pixels and a 64
    // x 64 sheet has 4096, so no arrangement could hold them.
    EXPECT_FALSE(PackSprites(many, PackOptions{2, 64}, &error));
    EXPECT_NE(error.find("do not fit"), std::string::npos) << error;
}

TEST(AtlasPacker, WithAPageSizeFillsPagesInTurnAndKeepsEveryFrameOnItsOwnPage) {
    Context ctx;
    std::vector<std::pair<std::string, Image>> sprites;
    for (int i = 0; i < 10; ++i)
        sprites.emplace_back("s" + std::to_string(i), Sprite(20, 20, static_cast<uint8_t>(i + 1)));
    PackOptions options;
    options.pageSize = 64;  // two shelves of two 20-pixel frames a page
    std::string error;
    const auto packed = PackSprites(sprites, options, &error);
    ASSERT_TRUE(packed) << error;
    ASSERT_EQ(packed->sheets.size(), 3u);
    std::vector<int> perPage(packed->sheets.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Atlas::Frame& f = packed->frames[i];
        SCOPED_TRACE(f.name);
        // The page number is an index into the sheets, so both bounds are asserted before it is
        // used.
        ASSERT_GE(f.page, 0);
        ASSERT_LT(static_cast<size_t>(f.page), packed->sheets.size());
        const Image& sheet = packed->sheets[static_cast<size_t>(f.page)];
        EXPECT_LE(f.rect.x + f.rect.w + options.padding, sheet.Width());
        EXPECT_LE(f.rect.y + f.rect.h + options.padding, sheet.Height());
        EXPECT_TRUE(SameFrame(sheet, f.rect, sprites[i].second));
        ++perPage[static_cast<size_t>(f.page)];
    }
    // Ten frames at four a page fill two pages and leave two for the third. The extra parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(perPage, (std::vector<int>{4, 4, 2}));
    // The page size is an upper bound; a page may come out smaller.
    for (const Image& sheet : packed->sheets) {
        EXPECT_LE(sheet.Width(), 64);
        EXPECT_LE(sheet.Height(), 64);
    }
    // The first page keeps the bare name and later ones get a number counted from 1, so a one-page
    // atlas and the first of several share the same file name.
    const nlohmann::json index = packed->Index("Bg");
    EXPECT_EQ(index["pages"], (nlohmann::json{"Bg.png", "Bg_1.png", "Bg_2.png"}));

    // Without a page size the same frames share one sheet and the index lists no pages.
    const auto single = PackSprites(sprites, PackOptions{}, &error);
    ASSERT_TRUE(single) << error;
    EXPECT_EQ(single->sheets.size(), 1u);
    EXPECT_FALSE(single->Index("Bg").contains("pages"));

    // A frame 20 pixels wide cannot go on a 16-pixel page, and opening another page would not
    // help, so the whole pack fails.
    options.pageSize = 16;
    EXPECT_FALSE(PackSprites(sprites, options, &error));
    EXPECT_NE(error.find("wider"), std::string::npos) << error;
    // The picture is 39 high and would fit in 40 by itself; the padding above and below pushes it
    // over. Its width of 10 is no obstacle, so the height must be what is reported.
    options.pageSize = 40;
    EXPECT_FALSE(PackSprites({{"tall", Sprite(10, 39, 1)}}, options, &error));
    EXPECT_NE(error.find("taller than a page"), std::string::npos) << error;
}

TEST(AtlasPacker, PicturesStoredFarAboveTheirShownSizeAreNamed) {
    Context ctx;
    const std::vector<std::pair<std::string, Image>> sprites = {
        {"fits", Sprite(30, 30, 1)}, {"wide", Sprite(80, 20, 2)}, {"unlisted", Sprite(99, 99, 3)}};
    const std::map<std::string, std::pair<int, int>, std::less<>> shown = {{"fits", {20, 20}},
                                                                           {"wide", {40, 20}}};
    // The limit has to be exceeded, not just reached: "fits" is 30 / 20 = 1.5 and passes. "wide"
    // is 80 / 40 = 2 across but 20 / 20 = 1 down, so one axis is enough. "unlisted" has no shown
    // size and is skipped.
    EXPECT_EQ(OversizedPictures(sprites, shown, 1.5f),
              (std::vector<std::string>{"wide: stored 80 x 20, shown at 40 x 20"}));
    // At a limit of 2.0 the ratio of "wide" is exactly the limit, so nothing is named.
    EXPECT_TRUE(OversizedPictures(sprites, shown, 2.0f).empty());
}

// Starts each test with a small art folder: two pictures, one of them in a subfolder, and a text
// file that must not become a frame.
class AtlasFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(temp_ / "art" / "icons");
        ASSERT_TRUE(SavePng(Sprite(10, 6, 1), temp_ / "art" / "close.png"));
        ASSERT_TRUE(SavePng(Sprite(4, 9, 2), temp_ / "art" / "icons" / "star.png"));
        std::ofstream(temp_ / "art" / "readme.txt") << "not a picture";
    }
    // Reads the packed atlas back the way the game does and checks both frames.
    void ExpectPackedAtlas(const fs::path& dataDir) {
        // The root is the folder above "Atlas", because the resource name used for loading
        // includes that part.
        ResourceStore::Ins().SetRoot(dataDir);
        const auto atlas = Atlas::Load(ResourceStore::Ins(), "Atlas/Icon");
        ASSERT_TRUE(atlas);
        EXPECT_EQ(atlas->Name(), "Icon");
        // Two frames, so the text file was left out. Frame names are the file names without folder
        // or extension.
        EXPECT_EQ(atlas->Size(), 2u);
        const SpriteRef close = atlas->Find("close"), star = atlas->Find("star");
        // A failed assertion here leaves this helper but not the test that called it.
        ASSERT_TRUE(close && star);
        EXPECT_TRUE(SameFrame(*close.image, close.rect, Sprite(10, 6, 1)));
        EXPECT_TRUE(SameFrame(*star.image, star.rect, Sprite(4, 9, 2)));
    }

    Context ctx_;
    testing::TempFolder temp_;
};

TEST_F(AtlasFolderTest, PacksEveryPictureUnderTheFolderIntoASheetAndIndex) {
    std::string error;
    ASSERT_TRUE(
        PackAtlasFolder(temp_ / "art", temp_ / "data" / "Atlas", "Icon", PackOptions{}, &error))
        << error;
    ExpectPackedAtlas(temp_ / "data");
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());

    // The folder is not part of a frame's name, so icons/close.png clashes with close.png one
    // level up.
    ASSERT_TRUE(SavePng(Sprite(3, 3, 3), temp_ / "art" / "icons" / "close.png"));
    EXPECT_FALSE(
        PackAtlasFolder(temp_ / "art", temp_ / "data" / "Atlas", "Icon", PackOptions{}, &error));
    EXPECT_NE(error.find("frame \"close\" comes from both"), std::string::npos) << error;
    EXPECT_FALSE(PackAtlasFolder(temp_ / "nowhere", temp_ / "data", "Icon", PackOptions{}, &error));
}

TEST_F(AtlasFolderTest, PagesReadBackAsOneAtlasAndARepackRemovesPagesLeftOver) {
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(SavePng(Sprite(20, 20, static_cast<uint8_t>(10 + i)),
                            temp_ / "art" / ("bg" + std::to_string(i) + ".png")));
    const fs::path out = temp_ / "data" / "Atlas";
    PackOptions options;
    // Two 20-pixel frames need at least 40 pixels side by side or stacked, so no two of the large
    // pictures can share a page.
    options.pageSize = 30;  // one frame a page
    std::string error;
    ASSERT_TRUE(PackAtlasFolder(temp_ / "art", out, "Icon", options, &error)) << error;
    ResourceStore::Ins().SetRoot(temp_ / "data");
    const auto atlas = Atlas::Load(ResourceStore::Ins(), "Atlas/Icon");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Size(), 8u);
    EXPECT_TRUE(SameFrame(*atlas->Find("star").image, atlas->Find("star").rect, Sprite(4, 9, 2)));
    const size_t pages = atlas->Sheets().size();
    // The two small pictures may fit beside larger ones, so the exact number of pages is left
    // open.
    EXPECT_GE(pages, 6u);
    EXPECT_TRUE(fs::exists(out / PackedAtlas::PageFile("Icon", pages - 1)));
    // Sheets are compared by pointer: frames on different pages point at different images.
    EXPECT_NE(atlas->Find("bg0").image, atlas->Find("bg1").image);
    EXPECT_TRUE(SameFrame(*atlas->Find("bg5").image, atlas->Find("bg5").rect, Sprite(20, 20, 15)));

    for (int i = 0; i < 6; ++i) fs::remove(temp_ / "art" / ("bg" + std::to_string(i) + ".png"));
    // Without a page size the two remaining pictures go on one sheet, so the numbered files of the
    // earlier run have to disappear.
    ASSERT_TRUE(PackAtlasFolder(temp_ / "art", out, "Icon", PackOptions{}, &error)) << error;
    EXPECT_TRUE(fs::exists(out / "Icon.png"));
    // Starts at 1 because page 0 is Icon.png, which the new pack has just written.
    for (size_t page = 1; page < pages; ++page)
        EXPECT_FALSE(fs::exists(out / PackedAtlas::PageFile("Icon", page))) << page;
    ResourceStore::Ins().SetRoot({});  // forgets the cached sheets
    ExpectPackedAtlas(temp_ / "data");
}

TEST_F(AtlasFolderTest, AShownSizeListMakesOversizedPicturesWarnings) {
    const fs::path out = temp_ / "data" / "Atlas";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // packer reads it.
    std::ofstream(temp_ / "art" / "shown.json") << R"({"close": [5, 6], "star": [4, 9]})";
    std::string error;
    std::vector<std::string> warnings;
    // An oversized picture is a warning and the pack still succeeds. Here "close" is 10 / 5 = 2
    // times too wide, while "star" is stored at its shown size.
    ASSERT_TRUE(PackAtlasFolder(temp_ / "art", out, "Icon", PackOptions{}, &error, &warnings))
        << error;
    EXPECT_EQ(warnings, (std::vector<std::string>{"close: stored 10 x 6, shown at 5 x 6"}));

    // In turn: not an object, one number instead of two, a zero width, and JSON that breaks off.
    // Each stops the pack, with an error naming the file.
    for (const char* bad : {"[1, 2]", R"({"close": [5]})", R"({"close": [0, 6]})", "{"}) {
        SCOPED_TRACE(bad);
        std::ofstream(temp_ / "art" / "shown.json") << bad;
        EXPECT_FALSE(PackAtlasFolder(temp_ / "art", out, "Icon", PackOptions{}, &error, &warnings));
        EXPECT_NE(error.find("shown.json"), std::string::npos) << error;
    }
}

TEST_F(AtlasFolderTest, TheAtlaspackProgramPacksAndExplainsItsUsage) {
    // Runs the built program, so it has to exist in the binary folder before this test starts.
    const fs::path tool = fs::path(VELMORA_BINARY_DIR) / "atlaspack";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    // The arguments are the atlas name, the picture folder and the output folder. The quotes keep
    // paths with spaces whole in the shell.
    const std::string run = "'" + tool.string() + "' Icon '" + (temp_ / "art").string() + "' '" +
                            (temp_ / "data" / "Atlas").string() + "'";
    EXPECT_EQ(std::system(run.c_str()), 0);
    ExpectPackedAtlas(temp_ / "data");
    const std::string usage = "'" + tool.string() + "' Icon 2>/dev/null";
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code: 2 for wrong
    // usage and 1 below for a pack that failed.
    EXPECT_EQ(WEXITSTATUS(std::system(usage.c_str())), 2);
    const std::string failing =
        "'" + tool.string() + "' Icon '" + (temp_ / "nowhere").string() + "' x 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(failing.c_str())), 1);
}

}  // namespace
}  // namespace velmora::engine
