// The demo chapter played headless from its first node through its choice to its dream ending,
// compared line by line with the transcript stored beside this test. Set
// VELMORA_UPDATE_TRANSCRIPTS=1 to write the file anew after a deliberate change, then review
// the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/app/core.h"
#include "runner_fixture.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(VELMORA_TEST_SOURCE_DIR) / ".." / "content" / "demo";
const fs::path kExpected =
    fs::path(VELMORA_TEST_SOURCE_DIR) / "game" / "chat" / "runner" / "demo_chapter1.transcript";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every table source of the demo, compiled with storyc and registered.
void LoadDemoTables() {
    for (const auto& file : fs::directory_iterator(kContent)) {
        if (file.path().extension() != ".tsv") continue;
        const std::string table = file.path().stem().string();
        const TableFile* kind = FindTableFile(table);
        ASSERT_NE(kind, nullptr) << table;
        const storyc::BuildResult built = storyc::BuildTable(table + ".tsv", ReadText(file.path()));
        ASSERT_TRUE(built.ok()) << built.errors.front().ToString();
        kind->parse(built.bytes, table);
    }
}

class DemoChapterTest : public RunnerTest {};

TEST_F(DemoChapterTest, PlaysFromTheFirstNodeThroughTheChoiceToItsDreamEnding) {
    LoadDemoTables();
    // What the boot does once the common tables are in: configuration values, then the play
    // position (a new game: the characters of the Character table).
    Core::Init();
    Core::System().Setting().Init();
    DataManager::LoadGameDataFromAutoSavedGameData();
    const int first = 10000100;
    const int choice = 10001600;
    DataManager::SetChatAppearingSpeed(2.0f);
    Open(first);
    ASSERT_TRUE(RunUntil([&] { return !List().empty() && List().back().id == choice; }, 120.0))
        << DiagnosticsTranscript();
    Runner().ContinueToNextId(1);  // "Go. But keep texting me."
    // The chapter closes with a dream ending whose row leads on to chapter 2's first node.
    const int nextChapter = 20000100;
    // The dream ending empties the list it shows, so keep the last full picture of it.
    std::string transcript;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!List().empty()) transcript = Transcript();
            return DataManager::Id() == nextChapter && RunnerTasks() == 0;
        },
        120.0))
        << DiagnosticsTranscript();
    EXPECT_TRUE(List().empty()) << "the dream ending empties the chat list in memory";
    EXPECT_TRUE(DataManager::GetRouteState(2)) << "the option's route";
    EXPECT_EQ(DataManager::ClearCount(), 0) << "a dream ending is not a cleared ending";
    EXPECT_TRUE(DataManager::LoadChatData().empty()) << "a dream ending stores an empty chat list";
    // Headless there are no pictures; the script itself must be clean.
    EXPECT_FALSE(Reported("ID:") || Reported("id:")) << DiagnosticsTranscript();

    if (std::getenv("VELMORA_UPDATE_TRANSCRIPTS"))
        std::ofstream(kExpected, std::ios::binary) << transcript;
    EXPECT_EQ(transcript, ReadText(kExpected)) << "diagnostics:\n" << DiagnosticsTranscript();
}

}  // namespace
}  // namespace velmora::testing
