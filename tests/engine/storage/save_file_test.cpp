/*
 * Tests SaveFileLibrary, which keeps typed key-value documents in files of one folder and rewrites
 * a file whole on each change. Most tests save through the fixture's library and read back through
 * Restarted(), a second library on the same folder, so that what they compare came from disk. Two
 * parameterized suites cover bytes damaged between runs and writes cut off at each step of the
 * atomic replacement. The remaining tests cover raw bytes, file operations, refused names, a
 * removed folder, and the library each context owns.
 */
#include "engine/storage/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/save_codec.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

using testing::FileBytes;
using testing::PutFileBytes;
using testing::TempFolder;
using Bytes = std::vector<uint8_t>;

// The file name shared by the tests; error messages are searched for it, so it must be the name
// passed to the library.
constexpr const char* kFile = "AutoSavedGameData.bytes";

// Holds one library on a temporary folder; tests that need a view free of its memory ask for a
// restarted one.
class SaveFileTest : public ::testing::Test {
  protected:
    // A new library on the same folder: what the next start of the game sees.
    SaveFileLibrary Restarted() const { return SaveFileLibrary(folder.Path()); }
    // Lists names beginning with a dot too, so a leftover temporary file shows up here.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before tests compare
        // them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must be declared before lib, whose initializer calls folder.Path(): members are built in
    // declaration order and destroyed in reverse.
    TempFolder folder;
    Context ctx;  // a fresh diagnostics log per test; goes before the folder
    SaveFileLibrary lib{folder.Path()};
};

// The shapes the game stores: CharacterData {stat, isUnlocked} and SavedChatData {id, height,
// isNameCell}, plus every scalar type.
std::vector<std::pair<std::string, SaveValue>> EveryStoredShape() {
    // Includes the easily lost cases: empty strings and lists, false, INT_MIN, and a timestamp too
    // large for 32 bits. ChatDataList holds the same id twice, so records must be kept by position
    // and not merged by id.
    return {
        {"ChatID", 40000100},
        {"Negative", INT_MIN},
        {"RecordUnixTimestamp", int64_t{1700000000123}},
        {"Volume", 0.35f},
        {"AchievementDataUpdated", true},
        {"Off", false},
        {"BackGroundImg", std::string("bg_room_night")},
        {"Empty", std::string()},
        {"CharacterInfoAddList", SaveIntList{3, 1, 7}},
        {"NoInts", SaveIntList{}},
        {"CharactersData", SaveRecordList{SaveRecord{{"stat", 50}, {"isUnlocked", true}},
                                          SaveRecord{{"stat", -3}, {"isUnlocked", false}}}},
        {"ChatDataList",
         SaveRecordList{SaveRecord{{"id", 40000100}, {"height", 96.5f}, {"isNameCell", true}},
                        SaveRecord{{"id", 40000100}, {"height", 240.0f}, {"isNameCell", false}}}},
        {"NoRecords", SaveRecordList{}},
    };
}

TEST_F(SaveFileTest, EveryValueTypeSurvivesARestart) {
    const auto values = EveryStoredShape();
    // Each Save is a separate change to the same file, so every later one must carry the earlier
    // keys along.
    for (const auto& [key, value] : values) lib.Save(kFile, key, value);

    SaveFileLibrary next = Restarted();
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(next.LoadValue(kFile, key), value);
        // The visitor is instantiated for each type the variant can hold, and T becomes the type
        // of the stored value. Each value is thus also read through the matching typed Load,
        // besides the untyped comparison above.
        std::visit(
            [&](const auto& expected) {
                using T = std::decay_t<decltype(expected)>;
                EXPECT_EQ(next.Load<T>(kFile, key), expected);
            },
            value);
    }
    // Equal counts show that the file gained no keys beyond those saved.
    EXPECT_EQ(next.ListKeys(kFile).size(), values.size());
}

