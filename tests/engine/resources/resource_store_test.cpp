/*
 * Runs the resource store against a temporary data folder on disk and compares both its answers
 * and the messages it leaves in the diagnostics log. The fixture writes a small tree of good,
 * broken and out-of-bounds files and points the store at it before each of its tests. Store and
 * log are reached through Ins(), so a test clears the log before calls whose messages it counts or
 * expects to be absent. Picture tests also follow one file through cache, lazy decode and release.
 * The last test uses no fixture, so the store has no root there.
 */
#include "engine/resources/resource_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/render/png.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so the file is closed and complete when the statement ends.
void Write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// ctx_ is declared first, so the Context exists before store_ binds to Ins() and is torn down
// after the other members.
class ResourceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_ / "data";
        fs::create_directories(root_);
        store_.SetRoot(root_);
        // This file sits one level above the root, so "../secret.txt" names something that exists
        // and a refusal cannot be confused with a missing file.
        Write(temp_ / "secret.txt", "outside the data folder");
        Write(root_ / "Texts" / "hello.txt", "\xEF\xBB\xBFhello");
        Write(root_ / "GameSettingData" / "GameSetting.json", R"({"SKIP_MODE": true})");
        Write(root_ / "GameSettingData" / "Broken.json", "{ not json");
        // The explicit length keeps the embedded NUL; built from the literal alone, the string
        // would end after its first byte.
        Write(root_ / "Tables" / "Chat1KOR.bytes", std::string("\x01\x00\x02", 3));
        // Written in reverse name order, so a sorted listing cannot come from creation order.
        Write(root_ / "Fonts" / "b.ttf", "b");
        Write(root_ / "Fonts" / "a.ttf", "a");
        Write(root_ / "Fonts" / "notes.txt", "x");
    }
    DiagnosticsLog& Log() { return DiagnosticsLog::Ins(); }

    Context ctx_;
    TempFolder temp_;
    fs::path root_;
    ResourceStore& store_ = ResourceStore::Ins();
};

struct RefusedCase {
    // A std::string, so that a case can carry a NUL in the middle: "Texts/hello.txt" is 15 bytes,
    // the NUL 1 and ".png" 4, which makes the 20 given below.
    std::string path;
    const char* reason;
};

