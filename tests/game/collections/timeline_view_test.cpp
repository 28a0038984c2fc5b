// The graph view's layout: the hosting panel's worked example (a root with two children) in both
// orientations, a node with two parents, and invalid node files refused with their line.
#include "game/collections/timeline3/timeline_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::Timeline3 {
namespace {

Configuration PanelConfiguration() {
    Configuration c;
    c.UnitMarginWidth = 200;
    c.UnitMarginHeight = 200;
    c.CanvasMarginWidth = 100;
    c.CanvasMarginHeight = 100;
    return c;
}

const Link& LinkTo(const TimelineView& view, int child) {
    for (const Link& link : view.Links())
        if (link.child == child) return link;
    throw std::runtime_error("no link");
}

TEST(TimelineView, RootWithTwoChildrenLaysOutAsTheWorkedExample) {
    TimelineView view;
    view.SetNodeFile("id|children|size|offset|align\n1|2,3|||\n2||||\n3||||L");
    ASSERT_TRUE(view.Build(PanelConfiguration()));
    EXPECT_EQ(view.LevelCount(), 2);
    EXPECT_EQ(view.LargestLevel(), 2);
    EXPECT_FLOAT_EQ(view.CanvasSize().x, 1000);
    EXPECT_FLOAT_EQ(view.CanvasSize().y, 1000);
    const auto& nodes = view.NodeViews();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].label, "Node 1 - 1");
    EXPECT_FLOAT_EQ(nodes[0].anchoredPosition.x, -250);
    EXPECT_FLOAT_EQ(nodes[0].anchoredPosition.y, 250);
    EXPECT_FLOAT_EQ(nodes[1].anchoredPosition.x, 250);
    EXPECT_FLOAT_EQ(nodes[1].anchoredPosition.y, 250);
    EXPECT_FLOAT_EQ(nodes[2].anchoredPosition.y, -250);

    // The level link turns 133.3 units after the root's port, the falling one after 66.7; they
    // leave the root at one third and two thirds of its height and end at the children's centres.
    const Link& level = LinkTo(view, 2);
    const Link& falling = LinkTo(view, 3);
    EXPECT_EQ(level.orderIndex, 1);
    EXPECT_EQ(falling.orderIndex, 0);
    EXPECT_NEAR(level.bend, 133.33f, 0.01f);
    EXPECT_NEAR(falling.bend, 66.67f, 0.01f);
    ASSERT_EQ(level.pieces.size(), 3u);
    ASSERT_EQ(falling.pieces.size(), 3u);
    EXPECT_FLOAT_EQ(level.centre.y + level.pieces[0].position.y, 300);      // a third down from 400
    EXPECT_FLOAT_EQ(falling.centre.y + falling.pieces[0].position.y, 200);  // two thirds down
    EXPECT_FLOAT_EQ(level.centre.y + level.pieces[1].position.y, 250);
    EXPECT_FLOAT_EQ(falling.centre.y + falling.pieces[1].position.y, -250);
    // The turn sits `bend` units right of the parent's port.
    EXPECT_NEAR(level.centre.x + level.pieces[2].position.x, -100 + 133.33f, 0.01f);

    view.OnClickVerticalAlign();
    EXPECT_FLOAT_EQ(view.CanvasSize().x, 1000);  // 2 columns by 2 rows
    EXPECT_FLOAT_EQ(view.CanvasSize().y, 1000);
    EXPECT_EQ(view.Links().size(), 2u);
    EXPECT_FLOAT_EQ(view.NodeViews()[0].anchoredPosition.y, 250);
    EXPECT_FLOAT_EQ(view.NodeViews()[2].anchoredPosition.x, 250);
}