TEST_F(SaveFileTest, SavingOneKeyKeepsTheOthers) {
    lib.Save(kFile, "ChatID", 100);
    lib.Save(kFile, "RouteId", 2);
    lib.Save(kFile, "ChatID", 200);
    lib.Save(kFile, "RouteId", std::string("now a string"));  // a key may change its type

    SaveFileLibrary next = Restarted();
    EXPECT_EQ(next.Load<int>(kFile, "ChatID"), 200);
    EXPECT_EQ(next.Load<std::string>(kFile, "RouteId"), "now a string");
    // Saving a key twice replaces its value and leaves one entry, even when the type changed.
    EXPECT_EQ(next.ListKeys(kFile), (std::vector<std::string>{"ChatID", "RouteId"}));
}

TEST_F(SaveFileTest, LoadWithDefaultCoversMissingFileMissingKeyAndWrongType) {
    EXPECT_EQ(lib.Load<int>(kFile, "ChatID", 10000100), 10000100);  // no file yet
    EXPECT_FALSE(lib.FileExists(kFile));                            // and reading made none

    lib.Save(kFile, "ChatID", 7);
    EXPECT_EQ(lib.Load<int>(kFile, "RouteId", 1), 1);  // missing key
    // A missing file and a missing key are ordinary cases for a read with a default, so neither is
    // logged.
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());

    // Wrong types: the default, and a report naming file, key and both types.
    EXPECT_EQ(lib.Load<float>(kFile, "ChatID", 0.5f), 0.5f);
    // An int is not widened to int64_t, even though 7 would fit: the stored type must match
    // exactly.
    EXPECT_EQ(lib.Load<int64_t>(kFile, "ChatID", -1), -1);
    EXPECT_EQ(lib.Load<bool>(kFile, "ChatID", true), true);
    EXPECT_EQ(lib.Load<std::string>(kFile, "ChatID", "d"), "d");
    EXPECT_EQ(lib.Load<SaveIntList>(kFile, "ChatID", {1}), SaveIntList{1});
    EXPECT_TRUE(lib.Load<SaveRecordList>(kFile, "ChatID", {}).empty());
    // One report for each of the six mismatched reads above: float, int64_t, bool, string, int
    // list and record list.
    EXPECT_EQ(DiagnosticsLog::Ins().Messages().size(), 6u);
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains(std::string(kFile) +
                                               ": key \"ChatID\" holds int, read as float"));
    EXPECT_EQ(lib.Load<int>(kFile, "ChatID", 0), 7);  // the right type still reads
}

TEST_F(SaveFileTest, LoadWithoutDefaultRaisesForMissingAndWrongType) {
    // Runs the load and returns the kind of the error it raised. If nothing was raised it records
    // a failure and returns Io, which none of the checks below expects, so that check fails as
    // well.
    auto kindOf = [&](auto load) {
        try {
            load();
        } catch (const SaveFileError& error) {
            return error.Kind();
        }
        ADD_FAILURE() << "no error raised";
        return SaveErrorKind::Io;
    };
    // There is no file at all yet; after the Save below, a missing key in an existing file gives
    // the same kind.
    EXPECT_EQ(kindOf([&] { lib.Load<int>(kFile, "ChatID"); }), SaveErrorKind::Missing);
    lib.Save(kFile, "ChatID", 7);
    EXPECT_EQ(kindOf([&] { lib.Load<int>(kFile, "RouteId"); }), SaveErrorKind::Missing);
    EXPECT_EQ(kindOf([&] { lib.Load<float>(kFile, "ChatID"); }), SaveErrorKind::WrongType);
    EXPECT_EQ(kindOf([&] { lib.Load<SaveRecordList>(kFile, "ChatID"); }), SaveErrorKind::WrongType);
}

