// The drawing and layout components: text preferred sizes (fixed metrics: a code point is
// size x 0.5 wide, a line size x 1.2 high), what images draw, and layout groups.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/context.h"
#include "engine/gfx/draw_list.h"
#include "engine/resources/atlas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"
#include "ui_test_support.h"

namespace velmora::engine {
namespace {

using testing::Child;
using testing::TopLeft;

// One measuring case at font size 20. The height is read at boxWidth, while preferredWidth is what
// the text would take without wrapping, so it may exceed the box.
struct TextCase {
    const char* what;
    std::string text;
    float boxWidth;
    bool wrap;
    float preferredWidth;
    float preferredHeight;
};

// Holds no state of its own. The context and the node tree are built inside the test body, so each
// case starts from fresh ones.
class TextPreferredSize : public ::testing::TestWithParam<TextCase> {};

// The context is declared before the nodes, so it is destroyed after them. Keep that order when
// adding locals.
TEST_P(TextPreferredSize, MeasuresWithTheFixedMetrics) {
    const TextCase& c = GetParam();
    engine::Context ctx;
    Node root("root");
    root.SetTransform(testing::Stretch());
    // The box height is zero on purpose: neither measure may depend on it, and the expected
    // heights are still full lines.
    Text& text = Child(root, "Label", TopLeft(0, 0, c.boxWidth, 0)).AddComponent<Text>();
    text.fontSize = 20;  // 10 wide per code point, 24 per line
    text.text = c.text;
    text.wrap = c.wrap;
    EXPECT_FLOAT_EQ(text.PreferredWidth(), c.preferredWidth) << c.what;
    EXPECT_FLOAT_EQ(text.PreferredHeight(), c.preferredHeight) << c.what;
}

// Worked at 10 units per code point: "ab cd" prefers 50 even in a box of 30, where it breaks into
// two lines, 2 x 24 = 48. In a box of 55, "ab cd" still fits, so only "ef" moves down. With a line
// feed the widest line counts, "bcd" = 30. In the markup case the size 40 letter is 20 wide and
// the plain one 10, and the larger size sets the line height, 40 x 1.2 = 48. Empty text has no
// line at all, so its height is 0 and not 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPreferredSize,
    ::testing::Values(TextCase{"one line that fits", "Hello", 1000, true, 50, 24},
                      TextCase{"wraps at the box width", "ab cd", 30, true, 50, 48},
                      TextCase{"height follows the current width", "ab cd ef", 55, true, 80, 48},
                      TextCase{"no wrapping: one line however narrow", "ab cd", 30, false, 50, 24},
                      TextCase{"line feeds break in both measures", "a\nbcd", 1000, true, 30, 48},
                      TextCase{"markup takes no room; a larger size is wider and taller",
                               "<size=40>a</size>b", 1000, true, 30, 48},
                      TextCase{"empty text", "", 100, true, 0, 0}));

// Guards against a height that stays at its first measurement: the same text is measured, its box
// narrowed, and then measured again with nothing else touched in between.
TEST(TextComponent, HeightFollowsAWidthChange) {
    engine::Context ctx;
    Node root("root");
    root.SetTransform(testing::Stretch());
    Node& box = Child(root, "Box", TopLeft(0, 0, 1000, 0));
    Text& text = box.AddComponent<Text>();
    text.fontSize = 20;
    text.text = "aaaa bbbb cccc";
    // 14 code points are 140 wide, well inside 1000, so there is one line.
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 24);
    // The preferred width of 140 is cut to 80. Two words with their space need 90, so each word
    // gets its own line: 3 x 24 = 72. The width has to be set before the height is read, since the
    // height depends on it.
    box.SetWidth(std::min(text.PreferredWidth(), 80.0f));  // the dialogue cell's box sizing
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 72);
}

TEST(TextComponent, DrawsTheCachedImageInsideItsBoxFadedByGroups) {
    engine::Context ctx;
    Node root("root");
    root.SetTransform(testing::Stretch());
    Node& panel = Child(root, "Panel", TopLeft(100, 200, 400, 100));
    // The group sits on the parent, not on the text, so the tint checked below shows that alpha is
    // carried down the tree.
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    Text& text = Child(panel, "Label", testing::Stretch()).AddComponent<Text>();
    text.fontSize = 20;
    text.text = "Hi";
    text.align = HAlign::Right;
    text.verticalAlign = VAlign::Middle;

    DrawList first, second;
    // Nothing changes between the two draws, so both must refer to the same image.
    DrawTree(root, first);
    DrawTree(root, second);
    // Asserted, because the index and std::get below rely on the single command being there.
    ASSERT_EQ(first.Commands().size(), 1u);
    const auto& draw = std::get<DrawImageCommand>(first.Commands()[0]);
    // The panel spans x 100 to 500 and y 200 to 300, so the right edge is 500 and the middle 250.
    // One unit of tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(draw.dest.x + draw.dest.w, 500.0f, 1.0f);         // right-aligned in the box
    EXPECT_NEAR(draw.dest.y + draw.dest.h * 0.5f, 250.0f, 1.0f);  // vertically centred
    EXPECT_FLOAT_EQ(draw.tint.a, 0.5f);
    EXPECT_EQ(draw.image,
              std::get<DrawImageCommand>(second.Commands()[0]).image);  // not rasterised again

    group.alpha = 0.0f;  // a fully transparent group draws nothing at all
    DrawList none;
    DrawTree(root, none);
    EXPECT_TRUE(none.Commands().empty());
}