TEST_F(ResourceStoreTest, PathsThatCouldLeaveTheDataFolderAreRefusedReportedAndNeverOpened) {
    // The rule looks at the pieces and not at where the path ends up: "Texts/.." would stay in the
    // root and is refused all the same. A backslash is reported ahead of a '..', as
    // "..\\secret.txt" shows.
    const RefusedCase cases[] = {
        {(temp_ / "secret.txt").string(), "absolute path"},
        {"/etc/passwd", "absolute path"},
        {"..", "'..' piece"},
        {"../secret.txt", "'..' piece"},
        {"Texts/../../secret.txt", "'..' piece"},
        {"a/../..", "'..' piece"},
        {"Texts/..", "'..' piece"},
        {std::string("Texts/hello.txt\0.png", 20), "NUL byte"},
        {"Texts\\hello.txt", "backslash"},
        {"..\\secret.txt", "backslash"},
        {"", "empty path"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(ResourceStore::RefusalReason(c.path), std::optional<std::string_view>(c.reason));
        Log().Clear();
        EXPECT_FALSE(store_.ReadText(c.path));
        EXPECT_FALSE(store_.ReadBytes(c.path));
        EXPECT_FALSE(store_.ReadJson(c.path));
        EXPECT_FALSE(store_.LoadImage(c.path));
        EXPECT_FALSE(store_.Exists(c.path));
        EXPECT_FALSE(store_.Resolve(c.path));
        // One message from each of the six calls above. Exists and Resolve also report a refused
        // path, although they stay quiet about a missing one.
        ASSERT_EQ(Log().Messages().size(), 6u);
        for (const std::string& m : Log().Messages())
            EXPECT_NE(m.find("resource path refused (" + std::string(c.reason) + ")"),
                      std::string::npos)
                << m;
        // A NUL byte is shown escaped rather than cutting the message short.
        if (c.path.find('\0') != std::string::npos) {
            EXPECT_TRUE(Log().Contains("hello.txt\\x00.png"));
        }
    }
    // Pieces that merely contain dots are ordinary names.
    for (const char* fine : {"a..b/c", "..a", "a/.../b", "./Texts/hello.txt", "Texts/hello.txt"})
        EXPECT_FALSE(ResourceStore::RefusalReason(fine)) << fine;
    EXPECT_EQ(store_.ReadText("./Texts/hello.txt"), "hello");
}

TEST_F(ResourceStoreTest, ReadsTextBytesAndJsonCompletingMissingExtensions) {
    Log().Clear();
    EXPECT_EQ(store_.ReadText("Texts/hello.txt"), "hello");  // byte-order mark dropped
    EXPECT_EQ(store_.ReadText("Texts/hello"), "hello");
    // The caller leaves the extension out and the kind of read supplies it: .json here, .txt for
    // text, .bytes for raw bytes.
    const auto setting = store_.ReadJson("GameSettingData/GameSetting");
    ASSERT_TRUE(setting);
    EXPECT_EQ((*setting)["SKIP_MODE"], true);
    EXPECT_EQ(store_.ReadBytes("Tables/Chat1KOR"), (std::vector<uint8_t>{1, 0, 2}));
    EXPECT_TRUE(store_.Exists("GameSettingData/GameSetting"));
    EXPECT_FALSE(store_.Exists("GameSettingData/Missing"));
    // The endings are tried until a file matches: there is no a.otf, so a.ttf is found.
    EXPECT_EQ(store_.Resolve("Fonts/a", {".otf", ".ttf"}), root_ / "Fonts" / "a.ttf");
    EXPECT_FALSE(store_.Resolve("Fonts"));  // a folder is not a resource
    // The misses from Exists and Resolve above must leave no message either. front() is evaluated
    // only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();

    EXPECT_FALSE(store_.ReadJson("GameSettingData/Broken"));
    EXPECT_TRUE(Log().Contains("GameSettingData/Broken is not valid JSON"));
    EXPECT_FALSE(store_.ReadText("Texts/missing"));
    EXPECT_TRUE(Log().Contains("resource not found: Texts/missing"));
}

TEST_F(ResourceStoreTest, QuietReadsReportNothingAndSayWhereAndWhy) {
    // An allowed path comes back joined to the root without a completed extension, while a refused
    // one comes back exactly as it was given.
    const struct {
        const char* path;
        fs::path file;
        std::string failure;
    } cases[] = {
        {"Tables/Chat1KOR.bytes", root_ / "Tables" / "Chat1KOR.bytes", ""},
        {"Tables/Chat1KOR", root_ / "Tables" / "Chat1KOR",
         "No such file or directory"},  // as written
        {"Fonts", root_ / "Fonts", "Is a directory"},
        {"../secret.txt", "../secret.txt", "path refused ('..' piece)"},
    };
    Log().Clear();
    for (const auto& c : cases) {
        // Filled beforehand to show that a failed read empties the buffer instead of leaving old
        // content in it.
        std::string out = "left over";
        const ResourceStore::QuietRead read = store_.ReadQuietly(c.path, out);
        EXPECT_EQ(read.file, c.file) << c.path;
        EXPECT_EQ(read.failure, c.failure) << c.path;
        EXPECT_EQ(out, c.failure.empty() ? std::string("\x01\x00\x02", 3) : "") << c.path;
    }
    EXPECT_TRUE(Log().Messages().empty());
}

TEST_F(ResourceStoreTest, PicturesAreDecodedOnceAndForgottenWithANewRoot) {
    Image red(3, 2, {255, 0, 0, 255});
    fs::create_directories(root_ / "Images");
    ASSERT_TRUE(SavePng(red, root_ / "Images" / "red.png"));
    const ImageRef first = store_.LoadImage("Images/red");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 3);
    EXPECT_EQ(first->At(2, 1), (Rgba8{255, 0, 0, 255}));
    // The cache goes by the file found, not the path asked for, so leaving out ".png" does not
    // create a second entry.
    EXPECT_EQ(store_.LoadImage("Images/red.png"), first);  // same file, same shared picture
    EXPECT_EQ(store_.CachedImageCount(), 1u);

    Write(root_ / "Images" / "fake.png", "not a picture");
    EXPECT_FALSE(store_.LoadImage("Images/fake"));
    EXPECT_TRUE(Log().Contains("Images/fake is not a readable picture"));

    // Setting the same root again still empties the cache.
    store_.SetRoot(root_);
    EXPECT_EQ(store_.CachedImageCount(), 0u);
    EXPECT_NE(store_.LoadImage("Images/red"), first);
}

