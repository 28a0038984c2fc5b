// The save files on disk: first start, the play position and chat log across restarts, the
// start-up repair with its backup generations, the legacy profile-line list, the cloud copy.
#include <gtest/gtest.h>

#include "engine/storage/save_codec.h"
#include "storage_fixture.h"

namespace velmora::testing {
namespace {

// A document of a known generation: "Gen" tells which copy a file holds after a repair.
Bytes Generation(std::string_view file, int gen) {
    // Both kinds of file carry "Gen", so GenOf can tell copies apart whichever file it is asked
    // about.
    engine::SaveDocument document;
    document["Gen"] = gen;
    // The node moves with the generation, so the position after a start also shows which copy was
    // loaded: generation 2 gives 10000100 + 200 = 10000300. The timeline gets the same value, so
    // the two agree in a planted file.
    if (file == kAuto) {
        document["ChatID"] = kFirstNode + 100 * gen;
        document["TimeLineChatID"] = kFirstNode + 100 * gen;
    } else {
        // The unlock file needs no position. One flag that is false by default is enough to show
        // later whether its content was read.
        document["AchievementDataUpdated"] = true;
    }
    // The kind written into the file has to match its name. A well-formed file of another kind
    // counts as unreadable, which the foreign-file variants below rely on.
    return engine::EncodeSaveFile(document, file == kAuto ? engine::DocumentKind::Autosave
                                                          : engine::DocumentKind::Collectables);
}

// Cuts at the last dot, so "AutoSavedGameData.bytes" becomes "AutoSavedGameData", the stem that
// the ".bakN" and ".damaged" names share. A name without a dot comes back whole.
std::string Base(std::string_view file) { return std::string(file.substr(0, file.rfind('.'))); }

// Adds to the storage fixture the means to lay out a file with numbered backups, break single
// copies and ask which copy ended up where. A higher generation stands for an older copy.
class SaveFilesTest : public StorageTest {
  protected:
    // The file and `backups` generations behind it: the file is generation 0, ".bakN" is N.
    void Plant(std::string_view file, int backups) {
        // Plant(kAuto, 2) writes generation 0 as the file, 1 as .bak1 and 2 as .bak2. With 0
        // backups the loop does not run and the file stands alone.
        PutFileBytes(PathOf(file), Generation(file, 0));
        for (int n = 1; n <= backups; ++n)
            PutFileBytes(PathOf(Base(file) + ".bak" + std::to_string(n)), Generation(file, n));
    }
    // Cuts the file to half its length, rounded down, as an interrupted write might leave it. The
    // file has to exist already, so a test plants or saves it first.
    void Damage(const std::string& name) {
        Bytes bytes = FileBytes(PathOf(name));
        bytes.resize(bytes.size() / 2);
        PutFileBytes(PathOf(name), bytes);
    }
    // The generation a file holds; -1 when it is missing, -2 when it does not read.
    int GenOf(const std::string& name) {
        // Existence is tested before the load, so a file that is gone (-1) is not confused with
        // one that is there but cannot be read (-2).
        if (!Exists(name)) return -1;
        try {
            return Files().Load<int>(name, "Gen");
        } catch (const engine::SaveFileError&) {
            return -2;
        }
    }
};

TEST_F(SaveFilesTest, FirstStartWritesNoSaveFileAndStartsFromTheDefaults) {
    Boot();
    // Entries leaves out the preference file, so this says only that no save file, backup or
    // damaged copy was created by booting.
    EXPECT_TRUE(Entries().empty()) << ::testing::PrintToString(Entries());
    EXPECT_EQ(DataManager::Id(), kFirstNode);
    EXPECT_EQ(DataManager::TimeLineChatID(), kFirstNode);
    // The chapter follows from the node: ids run in blocks of 10,000,000, so 10000100 lies in
    // chapter 1 and 40000300 in chapter 4.
    EXPECT_EQ(DataManager::Chapter(), 1);
    EXPECT_TRUE(DataManager::IsChatIdInitiativeId());
    EXPECT_EQ(DataManager::Route(), 1);
    EXPECT_EQ(DataManager::Characters(),
              std::vector<CharacterData>(kCharacterRows, CharacterData{kDefaultStat}));
    EXPECT_EQ(DataManager::BackGroundImg(), "default");
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "");
    EXPECT_TRUE(DataManager::LoadChatData().empty());
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
    EXPECT_TRUE(DataManager::EnableSaveGameData());
    // The fixture clears the log after setting up the configuration, so a message found here would
    // come from the boot itself.
    EXPECT_TRUE(Log().Messages().empty()) << LogText();
}

TEST_F(SaveFilesTest, PositionRouteCharactersAndBackgroundSurviveARestart) {
    Boot();
    // The position goes to 10001000 and then back to 10000400. The second call lowers Id but not
    // TimeLineChatID, and the restart below must bring back both values separately.
    DataManager::SetId(kFirstNode + 900);
    DataManager::SetId(kFirstNode + 300);  // going back keeps the highest node reached
    EXPECT_EQ(DataManager::TimeLineChatID(), kFirstNode + 900);
    DataManager::SetRoute(4);
    DataManager::SetCharacterUnLock(1);
    // A relative change from the default: 50 + 7 = 57, well inside the configured range of 0 to
    // 100.
    DataManager::AdjustCharacterStat(1, 7);
    DataManager::SetCharacterLock(1);
    // The value lies below the configured minimum of 0 and is expected back as -40 after the
    // restart, so neither the setter nor the load clamps it.
    DataManager::SetCharacterStat(2, -40);
    DataManager::SetBackGroundImg("bg_night");
    DataManager::SaveGameDataToAutoSavedGameData();

    // Restart drops the whole context, so what the checks below see can only have come from disk.
    Restart();
    Boot();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 300);
    EXPECT_FALSE(DataManager::IsChatIdInitiativeId());
    EXPECT_EQ(DataManager::TimeLineChatID(), kFirstNode + 900);
    EXPECT_EQ(DataManager::Route(), 4);
    EXPECT_EQ(DataManager::GetCharacterStat(1), kDefaultStat + 7);
    EXPECT_TRUE(DataManager::GetCharacterState(1));
    EXPECT_FALSE(DataManager::GetCharacterLock(1));  // relocked lives in memory only
    EXPECT_TRUE(DataManager::GetCharacterActivate(1));
    EXPECT_EQ(DataManager::GetCharacterStat(2), -40);
    EXPECT_EQ(DataManager::BackGroundImg(), "bg_night");
    // Reading back a complete, healthy save must not report anything, and no write before it may
    // have failed.
    EXPECT_TRUE(Log().Messages().empty()) << LogText();
    EXPECT_EQ(DataManager::FirstSaveFailure(), "");
}

