// The real game binary and its save folder, as a player's machine sees them: a save folder the
// game cannot write, the quit signals, and kills at every storage step of a session (with the
// seam VELMORA_TEST_KILL_AT_STORAGE_STEP) after which the next start must have lost nothing
// beyond the last completed save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/save_codec.h"
#include "engine/storage/temp_folder.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A new player's first session: the title, chapter 1 past its first choice, quit.
const char* kFirstSession = R"(tap 540 960
wait-for 30 Are you awake?
wait-for 120 Stay inside. Lock the door.
tap-text Go. But keep texting me.
wait-for 60 Putting my coat on.
quit
)";
// A later session: the title, the chat where it was left, a little play, quit.
const char* kShortSession = R"(tap 540 960
wait 5
quit
)";

using Folder = std::map<std::string, Bytes>;

Folder Snapshot(const fs::path& folder) {
    Folder files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = engine::testing::FileBytes(entry.path());
    return files;
}

void Restore(const fs::path& folder, const Folder& files) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) engine::testing::PutFileBytes(folder / name, bytes);
}

// The document a save file holds, or nullopt when it is missing or does not read.
std::optional<engine::SaveDocument> Document(const Folder& files, const std::string& name) {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    const auto kind = name.starts_with("AutoSaved") ? engine::DocumentKind::Autosave
                                                    : engine::DocumentKind::Collectables;
    try {
        return engine::DecodeSaveFile(it->second, kind, name);
    } catch (const engine::SaveFileError&) {
        return std::nullopt;
    }
}

int ChatIdOf(const Folder& files) {
    const auto document = Document(files, "AutoSavedGameData.bytes");
    if (!document || !document->contains("ChatID")) return 0;
    return std::get<int>(document->at("ChatID"));
}

const std::string kSaveFiles[] = {"AutoSavedGameData.bytes", "CollectableItemData.bytes"};

class StorageProcessTest : public ::testing::Test {
  protected:
    fs::path Saves() const { return folder_.Path() / "save"; }
    GameRun Play(const std::string& script, std::map<std::string, std::string> env = {}) {
        const fs::path file = WriteScript(folder_.Path(), "session.script", script);
        return RunGame({"--save-dir", Saves().string(), "--script", file.string()}, env);
    }
    GameRun Start() { return RunGame({"--save-dir", Saves().string()}, {}); }

    engine::testing::TempFolder folder_;
};

TEST_F(StorageProcessTest, ASaveFolderThatCannotBeWrittenFailsTheRunAndSaysSo) {
    engine::testing::PutFileBytes(folder_.Path() / "file", Bytes{1});
    const fs::path script = WriteScript(folder_.Path(), "s.script", kShortSession);
    const GameRun run = RunGame(
        {"--save-dir", (folder_.Path() / "file").string(), "--script", script.string()}, {});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("saving failed: "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("velmora: your progress could not be saved: "), std::string::npos)
        << run.err;
}

// Each quit signal saves like closing the window, then the process ends of that signal.
TEST_F(StorageProcessTest, QuitSignalsSaveThePlayBeforeTheProcessEnds) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(Saves());
        const fs::path script = WriteScript(folder_.Path(), "long.script",
                                            "tap 540 960\nwait-for 30 Are you awake?\nprint "
                                            "playing\nwait 3000\nprint not stopped\n");
        const GameRun run = RunGame({"--save-dir", Saves().string(), "--script", script.string()},
                                    {}, std::pair<std::string, int>{"playing", signal});
        EXPECT_EQ(run.signal, signal) << run.out << run.err;
        EXPECT_EQ(run.out.find("not stopped"), std::string::npos);
        const int saved = ChatIdOf(Snapshot(Saves()));
        EXPECT_GT(saved, 10000100) << "the position was not saved";
        const GameRun next = Start();
        EXPECT_NE(next.out.find("node " + std::to_string(saved)), std::string::npos) << next.out;
    }
}