TEST_F(ResourceStoreTest, PicturesAreDecodedWhenFirstReadAndAgainAfterGivingTheirPixelsBack) {
    fs::create_directories(root_ / "Images");
    ASSERT_TRUE(SavePng(Image(4, 3, {0, 255, 0, 255}), root_ / "Images" / "green.png"));
    const ImageRef green = store_.LoadImage("Images/green");
    ASSERT_TRUE(green);
    EXPECT_EQ(green->Width(), 4);      // the size from the file's header...
    EXPECT_FALSE(green->HasPixels());  // ...the pixels not yet
    // Reading a pixel is what triggers the decode; LoadImage needed only the header.
    EXPECT_EQ(green->At(3, 2), (Rgba8{0, 255, 0, 255}));
    EXPECT_TRUE(green->HasPixels());
    EXPECT_TRUE(green->ReleasePixels());
    EXPECT_FALSE(green->HasPixels());
    EXPECT_EQ(green->At(0, 0), (Rgba8{0, 255, 0, 255}));  // decoded again

    // A file whose header is fine but whose body is cut off: reported when first read, and
    // drawn transparent at its declared size.
    std::string bytes;
    {
        std::ifstream in(root_ / "Images" / "green.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A PNG signature takes 8 bytes and its header chunk 25, so 40 bytes keep the size readable
    // and cut into the chunk that follows.
    Write(root_ / "Images" / "cut.png", bytes.substr(0, 40));
    const ImageRef cut = store_.LoadImage("Images/cut");
    ASSERT_TRUE(cut);
    // Loading succeeds silently because the damage lies beyond the header; the message comes with
    // the pixel read below.
    EXPECT_TRUE(Log().Messages().empty());
    EXPECT_EQ(cut->At(3, 2), (Rgba8{}));
    EXPECT_TRUE(Log().Contains("Images/cut is not a readable picture"));
}

TEST_F(ResourceStoreTest, ListsAFolderSortedAndFiltered) {
    EXPECT_EQ(store_.List("Fonts", ".ttf"), (std::vector<std::string>{"a.ttf", "b.ttf"}));
    // Without an ending to filter by, notes.txt is counted too.
    EXPECT_EQ(store_.List("Fonts").size(), 3u);
    EXPECT_TRUE(store_.List("Nothing").empty());
    Log().Clear();
    EXPECT_TRUE(store_.List("../").empty());
    EXPECT_TRUE(Log().Contains("refused"));
}

// No SetRoot call is made here. Exists answers false without a message, while ReadText reports the
// absent data folder.
TEST(ResourceStore, WithoutADataFolderNothingIsRead) {
    Context ctx;
    ResourceStore& store = ResourceStore::Ins();
    EXPECT_FALSE(store.Exists("GameSettingData/GameSetting"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());  // asking is quiet
    EXPECT_FALSE(store.ReadText("GameSettingData/GameSetting"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("no data folder"));
}

}  // namespace
}  // namespace velmora::engine
