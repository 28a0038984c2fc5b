// Rect-transform layout: anchors (point and stretched), pivot, anchored position, offsets,
// nesting, scale, and the cached rectangles following later changes.
#include <gtest/gtest.h>

#include "engine/ui/node.h"
#include "ui_test_support.h"

namespace velmora::engine {
namespace {

using testing::Child;
using testing::Stretch;

// One row of the table below. The transform measures y upwards from the parent's bottom, while the
// expected rectangle is x, y, width and height with y running down from the top.
struct LayoutCase {
    const char* what;
    RectTransform transform;
    Rect expected;  // inside a 1000 x 2000 parent at the origin
};

// The size delta is added to the span between the anchors. With coinciding anchors that span is
// zero, so the delta is the size itself.
RectTransform Make(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 sizeDelta) {
    RectTransform t;
    t.anchorMin = anchorMin;
    t.anchorMax = anchorMax;
    t.pivot = pivot;
    t.anchoredPosition = position;
    t.sizeDelta = sizeDelta;
    return t;
}

// Describes the rectangle by the distance of its lower-left and upper-right corners from their
// anchors. In a 1000 x 2000 parent, fully stretched, {10, 20} and {-30, -40} put the left edge at
// 10, the right at 970, the bottom at 1980 and the top at 40, so the result is {10, 40, 960,
// 1940}.
RectTransform WithOffsets(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    RectTransform t = Make(anchorMin, anchorMax, {0.5f, 0.5f}, {}, {});
    t.SetOffsetMin(offsetMin);
    t.SetOffsetMax(offsetMax);
    return t;
}

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, PlacesTheRectangleInsideItsParent) {
    const LayoutCase& c = GetParam();
    Node parent("Parent");
    parent.SetReferenceSize({1000, 2000});
    parent.SetTransform(Stretch());
    Node& child = Child(parent, "Child", c.transform);
    // Nothing is scaled here, so the world and the layout rectangle must agree.
    EXPECT_EQ(child.WorldRect(), c.expected) << c.what;
    EXPECT_EQ(child.LocalRect(), c.expected) << c.what;
}

// Each expected value can be worked out by hand. For "positive y moves up" the anchor is (500,
// 1000); moving 30 right and 100 up puts the centre at (530, 900), and taking off half of 100 x 50
// gives the corner (480, 875). In the last case the bottom edge is 100 above the parent's bottom,
// at 1900, so a height of 300 puts the top at 1600.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(LayoutCase{"centre point anchor, centre pivot",
                                 Make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}),
                                 {450, 975, 100, 50}},
                      LayoutCase{"positive y moves up",
                                 Make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, 100}, {100, 50}),
                                 {480, 875, 100, 50}},
                      LayoutCase{"top-left anchor and pivot",
                                 Make({0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}),
                                 {10, 20, 100, 50}},
                      LayoutCase{"bottom-right anchor and pivot",
                                 Make({1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}),
                                 {890, 1940, 100, 50}},
                      LayoutCase{"pivot at the lower-left corner",
                                 Make({.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}),
                                 {500, 950, 100, 50}},
                      LayoutCase{"stretched over the whole parent",
                                 Make({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}),
                                 {0, 0, 1000, 2000}},
                      LayoutCase{"stretched with edge offsets",
                                 WithOffsets({0, 0}, {1, 1}, {10, 20}, {-30, -40}),
                                 {10, 40, 960, 1940}},
                      LayoutCase{"stretched across the top",
                                 Make({0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {-100, 200}),
                                 {50, 0, 900, 200}},
                      LayoutCase{"stretched between inner anchors",
                                 Make({.25f, .25f}, {.75f, .75f}, {.5f, .5f}, {0, 0}, {0, 0}),
                                 {250, 500, 500, 1000}},
                      LayoutCase{"stretched, shifted by the anchored position",
                                 Make({0, 0}, {1, 0}, {.5f, 0}, {0, 100}, {0, 300}),
                                 {0, 1600, 1000, 300}}));