TEST_F(SaveFilesTest, AStoredCharacterListIsUsedWhateverItsLength) {
    // Stored before Boot so that the first load already finds a list. It has two entries while the
    // Character table has four rows, and the second entry leaves out "isUnlocked", which then
    // reads as false.
    Files().Save(kAuto, "CharactersData",
                 engine::SaveRecordList{engine::SaveRecord{{"stat", 9}, {"isUnlocked", true}},
                                        engine::SaveRecord{{"stat", 8}}});
    Boot();
    EXPECT_EQ(DataManager::Characters(),
              (std::vector<CharacterData>{{9, true, false}, {8, false, false}}));
    EXPECT_EQ(DataManager::GetCharacterStat(3), 0);  // outside the stored list: ignored
    // A write outside the list is dropped as well. The list must not grow to make room for it, so
    // its size stays 2.
    DataManager::SetCharacterStat(3, 70);
    EXPECT_EQ(DataManager::Characters().size(), 2u);

    // An empty stored list is rebuilt from the Character table.
    Files().Save(kAuto, "CharactersData", engine::SaveRecordList{});
    // Loads again in the same process: the two characters in memory are replaced by the four rows
    // of the table.
    DataManager::LoadGameDataFromAutoSavedGameData();
    EXPECT_EQ(DataManager::Characters().size(), kCharacterRows);
}

// Loading trims the stored log against the current node. Rows of that node are taken off the end,
// because resuming plays the node again and would show them twice, and one row of another chapter
// discards the whole log.
TEST_F(SaveFilesTest, ChatLogDropsTheResumedNodeAndLogsOfAnotherChapter) {
    constexpr int c4 = 40000000;
    using Log = std::vector<SavedChatData>;
    // Each case gives the node to resume, the rows on disk and the rows that loading should
    // return. In the first, the last two rows belong to 40000300 and go, and trimming stops at
    // 40000200.
    const struct Case {
        const char* what;
        int id;
        Log stored;
        Log expected;
    } cases[] = {
        {"name row and message row of the resumed node go",
         c4 + 300,
         {{c4 + 100, 80, false},
          {c4 + 200, 40, true},
          {c4 + 200, 90, false},
          {c4 + 300, 40, true},
          {c4 + 300, 120, false}},
         {{c4 + 100, 80, false}, {c4 + 200, 40, true}, {c4 + 200, 90, false}}},
        {"only trailing rows of the node go",
         c4 + 300,
         {{c4 + 300, 40, false}, {c4 + 100, 80, false}},
         {{c4 + 300, 40, false}, {c4 + 100, 80, false}}},
        {"a row of chapter 3 empties the log",
         c4 + 300,
         {{30000900, 80, false}, {c4 + 100, 80, false}},
         {}},
        {"a log of the resumed node alone", c4 + 300, {{c4 + 300, 40, true}}, {}},
        {"nothing stored", c4 + 300, {}, {}},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The node is set before the log is loaded, since the filter compares the rows with the
        // current position. Without it a case would be judged by the node of the case before.
        DataManager::SetId(c.id);
        DataManager::SaveChatData(c.stored);
        // The second case shows that trimming works from the end only: the last row is 40000100,
        // so nothing is removed and the earlier row of 40000300 stays.
        EXPECT_EQ(DataManager::LoadChatData(), c.expected);
    }
    // With the file gone the log is empty at once, so LoadChatData goes to the file and not to a
    // copy kept in memory.
    fs::remove(PathOf(kAuto));
    EXPECT_TRUE(DataManager::LoadChatData().empty());
    // A row is stored first, so the empty list found afterwards is the work of
    // SaveChatDataWithEmptyData and not just the state of a new file.
    DataManager::SaveChatData({{c4 + 100, 80, false}});
    DataManager::SaveChatDataWithEmptyData();
    EXPECT_EQ(Files().Load<engine::SaveRecordList>(kAuto, "ChatDataList"),
              engine::SaveRecordList{});
}

TEST_F(SaveFilesTest, AStoredNodeOfZeroResumesFromAChapterZeroLogOnly) {
    // Builds a row as it lies on disk, so that the test can store a log without going through
    // SaveChatData.
    const auto row = [](int id) {
        return engine::SaveRecord{{"id", id}, {"height", 10.0f}, {"isNameCell", false}};
    };
    // Chapter-0 rows: the last non-zero one gives the node (and raises the timeline).
    Files().Save(kAuto, "ChatID", 0);
    // The stored timeline of 200 is lower than the node found in the log. Id becomes 500, and the
    // timeline has to follow it up to 500.
    Files().Save(kAuto, "TimeLineChatID", 200);
    // The last row has id 0 and names no node, so the search passes over it to 500. Taking the
    // last row as it stands would give 0 again.
    Files().Save(kAuto, "ChatDataList", engine::SaveRecordList{row(300), row(500), row(0)});
    Boot();
    EXPECT_EQ(DataManager::Id(), 500);
    EXPECT_EQ(DataManager::TimeLineChatID(), 500);

    // Rows of chapter 4 are not of chapter 0: the log filters to empty and the default wins.
    Files().Save(kAuto, "ChatDataList", engine::SaveRecordList{row(40000100), row(40000200)});
    // Id 0 belongs to chapter 0 and 40000100 to chapter 4, so no row is left to resume from. Both
    // values become 10000100, replacing the 500 still in memory.
    DataManager::LoadGameDataFromAutoSavedGameData();
    EXPECT_EQ(DataManager::Id(), kFirstNode);
    EXPECT_EQ(DataManager::TimeLineChatID(), kFirstNode);
}