TEST_F(SaveFileTest, KeyExistenceAndListing) {
    EXPECT_FALSE(lib.KeyExists(kFile, "ChatID"));  // missing file: false, no error
    EXPECT_TRUE(lib.ListKeys(kFile).empty());

    for (const char* key : {"EventsData_12", "ChatID", "EventsData_3", "BackGroundImg"})
        lib.Save(kFile, key, 1);
    EXPECT_TRUE(lib.KeyExists(kFile, "EventsData_3"));
    EXPECT_FALSE(lib.KeyExists(kFile, "EventsData_4"));
    // Keys come sorted as text, not by number: "EventsData_12" stands before "EventsData_3"
    // because '1' sorts before '3'.
    EXPECT_EQ(lib.ListKeys(kFile), (std::vector<std::string>{"BackGroundImg", "ChatID",
                                                             "EventsData_12", "EventsData_3"}));
}

TEST_F(SaveFileTest, DeletingKeys) {
    EXPECT_FALSE(lib.DeleteKey(kFile, "ChatID"));
    EXPECT_FALSE(lib.FileExists(kFile));  // deleting never creates the file

    // Puts 1001 keys in place with a single Update; separate Save calls would rewrite the file for
    // each key.
    lib.Update(kFile, [](SaveDocument& document) {
        document["ChatID"] = 1;
        for (int id = 0; id < 1000; ++id) document["EventsData_" + std::to_string(id)] = id;
    });
    EXPECT_TRUE(lib.DeleteKey(kFile, "EventsData_5"));
    // The second attempt finds no such key and reports that by returning false.
    EXPECT_FALSE(lib.DeleteKey(kFile, "EventsData_5"));

    int writes = 0;
    // Installed after the setup, so the writes that created the file and removed one key are not
    // counted.
    lib.SetWriteFaultHook([&](WriteStep step, const std::filesystem::path&) {
        if (step == WriteStep::CreateTemporary) ++writes;
        return FaultAction::Proceed;
    });
    int removed = lib.DeleteKeysIf(
        kFile, [](std::string_view key) { return key.find("EventsData_") != key.npos; });
    // Of the 1000 EventsData_ keys, EventsData_5 was already deleted above, which leaves 999.
    EXPECT_EQ(removed, 999);
    EXPECT_EQ(writes, 1);  // many keys, one rewrite
    EXPECT_EQ(Restarted().ListKeys(kFile), std::vector<std::string>{"ChatID"});
}

TEST_F(SaveFileTest, WritesHappenOnlyWhenTheDocumentChanges) {
    int writes = 0;
    lib.SetWriteFaultHook([&](WriteStep step, const std::filesystem::path&) {
        if (step == WriteStep::CreateTemporary) ++writes;
        return FaultAction::Proceed;
    });
    lib.Save(kFile, "BackGroundImg", std::string("default"));
    // Saving the value already stored changes nothing and must not cost a write.
    lib.Save(kFile, "BackGroundImg", std::string("default"));
    EXPECT_EQ(writes, 1);
    lib.Save(kFile, "Height", 0.0f);
    lib.Save(kFile, "Height", -0.0f);  // equal as numbers, different as stored bits
    // One write for the string and one for each zero. Comparing floats with == would treat -0.0f
    // as unchanged and leave the count at 2.
    EXPECT_EQ(writes, 3);
    lib.Update(kFile, [](SaveDocument& document) {
        document["ChatID"] = 5;
        document["TimeLineChatID"] = 9;
        document["RouteId"] = 1;
    });
    EXPECT_EQ(writes, 4);  // three keys in one atomic step
    // An Update whose callback leaves the document as it was ends without a write.
    lib.Update(kFile, [](SaveDocument&) {});
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(Restarted().Load<int>(kFile, "TimeLineChatID"), 9);
}

// Damage done to a good file's bytes, each as a player's disk or a stray program might do it.
struct Damage {
    const char* name;
    // Takes the good bytes by value, so a function may edit its own copy; several ignore them and
    // return unrelated content.
    Bytes (*apply)(Bytes good);
};

