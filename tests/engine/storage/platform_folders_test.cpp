/*
 * Checks how the data, preference and cache folders are chosen from an environment, an override
 * and a working folder, and what happens once they are used. The table of cases tests the choice
 * alone, with a made-up environment and no disk access by the test. The later tests ask
 * PlatformFolders for real folders below a temporary one and look at when they are created and
 * what is reported. The last one changes the process environment, so it has to put the old value
 * back.
 */
#include "engine/storage/platform_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine {
namespace {

using testing::TempFolder;
using Env = std::map<std::string, std::string>;

// The map is moved into the returned function, which can therefore outlive the caller's copy. A
// name not in the map gives nullopt, while one set to nothing gives an empty string, so the two
// situations can be tested apart.
EnvironmentLookup Lookup(Env env) {
    return [env = std::move(env)](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
}

struct FolderCase {
    const char* name;
    Env env;
    const char* override;  // "" for none
    const char* data;
    const char* preferences;
    const char* note;        // expected in the note; "" for no note
    // Last and with a default, so a row may leave the cache folder out.
    const char* cache = "";  // "" for not checked
};

class ChooseFoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChooseFoldersTest, FollowsThePlatformRules) {
    const FolderCase& c = GetParam();
    // "/work/run" is the folder that relative paths are joined to: "saves" in VELMORA_SAVE_DIR
    // becomes /work/run/saves.
    FolderChoice choice = ChooseFolders(Lookup(c.env), c.override, "/work/run");
    EXPECT_EQ(choice.dataFolder, std::filesystem::path(c.data));
    EXPECT_EQ(choice.preferenceFolder, std::filesystem::path(c.preferences));
    // An empty expectation demands no note at all; any other needs only to appear somewhere in it.
    if (*c.note == '\0')
        EXPECT_EQ(choice.note, "");
    else
        EXPECT_NE(choice.note.find(c.note), std::string::npos) << choice.note;
    if (*c.cache != '\0') {
        EXPECT_EQ(choice.cacheFolder, std::filesystem::path(c.cache));
    }
}

// The rows show the order: the override, then VELMORA_SAVE_DIR, then the XDG variables, then HOME,
// and last velmora-save in the working folder. Empty values, and relative XDG ones, count as
// unset. An override or save folder is used as it is, without a velmora piece. Data and
// preferences are decided separately, so NoHomeButXdgData falls back for one only. The name in
// each row becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseFoldersTest,
    ::testing::Values(
        FolderCase{"XdgVariables",
                   {{"XDG_DATA_HOME", "/x/data"},
                    {"XDG_CONFIG_HOME", "/x/conf"},
                    {"XDG_CACHE_HOME", "/x/cache"},
                    {"HOME", "/h"}},
                   "",
                   "/x/data/velmora",
                   "/x/conf/velmora",
                   "",
                   "/x/cache/velmora"},
        FolderCase{"HomeOnly",
                   {{"HOME", "/home/pat"}},
                   "",
                   "/home/pat/.local/share/velmora",
                   "/home/pat/.config/velmora",
                   "",
                   "/home/pat/.cache/velmora"},
        FolderCase{"RelativeXdgIsIgnored",
                   {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "conf"}, {"HOME", "/h"}},
                   "",
                   "/h/.local/share/velmora",
                   "/h/.config/velmora",
                   ""},
        FolderCase{"EmptyXdgIsIgnored",
                   {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}},
                   "",
                   "/h/.local/share/velmora",
                   "/h/.config/velmora",
                   ""},
        FolderCase{"SaveDirVariableSetsBoth",
                   {{"VELMORA_SAVE_DIR", "/t/saves"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
                   "",
                   "/t/saves",
                   "/t/saves",
                   "",
                   "/t/saves/cache"},
        FolderCase{"RelativeSaveDirVariable",
                   {{"VELMORA_SAVE_DIR", "saves"}},
                   "",
                   "/work/run/saves",
                   "/work/run/saves",
                   ""},
        FolderCase{"EmptySaveDirVariableIsIgnored",
                   {{"VELMORA_SAVE_DIR", ""}, {"HOME", "/h"}},
                   "",
                   "/h/.local/share/velmora",
                   "/h/.config/velmora",
                   ""},
        FolderCase{"OverrideBeatsEverything",
                   {{"VELMORA_SAVE_DIR", "/t/saves"}, {"HOME", "/h"}},
                   "/o/dir",
                   "/o/dir",
                   "/o/dir",
                   ""},
        FolderCase{"RelativeOverrideIsNormalised",
                   {{"HOME", "/h"}},
                   "a/../b",
                   "/work/run/b",
                   "/work/run/b",
                   ""},
        FolderCase{"NoHomeAtAll",
                   {},
                   "",
                   "/work/run/velmora-save",
                   "/work/run/velmora-save",
                   "HOME is not set: keeping saves and preferences in /work/run/velmora-save"},
        FolderCase{"NoHomeButXdgData",
                   {{"XDG_DATA_HOME", "/x/data"}},
                   "",
                   "/x/data/velmora",
                   "/work/run/velmora-save",
                   "keeping preferences in"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PlatformFoldersTest, FoldersAreCreatedOnFirstUse) {
    TempFolder root;
    Context ctx;
    // HOME is left out, yet no message is expected at the end, since both XDG variables are set
    // and no fallback is needed.
    PlatformFolders folders(Lookup({{"XDG_DATA_HOME", (root / "data").string()},
                                    {"XDG_CONFIG_HOME", (root / "conf").string()}}));
    // Constructing the object creates nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(root / "data"));
    EXPECT_EQ(folders.DataFolder(), root / "data" / "velmora");
    EXPECT_TRUE(std::filesystem::is_directory(root / "data" / "velmora"));
    // Asking for the data folder leaves the preference folder alone; each is made when it is first
    // asked for.
    EXPECT_FALSE(std::filesystem::exists(root / "conf"));
    EXPECT_EQ(folders.PreferenceFile(), root / "conf" / "velmora" / "preferences.bin");
    EXPECT_TRUE(std::filesystem::is_directory(root / "conf" / "velmora"));

    folders.SetOverride(root / "cli");  // --save-dir, before the stores are made
    // The override replaces answers already given and serves both folders.
    EXPECT_EQ(folders.DataFolder(), root / "cli");
    EXPECT_EQ(folders.PreferenceFolder(), root / "cli");
    EXPECT_TRUE(std::filesystem::is_directory(root / "cli"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());
}

TEST(PlatformFoldersTest, FallbacksAndUncreatableFoldersAreReported) {
    TempFolder root;
    Context ctx;
    // A plain file in the way makes creation fail whatever rights the test runs with, which
    // removing write permission would not do for root.
    testing::PutFileBytes(root / "occupied", {1});  // a file where a folder should go
    PlatformFolders folders(Lookup({{"XDG_DATA_HOME", (root / "occupied").string()}}));
    folders.DataFolder();
    folders.DataFolder();
    // One message is the fallback note and the other the failed creation. The note concerns
    // preferences although only the data folder was asked for.
    EXPECT_EQ(DiagnosticsLog::Ins().Messages().size(), 2u);  // once each, not per call
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("HOME is not set: keeping preferences in"));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("cannot create the folder " +
                                               (root / "occupied" / "velmora").string()));
}

TEST(PlatformFoldersTest, TheProcessEnvironmentVariableReachesTheContextService) {
    TempFolder root;
    const char* previous = std::getenv(PlatformFolders::kSaveDirVariable);
    // Copied before setenv runs, because the pointer from getenv may no longer hold the old value
    // afterwards.
    std::optional<std::string> saved =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv(PlatformFolders::kSaveDirVariable, root.Path().c_str(), 1);
    {
        // The Context is created after the variable is set, and its scope closes before the old
        // value returns.
        Context ctx;
        EXPECT_EQ(PlatformFolders::Ins().DataFolder(), root.Path());
        EXPECT_EQ(PlatformFolders::Ins().PreferenceFolder(), root.Path());
    }
    // A variable that was not set is removed rather than left empty, so later tests in this
    // process find the environment as it was. The checks above are EXPECTs, so a failed one does
    // not skip this.
    if (saved)
        ::setenv(PlatformFolders::kSaveDirVariable, saved->c_str(), 1);
    else
        ::unsetenv(PlatformFolders::kSaveDirVariable);
}

}  // namespace
}  // namespace velmora::engine