TEST_F(SaveFilesTest, FourSavesLeaveThreeGenerationsNewestFirst) {
    Boot();
    // A first start creates neither file, and a file that does not exist has nothing to back up.
    // The unlock makes the collectables file appear before the first save.
    DataManager::SetAchievementState(1, true);  // so both files exist
    for (int save = 1; save <= 4; ++save) {
        // The saves store the nodes 10000200, 10000300, 10000400 and 10000500. Each also sets a
        // hint with its own number, which marks the matching state of the unlock file.
        DataManager::SetId(kFirstNode + 100 * save);
        DataManager::SetAchievementHintState(save, true);
        DataManager::SaveGameDataToAutoSavedGameData();
    }
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"AutoSavedGameData.bak1", "AutoSavedGameData.bak2",
                                        "AutoSavedGameData.bak3", "AutoSavedGameData.bytes",
                                        "CollectableItemData.bak1", "CollectableItemData.bak2",
                                        "CollectableItemData.bak3", "CollectableItemData.bytes"}));
    // Each backup is a copy taken at the end of a save: .bak1 holds the fourth.
    for (int n = 1; n <= 3; ++n) {
        const std::string bak = "AutoSavedGameData.bak" + std::to_string(n);
        // For n = 1 this is 10000100 + 400 = 10000500, the fourth save, and for n = 3 it is
        // 10000300, the second. The copy of the first save has dropped off the end.
        EXPECT_EQ(Files().Load<int>(bak, "ChatID"), kFirstNode + 100 * (5 - n)) << bak;
        // The same arithmetic for the unlock file: .bak1 must know hint 4, .bak2 hint 3 and .bak3
        // hint 2.
        const std::string hint = "AchievementHint_" + std::to_string(5 - n) + "_State";
        EXPECT_TRUE(Files().KeyExists("CollectableItemData.bak" + std::to_string(n), hint));
    }
    // The newest backup is taken after the file is written, so until the next change the two are
    // equal byte for byte.
    EXPECT_EQ(FileBytes(PathOf("AutoSavedGameData.bak1")), FileBytes(PathOf(kAuto)));
}

// The save point writes the position and the chat log as one moment, and the backup is taken
// after both: a restore brings back the log that belongs to the position.
TEST_F(SaveFilesTest, TheBackupHoldsTheChatLogOfTheSamePosition) {
    Boot();
    // A shorter, older log is stored first. A backup taken between the position and the new log
    // would hold this one row, and the comparison after the restart would show it.
    DataManager::SaveChatData({{kFirstNode, 50, false}});
    DataManager::SetId(kFirstNode + 200);
    // Both rows belong to nodes before the resumed 10000300, so the trimming on load leaves them
    // alone and the log can be compared whole.
    const std::vector<SavedChatData> now{{kFirstNode, 50, false}, {kFirstNode + 100, 60, false}};
    DataManager::TryToSaveUserGameData(&now);
    EXPECT_EQ(FileBytes(PathOf("AutoSavedGameData.bak1")), FileBytes(PathOf(kAuto)));

    // Damages only the file itself. The next boot has to fall back on .bak1, so the position and
    // log checked below come from the backup.
    Damage(std::string(kAuto));
    Restart();
    Boot();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 200);
    EXPECT_EQ(DataManager::LoadChatData(), now);

    DataManager::TryToSaveUserGameData(nullptr);  // no chat screen: the log stays as it is
    EXPECT_EQ(Files().Load<engine::SaveRecordList>(kAuto, "ChatDataList").size(), 2u);
}