// In the test's file the last four bytes are ChatID's value, 40000100 or 0x02625A64 in
// little-endian order. The third byte from the end, 0x5A, becomes 0x4A, which reads as the
// perfectly valid int 39996004, so the checksum has to reveal it.
Bytes FlipBody(Bytes b) {
    b[b.size() - 3] ^= 0x10;
    return b;
}
// Bytes 12 to 15 of the header hold the checksum; here the body is intact and the checksum is the
// part that is wrong.
Bytes FlipChecksum(Bytes b) {
    b[13] ^= 0x01;
    return b;
}
// Keeps 10 of the 16 header bytes, so the file ends in the middle of the body length field.
Bytes CutHeader(Bytes b) { return Bytes(b.begin(), b.begin() + 10); }
// One byte fewer than the body length that the header declares.
Bytes CutBody(Bytes b) {
    b.pop_back();
    return b;
}
// The declared body is intact, but the file must also end where the body ends.
Bytes ExtraByte(Bytes b) {
    b.push_back(0);
    return b;
}
Bytes WrongMagic(Bytes b) {
    b[0] = 'X';
    return b;
}
Bytes ZeroLength(Bytes) { return {}; }
// Byte 4 is the low byte of the version. Adding to the constant keeps this case one version ahead
// when the format number is raised.
Bytes NewerVersion(Bytes b) {
    b[4] = static_cast<uint8_t>(kSaveFormatVersion + 1);
    return b;
}
// With 18 bytes it is longer than the 16-byte header, so being too short for a header is not what
// gets it refused.
Bytes PictureFile(Bytes) {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0};
}
Bytes TextFile(Bytes) {
    std::string text = "ChatID=10000100\nRouteId=0\n";
    return Bytes(text.begin(), text.end());
}
// A well-formed file with a correct checksum and even the right key; its document kind is what
// makes it damaged here.
Bytes PreferenceFile(Bytes) {
    return EncodeSaveFile(SaveDocument{{"ChatID", 1}}, DocumentKind::Preferences);
}

class SaveFileDamageTest : public SaveFileTest, public ::testing::WithParamInterface<Damage> {};

// Damages the file on disk, then checks that reads and changes through a new library all raise,
// and that the bytes are still there afterwards.
TEST_P(SaveFileDamageTest, EveryReadRaisesAndNothingOverwritesTheFile) {
    lib.Save(kFile, "ChatID", 40000100);
    lib.Save(kFile, "CharacterInfoAddList", SaveIntList{1, 2});
    // The bytes are taken and put back directly on disk, without going through the library.
    const Bytes damaged = GetParam().apply(FileBytes(folder / kFile));
    PutFileBytes(folder / kFile, damaged);

    SaveFileLibrary next = Restarted();
    // Passes only for a SaveFileError of kind Damaged whose text names the file. Another exception
    // type is not caught here and fails the test by itself.
    auto expectDamaged = [&](const char* operation, auto call) {
        try {
            call();
            ADD_FAILURE() << operation << " read the damaged file";
        } catch (const SaveFileError& error) {
            EXPECT_EQ(error.Kind(), SaveErrorKind::Damaged) << operation << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(kFile), std::string::npos) << operation;
        }
    };
    expectDamaged("Validate", [&] { next.Validate(kFile); });
    expectDamaged("KeyExists", [&] { next.KeyExists(kFile, "CharacterInfoAddList"); });
    // A default stands in for a missing value, not for a damaged file: returning 0 here would make
    // lost progress look like a new game.
    expectDamaged("Load with default", [&] { next.Load<int>(kFile, "ChatID", 0); });
    expectDamaged("ListKeys", [&] { next.ListKeys(kFile); });
    // A save rewrites the whole document, so it needs the old one first. Starting from an empty
    // document instead would wipe the other keys for good.
    expectDamaged("Save", [&] { next.Save(kFile, "ChatID", 1); });
    expectDamaged("DeleteKey", [&] { next.DeleteKey(kFile, "ChatID"); });

    // The damaged bytes stay for the repair step; raw access and copies carry them as they are.
    EXPECT_EQ(FileBytes(folder / kFile), damaged);
    EXPECT_EQ(next.ReadBytes(kFile), damaged);
    // Copying does not check the content, so a backup of a damaged file succeeds and is just as
    // damaged.
    EXPECT_TRUE(next.CopyFile(kFile, "AutoSavedGameData.bak1"));
    EXPECT_EQ(FileBytes(folder / "AutoSavedGameData.bak1"), damaged);
}

// The last argument turns each row's name into the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Damages, SaveFileDamageTest,
    ::testing::Values(Damage{"FlippedBodyByte", FlipBody},
                      Damage{"FlippedChecksumByte", FlipChecksum},
                      Damage{"TruncatedHeader", CutHeader}, Damage{"TruncatedBody", CutBody},
                      Damage{"ByteAppended", ExtraByte}, Damage{"WrongMagic", WrongMagic},
                      Damage{"ZeroLength", ZeroLength}, Damage{"NewerFormatVersion", NewerVersion},
                      Damage{"PictureFile", PictureFile}, Damage{"TextFile", TextFile},
                      Damage{"PreferenceFile", PreferenceFile}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SaveFileTest, ValidateAcceptsAGoodFileAndReportsAMissingOne) {
    // Written as try and catch because the kind of the error matters, which EXPECT_THROW alone
    // would not check.
    try {
        lib.Validate(kFile);
        ADD_FAILURE() << "a missing file validated";
    } catch (const SaveFileError& error) {
        EXPECT_EQ(error.Kind(), SaveErrorKind::Missing);
    }
    lib.Save(kFile, "ChatID", 1);
    EXPECT_NO_THROW(Restarted().Validate(kFile));
}

// A write interrupted at each step: failed as the system would fail it, or cut off by a crash.
struct Interruption {
    const char* name;
    // The step at which the hook answers with the action below; the other steps proceed.
    WriteStep step;
    // Fail lets the writer clean up after itself, while Crash stops it on the spot, so the two
    // differ in what remains in the folder.
    FaultAction action;
    bool newDocumentInPlace;  // the rename already happened
    bool temporaryLeft;       // a crash leaves the temporary file behind
};

class SaveFileInterruptionTest : public SaveFileTest,
                                 public ::testing::WithParamInterface<Interruption> {};

// Interrupts one Update at the given step, then looks at the folder twice: right after the cut,
// and again once a restarted library has read the file.
TEST_P(SaveFileInterruptionTest, LeavesTheOldOrTheNewDocumentNeverAMix) {
    const Interruption& cut = GetParam();
    lib.Save(kFile, "ChatID", 1);
    lib.Save(kFile, "RouteId", 1);
    const Bytes before = FileBytes(folder / kFile);

    // Set only after the two good saves, so that the old document exists in full. The hook is
    // handed the final file's path, not the temporary's.
    lib.SetWriteFaultHook([&](WriteStep step, const std::filesystem::path& target) {
        EXPECT_EQ(target, folder / kFile);
        return step == cut.step ? cut.action : FaultAction::Proceed;
    });
    try {
        lib.Update(kFile, [](SaveDocument& document) {
            document["ChatID"] = 2;
            // Parentheses matter: this makes 5000 elements of value 7, about 20000 bytes, while
            // braces would make a list of two numbers.
            document["Extra"] = SaveIntList(5000, 7);  // a write large enough to be cut
        });
        ADD_FAILURE() << "the interrupted write reported success";
    } catch (const SaveFileError& error) {
        // A simulated crash also reaches the caller as an Io error, since the test process has to
        // live on to inspect the folder.
        EXPECT_EQ(error.Kind(), SaveErrorKind::Io);
        EXPECT_NE(std::string(error.what()).find(kFile), std::string::npos);
    }
    // The temporary sits in the same folder as the file, here as ".AutoSavedGameData.bytes.tmp".
    const std::string temporary = "." + std::string(kFile) + ".tmp";
    const std::vector<std::string> afterCut = FolderEntries();
    EXPECT_EQ(std::count(afterCut.begin(), afterCut.end(), temporary), cut.temporaryLeft ? 1 : 0);

    // The next start reads a whole document and clears the leftover.
    SaveFileLibrary next = Restarted();
    EXPECT_NO_THROW(next.Validate(kFile));
    // Once the rename has happened the new document counts, even though the caller was told that
    // the write failed.
    if (cut.newDocumentInPlace) {
        EXPECT_EQ(next.Load<int>(kFile, "ChatID"), 2);
        EXPECT_TRUE(next.KeyExists(kFile, "Extra"));
    } else {
        // Compared byte for byte, which is stricter than checking that the old keys can still be
        // read.
        EXPECT_EQ(FileBytes(folder / kFile), before);
    }
    // By now the restarted library has read the file, and any leftover temporary must be gone.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{kFile});
    // The interruption must not block later writes, which use the same temporary name.
    next.Save(kFile, "RouteId", 3);
    EXPECT_EQ(Restarted().Load<int>(kFile, "RouteId"), 3);
}

