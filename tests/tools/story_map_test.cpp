// storyc graph: a chapter becomes the graph view's node file with the chapter start as its root;
// choices, conditions and random picks label their links; nodes the start cannot reach are laid
// out apart; the map is written as PNG (its size follows the layout) or SVG.
#include "tools/storyc/engine/story_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/context.h"
#include "engine/render/png.h"
#include "tools/story_fixture.h"
#include "tools/storyc/story_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using storyc::testing::Row;
using storyc::testing::Text;

// Node 10000100 is a choice between 10000200 and 10000300, 10000200 is a condition that leads to
// 10000300 or 10000400, and 10000400 ends the story. Node 10000500 links into the story but
// nothing links to it.
TEST(StoryMap, ChapterBecomesANodeFileWithLabelledBranchesAndTheUnreachableApart) {
    const fs::path folder = fs::path(::testing::TempDir()) / "velmora-story-map";
    auto node = [](const storyc::testing::Cells& cells) { return Row("ChatData1", cells); };
    storyc::testing::WriteStory(
        folder,
        {{"End", {Row("End", {{"num", "5001"}})}},
         {"ChatData1",
          {node({{"num", "10000100"},
                 {"type", "Select"},
                 {"value1", "0,0"},
                 {"nextIndices", "10000200,0,10000300"},
                 {"command2", "Add"},
                 {"param2", "Character"},
                 {"value2", "0,10"}}),
           node({{"num", "10000200"},
                 {"type", "NormalDialog"},
                 {"nextIndices", "10000300,10000400"},
                 {"command1", "Bigger"},
                 {"param1", "Character"},
                 {"value1", "0,60"}}),
           node({{"num", "10000300"}, {"type", "NormalDialog"}, {"nextIndices", "10000400"}}),
           node({{"num", "10000400"},
                 {"type", "SystemMessage"},
                 {"nextIndices", "0"},
                 {"command1", "Show"},
                 {"param1", "End"},
                 {"value1", "5001"}}),
           node({{"num", "10000500"}, {"type", "NormalDialog"}, {"nextIndices", "10000400"}})}},
         {"Chat1KOR",
          {Text(10000100, "Wave back/Stay silent"), Text(10000200, "Trust me?"),
           Text(10000300, "Fine."), Text(10000400, "The end."), Text(10000500, "Lost line.")}}});
    // Must exist before the load. BuildStoryMap below takes a chapter number and no story, so the
    // load has to come before it as well.
    engine::Context context;
    std::vector<storyc::Finding> findings;
    const storyc::StoryFolder story = storyc::StoryFolder::Load(folder, findings);
    ASSERT_TRUE(findings.empty());

    storyc::StoryMap map;
    std::string error;
    ASSERT_TRUE(storyc::BuildStoryMap(1, map, error)) << error;
    // One line per reached node with its children joined by commas; the other three columns stay
    // empty. The 0 between the two ids of the choice is no child and is dropped.
    EXPECT_EQ(map.nodeFile,
              "id|children|size|offset|align\n10000100|10000200,10000300|||\n"
              "10000200|10000300,10000400|||\n10000300|10000400|||\n10000400||||");
    // The nodes apart get a root of their own with id 0, which has 10000500 as its child.
    EXPECT_NE(map.unreachableFile.find("\n0|10000500|||"), std::string::npos);
    EXPECT_EQ(map.boxes.at(10000500).kind, storyc::MapBox::Kind::Unreachable);
    EXPECT_EQ(map.boxes.at(10000400).kind, storyc::MapBox::Kind::Ending);
    EXPECT_NE(map.boxes.at(10000400).label.find("ENDING 5001"), std::string::npos);
    // The text `Wave back/Stay silent` is split at the slash and numbered from 1. The choice's
    // command2 shows on the first option only.
    EXPECT_EQ(map.linkTexts.at({10000100, 10000200}), "1. Wave back [Add Character 0,10]");
    EXPECT_EQ(map.linkTexts.at({10000100, 10000300}), "2. Stay silent");
    // The first next id is the way taken when the condition holds, the second the way taken when
    // it does not.
    EXPECT_EQ(map.linkTexts.at({10000200, 10000300}), "if Bigger Character 0,60");
    EXPECT_EQ(map.linkTexts.at({10000200, 10000400}), "else");

    const fs::path png = folder / "map.png", svg = folder / "map.svg";
    ASSERT_TRUE(storyc::WriteStoryMap(map, png, {}, error)) << error;
    const auto image = engine::LoadPng(png);
    ASSERT_TRUE(image.has_value());
    // Four rows of the map (150 high, 110 apart, 60 around) over the two rows apart.
    EXPECT_EQ(image->Height(), 4 * 150 + 3 * 110 + 2 * 60 + 2 * 150 + 60 + 2 * 60);
    ASSERT_TRUE(storyc::WriteStoryMap(map, svg, {}, error)) << error;
    std::stringstream text;
    text << std::ifstream(svg).rdbuf();
    EXPECT_NE(text.str().find("if Bigger Character 0,60"), std::string::npos);
    EXPECT_NE(text.str().find("Not reachable from node 10000100"), std::string::npos);

    // The file extension picks the format, and one that is neither PNG nor SVG is refused.
    EXPECT_FALSE(storyc::WriteStoryMap(map, folder / "map.gif", {}, error));
    EXPECT_FALSE(storyc::BuildStoryMap(4, map, error));
    // A chapter starts at its number times 10000000 plus 100: 10000100 for chapter 1 and 40000100
    // for chapter 4, which this story does not have.
    EXPECT_NE(error.find("no first node 40000100"), std::string::npos);
}

}  // namespace
}  // namespace velmora
