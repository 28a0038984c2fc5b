/*
 * Drives PreferenceStore against real files in a temporary folder: typed values, defaults,
 * deletions, damaged or unreadable files, and writes that fail. A restart is played by ending one
 * store's scope and opening another on the same path, so the inner blocks decide when a destructor
 * may write. Write fault hooks count the writes or make one step fail, and complaints are read
 * back from the diagnostics log of the test's own context. The last two tests reach the store
 * through Ins() inside a StorageSandbox instead of the fixture.
 */
#include "engine/storage/preference_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/save_codec.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

using testing::FileBytes;
using testing::PutFileBytes;
using testing::TempFolder;
using Bytes = std::vector<uint8_t>;

// GoogleTest builds a new fixture object for each test, so neither files nor log messages carry
// over from one test to the next.
class PreferenceStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return folder / "preferences.bin"; }
    // Counts messages, not occurrences: each comparison adds 0 or 1, so a message holding the text
    // twice still counts once.
    size_t ReportsMentioning(const std::string& text) const {
        size_t n = 0;
        for (const std::string& message : DiagnosticsLog::Ins().Messages())
            n += message.find(text) != std::string::npos;
        return n;
    }

    TempFolder folder;
    Context ctx;  // goes before the folder, so services flush into a folder that still exists
};