// A crash leaves a temporary only between its creation and the rename: before CreateTemporary
// there is none yet, and by FlushFolder the rename has turned it into the real file. FlushFolder
// is also the one step where the new document is already in place.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFileInterruptionTest,
    ::testing::Values(Interruption{"FailAtCreateTemporary", WriteStep::CreateTemporary,
                                   FaultAction::Fail, false, false},
                      Interruption{"FailAtWriteTemporary", WriteStep::WriteTemporary,
                                   FaultAction::Fail, false, false},  // disk full
                      Interruption{"FailAtFlushTemporary", WriteStep::FlushTemporary,
                                   FaultAction::Fail, false, false},
                      Interruption{"FailAtRenameOverTarget", WriteStep::RenameOverTarget,
                                   FaultAction::Fail, false, false},
                      Interruption{"FailAtFlushFolder", WriteStep::FlushFolder, FaultAction::Fail,
                                   true, false},
                      Interruption{"CrashBeforeCreateTemporary", WriteStep::CreateTemporary,
                                   FaultAction::Crash, false, false},
                      Interruption{"CrashBeforeWriteTemporary", WriteStep::WriteTemporary,
                                   FaultAction::Crash, false, true},
                      Interruption{"CrashBeforeFlushTemporary", WriteStep::FlushTemporary,
                                   FaultAction::Crash, false, true},
                      Interruption{"CrashBeforeRenameOverTarget", WriteStep::RenameOverTarget,
                                   FaultAction::Crash, false, true},
                      Interruption{"CrashBeforeFlushFolder", WriteStep::FlushFolder,
                                   FaultAction::Crash, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SaveFileTest, AFailedFirstWriteCreatesNoFile) {
    lib.SetWriteFaultHook([](WriteStep step, const std::filesystem::path&) {
        // At this step the temporary has been created and written, so the empty folder below
        // proves that it was removed again.
        return step == WriteStep::FlushTemporary ? FaultAction::Fail : FaultAction::Proceed;
    });
    EXPECT_THROW(lib.Save(kFile, "ChatID", 1), SaveFileError);
    EXPECT_FALSE(lib.FileExists(kFile));
    EXPECT_TRUE(FolderEntries().empty());
}

// The player can do something about a folder, not about our temporary file's name.
TEST(AtomicFileTest, AFolderThatCannotBeWrittenIsNamedInTheError) {
    TempFolder temp;
    // The "missing" folder is not created first, so the temporary cannot be made in it. A
    // library's Save recreates its own folder; this lower-level call does not.
    const std::filesystem::path target = temp.Path() / "missing" / "preferences.bin";
    try {
        WriteFileAtomically(target, std::vector<uint8_t>{1, 2, 3});
        FAIL() << "the write succeeded";
    } catch (const SaveFileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("writing into the folder " + target.parent_path().string()),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find(".tmp"), std::string::npos) << message;
    }
}

