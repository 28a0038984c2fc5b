/*
 * Writes a patch folder to disk and reads it back with the parser and bundle reader, so that the
 * writer and the patch manager can't drift apart in file names, entry order or format.
 */
#include "game/assetbundles/patch_layout.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/bundles/bundle_archive.h"
#include "engine/storage/file_read.h"
#include "engine/storage/temp_folder.h"
#include "game/assetbundles/asset_bundle_manager.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(PatchLayoutTest, WritesTheBundlesAndBothPatchFilesTheWayThePatcherReadsThem) {
    engine::testing::TempFolder folder;
    fs::create_directories(folder / "ui/icons");
    // A folder with no files and one that doesn't exist are both skipped and reported in the order
    // given, without failing the whole call.
    fs::create_directories(folder / "empty");
    std::ofstream(folder / "ui/b.png") << "bb";
    std::ofstream(folder / "ui/icons/a.png") << "a";
    std::string error;
    const auto result = WritePatchLayout(folder / "out", "Test", "Linux", 4,
                                         {{"uisprite-bundle", folder / "ui"},
                                          {"sound-bundle", folder / "empty"},
                                          {"font-bundle", folder / "missing"}},
                                         error);
    ASSERT_TRUE(result) << error;
    EXPECT_EQ(result->skipped, (std::vector<std::string>{"sound-bundle", "font-bundle"}));
    ASSERT_EQ(result->bundles.size(), 1u);

    const fs::path server = folder / "out/AssetBundles_Test";
    std::string text;
    // ReadWholeFile answers an error, so false means the file was read.
    ASSERT_FALSE(engine::ReadWholeFile(server / "Linux_PatchInfo.txt", text));
    // Entries are compared in order. bundleCount is 1 because skipped bundles are not counted or
    // listed.
    EXPECT_EQ(ParsePatchDictionary(text),
              (PatchDictionary{
                  {"AppType", 0}, {"AppVersion", 4}, {"bundleCount", 1}, {"uisprite-bundle", 0}}));
    ASSERT_FALSE(engine::ReadWholeFile(server / "Linux_PatchInfo_Size.txt", text));
    const fs::path bundle = server / "Linux/4/uisprite-bundle";
    EXPECT_EQ(ParsePatchDictionary(text),
              (PatchDictionary{{"uisprite-bundle", static_cast<int64_t>(fs::file_size(bundle))}}));

    std::vector<uint8_t> bytes;
    ASSERT_FALSE(engine::ReadWholeFile(bundle, bytes));
    const auto entries = engine::ReadBundle(bytes, {}, error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    // Paths are relative to the source folder and ordered as whole paths, so "b.png" comes before
    // "icons/a.png".
    EXPECT_EQ((*entries)[0].path, "b.png");
    EXPECT_EQ((*entries)[1].path, "icons/a.png");

    EXPECT_FALSE(WritePatchLayout(folder / "out", "Prod", "Linux", 1, {}, error));
    EXPECT_NE(error.find("unknown server"), std::string::npos);
    // "Dev" is a known server and the folder has files, so only the bundle name can be refused
    // here.
    EXPECT_FALSE(WritePatchLayout(folder / "out", "Dev", "Linux", 1,
                                  {{"art-bundle", folder / "ui"}}, error));
    EXPECT_NE(error.find("unknown bundle"), std::string::npos);
}

}  // namespace
}  // namespace velmora