TEST_F(PreferenceStoreTest, FlushedValuesSurviveARestart) {
    {
        PreferenceStore store(File());
        EXPECT_EQ(store.Loaded(), PreferenceStore::LoadResult::Fresh);
        store.SetInt("UserTicketAmount", 12);
        // The operand is widened before the multiplication, so 1700000000000 is computed in 64
        // bits; it would not fit a 32-bit int, which makes it a real test of the long type.
        store.SetLong("RecordUnixTimestamp", int64_t{1700000000} * 1000);
        store.SetFloat("BackgroundVolume", 0.2f);
        store.SetBool("ConvertOptionSettingDataKey", true);
        store.SetString("LastRewardedAdDisplayTime", "2024-03-01T09:30:00Z");
        store.SetString("Empty", "");
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    PreferenceStore next(File());
    EXPECT_EQ(next.Loaded(), PreferenceStore::LoadResult::Loaded);
    EXPECT_EQ(next.GetInt("UserTicketAmount"), 12);
    EXPECT_EQ(next.GetLong("RecordUnixTimestamp"), int64_t{1700000000} * 1000);
    // Exact equality is right here because the float's bits are stored unchanged. The default
    // differs from the stored 0.2f, so falling back to it would fail the check.
    EXPECT_EQ(next.GetFloat("BackgroundVolume", 0.5f), 0.2f);
    EXPECT_TRUE(next.GetBool("ConvertOptionSettingDataKey"));
    EXPECT_EQ(next.GetString("LastRewardedAdDisplayTime"), "2024-03-01T09:30:00Z");
    // Presence is checked instead of the value, since an empty string read back could also be a
    // default.
    EXPECT_TRUE(next.HasKey("Empty"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());
}

TEST_F(PreferenceStoreTest, MissingAndMistypedKeysGiveTheDefaultAndAMismatchIsReportedOnce) {
    PreferenceStore store(File());
    EXPECT_EQ(store.GetInt("Language", -1), -1);
    EXPECT_EQ(store.GetFloat("TextAppearingSpeed", 1.0f), 1.0f);
    EXPECT_EQ(store.GetString("LastInterstitialAdDisplayTime", ""), "");
    EXPECT_FALSE(store.GetBool("PlayerTicketManagingAgreementState"));
    EXPECT_FALSE(store.HasKey("Language"));

    // A float that happens to be a whole number is still not an int: reading 3.0f with GetInt
    // gives -1, not 3.
    store.SetFloat("Language", 3.0f);
    EXPECT_EQ(store.GetInt("Language", -1), -1);
    EXPECT_EQ(store.GetInt("Language", -1), -1);
    EXPECT_EQ(store.GetString("Language", "x"), "x");
    // Two int reads and one string read mismatched, yet there is one report, so repeated reads of
    // a key do not flood the log.
    EXPECT_EQ(ReportsMentioning("\"Language\" holds float"), 1u);

    store.SetInt("Language", 3);  // a set may change the type
    EXPECT_EQ(store.GetInt("Language", -1), 3);
}

TEST_F(PreferenceStoreTest, DeletionsAreFlushedToo) {
    {
        PreferenceStore store(File());
        store.SetInt("ClearCount", 2);
        store.SetInt("GameReviewCheck", 9);
        store.SetInt("NoticeForceCloseCheckDAY", 14);
        // Puts all three keys on disk first, so the key's absence after the restart proves that
        // the second flush rewrote the file.
        store.Flush();
        store.DeleteKey("GameReviewCheck");
        store.DeleteKey("NotThere");
        EXPECT_FALSE(store.HasKey("GameReviewCheck"));
        store.Flush();
    }
    {
        PreferenceStore store(File());
        EXPECT_FALSE(store.HasKey("GameReviewCheck"));
        EXPECT_EQ(store.GetInt("ClearCount"), 2);
        store.DeleteAll();
        store.Flush();
    }
    PreferenceStore store(File());
    EXPECT_FALSE(store.HasKey("ClearCount"));
    // Deleting every key leaves a valid file without entries, not a missing file, so the next
    // start is Loaded and not Fresh.
    EXPECT_EQ(store.Loaded(), PreferenceStore::LoadResult::Loaded);
}

TEST_F(PreferenceStoreTest, FlushWritesOnlyChangesAndDestructionSavesWhatWasPending) {
    // Declared outside the block because the hook holds a reference to it and the store's
    // destructor still calls the hook.
    int writes = 0;
    {
        PreferenceStore store(File());
        store.SetWriteFaultHook([&](WriteStep step, const std::filesystem::path&) {
            // A write passes CreateTemporary once, so counting that step counts whole file writes.
            if (step == WriteStep::CreateTemporary) ++writes;
            return FaultAction::Proceed;
        });
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(std::filesystem::exists(File()));  // nothing to write yet
        store.SetInt("ClearCount", 1);
        store.Flush();
        // The first flush cleared the pending state, so this one has nothing to write and the
        // count stays at 1.
        store.Flush();
        EXPECT_EQ(writes, 1);
        store.SetInt("ClearCount", 2);  // left pending: the store is destroyed with it
    }
    // One write came from the explicit flush and one from the destructor.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(PreferenceStore(File()).GetInt("ClearCount"), 2);
}

// Bad preference files: the store starts empty, says so once, and keeps the bad bytes until a
// good file replaces them.
struct BadFile {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from row to row.
    const char* name;
    Bytes bytes;
};

class PreferenceStoreDamageTest : public PreferenceStoreTest,
                                  public ::testing::WithParamInterface<BadFile> {};

TEST_P(PreferenceStoreDamageTest, StartsEmptyReportsOnceAndKeepsTheBadFileAside) {
    const Bytes& bad = GetParam().bytes;
    PutFileBytes(File(), bad);
    {
        PreferenceStore store(File());
        EXPECT_EQ(store.Loaded(), PreferenceStore::LoadResult::Damaged);
        EXPECT_FALSE(store.HasKey("UserTicketAmount"));
        EXPECT_EQ(store.GetInt("UserTicketAmount", 5), 5);
        // Opening the file and both lookups together leave a single report.
        EXPECT_EQ(ReportsMentioning("preferences.bin"), 1u);
    }
    // The first store was destroyed without changes, so its destructor had no reason to touch the
    // file.
    EXPECT_EQ(FileBytes(File()), bad);  // nothing changed, so nothing was written

    {
        PreferenceStore store(File());
        store.SetInt("UserTicketAmount", 7);
        EXPECT_TRUE(store.Flush());
    }
    PreferenceStore next(File());
    EXPECT_EQ(next.Loaded(), PreferenceStore::LoadResult::Loaded);
    EXPECT_EQ(next.GetInt("UserTicketAmount"), 7);
    // The flush that wrote the good file first put the bad bytes aside under this name, unchanged.
    EXPECT_EQ(FileBytes(folder / "preferences.bin.damaged"), bad);
}

// Holds UserTicketAmount on purpose: the damage test looks for that key, so salvaging half a file
// would show up.
Bytes GoodPreferences() {
    return EncodeSaveFile(SaveDocument{{"UserTicketAmount", 3}, {"Language", 1}},
                          DocumentKind::Preferences);
}
// Changes one bit of the last body byte and keeps the length, so the size fields still agree and
// the checksum has to catch it.
Bytes Flipped() {
    Bytes b = GoodPreferences();
    b.back() ^= 0x40;
    return b;
}
// The good file is 62 bytes, a 16-byte header and a 46-byte body, so 31 remain: the whole header
// and a body cut inside the first key.
Bytes Truncated() {
    Bytes b = GoodPreferences();
    b.resize(b.size() / 2);
    return b;
}

// SaveDocument and ListInside are well-formed files with correct checksums. The first is refused
// for its document kind, the second for holding a list, which a preference file may not contain.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreDamageTest,
    ::testing::Values(BadFile{"ZeroLength", {}}, BadFile{"FlippedByte", Flipped()},
                      BadFile{"Truncated", Truncated()},
                      BadFile{"SaveDocument",
                              EncodeSaveFile(SaveDocument{{"ChatID", 1}}, DocumentKind::Legacy)},
                      BadFile{"ListInside", EncodeSaveFile(SaveDocument{{"L", SaveIntList{1}}},
                                                           DocumentKind::Preferences)},
                      BadFile{"Text", {'L', 'a', 'n', 'g', '=', '1', '\n'}}),
    [](const auto& row) { return std::string(row.param.name); });

// A file the system refused to read (a permission, an I/O error; here a folder stands in its
// place while the store opens) may still hold the player's values: nothing of this session
// writes over it, not even once it reads again, and the next start finds them.
TEST_F(PreferenceStoreTest, AFileThatCouldNotBeReadIsNeverWrittenOver) {
    {
        PreferenceStore first(File());
        first.SetInt("UserTicketAmount", 40);
        // Asserted, not just expected, because the rest of the test needs this file on disk.
        ASSERT_TRUE(first.Flush());
    }
    const Bytes saved = FileBytes(File());
    std::filesystem::path away = File();
    away += ".away";
    std::filesystem::rename(File(), away);
    std::filesystem::create_directory(File());
    {
        PreferenceStore store(File());
        EXPECT_EQ(store.Loaded(), PreferenceStore::LoadResult::Unreadable);
        EXPECT_EQ(ReportsMentioning("preferences.bin"), 1u);
        // remove() deletes a folder only when it is empty, so this also requires that the store
        // put nothing inside it.
        std::filesystem::remove(File());
        std::filesystem::rename(away, File());  // readable again

        store.SetInt("UserTicketAmount", 3);
        EXPECT_FALSE(store.Flush());  // reported, not thrown
        EXPECT_NE(store.FlushFailure().find("could not be read"), std::string::npos)
            << store.FlushFailure();
        EXPECT_EQ(FileBytes(File()), saved);
    }  // nor at the end of the session
    // The store was destroyed with the value 3 still pending; its destructor must hold back just
    // as Flush did.
    EXPECT_EQ(FileBytes(File()), saved);
    EXPECT_EQ(PreferenceStore(File()).GetInt("UserTicketAmount"), 40);
}

TEST_F(PreferenceStoreTest, AFailedFlushKeepsTheOldFileAndRetriesLater) {
    PreferenceStore store(File());
    store.SetInt("UserTicketAmount", 3);
    store.Flush();
    const Bytes before = FileBytes(File());

    store.SetInt("UserTicketAmount", 4);
    // WriteTemporary comes before the rename, so the failure hits while the real file is still the
    // old one.
    store.SetWriteFaultHook([](WriteStep step, const std::filesystem::path&) {
        return step == WriteStep::WriteTemporary ? FaultAction::Fail : FaultAction::Proceed;
    });
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReportsMentioning("preferences not saved: " + File().string()), 1u);
    EXPECT_EQ(FileBytes(File()), before);
    // The change must stay pending after the failure, otherwise the next Flush would find nothing
    // to do and the value 4 would be lost.
    EXPECT_TRUE(store.HasUnsavedChanges());

    store.SetWriteFaultHook({});
    EXPECT_TRUE(store.Flush());
    // A second store opened on the same path reads from disk, not from the first store's memory.
    EXPECT_EQ(PreferenceStore(File()).GetInt("UserTicketAmount"), 4);
}