TEST_F(SaveFileTest, AStaleTemporaryFileIsIgnoredThenReplaced) {
    lib.Save(kFile, "ChatID", 1);
    const auto stale = folder / ("." + std::string(kFile) + ".tmp");
    // These 100 bytes are longer than the 35-byte document saved below. If the old content were
    // not discarded first, its tail would follow the new document and make the file damaged on the
    // next start.
    PutFileBytes(stale, Bytes(100, 0xEE));  // half a write from a crash long ago

    EXPECT_EQ(lib.Load<int>(kFile, "ChatID"), 1);
    EXPECT_EQ(lib.ListKeys(kFile), std::vector<std::string>{"ChatID"});
    lib.Save(kFile, "ChatID", 2);  // goes through the same temporary name
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(Restarted().Load<int>(kFile, "ChatID"), 2);
}

TEST_F(SaveFileTest, DeleteCopyAndRenameFiles) {
    // With no source file, all three operations return false instead of raising, and create
    // nothing.
    EXPECT_FALSE(lib.DeleteFile(kFile));
    EXPECT_FALSE(lib.CopyFile(kFile, "AutoSavedGameData.bak1"));
    EXPECT_FALSE(lib.RenameFile(kFile, "AutoSavedGameData.bak1"));
    EXPECT_TRUE(FolderEntries().empty());

    lib.Save(kFile, "ChatID", 1);
    // A different value in the destination first, so that the copy visibly replaces it.
    lib.Save("AutoSavedGameData.bak1", "ChatID", 99);
    EXPECT_TRUE(lib.CopyFile(kFile, "AutoSavedGameData.bak1"));  // replaces the destination
    EXPECT_EQ(lib.ReadBytes("AutoSavedGameData.bak1"), lib.ReadBytes(kFile));

    // Changing the original after the copy gives the three files the values 2, 1 and 98, so the
    // checks below can tell which one ended up where.
    lib.Save(kFile, "ChatID", 2);
    lib.Save("AutoSavedGameData.bak2", "ChatID", 98);
    EXPECT_TRUE(lib.RenameFile("AutoSavedGameData.bak1", "AutoSavedGameData.bak2"));
    EXPECT_FALSE(lib.FileExists("AutoSavedGameData.bak1"));
    EXPECT_EQ(lib.Load<int>("AutoSavedGameData.bak2", "ChatID"), 1);
    // Clearing the destination before the move would destroy the file here, so this case has to be
    // recognized first.
    EXPECT_TRUE(lib.RenameFile(kFile, kFile));  // onto itself: nothing happens
    EXPECT_EQ(lib.Load<int>(kFile, "ChatID"), 2);

    // A missing source leaves the destination alone.
    EXPECT_FALSE(lib.CopyFile("Nothing.bytes", kFile));
    EXPECT_FALSE(lib.RenameFile("Nothing.bytes", kFile));
    EXPECT_EQ(lib.Load<int>(kFile, "ChatID"), 2);

    EXPECT_TRUE(lib.DeleteFile(kFile));
    EXPECT_FALSE(lib.FileExists(kFile));
    EXPECT_EQ(lib.Load<int>(kFile, "ChatID", -1), -1);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"AutoSavedGameData.bak2"});
}

