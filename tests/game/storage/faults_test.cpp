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
    // The player is told of the first failure: it names the file.
    EXPECT_NE(DataManager::FirstSaveFailure().find("AutoSavedGameData.bytes"), std::string::npos)
        << DataManager::FirstSaveFailure();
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

namespace velmora::testing {
namespace {

// A process that dies at the n-th storage step (0-based) of whatever runs next: that step and
// every later one are cut off, as by a kill. Returns how many steps were asked about.
class CrashAt {
  public:
    explicit CrashAt(int n) : n_(n) {}
    engine::WriteFaultHook Hook() {
        return [this](WriteStep, const fs::path&) {
            return seen_++ >= n_ ? FaultAction::Crash : FaultAction::Proceed;
        };
    }
    int Seen() const { return seen_; }

  private:
    int n_;
    int seen_ = 0;
};

class CrashTest : public FaultsTest {
  protected:
    void Put(const std::map<std::string, Bytes>& files) {
        for (const auto& name : Entries()) fs::remove_all(PathOf(name));
        for (const auto& [name, bytes] : files) PutFileBytes(PathOf(name), bytes);
    }
    // Names a crash may leave that the next start must clear away.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& name : Entries())
            if (engine::IsTemporaryFileName(name) || engine::IsStagingFileName(name))
                names.push_back(name);
        return names;
    }
    // Every backup generation that is present reads.
    void ExpectGenerationsRead() {
        for (const auto& name : Entries()) {
            if (name.find(".bak") == std::string::npos) continue;
            EXPECT_NO_THROW(Files().Validate(name)) << name;
        }
    }
};

const std::vector<SavedChatData> kLogAt900{
    {kFirstNode + 200, 40, false}, {kFirstNode + 500, 60, false}, {kFirstNode + 800, 60, false}};

// The save point killed at each of its steps (the position write, the staged copies, every
// rename of both rotations): the next start has the save before or the one cut off, never
// less, with the chat log of the same moment, no leftover and every generation readable.
TEST_F(CrashTest, AKillAtAnyStepOfTheSavePointLosesNothingOfTheLastCompletedSave) {
    const auto before = Snapshot();
    const auto save = [] {
        DataManager::SetId(kFirstNode + 900);
        DataManager::TryToSaveUserGameData(&kLogAt900);
    };
    CrashAt count(1 << 30);
    Files().SetWriteFaultHook(count.Hook());
    save();
    const int steps = count.Seen();
    ASSERT_GT(steps, 20);
    const std::map<std::string, Bytes> after = Snapshot();

    for (int n = 0; n < steps; ++n) {
        SCOPED_TRACE("killed before step " + std::to_string(n));
        Restart();
        Put(before);
        Boot();
        CrashAt crash(n);
        Files().SetWriteFaultHook(crash.Hook());
        save();

        Restart();
        Boot();
        EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
        const int id = DataManager::Id();
        EXPECT_TRUE(id == kFirstNode + 300 || id == kFirstNode + 900) << id;
        EXPECT_EQ(DataManager::LoadChatData().size(), id == kFirstNode + 900 ? 3u : 1u);
        EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
        ExpectGenerationsRead();
        // Every file holds a moment that was saved: as before, or as after this save.
        for (const auto& name : Entries()) {
            const Bytes bytes = FileBytes(PathOf(name));
            bool known = false;
            for (const auto* files : {&before, &after})
                for (const auto& [other, otherBytes] : *files)
                    known |= other.substr(0, 5) == name.substr(0, 5) && otherBytes == bytes;
            EXPECT_TRUE(known) << name;
        }
    }
    Restart();
    Put(after);  // an uncut save for comparison
    Boot();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 900);
}

// The start-up repair killed at each of its renames and deletions: the next start finds the
// damaged file or the restored one and ends in the same repaired state, without an alarm.
TEST_F(CrashTest, AKillAtAnyStepOfTheRepairLeavesTheDamagedFileOrTheRestoredOne) {
    auto damaged = Snapshot();
    for (const std::string name : {"AutoSavedGameData.bytes", "AutoSavedGameData.bak1"})
        damaged[name].resize(damaged[name].size() / 2);
    Restart();
    Put(damaged);
    CrashAt count(1 << 30);
    Files().SetWriteFaultHook(count.Hook());
    Boot();
    const int steps = count.Seen();
    ASSERT_GE(steps, 2);  // the restore and the move of .bak3 up at least
    const auto repaired = Snapshot();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 200);  // .bak2: the second save

    for (int n = 0; n < steps; ++n) {
        SCOPED_TRACE("killed before step " + std::to_string(n));
        Restart();
        Put(damaged);
        CrashAt crash(n);
        Files().SetWriteFaultHook(crash.Hook());
        Boot();
        Restart();
        Boot();
        EXPECT_EQ(DataManager::Id(), kFirstNode + 200);
        EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
        EXPECT_EQ(FileBytes(PathOf(kAuto)), repaired.at(std::string(kAuto)));
        EXPECT_TRUE(DataManager::GetEventContains(1));
    }
}

// A cloud load that removed the unlock file, or a rotation cut off by a crash: the backups of
// a file that does not exist are neither dropped nor shifted into an empty generation.
TEST_F(CrashTest, RotationSkipsAFileThatDoesNotExist) {
    auto files = Snapshot();
    files.erase(std::string(kCollect));
    Put(files);
    DataManager::SetId(kFirstNode + 900);
    DataManager::SaveGameDataToAutoSavedGameData();
    for (const std::string name :
         {"CollectableItemData.bak1", "CollectableItemData.bak2", "CollectableItemData.bak3"})
        EXPECT_EQ(FileBytes(PathOf(name)), files.at(name)) << name;
    EXPECT_EQ(Files().Load<int>("AutoSavedGameData.bak1", "ChatID"), kFirstNode + 900);
}

// A rotation cut off by a crash leaves its staged copy (and maybe a gap); the next start
// removes the copy and the next rotation closes the gap.
TEST_F(CrashTest, AStagedCopyLeftByACrashGoesAtStartUpAndTheGapCloses) {
    PutFileBytes(PathOf("AutoSavedGameData.bak1.new"), FileBytes(PathOf(kAuto)));
    fs::rename(PathOf("AutoSavedGameData.bak1"), PathOf("AutoSavedGameData.bak2"));
    const Bytes oldest = FileBytes(PathOf("AutoSavedGameData.bak3"));
    Restart();
    Boot();
    EXPECT_FALSE(Exists("AutoSavedGameData.bak1.new"));
    DataManager::SaveGameDataToAutoSavedGameData();
    EXPECT_TRUE(Exists("AutoSavedGameData.bak1"));
    EXPECT_EQ(Files().Load<int>("AutoSavedGameData.bak2", "ChatID"), kFirstNode + 300);
    EXPECT_EQ(FileBytes(PathOf("AutoSavedGameData.bak3")), oldest);
}

}  // namespace
}  // namespace velmora::testing