TEST_F(PreferenceStoreTest, InMemoryStoreWritesNothing) {
    {
        PreferenceStore store(PreferenceStore::InMemory{});
        EXPECT_EQ(store.Loaded(), PreferenceStore::LoadResult::InMemory);
        EXPECT_TRUE(store.File().empty());
        store.SetInt("ClearCount", 4);
        EXPECT_EQ(store.GetInt("ClearCount"), 4);
        EXPECT_TRUE(store.Flush());
    }
    // Checked after the block, so it covers the destructor as well as the explicit flush.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(PreferenceStoreServiceTest, TheContextServiceUsesThePreferenceFolder) {
    testing::StorageSandbox sandbox;
    PreferenceStore::Ins().SetBool("EndCreditDisplayedFactor", true);
    EXPECT_TRUE(PreferenceStore::Ins().Flush());
    EXPECT_EQ(PreferenceStore::Ins().File(), sandbox / PlatformFolders::kPreferenceFileName);
    // Spelling the name out here pins the constant: if it changed, this store would find no file
    // and read false.
    EXPECT_TRUE(PreferenceStore(sandbox / "preferences.bin").GetBool("EndCreditDisplayedFactor"));
}

TEST(PreferenceStoreServiceTest, ASandboxCanKeepPreferencesInMemory) {
    testing::StorageSandbox sandbox(testing::StorageSandbox::Preferences::InMemory);
    PreferenceStore::Ins().SetInt("ClearCount", 1);
    EXPECT_TRUE(PreferenceStore::Ins().Flush());
    EXPECT_EQ(PreferenceStore::Ins().Loaded(), PreferenceStore::LoadResult::InMemory);
    EXPECT_TRUE(std::filesystem::is_empty(sandbox.Folder()));
}

}  // namespace
}  // namespace velmora::engine