TEST_F(SaveFileTest, RawBytesRoundTripAndCarryADocumentBetweenDevices) {
    // A missing file reads as no bytes, the same as an empty one; FileExists is what tells them
    // apart.
    EXPECT_TRUE(lib.ReadBytes(kFile).empty());

    // Holds every byte value once, from 255 down to 0, so any conversion of zeros or line endings
    // on the way would show.
    Bytes everyByte(256);
    for (int i = 0; i < 256; ++i) everyByte[i] = static_cast<uint8_t>(255 - i);
    lib.WriteBytes("Blob.bytes", everyByte);  // not checked: any bytes are kept as they are
    EXPECT_EQ(Restarted().ReadBytes("Blob.bytes"), everyByte);
    lib.WriteBytes("Empty.bytes", Bytes{});
    EXPECT_TRUE(lib.FileExists("Empty.bytes"));
    EXPECT_TRUE(lib.ReadBytes("Empty.bytes").empty());

    TempFolder otherDevice;
    SaveFileLibrary other(otherDevice.Path());
    other.Save(kFile, "ChatID", 50000100);
    other.Save(
        kFile, "ChatDataList",
        SaveRecordList{SaveRecord{{"id", 50000100}, {"height", 80.0f}, {"isNameCell", true}}});
    // Gives this device a document of its own, so the transfer must replace it whole and not merge
    // the two.
    lib.Save(kFile, "ChatID", 1);
    lib.WriteBytes(kFile, other.ReadBytes(kFile));
    EXPECT_EQ(FileBytes(folder / kFile), FileBytes(otherDevice / kFile));
    SaveFileLibrary next = Restarted();
    EXPECT_EQ(next.Load<int>(kFile, "ChatID"), 50000100);
    EXPECT_EQ(next.Load<SaveRecordList>(kFile, "ChatDataList")[0].GetFloat("height"), 80.0f);
}

TEST_F(SaveFileTest, NamesOutsideTheFolderAreRefused) {
    // The last name is built with an explicit length, because a plain literal would end at the
    // zero byte and become the valid name "a". Refusing a leading dot also keeps callers away from
    // the library's own temporary files.
    const std::string names[] = {"",
                                 ".",
                                 "..",
                                 "../AutoSavedGameData.bytes",
                                 "saves/x.bytes",
                                 "/tmp/x.bytes",
                                 "a\\b",
                                 ".hidden",
                                 std::string("a\0b", 3)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto expectBadName = [&](auto call) {
            try {
                call();
                ADD_FAILURE() << "accepted";
            } catch (const SaveFileError& error) {
                EXPECT_EQ(error.Kind(), SaveErrorKind::BadName);
            }
        };
        expectBadName([&] { lib.FileExists(name); });
        expectBadName([&] { lib.Save(name, "k", 1); });
        expectBadName([&] { lib.WriteBytes(name, Bytes{1}); });
        // The source does not exist either, which would normally just return false; the error
        // therefore shows that the name is checked first.
        expectBadName([&] { lib.CopyFile(kFile, name); });
        expectBadName([&] { lib.RenameFile(name, kFile); });
        expectBadName([&] { lib.DeleteFile(name); });
    }
    EXPECT_TRUE(FolderEntries().empty());
    // The name "../AutoSavedGameData.bytes" would have landed here, one level above the folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / kFile));
}

TEST_F(SaveFileTest, WritingRecreatesAFolderThatWasRemoved) {
    // The library was built while the folder existed, so it cannot rely on having found it then.
    std::filesystem::remove_all(folder.Path());
    lib.Save(kFile, "ChatID", 1);
    EXPECT_EQ(Restarted().Load<int>(kFile, "ChatID"), 1);
}

TEST(SaveFileServiceTest, EachContextHasItsOwnLibraryInItsSaveFolder) {
    testing::StorageSandbox outer;
    SaveFileLibrary::Ins().Save(kFile, "ChatID", 1);
    EXPECT_EQ(SaveFileLibrary::Ins().Folder(), outer.Folder());
    {
        // While it lives, the inner sandbox's context is the one that Ins() answers from.
        testing::StorageSandbox inner;
        // Find reaches the outer context's library directly, without making that context current.
        EXPECT_NE(&SaveFileLibrary::Ins(), outer.Ctx().Find<SaveFileLibrary>());
        EXPECT_FALSE(SaveFileLibrary::Ins().FileExists(kFile));
    }
    // The inner sandbox has ended, so Ins() is back at the outer library with its file and value
    // intact.
    EXPECT_EQ(SaveFileLibrary::Ins().Load<int>(kFile, "ChatID"), 1);
    EXPECT_TRUE(std::filesystem::exists(outer / kFile));
}

}  // namespace
}  // namespace velmora::engine
