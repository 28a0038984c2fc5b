// Writes that fail or are cut off by a crash: the previous files and backups stay as they
// were, the failure is reported with the file name, and the game goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/storage/atomic_file.h"
#include "storage_fixture.h"

namespace velmora::testing {
namespace {

using engine::FaultAction;
using engine::WriteStep;

class FaultsTest : public StorageTest {
  protected:
    // A played game with three backup generations of both files.
    FaultsTest() {
        Boot();
        DataManager::SetCharacterUnLock(0);
        for (int save = 1; save <= 3; ++save) {
            DataManager::SetId(kFirstNode + 100 * save);
            DataManager::SetEventContains(save);
            DataManager::SetAchievementState(save, true);
            DataManager::SaveGameDataToAutoSavedGameData();
        }
        DataManager::SaveChatData({{kFirstNode + 200, 40, false}});
        engine::DiagnosticsLog::Ins().Clear();
    }

    std::map<std::string, Bytes> Snapshot() const {
        std::map<std::string, Bytes> files;
        for (const auto& name : Entries()) files[name] = FileBytes(PathOf(name));
        return files;
    }
    void FailAt(WriteStep step, FaultAction action = FaultAction::Fail) {
        Files().SetWriteFaultHook([step, action](WriteStep at, const fs::path&) {
            return at == step ? action : FaultAction::Proceed;
        });
    }
};

// Every operation that writes a save file, each changing something.
const std::pair<const char*, std::function<void()>> kWrites[] = {
    {"save of the position",
     [] {
         DataManager::SetId(kFirstNode + 900);
         DataManager::SaveGameDataToAutoSavedGameData();
     }},
    {"chat log",
     [] {
         DataManager::SaveChatData({{kFirstNode + 900, 10, true}});
     }},
    {"event", [] { DataManager::SetEventContains(77); }},
    {"event reset", [] { DataManager::ResetEventLog(); }},
    {"background", [] { DataManager::SetBackGroundImg("bg_fault"); }},
    {"achievement", [] { DataManager::SetAchievementState(50, true); }},
    {"route", [] { DataManager::SetRouteState(50, true); }},
};

TEST_F(FaultsTest, AFailedWriteLeavesEveryFileAsItWasAndIsReported) {
    const auto before = Snapshot();
    for (WriteStep step : {WriteStep::CreateTemporary, WriteStep::WriteTemporary,
                           WriteStep::FlushTemporary, WriteStep::RenameOverTarget}) {
        FailAt(step);
        for (const auto& [what, write] : kWrites) {
            SCOPED_TRACE(std::string(what) + ", failing step " +
                         std::to_string(static_cast<int>(step)));
            engine::DiagnosticsLog::Ins().Clear();
            write();
            EXPECT_EQ(Snapshot(), before);  // no temporary file left either
            const bool named = Log().Contains("AutoSavedGameData.bytes") ||
                               Log().Contains("CollectableItemData.bytes");
            EXPECT_TRUE(named) << LogText();
        }
    }
    // Nothing was thrown at the game and nothing in memory was lost: once the disk works
    // again the next save writes the position reached meanwhile.
    Files().SetWriteFaultHook({});
    DataManager::SaveGameDataToAutoSavedGameData();
    EXPECT_EQ(Files().Load<int>(kAuto, "ChatID"), kFirstNode + 900);
    EXPECT_EQ(Files().Load<int>("AutoSavedGameData.bak2", "ChatID"), kFirstNode + 300);
}

TEST_F(FaultsTest, ACrashBeforeTheRenameLeavesTheOldDocumentForTheNextStart) {
    for (WriteStep step :
         {WriteStep::WriteTemporary, WriteStep::FlushTemporary, WriteStep::RenameOverTarget}) {
        SCOPED_TRACE(static_cast<int>(step));
        const auto before = Snapshot();
        FailAt(step, FaultAction::Crash);
        DataManager::SetId(kFirstNode + 900);
        DataManager::SaveGameDataToAutoSavedGameData();  // the process dies here
        EXPECT_TRUE(Exists(".AutoSavedGameData.bytes.tmp"));

        Restart();
        Boot();
        EXPECT_EQ(Snapshot(), before);  // the leftover is gone, the backups untouched
        EXPECT_EQ(DataManager::Id(), kFirstNode + 300);
        EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
        EXPECT_TRUE(DataManager::GetEventContains(3));
    }
}

TEST_F(FaultsTest, AFailedBackupCopyKeepsEveryGeneration) {
    const auto before = Snapshot();
    Files().SetWriteFaultHook([](WriteStep step, const fs::path& target) {
        const bool staging = target.filename().string().ends_with(".bak1.new");
        return staging && step == WriteStep::WriteTemporary ? FaultAction::Fail
                                                            : FaultAction::Proceed;
    });
    DataManager::SetId(kFirstNode + 900);
    DataManager::SaveGameDataToAutoSavedGameData();
    for (const auto& [name, bytes] : before) {
        if (name == kAuto) continue;  // the position itself was written
        EXPECT_EQ(FileBytes(PathOf(name)), bytes) << name;
    }
    EXPECT_EQ(Files().Load<int>(kAuto, "ChatID"), kFirstNode + 900);
    EXPECT_TRUE(Log().Contains("backing up AutoSavedGameData.bytes")) << LogText();
    EXPECT_TRUE(Log().Contains("backing up CollectableItemData.bytes")) << LogText();
}

// A folder the system refuses to write into. Permissions stop nothing for root (as in CI),
// so there the temporary files every write needs are blocked by folders of the same name
// instead: a real refusal by the system either way, no injected fault.
TEST_F(FaultsTest, AnUnwritableFolderRefusesWritesAndTheGameGoesOn) {
    const auto before = Snapshot();
    const bool root = ::geteuid() == 0;
    const std::vector<std::string> written{"AutoSavedGameData.bytes", "CollectableItemData.bytes",
                                           "AutoSavedGameData.bak1.new",
                                           "CollectableItemData.bak1.new"};
    if (root) {
        for (const auto& name : written) fs::create_directory(PathOf("." + name + ".tmp"));
    } else {
        ASSERT_EQ(::chmod(folder_.Path().c_str(), 0555), 0);
    }
    for (const auto& [what, write] : kWrites) {
        SCOPED_TRACE(what);
        write();
    }
    DataManager::Backup();
    if (root) {
        for (const auto& name : written) fs::remove(PathOf("." + name + ".tmp"));
    } else {
        ASSERT_EQ(::chmod(folder_.Path().c_str(), 0755), 0);
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Log().Contains("AutoSavedGameData.bytes")) << LogText();
    EXPECT_TRUE(Log().Contains("CollectableItemData.bytes")) << LogText();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 900);
}

}  // namespace
}  // namespace velmora::testing