// A sprite covering a whole image of the given size. The tests look at its dimensions and source
// rectangles, not at its pixels.
SpriteRef Sprite(int w, int h) {
    return Atlas::WholeImage(std::make_shared<const Image>(w, h), "test");
}

// One node is taken through several states in turn, and later steps build on earlier ones: the
// sprite, the aspect flag and the node size are each replaced before the next check.
TEST(ImageViewComponent, ColourSpriteAspectAndNineSlice) {
    Node root("root");
    root.SetTransform(testing::Stretch());
    Node& node = Child(root, "Picture", TopLeft(0, 0, 100, 100));
    ImageView& image = node.AddComponent<ImageView>();
    image.color = Color{1, 0, 0, 1};
    {
        DrawList list;
        DrawTree(root, list);
        ASSERT_EQ(list.Commands().size(), 1u);
        // Without a sprite the view fills its whole rectangle with the colour instead of drawing
        // an image.
        EXPECT_EQ(std::get<FillRectCommand>(list.Commands()[0]).rect, (Rect{0, 0, 100, 100}));
    }
    image.sprite = Sprite(200, 100);
    image.preserveAspect = true;
    // A 200 x 100 sprite in a 100 x 100 box is scaled by 0.5 to 100 x 50, and the 50 units left
    // over are split above and below, hence y = 25.
    EXPECT_EQ(image.DrawRect(), (Rect{0, 25, 100, 50}));
    // This resizes the node itself, so the nine-slice part has to set its own size again.
    image.SetNativeSize();
    EXPECT_EQ(node.Size(), (Vec2{200, 100}));

    // Nine pieces; the corners keep their pixels, the middle stretches.
    image.preserveAspect = false;
    image.sprite = Sprite(30, 30);
    image.border = {10, 10, 10, 10};
    // With borders of 10 on every side, 100 x 60 leaves a middle of 80 x 40, while its source in
    // the 30 x 30 sprite stays 10 x 10.
    node.SetSizeDelta({100, 60});
    DrawList sliced;
    DrawTree(root, sliced);
    ASSERT_EQ(sliced.Commands().size(), 9u);
    const auto& corner = std::get<DrawImageCommand>(sliced.Commands()[0]);
    EXPECT_EQ(corner.dest, (Rect{0, 0, 10, 10}));
    EXPECT_EQ(corner.source, (IntRect{0, 0, 10, 10}));
    // The first piece is the top-left corner and the fifth of the nine is the middle, so these
    // indices depend on the order in which the pieces are emitted.
    const auto& middle = std::get<DrawImageCommand>(sliced.Commands()[4]);
    EXPECT_EQ(middle.dest, (Rect{10, 10, 80, 40}));
    EXPECT_EQ(middle.source, (IntRect{10, 10, 10, 10}));

    // Transparent or outside the clip: nothing drawn.
    DrawList clipped;
    DrawContext far;
    // The node covers 100 x 60 from the origin, so this clip does not touch it.
    far.clip = {500, 500, 10, 10};
    DrawTree(root, clipped, far);
    EXPECT_TRUE(clipped.Commands().empty());
}

TEST(ScrollViewDrawing, ClipsItsChildrenAndSkipsWhatIsOutside) {
    Node root("root");
    root.SetTransform(testing::Stretch());
    Node& list = Child(root, "List", TopLeft(0, 100, 500, 300));
    Node& content = Child(list, "Content", TopLeft(0, 0, 500, 1000));
    list.AddComponent<ScrollView>().content = content.Ref();
    // Rows are 90 high and start every 100 units, so row 3 begins exactly at the viewport's lower
    // edge, 300, and must not count as visible.
    for (int i = 0; i < 10; ++i)
        Child(content, "Row", TopLeft(0, 100.0f * static_cast<float>(i), 500, 90))
            .AddComponent<ImageView>();
    DrawList list1;
    DrawTree(root, list1);
    // Rows 0..2 are inside the 300-high viewport; the rest draw nothing.
    ASSERT_EQ(list1.Commands().size(), 5u);
    // Three rows plus the clip's push and pop make five. The pair has to enclose the rows, and the
    // clip is the list's rectangle in world space, not the content's.
    EXPECT_EQ(std::get<PushClipCommand>(list1.Commands().front()).rect, (Rect{0, 100, 500, 300}));
    EXPECT_TRUE(std::holds_alternative<PopClipCommand>(list1.Commands().back()));
    list.GetComponent<ScrollView>()->SetScrollPosition(250);  // rows 2..5 now show, 2 and 5 in part
    DrawList list2;
    DrawTree(root, list2);
    // The viewport now covers 250 to 550 of the content: row 2 ends at 290 and row 5 starts at
    // 500, so four rows and the two clip commands are drawn.
    EXPECT_EQ(list2.Commands().size(), 6u);
}