// One damage scenario of the start-up repair and the state it must end in.
struct RepairCase {
    const char* name;
    int autoBackups, collectBackups;     // generations behind each file (-1: no file at all)
    std::vector<std::string> damaged;    // files damaged before the start
    std::vector<std::string> removed;    // files removed before the start
    int autoGen, collectGen;             // generation each file holds after (-1: gone)
    std::vector<std::string> remaining;  // every file left in the folder
    bool alarm;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// a dump of the object's bytes.
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

// SaveFilesTest already derives from the GoogleTest base class, so only the parameter interface is
// added here. TestWithParam would bring in that base a second time.
class RepairTest : public SaveFilesTest, public ::testing::WithParamInterface<RepairCase> {};

// Each file is repaired on its own: one that reads keeps every byte, a damaged or missing one
// comes back from its newest generation that reads, whose older generations move up to the
// newest names; with nothing that reads, the newest damaged copy goes aside and the alarm rings.
TEST_P(RepairTest, EachFileEndsInItsNewestGoodGeneration) {
    const RepairCase& c = GetParam();
    // A count of -1 plants nothing, not even the file, while 0 plants the file without backups.
    if (c.autoBackups >= 0) Plant(kAuto, c.autoBackups);
    if (c.collectBackups >= 0) Plant(kCollect, c.collectBackups);
    for (const auto& name : c.damaged) Damage(name);
    for (const auto& name : c.removed) fs::remove(PathOf(name));
    // The snapshot is taken after the damage and before the boot, so it shows what the repair
    // found. Files left alone and copies set aside are both compared with it.
    std::map<std::string, Bytes> before;
    for (const auto& name : Entries()) before[name] = FileBytes(PathOf(name));

    Boot();
    EXPECT_EQ(GenOf(std::string(kAuto)), c.autoGen);
    EXPECT_EQ(GenOf(std::string(kCollect)), c.collectGen);
    EXPECT_EQ(Entries(), c.remaining);
    EXPECT_EQ(DataManager::SaveDataBrokenAlarm(), c.alarm);
    // The position must come from the same copy as the file: generation 2 gives 10000300. With no
    // readable autosave the game starts at the default node.
    EXPECT_EQ(DataManager::Id(), c.autoGen >= 0 ? kFirstNode + 100 * c.autoGen : kFirstNode);
    for (const auto& name : c.remaining) {
        const bool isAuto = name.starts_with("AutoSaved");
        const std::string base = isAuto ? "AutoSavedGameData" : "CollectableItemData";
        const int restored = isAuto ? c.autoGen : c.collectGen;
        // Generation 0 means that the file itself was readable. Then neither it nor its backups
        // may change by a single byte, even when the other file was repaired.
        if (restored == 0 && before.contains(name)) {
            EXPECT_EQ(FileBytes(PathOf(name)), before[name]) << name << " was touched";
        }
        if (const size_t bak = name.find(".bak"); bak != std::string::npos) {
            // After a restore from generation g, .bakN holds generation N + g. With .bak2
            // restored, the old .bak3 is now .bak1, and 1 + 2 = 3. An untouched file has g = 0, so
            // N stays N.
            EXPECT_EQ(GenOf(name), name[bak + 4] - '0' + restored) << name;
        }
        if (name.ends_with(".damaged")) {  // the newest damaged copy, as it was
            // The file itself is the newest copy if it was there before the boot. When it was
            // missing, .bak1 takes that place, as in the case with only damaged backups.
            const std::string newest =
                before.contains(base + ".bytes") ? base + ".bytes" : base + ".bak1";
            EXPECT_EQ(FileBytes(PathOf(name)), before[newest]) << name;
        }
    }
}

// Entries returns its names sorted and vectors compare in order, so the expected lists are sorted
// too and a case may name its files in any order.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Short names that keep the case table readable: kA is the autosave and kC below the collectables
// file, a digit adds the backup number and D is the copy set aside.
const std::string kA = "AutoSavedGameData.bytes", kA1 = "AutoSavedGameData.bak1",
                  kA2 = "AutoSavedGameData.bak2", kA3 = "AutoSavedGameData.bak3",
                  kAD = "AutoSavedGameData.damaged";
const std::string kC = "CollectableItemData.bytes", kC1 = "CollectableItemData.bak1",
                  kC2 = "CollectableItemData.bak2", kC3 = "CollectableItemData.bak3",
                  kCD = "CollectableItemData.damaged";

// The values follow the field order of RepairCase. Taking .bak1 damaged as well: generation 2
// becomes the file, generation 3 moves to .bak1, and .bak2 and .bak3 no longer exist. The alarm is
// set just in the cases where a file had copies but none could be read. The lambda at the end
// turns the case names into test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, RepairTest,
    ::testing::Values(RepairCase{"DamagedCollectablesLeaveTheAutosaveAlone",
                                 1,
                                 1,
                                 {kC},
                                 {},
                                 0,
                                 1,
                                 Sorted({kA, kA1, kC}),
                                 false},
                      RepairCase{"DamagedCollectablesWithThreeGenerations",
                                 3,
                                 3,
                                 {kC},
                                 {},
                                 0,
                                 1,
                                 Sorted({kA, kA1, kA2, kA3, kC, kC1, kC2}),
                                 false},
                      RepairCase{"Bak1DamagedTooBak2Good",
                                 3,
                                 3,
                                 {kA, kA1},
                                 {},
                                 2,
                                 0,
                                 Sorted({kA, kA1, kC, kC1, kC2, kC3}),
                                 false},
                      RepairCase{"RotationCutBetweenItsRenamesLeavesBak2",
                                 3,
                                 0,
                                 {kA},
                                 {kA1},
                                 2,
                                 0,
                                 Sorted({kA, kA1, kC}),
                                 false},
                      RepairCase{"DamagedAutosaveWhoseUnlockFileDoesNotExistYet",
                                 2,
                                 -1,
                                 {kA},
                                 {},
                                 1,
                                 -1,
                                 Sorted({kA, kA1}),
                                 false},
                      RepairCase{"MissingAutosaveBesideItsBackups",
                                 3,
                                 0,
                                 {},
                                 {kA},
                                 1,
                                 0,
                                 Sorted({kA, kA1, kA2, kC}),
                                 false},
                      RepairCase{"NoBackupAtAll", 0, 0, {kA}, {}, -1, 0, Sorted({kAD, kC}), true},
                      RepairCase{"EveryGenerationDamagedLeavesThePartnersGenerations",
                                 3,
                                 3,
                                 {kA, kA1, kA2, kA3},
                                 {},
                                 -1,
                                 0,
                                 Sorted({kAD, kC, kC1, kC2, kC3}),
                                 true},
                      RepairCase{"DamagedAutosaveWithoutBackupBesideABackedUpCollectable",
                                 0,
                                 1,
                                 {kA},
                                 {},
                                 -1,
                                 0,
                                 Sorted({kAD, kC, kC1}),
                                 true},
                      RepairCase{"OnlyDamagedBackupsOfAMissingFile",
                                 2,
                                 0,
                                 {kA1, kA2},
                                 {kA},
                                 -1,
                                 0,
                                 Sorted({kAD, kC}),
                                 true},
                      RepairCase{"DamagedCollectablesWithNothingBehind",
                                 1,
                                 0,
                                 {kC},
                                 {},
                                 0,
                                 -1,
                                 Sorted({kA, kA1, kCD}),
                                 true}),
    [](const ::testing::TestParamInfo<RepairCase>& test) { return std::string(test.param.name); });

