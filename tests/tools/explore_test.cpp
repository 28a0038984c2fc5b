// storyc explore over a small chapter: a choice that raises a stat, a random next node, and a
// stat gate nobody can pass. Every branch is played with the real runner; the ending behind the
// gate is reported unreached with the gate's node, line and the stat seen there; the budget
// stops the search; the replay script answers each choice by its text.
#include "tools/storyc/engine/explore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/story_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using storyc::Decision;
using storyc::Reachable;
using storyc::testing::Row;
using storyc::testing::Text;

std::string Node(const storyc::testing::Cells& cells) { return Row("ChatData1", cells); }

// Writes a fresh six-node story for each test. Both options of the choice at 10000200 lead to the
// coin toss at 10000300, and only the first adds 10 to character 0's stat. The toss goes to ending
// 5001 directly or to the gate at 10000500, which asks for a stat above 500; failing it leads back
// to 5001, passing it to 5002.
class Explore : public ::testing::Test {
  protected:
    void SetUp() override {
        // The settings are the demo's own, so these tests depend on that table as well as on the
        // rows written here.
        std::ifstream settings(fs::path(VELMORA_TEST_SOURCE_DIR) / ".." / "content" / "demo" /
                               "SettingValue.tsv");
        std::stringstream demoSettings;
        demoSettings << settings.rdbuf();
        storyc::testing::WriteStory(
            folder,
            {{"Character", {Row("Character", {{"num", "0"}, {"type", "1"}})}},
             {"End", {Row("End", {{"num", "5001"}}), Row("End", {{"num", "5002"}})}},
             {"ChatData1",
              {Node({{"num", "10000100"}, {"type", "NormalDialog"}, {"nextIndices", "10000200"}}),
               Node({{"num", "10000200"},
                     {"type", "Select"},
                     {"value1", "0,0"},
                     {"nextIndices", "10000300,0,10000300"},
                     {"command2", "Add"},
                     {"param2", "Character"},
                     {"value2", "0,10"}}),
               Node({{"num", "10000300"},
                     {"type", "NormalDialog"},
                     {"selectIndexRandom", "1"},
                     {"nextIndices", "10000400,10000500"}}),
               Node({{"num", "10000400"},
                     {"type", "SystemMessage"},
                     {"nextIndices", "0"},
                     {"command1", "Show"},
                     {"param1", "End"},
                     {"value1", "5001"}}),
               Node({{"num", "10000500"},
                     {"type", "NormalDialog"},
                     {"nextIndices", "10000600,10000400"},
                     {"command1", "Bigger"},
                     {"param1", "Character"},
                     {"value1", "0,500"}}),
               Node({{"num", "10000600"},
                     {"type", "SystemMessage"},
                     {"nextIndices", "0"},
                     {"command1", "Show"},
                     {"param1", "End"},
                     {"value1", "5002"}})}},
             {"Chat1KOR",
              {Text(10000100, "Hello?"), Text(10000200, "Wave back/Stay silent"),
               Text(10000300, "Coin toss."), Text(10000400, "The end."),
               Text(10000500, "Trust me?"), Text(10000600, "The secret end.")}}});
        // Comes after WriteStory because an ofstream creates the file but not the folder it goes
        // in.
        std::ofstream(folder / "SettingValue.tsv") << demoSettings.str();
    }

    // The running test's name is part of the path, so the row one test appends to break its story
    // cannot reach the other's files.
    fs::path folder =
        fs::path(::testing::TempDir()) /
        ("velmora-explore-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(Explore, PlaysEveryBranchAndNamesTheGateOfWhatNoPathReaches) {
    storyc::ExploreReport report;
    std::string error;
    ASSERT_TRUE(storyc::ExploreStory({folder, 0, 1000, 1}, report, error)) << error;
    std::ostringstream text;
    storyc::PrintExploreReport(report, text);
    // Adds the printed report to the message of any check that fails below.
    SCOPED_TRACE(text.str());

    // The start, each option of the choice, each random branch after each option.
    EXPECT_EQ(report.states, 1u + 2u + 4u);
    // Seven states are far below the budget of 1000, so the search ended because nothing was left
    // to play. Only then does an unreached ending mean that no path leads to it.
    EXPECT_FALSE(report.budgetReached);
    const auto end = report.reached.find({"ending", 5001});
    ASSERT_NE(end, report.reached.end());
    // The size is asserted because the lines below index the list. The plain dialogue node at the
    // start adds no decision, so only the choice and the coin toss are recorded.
    ASSERT_EQ(end->second.size(), 2u);  // the first option, then the first random branch
    EXPECT_EQ(end->second[0].node, 10000200);
    EXPECT_EQ(end->second[0].option, 0);
    EXPECT_EQ(end->second[0].text, "Wave back");
    EXPECT_TRUE(end->second[1].random);

    const auto gated = report.unreached.find({"ending", 5002});
    ASSERT_NE(gated, report.unreached.end());
    EXPECT_NE(gated->second.find("node 10000500 (ChatData1.tsv:6) needs Bigger Character '0,500'"),
              std::string::npos);
    // The default stat, and ten more after waving back.
    EXPECT_NE(gated->second.find("character 0's stat was 50..60 there"), std::string::npos);

    // A choice can be replayed by waiting for its text and tapping it, but a random pick cannot be
    // tapped, so the script only notes which branch is needed. It finishes by waiting for the End
    // panel.
    const std::string script = storyc::ReplayScript({"ending", 5001}, end->second, report);
    EXPECT_NE(script.find("wait-for 600 Wave back\ntap-text Wave back\n"), std::string::npos);
    EXPECT_NE(script.find("picks its next node at random: option 1"), std::string::npos);
    EXPECT_NE(script.find("wait-node 600 MainCanvas/GameUI/Panels/End\n"), std::string::npos);
}

TEST_F(Explore, StopsAtTheBudgetAndRefusesAStoryThatDoesNotRead) {
    storyc::ExploreReport report;
    std::string error;
    // Running out of budget still counts as success: the call returns true and the report carries
    // the flag, with exactly the two states allowed instead of seven.
    ASSERT_TRUE(storyc::ExploreStory({folder, 0, 2, 1}, report, error)) << error;
    EXPECT_EQ(report.states, 2u);
    EXPECT_TRUE(report.budgetReached);

    std::ofstream(folder / "ChatData1.tsv", std::ios::app) << "10000700\tnot a number\n";
    // A separate report keeps the results of the first search from being mistaken for those of the
    // failed one.
    storyc::ExploreReport broken;
    EXPECT_FALSE(storyc::ExploreStory({folder, 0, 10, 1}, broken, error));
    EXPECT_NE(error.find("ChatData1.tsv:8"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora
