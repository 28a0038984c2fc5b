/*
 * Checks how a panel's anchors follow the safe part of the screen, as fractions of the screen
 * size. The first test drives the component on a live canvas, through its start, a padding update
 * and a switch off and on. The second feeds rectangles straight to the static calculation behind
 * no canvas at all.
 */
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/platform/device_info.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_test_support.h"
#include "game/ui/safe_area_component.h"

namespace velmora::testing {
namespace {

using engine::Vec2;

TEST(SafeAreaTest, OnTheDesktopThePanelSpansTheWholeScreenPlusTheBottomPadding) {
    engine::Context context;
    engine::DeviceInfo::Ins().SetScreenSize({540, 960});
    engine::Node& panel = engine::UiRoot::Ins().Root().CreateChild("Panel");
    panel.AddComponent<SafeAreaComponent>();  // fits itself as it starts
    EXPECT_EQ(panel.AnchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(panel.AnchorMax(), (Vec2{1, 1}));

    auto* safe = panel.GetComponent<SafeAreaComponent>();
    // 96 of the 960 pixels of screen height lift the lower anchor to 0.1.
    safe->UpdateLayout(96);
    EXPECT_EQ(panel.AnchorMin(), (Vec2{0, 0.1f}));
    EXPECT_EQ(panel.AnchorMax(), (Vec2{1, 1}));

    panel.SetActive(false);  // coming back does not undo what the root canvas asked for
    panel.SetActive(true);
    EXPECT_EQ(panel.AnchorMin(), (Vec2{0, 0.1f}));
}

TEST(SafeAreaTest, AnchorsFollowTheSafeRectangle) {
    struct Case {
        const char* what;
        SafeArea safe;  // pixels from the bottom-left
        Vec2 screen;
        float padding;
        Vec2 min, max;
    };
    // The padding adds to the bottom inset only: (100 + 100) / 2000 = 0.1, while the top stays at
    // (100 + 1900) / 2000 = 1. A screen of zero size gives the full anchors instead of a division
    // by zero.
    const Case cases[] = {
        {"whole screen", {0, 0, 1080, 1920}, {1080, 1920}, 0, {0, 0}, {1, 1}},
        {"notch and home bar", {0, 100, 1000, 1800}, {1000, 2000}, 0, {0, 0.05f}, {1, 0.95f}},
        {"home bar and padding", {0, 100, 1000, 1900}, {1000, 2000}, 100, {0, 0.1f}, {1, 1}},
        {"side cut-outs", {50, 0, 900, 2000}, {1000, 2000}, 0, {0.05f, 0}, {0.95f, 1}},
        {"no screen yet", {0, 0, 0, 0}, {0, 0}, 50, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        const auto [min, max] = SafeAreaComponent::SafeAnchors(c.safe, c.screen, c.padding);
        EXPECT_FLOAT_EQ(min.x, c.min.x) << c.what;
        EXPECT_FLOAT_EQ(min.y, c.min.y) << c.what;
        EXPECT_FLOAT_EQ(max.x, c.max.x) << c.what;
        EXPECT_FLOAT_EQ(max.y, c.max.y) << c.what;
    }
}

}  // namespace
}  // namespace velmora::testing