TEST_F(SaveFilesTest, AFolderInTheAutosavesPlaceIsMovedAsideAndTheFileRestored) {
    Plant(kAuto, 2);
    Plant(kCollect, 0);
    fs::remove(PathOf(kAuto));
    fs::create_directory(PathOf(kAuto));
    // A file inside makes the folder non-empty, so it cannot simply be deleted like an empty one
    // or replaced by a rename. It has to be moved out of the way first.
    PutFileBytes(PathOf(kAuto) / "inside", Bytes{1});
    Boot();
    // The rest is an ordinary restore: generation 1 becomes the file and generation 2 moves up to
    // .bak1.
    EXPECT_EQ(GenOf(std::string(kAuto)), 1);
    EXPECT_EQ(GenOf("AutoSavedGameData.bak1"), 2);
    // A folder goes to a name of its own, apart from the ".damaged" name used for files. As a
    // backup could be read, the alarm stays off.
    EXPECT_TRUE(fs::is_directory(PathOf("AutoSavedGameData.damaged.folder")));
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
    EXPECT_EQ(DataManager::Id(), kFirstNode + 100);
}

// Every way a file can be unreadable ends in the one-generation rollback of that file alone.
TEST_F(SaveFilesTest, EveryCutFlipAndForeignFileIsRepairedFromTheBackup) {
    const Bytes good = Generation(kAuto, 0);
    std::vector<std::pair<std::string, Bytes>> variants;
    // Starts at 0, an empty file, and ends one byte short of the full length, so each variant is
    // really incomplete.
    for (size_t cut = 0; cut < good.size(); ++cut)
        variants.emplace_back("cut at " + std::to_string(cut),
                              Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
    // Changes one bit in each byte in turn, header included. A byte that no check covers would let
    // its variant load as generation 0 and fail the test.
    for (size_t at = 0; at < good.size(); ++at) {
        Bytes flipped = good;
        flipped[at] ^= 0x20;
        variants.emplace_back("flip at " + std::to_string(at) +
                                  (at < engine::kSaveHeaderSize ? " (header)" : " (body)"),
                              flipped);
    }
    variants.emplace_back("a picture", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0});
    variants.emplace_back("a text file", Bytes{'C', 'h', 'a', 't', 'I', 'D', '=', '5', '\n'});
    // This file is intact and even holds "Gen" 0. Only its kind is wrong, so it shows that the
    // kind is checked and not just the content.
    variants.emplace_back("the preference file",
                          engine::EncodeSaveFile({{"Gen", 0}}, engine::DocumentKind::Preferences));
    variants.emplace_back("the unlock file", Generation(kCollect, 0));

    for (const auto& [what, bytes] : variants) {
        SCOPED_TRACE(what);
        // Clears what the last variant left, so that every round starts from the same three
        // generations of both files and no old ".damaged" copy.
        for (const auto& name : Entries()) fs::remove(PathOf(name));
        Plant(kAuto, 2);
        Plant(kCollect, 2);
        PutFileBytes(PathOf(kAuto), bytes);
        // The files are in place before the new context starts, so Boot meets them as the next
        // launch of the game would.
        Restart();
        Boot();
        // A result of 0 would mean that the broken bytes were accepted. ASSERT ends the test at
        // the first bad variant, and the trace names it, instead of repeating the failure for
        // every byte.
        ASSERT_EQ(GenOf(std::string(kAuto)), 1);
        ASSERT_EQ(GenOf(std::string(kCollect)), 0);
        ASSERT_EQ(GenOf("AutoSavedGameData.bak1"), 2);
        // The unlock file still has its oldest backup in its old place, so the rollback of the
        // autosave did not rotate its partner.
        ASSERT_EQ(GenOf("CollectableItemData.bak2"), 2);
        ASSERT_FALSE(Exists("AutoSavedGameData.bak2"));
        ASSERT_FALSE(DataManager::SaveDataBrokenAlarm());
        ASSERT_EQ(DataManager::Id(), kFirstNode + 100);
    }
}