// One layout case. The group starts at the origin, so the world rectangles below can be read as
// positions inside it.
struct RowCase {
    const char* what;
    LayoutGroup::Direction direction;
    // Alignment is given per screen axis, not per main and cross axis, so its role swaps with the
    // direction.
    LayoutGroup::Align alignX, alignY;
    // In these cases expand shares the main axis equally, stretch fills the cross axis between the
    // paddings, and fit resizes the group along its main axis alone.
    bool expand, stretch, fit;
    Rect a, b, c;  // the three children's rectangles afterwards
    Vec2 groupSize;
};

class LayoutGroupCases : public ::testing::TestWithParam<RowCase> {};

TEST_P(LayoutGroupCases, PlacesTheChildren) {
    const RowCase& k = GetParam();
    Node root("root");
    root.SetTransform(testing::Stretch());
    Node& group = Child(root, "Row", TopLeft(0, 0, 600, 600));
    Node& a = Child(group, "A", TopLeft(0, 0, 100, 50));
    Node& b = Child(group, "B", TopLeft(0, 0, 200, 50));
    // A and B are placed from their top-left corner, while this child keeps the default transform,
    // so the layout must allow for differing pivots to line up all three.
    RectTransform centred;  // the pivot of a child is kept
    centred.sizeDelta = {100, 80};
    Node& c = Child(group, "C", centred);
    // Its huge size makes a mistake obvious: counting it, or even a gap for it, would shift the
    // centred case and widen the fitted ones.
    Child(group, "Off", TopLeft(0, 0, 999, 999))
        .SetActive(false);  // inactive children take no room
    LayoutGroup& layout = group.AddComponent<LayoutGroup>();
    layout.direction = k.direction;
    layout.spacing = 20;
    layout.padding = {10, 10, 10, 10};
    layout.alignX = k.alignX;
    layout.alignY = k.alignY;
    layout.expandChildren = k.expand;
    layout.stretchCross = k.stretch;
    layout.fitContent = k.fit;
    // The rectangles are read after this pass, once all the settings above are in place.
    LayoutTree(root);
    EXPECT_EQ(a.WorldRect(), k.a) << k.what;
    EXPECT_EQ(b.WorldRect(), k.b) << k.what;
    EXPECT_EQ(c.WorldRect(), k.c) << k.what;
    EXPECT_EQ(group.Size(), k.groupSize) << k.what;
}

using D = LayoutGroup::Direction;
using A = LayoutGroup::Align;
// The row's children and two gaps take 100 + 20 + 200 + 20 + 100 = 440. Centred in the padded 580
// that leaves 70 on each side, so A starts at 10 + 70 = 80. Shared, each child gets (580 - 40) / 3
// = 180, and the stretched height leaves the End alignment nothing to move. Fitted, the group
// becomes 440 + 20 = 460 wide and keeps its height. The column needs 50 + 20 + 50 + 20 + 80 + 20 =
// 240, and right alignment puts A at 600 - 10 - 100 = 490.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutGroupCases,
                         ::testing::Values(RowCase{"row from the top-left",
                                                   D::Horizontal,
                                                   A::Start,
                                                   A::Start,
                                                   false,
                                                   false,
                                                   false,
                                                   {10, 10, 100, 50},
                                                   {130, 10, 200, 50},
                                                   {350, 10, 100, 80},
                                                   {600, 600}},
                                           RowCase{"row centred both ways",
                                                   D::Horizontal,
                                                   A::Center,
                                                   A::Center,
                                                   false,
                                                   false,
                                                   false,
                                                   {80, 275, 100, 50},
                                                   {200, 275, 200, 50},
                                                   {420, 260, 100, 80},
                                                   {600, 600}},
                                           RowCase{"row sharing the width, full height",
                                                   D::Horizontal,
                                                   A::Start,
                                                   A::End,
                                                   true,
                                                   true,
                                                   false,
                                                   {10, 10, 180, 580},
                                                   {210, 10, 180, 580},
                                                   {410, 10, 180, 580},
                                                   {600, 600}},
                                           RowCase{"row fitted to its buttons",
                                                   D::Horizontal,
                                                   A::End,
                                                   A::End,
                                                   false,
                                                   false,
                                                   true,
                                                   {10, 540, 100, 50},
                                                   {130, 540, 200, 50},
                                                   {350, 510, 100, 80},
                                                   {460, 600}},
                                           RowCase{"column fitted, right-aligned",
                                                   D::Vertical,
                                                   A::End,
                                                   A::Start,
                                                   false,
                                                   false,
                                                   true,
                                                   {490, 10, 100, 50},
                                                   {390, 80, 200, 50},
                                                   {490, 150, 100, 80},
                                                   {600, 240}}));

}  // namespace
}  // namespace velmora::engine