// A kill scenario: the folder before the session, the session, and the steps to kill at.
struct KillCase {
    const char* name;
    const char* setup;  // "fresh", "generations" (three sessions behind) or "damaged"
    const char* session;
    int offset, stride;  // kill before steps offset+1, offset+1+stride, ...
    int lastStep;        // 0: up to the session's last step
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KillTest : public StorageProcessTest, public ::testing::WithParamInterface<KillCase> {
  protected:
    // The folder the session starts from.
    Folder Prepare(const std::string& setup) {
        fs::remove_all(Saves());
        if (setup == "fresh") return {};
        EXPECT_EQ(Play(kFirstSession).exitCode, 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Play(kShortSession).exitCode, 0);
        Folder files = Snapshot(Saves());
        if (setup == "damaged") {
            for (const std::string name : {"AutoSavedGameData.bytes", "AutoSavedGameData.bak1"})
                files[name].resize(files[name].size() / 2);
        }
        return files;
    }
};

TEST_P(KillTest, TheNextStartLosesNothingBeyondTheLastCompletedSave) {
    const KillCase& c = GetParam();
    const Folder start = Prepare(c.setup);
    Restore(Saves(), start);
    const GameRun counted = Play(c.session, {{"VELMORA_TEST_KILL_AT_STORAGE_STEP", "count"}});
    ASSERT_EQ(counted.exitCode, 0) << counted.err;
    const size_t at = counted.err.rfind("storage steps: ");
    ASSERT_NE(at, std::string::npos) << counted.err;
    const int steps = std::stoi(counted.err.substr(at + 15));
    ASSERT_GT(steps, 10);
    const int finalId = ChatIdOf(Snapshot(Saves()));

    // In the damaged folder the autosave comes back from .bak2 however the repair is cut.
    const auto repaired = Document(start, "AutoSavedGameData.bak2");
    int lastId = 0;
    const int last = c.lastStep > 0 ? std::min(c.lastStep, steps) : steps;
    for (int step = c.offset + 1; step <= last; step += c.stride) {
        SCOPED_TRACE("killed before storage step " + std::to_string(step) + " of " +
                     std::to_string(steps));
        Restore(Saves(), start);
        const GameRun killed =
            Play(c.session, {{"VELMORA_TEST_KILL_AT_STORAGE_STEP", std::to_string(step)}});
        ASSERT_EQ(killed.signal, SIGKILL) << killed.out << killed.err;
        const Folder cut = Snapshot(Saves());

        const GameRun next = Start();
        ASSERT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(next.out.find("saving failed"), std::string::npos) << next.out;
        const Folder after = Snapshot(Saves());
        for (const auto& [name, bytes] : after) {
            EXPECT_FALSE(engine::IsTemporaryFileName(name) || engine::IsStagingFileName(name))
                << name << " left behind";
            EXPECT_FALSE(name.ends_with(".damaged")) << name;
            if (name.find(".bak") != std::string::npos) {
                EXPECT_TRUE(Document(after, name).has_value()) << name << " does not read";
            }
        }
        for (const std::string& name : kSaveFiles) {
            if (!cut.contains(name) && !start.contains(name)) continue;
            const auto now = Document(after, name);
            ASSERT_TRUE(now.has_value()) << name << " lost";
            // A file that read when the process died is what the next start plays on.
            if (const auto then = Document(cut, name)) {
                EXPECT_EQ(*now, *then) << name << " rolled back";
            } else if (name == kSaveFiles[0] && std::string(c.setup) == "damaged") {
                EXPECT_EQ(*now, *repaired) << name;
            } else {
                ADD_FAILURE() << name << " did not read after the kill";
            }
        }
        // Saves only move the story on: a later kill never finds an earlier position.
        const int id = ChatIdOf(after);
        EXPECT_GE(id, lastId);
        EXPECT_LE(id, finalId);
        lastId = std::max(lastId, id);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, KillTest,
    // Every other step of a first session (in three parts, so they run side by side), every
    // step of a session with three generations behind, and the start of one whose autosave
    // and newest backup are damaged: its repair and the writes around it.
    ::testing::Values(KillCase{"FirstSessionPart1", "fresh", kFirstSession, 0, 6, 0},
                      KillCase{"FirstSessionPart2", "fresh", kFirstSession, 2, 6, 0},
                      KillCase{"FirstSessionPart3", "fresh", kFirstSession, 4, 6, 0},
                      KillCase{"WithThreeGenerations", "generations", kShortSession, 0, 1, 0},
                      KillCase{"DuringStartUpRepair", "damaged", kShortSession, 0, 1, 12}),
    [](const ::testing::TestParamInfo<KillCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmora::testing
