#include "engine/bundles/bundle_cache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/bundles/tar_fixture.h"
#include "engine/core/diagnostics.h"
#include "engine/render/png.h"
#include "engine/storage/storage_sandbox.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;
using testing::MakeTar;

constexpr std::string_view kAddress =
    "http://127.0.0.1:1/AssetBundles_Test/Linux/3/uisprite-bundle";

class BundleCacheTest : public ::testing::Test {
  protected:
    std::vector<uint8_t> SpriteArchive() {
        Image image(4, 2);
        EXPECT_TRUE(SavePng(image, sandbox_ / "star.png"));
        std::string error;
        auto archive = PackBundle(
            {{"UI/ui_star.png", sandbox_ / "star.png"}, {"UI/readme.txt", sandbox_ / "star.png"}},
            error);
        EXPECT_TRUE(archive) << error;
        return *archive;
    }
    std::vector<fs::path> CacheFolders() {
        std::vector<fs::path> folders;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(BundleCache::Ins().Root(), ec))
            folders.push_back(e.path().filename());
        return folders;
    }
    testing::StorageSandbox sandbox_;
};

TEST_F(BundleCacheTest, AStoredBundleIsFoundAgainByAddressAndVersion) {
    BundleCache& cache = BundleCache::Ins();
    EXPECT_EQ(cache.Root(), sandbox_.Folder() / "cache" / "bundles");
    EXPECT_FALSE(cache.Find(kAddress, 1));
    std::string error;
    const auto stored = cache.Store(kAddress, 1, SpriteArchive(), error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(stored->AssetNames(), (std::vector<std::string>{"UI/ui_star.png", "UI/readme.txt"}));

    // A fresh cache on the same folder, as on the next run.
    BundleCache again;
    again.SetRoot(cache.Root());
    const auto found = again.Find(kAddress, 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->AssetNames(), stored->AssetNames());
    EXPECT_EQ(found->FindByPlainName("ui_star"), "UI/ui_star.png");
    EXPECT_EQ(found->FindByPlainName("ui_moon"), std::nullopt);
    const ImageRef picture = found->LoadImage("UI/ui_star.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 4);
    EXPECT_FALSE(found->LoadImage("UI/none.png"));
    EXPECT_FALSE(again.Find(kAddress, 2));  // another cache version
    EXPECT_FALSE(again.Find(std::string(kAddress) + "x", 1));
}

TEST_F(BundleCacheTest, ARefusedArchiveLeavesNothingBehind) {
    BundleCache& cache = BundleCache::Ins();
    std::string error;
    EXPECT_FALSE(cache.Store(kAddress, 1, MakeTar({{"ok.png", "1"}, {"../up.png", "2"}}), error));
    EXPECT_NE(error.find("'..' piece"), std::string::npos) << error;
    EXPECT_TRUE(CacheFolders().empty());
    EXPECT_FALSE(fs::exists(cache.Root().parent_path() / "up.png"));
    EXPECT_FALSE(cache.Find(kAddress, 1));

    // A refused download does not cost the copy cached before it either... it replaces it
    // only when whole, so a good copy stays findable after a good store.
    ASSERT_TRUE(cache.Store(kAddress, 1, SpriteArchive(), error));
    EXPECT_TRUE(cache.Find(kAddress, 1));
}

TEST_F(BundleCacheTest, DamagedCopiesAndCrashLeftoversAreDropped) {
    BundleCache& cache = BundleCache::Ins();
    std::string error;
    ASSERT_TRUE(cache.Store(kAddress, 1, SpriteArchive(), error));
    const fs::path folder = cache.Root() / BundleCache::KeyOf(kAddress, 1);
    fs::resize_file(folder / "files/UI/ui_star.png", 3);   // a crash cut it short
    fs::create_directories(cache.Root() / "0123-v1.new");  // a crash left a staging folder

    BundleCache next;
    next.SetRoot(cache.Root());
    EXPECT_FALSE(next.Find(kAddress, 1));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("dropping the damaged copy"));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(cache.Root() / "0123-v1.new"));

    ASSERT_TRUE(next.Store(kAddress, 1, SpriteArchive(), error));
    EXPECT_TRUE(next.ClearAll());
    EXPECT_FALSE(next.Find(kAddress, 1));
}

}  // namespace
}  // namespace velmora::engine
