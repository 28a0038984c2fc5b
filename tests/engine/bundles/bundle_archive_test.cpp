/*
 * Packs files into tar bundles, reads bundles back, and checks what is returned and what is
 * refused. Archives come from PackBundle, which takes files on disk, or from MakeTar, whose
 * headers can hold paths, types and sizes a test wants refused. Read runs ReadBundle with a
 * collecting sink, so a test can compare the returned entry list with the bytes the sink was
 * handed.
 */
#include "engine/bundles/bundle_archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/bundles/tar_fixture.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

using testing::MakeTar;
using testing::TarEntry;

// Reads an archive into a map of path -> bytes.
struct Collected {
    // Empty when ReadBundle refused the archive, while `files` may still hold what arrived before
    // the refusal.
    std::optional<std::vector<BundleEntry>> entries;
    std::map<std::string, std::string> files;
    std::string error;
};
// The two callbacks share `current`: begin sets it and data appends under it, so an entry's bytes
// must arrive before the next begin. They capture locals by reference, so the sink must not
// outlive this call.
Collected Read(const std::vector<uint8_t>& archive, const BundleLimits& limits = {}) {
    Collected c;
    std::string current;
    BundleEntrySink sink;
    sink.begin = [&](const BundleEntry& e, std::string&) {
        current = e.path;
        // Indexing creates the key even when no data follows, so a file of zero bytes is still
        // recorded.
        c.files[current];
        return true;
    };
    sink.data = [&](std::span<const uint8_t> bytes, std::string&) {
        c.files[current].append(bytes.begin(), bytes.end());
        return true;
    };
    c.entries = ReadBundle(archive, sink, c.error, limits);
    return c;
}

TEST(BundleArchiveTest, PackedFilesReadBackInOrder) {
    testing::TempFolder folder;
    // 3000 is not a multiple of the 512-byte tar block: the data fills six blocks, 3072 bytes, and
    // the 72 bytes of padding must not come back as content.
    std::ofstream(folder / "b.png", std::ios::binary) << std::string(3000, 'x');
    std::ofstream(folder / "a.txt", std::ios::binary) << "hello";
    std::ofstream(folder / "empty", std::ios::binary);
    std::string error;
    const auto archive = PackBundle({{"UI/b.png", folder / "b.png"},
                                     {"./a.txt", folder / "a.txt"},
                                     {"e/empty", folder / "empty"}},
                                    error);
    ASSERT_TRUE(archive) << error;
    const Collected c = Read(*archive);
    ASSERT_TRUE(c.entries) << c.error;
    ASSERT_EQ(c.entries->size(), 3u);
    EXPECT_EQ((*c.entries)[0].path, "UI/b.png");
    EXPECT_EQ((*c.entries)[0].size, 3000u);
    EXPECT_EQ((*c.entries)[1].path, "a.txt");  // the leading ./ is dropped
    EXPECT_EQ(c.files.at("UI/b.png"), std::string(3000, 'x'));
    EXPECT_EQ(c.files.at("a.txt"), "hello");
    EXPECT_EQ(c.files.at("e/empty"), "");

    // Here the source file exists and only the bundle path is bad; in the next call the path is
    // fine and the source is missing.
    EXPECT_FALSE(PackBundle({{"../up", folder / "a.txt"}}, error));
    EXPECT_NE(error.find("refused"), std::string::npos);
    EXPECT_FALSE(PackBundle({{"x", folder / "missing"}}, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(BundleArchiveTest, FoldersAndDotSlashPathsAreAccepted) {
    const Collected c = Read(MakeTar({{"./", "", '5'}, {"./UI/", "", '5'}, {"./UI/a.png", "png"}}));
    ASSERT_TRUE(c.entries) << c.error;
    ASSERT_EQ(c.entries->size(), 1u);
    EXPECT_EQ(c.files.at("UI/a.png"), "png");
}

TEST(BundleArchiveTest, RefusesEntriesThatCouldEscapeOrLie) {
    struct Case {
        const char* name;
        std::vector<uint8_t> archive;
        // Part of the expected message, so a case fails if its archive is refused for another
        // reason.
        const char* error;
    };
    // The second entry's size fits the archive, but its data stops short.
    std::vector<uint8_t> truncated =
        MakeTar({{"a.png", std::string(2000, 'x')}, {"b.png", std::string(2000, 'y')}});
    // Each entry takes 512 + 2048 = 2560 bytes, so the second one's data starts at 3072 and the
    // cut leaves 428 of its 2000 bytes.
    truncated.resize(3500);
    const Case cases[] = {
        {"parent", MakeTar({{"ok.png", "1"}, {"../evil.png", "2"}}), "'..' piece"},
        {"inner parent", MakeTar({{"UI/../../evil.png", "2"}}), "'..' piece"},
        {"absolute", MakeTar({{"/etc/evil", "2"}}), "absolute path"},
        {"backslash", MakeTar({{"UI\\..\\evil", "2"}}), "backslash"},
        {"dot piece", MakeTar({{"UI/./a", "2"}}), "'.' piece"},
        {"empty piece", MakeTar({{"UI//a", "2"}}), "empty piece"},
        {"symlink", MakeTar({{"link", "", '2', std::nullopt, "/etc/passwd"}}), "not a plain file"},
        {"hard link", MakeTar({{"a", "1"}, {"b", "", '1', std::nullopt, "a"}}), "not a plain file"},
        {"twice", MakeTar({{"a", "1"}, {"./a", "2"}}), "listed twice"},
        {"huge size", MakeTar({{"a", "1", '0', 07777777777ull}}), "more than the bundle can hold"},
        {"truncated", truncated, "damaged"},
        {"garbage", std::vector<uint8_t>(700, 0x41), "bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Collected read = Read(c.archive);
        EXPECT_FALSE(read.entries);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        // Nothing of an entry that is refused reaches the receiver.
        for (const auto& [path, bytes] : read.files) EXPECT_EQ(path.find(".."), std::string::npos);
    }

    BundleLimits small;
    small.maxEntrySize = 10;
    EXPECT_FALSE(Read(MakeTar({{"a", std::string(11, 'x')}}), small).entries);
    // Back to the defaults, so only the entry count, two against a maximum of one, can cause the
    // next refusal.
    small = {};
    small.maxEntries = 1;
    EXPECT_FALSE(Read(MakeTar({{"a", "1"}, {"b", "2"}}), small).entries);
}

TEST(BundleArchiveTest, AReceiverCanStopTheRead) {
    BundleEntrySink sink;
    // Returning false ends the read before any data is delivered, so sink.data can stay unset. The
    // text written here must reach the caller unchanged.
    sink.begin = [](const BundleEntry&, std::string& error) {
        error = "disk full";
        return false;
    };
    std::string error;
    EXPECT_FALSE(ReadBundle(MakeTar({{"a", "1"}}), sink, error));
    EXPECT_EQ(error, "disk full");
}

}  // namespace
}  // namespace velmora::engine