TEST_F(SaveFilesTest, DamageBeyondRepairMovesTheFileAsideAndStartsItAfresh) {
    Plant(kAuto, 0);
    Plant(kCollect, 0);
    Damage(std::string(kCollect));
    const Bytes autoBytes = FileBytes(PathOf(kAuto));
    // Read after the damage: this is the shortened content that must turn up unchanged under the
    // ".damaged" name.
    const Bytes collectBytes = FileBytes(PathOf(kCollect));
    // An older leftover is replaced: the newest one is kept.
    PutFileBytes(PathOf("CollectableItemData.damaged"), Bytes{1, 2, 3});
    Boot();
    EXPECT_TRUE(DataManager::SaveDataBrokenAlarm());
    EXPECT_EQ(FileBytes(PathOf(kAuto)), autoBytes);
    EXPECT_FALSE(Exists(kCollect));
    EXPECT_EQ(FileBytes(PathOf("CollectableItemData.damaged")), collectBytes);
    // The planted file had this flag set to true. False shows that nothing of the damaged content
    // was taken over.
    EXPECT_FALSE(DataManager::AchievementUpdated());
    DataManager::SetSaveDataBrokenAlarm(false);  // the player acknowledged the message

    // The next start finds nothing to repair: no alarm.
    Restart();
    Boot();
    // The unlock file is still missing and its damaged copy still lies beside it. Neither counts
    // as damage: without backups, a missing file is simply one not written yet.
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
}

// Both save files as an older build wrote them: the untyped first version of the format.
TEST_F(SaveFilesTest, SaveFilesOfTheUntypedFirstVersionStillRead) {
    // Encodes the file in the current format and then rewrites two header bytes, the version at
    // offset 4 and the kind at offset 6. The body stays as it is, so the test takes it to be the
    // same in both versions.
    for (std::string_view file : {kAuto, kCollect}) {
        Bytes bytes = Generation(file, 4);
        bytes[4] = 1;  // version 1, no kind
        bytes[6] = 0;
        PutFileBytes(PathOf(file), bytes);
    }
    Boot();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 400);
    EXPECT_TRUE(DataManager::AchievementUpdated());
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
    DataManager::SaveGameDataToAutoSavedGameData();  // written back in the current version
    EXPECT_EQ(FileBytes(PathOf(kAuto))[4], engine::kSaveFormatVersion);
    // The save did not set "Gen", yet it is still 4: saving updates the stored document and keeps
    // the keys it does not touch.
    EXPECT_EQ(Files().Load<int>(kAuto, "Gen"), 4);
}

TEST_F(SaveFilesTest, ProfileLinesMoveOutOfTheLegacyFileOnce) {
    // Written before Boot, because the move happens during the start-up steps. The order 3, 1 is
    // deliberate: it has to survive, so the list may not be sorted on the way.
    Files().Save(DataManager::PLAYER_DATA, "CharacterInfoAddList", engine::SaveIntList{3, 1});
    Boot();
    EXPECT_EQ(Files().Load<engine::SaveIntList>(kAuto, "CharacterInfoAddList"),
              (engine::SaveIntList{3, 1}));
    EXPECT_EQ(DataManager::GetCharacterInfoAddList(), (std::vector<int>{3, 1}));
    DataManager::SetCharacterInfoAddList(1);  // already there
    // A new line goes to the end, while the repeated 1 above changes nothing, so the list keeps
    // the order in which lines were first added.
    DataManager::SetCharacterInfoAddList(5);
    EXPECT_EQ(DataManager::GetCharacterInfoAddList(), (std::vector<int>{3, 1, 5}));

    // Later changes of the legacy file are not read again.
    Files().Save(DataManager::PLAYER_DATA, "CharacterInfoAddList", engine::SaveIntList{9});
    Restart();
    Boot();
    EXPECT_EQ(DataManager::GetCharacterInfoAddList(), (std::vector<int>{3, 1, 5}));
}