TEST(RectLayout, NestedRectanglesAndScaleAboutThePivot) {
    Node root("Root");
    root.SetTransform(Stretch());
    Node& panel = Child(root, "Panel", testing::TopLeft(100, 200, 400, 400));
    Node& fill = Child(panel, "Fill", Stretch());
    // The panel's centre is (300, 400), so a 100 x 100 dot starts at (250, 350).
    Node& dot = Child(panel, "Dot", Make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}));
    EXPECT_EQ(fill.WorldRect(), (Rect{100, 200, 400, 400}));
    EXPECT_EQ(dot.WorldRect(), (Rect{250, 350, 100, 100}));

    // Twice as large about the panel's pivot (its top-left corner): children scale with it,
    // but their layout rectangles do not change.
    panel.SetScale({2, 2});
    EXPECT_EQ(panel.WorldRect(), (Rect{100, 200, 800, 800}));
    // The dot's centre lies (200, 200) from the panel's pivot. Doubled, that moves it to (500,
    // 600), and the doubled size of 200 puts the corner at (400, 500).
    EXPECT_EQ(dot.WorldRect(), (Rect{400, 500, 200, 200}));
    EXPECT_EQ(dot.LocalRect(), (Rect{250, 350, 100, 100}));
    EXPECT_EQ(dot.WorldScale(), (Vec2{2, 2}));

    // A centre pivot keeps the centre in place.
    panel.SetScale({1, 1});
    dot.SetScale({0.5f, 0.5f});
    EXPECT_EQ(dot.WorldRect(), (Rect{275, 375, 50, 50}));
    // This point is the dot's pivot, the one point its scale leaves fixed, so it maps to itself.
    EXPECT_EQ(dot.WorldToLocal({300, 400}), (Vec2{300, 400}));
}

TEST(RectLayout, CachedRectanglesFollowChangesAbove) {
    Node root("Root");
    root.SetTransform(Stretch());
    Node& panel = Child(root, "Panel", testing::TopLeft(0, 0, 500, 500));
    Node& inner = Child(panel, "Inner", Stretch());
    Node& leaf = Child(inner, "Leaf", testing::TopLeft(10, 10, 20, 20));
    // Reading the rectangle before any change matters: it fills the caches that the later steps
    // must invalidate.
    EXPECT_EQ(leaf.WorldRect(), (Rect{10, 10, 20, 20}));

    // Negative y moves down, so the leaf goes from (10, 10) to (110, 60) although only its
    // grandparent was touched.
    panel.SetAnchoredPosition({100, -50});
    EXPECT_EQ(leaf.WorldRect(), (Rect{110, 60, 20, 20}));
    root.SetReferenceSize({2000, 1000});
    EXPECT_EQ(leaf.WorldRect(), (Rect{110, 60, 20, 20}));  // anchored to the top-left: unchanged
    panel.SetAnchors({0, 0}, {1, 1});
    // Changing the anchors keeps the size delta, so the panel becomes 2000 + 500 by 1000 + 500,
    // and the stretched inner node follows.
    EXPECT_EQ(inner.Size(), (Vec2{2500, 1500}));  // size delta 500 x 500 on top of the full span

    // Moving a subtree under another parent lays it out there.
    Node& other = Child(root, "Other", testing::TopLeft(1000, 500, 100, 100));
    inner.SetParent(other);
    EXPECT_EQ(leaf.WorldRect(), (Rect{1010, 510, 20, 20}));
}

TEST(RectLayout, SetSizeWorksWhateverTheAnchors) {
    Node root("Root");
    root.SetReferenceSize({1000, 2000});
    root.SetTransform(Stretch());
    Node& band = Child(root, "Band", Make({0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}));
    band.SetSize({600, 300});
    // The width spans the parent, so the delta is 600 - 1000 = -400. Vertically the anchors
    // coincide and the delta is the height itself.
    EXPECT_EQ(band.SizeDelta(), (Vec2{-400, 300}));
    // The pivot is at half the width, so the narrower band stays centred on x = 500 and runs from
    // 200 to 800.
    EXPECT_EQ(band.WorldRect(), (Rect{200, 0, 600, 300}));
    band.SetHeight(50);
    EXPECT_EQ(band.Size(), (Vec2{600, 50}));
}

TEST(RectLayout, OffsetsRoundTrip) {
    // The off-centre pivot makes the two axes and the two corners behave differently, so a setter
    // that splits a change wrongly between position and size would show up.
    RectTransform t = Make({0, 0}, {1, 1}, {0.3f, 0.8f}, {5, 7}, {-20, -40});
    // Both corners are read before either is written, since each setter changes the position and
    // size they are derived from. On x the offsets are 5 + 20 * 0.3 = 11 and 5 - 20 * 0.7 = -9,
    // whose difference gives back the size delta of -20.
    const Vec2 min = t.OffsetMin(), max = t.OffsetMax();
    t.SetOffsetMin(min);
    t.SetOffsetMax(max);
    EXPECT_FLOAT_EQ(t.anchoredPosition.x, 5);
    EXPECT_FLOAT_EQ(t.anchoredPosition.y, 7);
    EXPECT_FLOAT_EQ(t.sizeDelta.x, -20);
    EXPECT_FLOAT_EQ(t.sizeDelta.y, -40);
}

}  // namespace
}  // namespace velmora::engine
