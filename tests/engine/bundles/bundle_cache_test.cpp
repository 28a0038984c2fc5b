/*
 * Stores bundles in a disk cache keyed by address and version and looks them up again, with the
 * archive given whole to Store or piece by piece to a BundleStream. A second BundleCache set to
 * the same root plays the part of the next run, so whatever it finds must come from disk. The
 * failure tests check that a refused, damaged, dropped or abandoned bundle is not found afterwards
 * and leaves no folder behind.
 */
#include "engine/bundles/bundle_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <span>
#include <thread>

#include "engine/bundles/tar_fixture.h"
#include "engine/core/diagnostics.h"
#include "engine/render/png.h"
#include "engine/storage/storage_sandbox.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;
using testing::MakeTar;

// Serves only as a cache key: the tests hand over the archive bytes themselves and fetch nothing
// from here.
constexpr std::string_view kAddress =
    "http://127.0.0.1:1/AssetBundles_Test/Linux/3/uisprite-bundle";

class BundleCacheTest : public ::testing::Test {
  protected:
    // Both entries hold the same PNG, 4 pixels wide and 2 high; the second is there to give the
    // bundle another name to list. The checks are EXPECT because gtest's ASSERT macros need a
    // function that returns void.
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
    // With the error code, a root that does not exist gives an empty list instead of an exception.
    // Directory order is unspecified, so compare the result with at most one name, or sort it
    // first.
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
    // The new object shares no memory with the cache that did the storing, so it has to read the
    // bundle's names and files from the folder.
    again.SetRoot(cache.Root());
    const auto found = again.Find(kAddress, 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->AssetNames(), stored->AssetNames());
    // A plain name leaves out the folder and the extension, but the answer is the full path that
    // LoadImage takes.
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
    // The good entry comes first, so the refusal arrives after the read has begun, and ok.png must
    // not survive it either.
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
    // This test relies on the layout on disk: KeyOf names the folder under the root, and the
    // entries lie below files/ by their bundle paths.
    const fs::path folder = cache.Root() / BundleCache::KeyOf(kAddress, 1);
    fs::resize_file(folder / "files/UI/ui_star.png", 3);   // a crash cut it short
    fs::create_directories(cache.Root() / "0123-v1.new");  // a crash left a staging folder

    BundleCache next;
    next.SetRoot(cache.Root());
    // A damaged copy counts as a miss, and by the time Find returns both it and the staging folder
    // are gone.
    EXPECT_FALSE(next.Find(kAddress, 1));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("dropping the damaged copy"));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(cache.Root() / "0123-v1.new"));

    // The key must be usable again after the drop, which also gives ClearAll a real copy to
    // remove.
    ASSERT_TRUE(next.Store(kAddress, 1, SpriteArchive(), error));
    EXPECT_TRUE(next.ClearAll());
    EXPECT_FALSE(next.Find(kAddress, 1));
}

// Feeds `archive` to `stream` in pieces of `piece` bytes from another thread, as the network
// thread does; answers whether every piece was taken.
bool FeedFromAnotherThread(BundleStream& stream, const std::vector<uint8_t>& archive,
                           size_t piece) {
    // Written by the feeder and read here only after the join, so it needs no lock.
    bool taken = true;
    std::thread feeder([&] {
        // The last piece may be shorter. In the streaming test below, 3148288 bytes in pieces of
        // 16384 make 192 full pieces and one of 2560. A piece that is not taken ends the loop.
        for (size_t at = 0; taken && at < archive.size(); at += piece)
            taken =
                stream.Feed(std::span(archive).subspan(at, std::min(piece, archive.size() - at)));
    });
    // The thread works on references to this function's locals and arguments, so it must end
    // before they do; destroying a joinable std::thread would also terminate the program.
    feeder.join();
    return taken;
}

TEST_F(BundleCacheTest, AStreamedBundleIsUnpackedAsItArrivesAndKeptWhenFinished) {
    // Larger than the stream's socket buffer, so the feeder waits on the unpacking thread.
    const std::string big(3u << 20, 'b');
    const auto archive = MakeTar({{"Data/big.bin", big}, {"Data/small.txt", "s"}});
    BundleStream stream(std::string(kAddress), 1, archive.size());
    EXPECT_TRUE(FeedFromAnotherThread(stream, archive, 16u << 10));
    EXPECT_EQ(stream.Fed(), archive.size());
    std::string error;
    // The feeder has been joined, so no Feed runs alongside this call. True asks for the bundle to
    // be kept.
    const auto bundle = stream.Finish(true, error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_FALSE(stream.Feed(archive));  // the input has ended

    BundleCache next;
    next.SetRoot(BundleCache::Ins().Root());
    const auto found = next.Find(kAddress, 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->AssetNames(), (std::vector<std::string>{"Data/big.bin", "Data/small.txt"}));
    EXPECT_EQ(fs::file_size(*found->AssetFile("Data/big.bin")), big.size());
    // One folder under the final key also shows that no staging folder remains beside it.
    EXPECT_EQ(CacheFolders(), std::vector<fs::path>{BundleCache::KeyOf(kAddress, 1)});
}

TEST_F(BundleCacheTest, AStreamRefusedDroppedOrAbandonedLeavesNothing) {
    const std::string big(3u << 20, 'b');
    // The first two choose the flag passed to Finish; Abandon never calls it and leaves the ending
    // to the stream's destructor.
    enum class End { FinishKeeping, FinishDropping, Abandon };
    struct Case {
        const char* name;
        std::vector<uint8_t> archive;
        End end;
    };
    // A refused entry comes first: the rest is still taken (and dropped), never left waiting.
    const Case cases[] = {
        {"refused", MakeTar({{"../up.txt", "u"}, {"Data/big.bin", big}}), End::FinishKeeping},
        {"dropped", MakeTar({{"Data/big.bin", big}}), End::FinishDropping},
        {"abandoned", MakeTar({{"Data/big.bin", big}}), End::Abandon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        {
            // The inner block destroys the stream before the folders are checked, which the
            // abandoned case depends on.
            BundleStream stream(std::string(kAddress), 1, c.archive.size());
            // An abandoned download stops half-way.
            const std::vector<uint8_t> fed(
                c.archive.begin(),
                c.archive.begin() + static_cast<std::ptrdiff_t>(c.end == End::Abandon
                                                                    ? c.archive.size() / 2
                                                                    : c.archive.size()));
            // True even for the refused archive: Feed does not report the refusal, which only
            // shows in Finish.
            EXPECT_TRUE(FeedFromAnotherThread(stream, fed, 64u << 10));
            if (c.end != End::Abandon) {
                // Both give no bundle: one because an entry was refused, the other because a whole
                // archive was dropped on request.
                EXPECT_FALSE(stream.Finish(c.end == End::FinishKeeping, error));
            }
        }
        if (c.end == End::FinishKeeping) {
            EXPECT_NE(error.find("'..' piece"), std::string::npos) << error;
        }
        EXPECT_TRUE(CacheFolders().empty());
        EXPECT_FALSE(fs::exists(BundleCache::Ins().Root().parent_path() / "up.txt"));
        EXPECT_FALSE(BundleCache::Ins().Find(kAddress, 1));
    }
}

}  // namespace
}  // namespace velmora::engine