TEST_F(SaveFilesTest, AnUnreadableLegacyListCountsAsNone) {
    Files().Save(DataManager::PLAYER_DATA, "CharacterInfoAddList", engine::SaveIntList{3});
    // The legacy file exists but cannot be read. Boot must get past it without an exception, and
    // the 3 stored in it is given up.
    Damage(std::string(DataManager::PLAYER_DATA));
    Boot();
    EXPECT_EQ(Files().Load<engine::SaveIntList>(kAuto, "CharacterInfoAddList"),
              engine::SaveIntList{});
    EXPECT_TRUE(DataManager::GetCharacterInfoAddList().empty());
}

TEST_F(SaveFilesTest, WithNoListStoredAnEmptyOneIsWrittenOnFirstRead) {
    Boot();
    // Checked before the first read of the list, because GetCharacterInfoAddList writes the empty
    // list itself and so creates the autosave file.
    EXPECT_FALSE(Exists(kAuto));  // no legacy file: the migration writes nothing
    EXPECT_TRUE(DataManager::GetCharacterInfoAddList().empty());
    EXPECT_TRUE(Files().KeyExists(kAuto, "CharacterInfoAddList"));
}

TEST_F(SaveFilesTest, TheCloudCopyCarriesBothFilesByteForByte) {
    Boot();
    DataManager::SetId(kFirstNode + 700);
    DataManager::SaveGameDataToAutoSavedGameData();
    // The container holds the raw bytes of the files, so the copy can be compared with the disk
    // directly. A file that does not exist is carried as an empty buffer.
    GameDataContainer upload = DataManager::GenerateUploadSaveData();
    EXPECT_EQ(upload.autoSavedData, FileBytes(PathOf(kAuto)));
    EXPECT_TRUE(upload.collectibleItemData.empty());  // no unlocks yet: no file
    EXPECT_TRUE(upload.chapterInitialData.empty());

    // Another device's copy replaces both files as they are.
    GameDataContainer other;
    other.autoSavedData = Generation(kAuto, 5);
    other.collectibleItemData = Generation(kCollect, 5);
    other.chapterInitialData = {1, 2, 3};  // ignored
    // The whole file is replaced, so the position of 10000800 saved above is gone from it. The
    // copy made earlier still has it and is used again below.
    DataManager::ApplyDownloadedSaveData(other);
    EXPECT_EQ(FileBytes(PathOf(kAuto)), other.autoSavedData);
    EXPECT_EQ(FileBytes(PathOf(kCollect)), other.collectibleItemData);
    // Loads the position from the file just written: generation 5 gives 10000100 + 500 = 10000600.
    DataManager::LoadGameDataFromAutoSavedGameData();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 500);

    // A copy without an unlock file removes the local one instead of leaving an empty file.
    DataManager::ApplyDownloadedSaveData(upload);
    EXPECT_FALSE(Exists(kCollect));
    Restart();
    Boot();
    EXPECT_EQ(DataManager::Id(), kFirstNode + 700);
    // The unlock file was removed on purpose by applying the copy, and the next start must not
    // mistake that for a loss.
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
}

TEST_F(SaveFilesTest, BackgroundMusicHistoryReadsEmptyFromADamagedFile) {
    Boot();
    DataManager::SetBackgroundMusicHistory("bgm_rain");
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "bgm_rain");
    // Damaged after Boot, so the start-up repair has already run and cannot mend the file before
    // the getter and setter meet it.
    Damage(std::string(kAuto));
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "");
    DataManager::SetBackgroundMusicHistory("bgm_sun");  // refused, reported, the game goes on
    EXPECT_TRUE(Log().Contains("AutoSavedGameData.bytes")) << LogText();
}

}  // namespace
}  // namespace velmora::testing