TEST(TimelineView, SkinnedLinksTurnTheirStripAndMarkTheBends) {
    TimelineView view;
    view.SetSkinLinks(true);
    view.SetNodeFile("id|children|size|offset|align\n1|2,3|||\n2||||\n3||||");
    ASSERT_TRUE(view.Build(PanelConfiguration()));
    // The level link leaves above its child's port (y1 50 > y2 0): corner 2 at the turn's
    // start, corner 1 at its end, both 33.3 units right of the link's centre.
    const Link& level = LinkTo(view, 2);
    ASSERT_EQ(level.corners.size(), 2u);
    EXPECT_EQ(level.corners[0].index, 2);
    EXPECT_EQ(level.corners[1].index, 1);
    EXPECT_NEAR(level.corners[0].position.x, 33.33f, 0.01f);
    EXPECT_FLOAT_EQ(level.corners[0].position.y, 50);
    EXPECT_FLOAT_EQ(level.corners[1].position.y, 0);
    // The pieces that run across are the strip (thickness wide) turned by 90 degrees.
    EXPECT_FLOAT_EQ(level.pieces[0].size.x, TimelineView::kLineThickness);
    EXPECT_NEAR(level.pieces[0].size.y, 133.33f, 0.01f);
    EXPECT_FLOAT_EQ(level.pieces[0].rotation, 90);

    Configuration straight = PanelConfiguration();
    straight.LinkLineType = LinkLineType::Straight;
    ASSERT_TRUE(view.Build(straight));
    const Link& line = LinkTo(view, 3);
    EXPECT_FLOAT_EQ(line.start.x, -120);  // 20 behind the root's right port
    ASSERT_EQ(line.pieces.size(), 1u);
    EXPECT_NEAR(line.pieces[0].rotation, std::atan2(-250.0f - 250.0f, 220.0f) * 57.29578f + 90,
                1e-3);
    EXPECT_TRUE(line.corners.empty());
}

TEST(TimelineView, ANodeWithTwoParentsSpreadsItsIncomingLinksInCreationOrder) {
    TimelineView view;
    view.SetNodeFile("header\n1|2,3|||\n2|4|||\n3|4|||\n4||||");
    ASSERT_TRUE(view.Build(PanelConfiguration()));
    EXPECT_EQ(view.Nodes()[3].parentCount, 2);
    std::vector<float> ends;
    for (const Link& link : view.Links())
        if (link.child == 4) ends.push_back(link.centre.y + link.pieces[1].position.y);
    ASSERT_EQ(ends.size(), 2u);
    // A third and two thirds down its side, the first link made taking the upper port.
    const float centre = view.NodeViews()[3].anchoredPosition.y;
    EXPECT_FLOAT_EQ(ends[0], centre + 50);
    EXPECT_FLOAT_EQ(ends[1], centre - 50);
    EXPECT_EQ(view.NodeViews()[3].inputLinkIndex, 2);
}

TEST(TimelineView, InvalidNodeFilesAreRefusedWithTheirLineAndNothingIsLaidOut) {
    const struct {
        const char* file;
        int line;
        const char* message;
    } cases[] = {
        {"header", 1, "no node"},
        {"header\n1|2|||\n2|||", 3, "expected 5 fields"},
        {"header\n1|x|||", 2, "child id 'x'"},
        {"header\n1||a,b||", 2, "size"},
        {"header\n1||||Q", 2, "alignment 'Q'"},
        {"header\n1|9|||", 2, "child 9 names no node"},
        {"header\n1||||\n2||||", 3, "cannot be reached"},
        {"header\n1||||\n", 3, "expected 5 fields"},  // a trailing line feed is an empty line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TimelineView view;
        view.SetNodeFile(c.file);
        EXPECT_FALSE(view.Build(PanelConfiguration()));
        ASSERT_TRUE(view.Error().has_value());
        EXPECT_EQ(view.Error()->line, c.line);
        EXPECT_NE(view.Error()->message.find(c.message), std::string::npos)
            << view.Error()->message;
        EXPECT_TRUE(view.NodeViews().empty());
        EXPECT_TRUE(view.Links().empty());
    }
}

}  // namespace
}  // namespace velmora::Timeline3
