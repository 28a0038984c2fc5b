/*
 * Checks the rectangle that covers what differs between two draw lists. Frame() builds the same
 * small screen on every call and Look alters parts of it, so a default frame can be compared with
 * one that differs in a known way. An empty rectangle means that nothing changed, while no value
 * means that the whole frame counts as changed.
 */
#include "engine/render/changed_area.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::engine {
namespace {

struct Look {
    Rect clip{0, 100, 1080, 1600};
    Color button{1, 1, 1, 1};
    Rect buttonRect{440, 1700, 200, 100};
    float pictureRotation = 0.0f;
};

// A frame like a screen's: a backdrop, a clipped picture, a button on top.
DrawList Frame(const Look& look = {}) {
    // Static, so that all frames share one picture and it is not itself a difference between them.
    static const ImageRef picture = std::make_shared<const Image>(8, 8);
    DrawList list;
    list.FillRect({0, 0, 1080, 1920}, Color{0, 0, 0.2f, 1});
    list.PushClip(look.clip);
    list.DrawImage(picture, {}, {100, 200, 30, 40}, Color::White(), look.pictureRotation);
    list.PopClip();
    list.FillRect(look.buttonRect, look.button);
    return list;
}

TEST(ChangedArea, CoversTheChangedCommandsBeforeAndAfter) {
    const DrawList before = Frame();
    const auto same = ChangedArea(before, Frame());
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(*same, (Rect{}));

    // The button covers y 1700 to 1800 before its move and 1600 to 1700 after, hence a height of
    // 200. The 30 x 40 picture has a diagonal of 50 and its centre at (115, 220), so the box
    // around its circle starts at (90, 195).
    const struct {
        const char* what;
        Look after;
        Rect expected;
    } cases[] = {
        {"a pulsing colour: the button alone",
         {.button = {0.5f, 0.5f, 0.5f, 1}},
         {440, 1700, 200, 100}},
        {"a move: where it was and where it is",
         {.buttonRect = {440, 1600, 200, 100}},
         {440, 1600, 200, 200}},
        {"a turned picture: the circle through its corners",
         {.pictureRotation = 90.0f},
         {90, 195, 50, 50}},
    };
    for (const auto& c : cases) {
        const auto area = ChangedArea(before, Frame(c.after));
        ASSERT_TRUE(area.has_value()) << c.what;
        EXPECT_EQ(*area, c.expected) << c.what;
    }
}

TEST(ChangedArea, AnotherClipCountKindOrClearColourChangesTheWholeFrame) {
    const DrawList before = Frame();
    EXPECT_FALSE(ChangedArea(before, Frame({.clip = {0, 0, 1080, 1600}})).has_value());
    DrawList longer = Frame();
    longer.FillRect({0, 0, 10, 10}, Color{});
    EXPECT_FALSE(ChangedArea(before, longer).has_value());
    DrawList cleared = Frame();
    cleared.clearColor = Color{1, 0, 0, 1};
    EXPECT_FALSE(ChangedArea(before, cleared).has_value());
    // One call is added to each copy, so the lists differ in the kind of their last command, not
    // in length.
    DrawList fill = Frame(), pop = Frame();
    fill.FillRect({}, Color{});
    pop.PopClip();
    EXPECT_FALSE(ChangedArea(fill, pop).has_value());
}

}  // namespace
}  // namespace velmora::engine
