// UI property tweens run on the loop's game time, land on their end values, and leave a node
// destroyed mid-way alone.
#include "engine/ui/node_tweens.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "ui_test_support.h"

namespace velmora::engine {
namespace {

TEST(NodeTweens, MoveNodePropertiesOverGameTime) {
    engine::Context ctx;
    Node root("root");
    Node& panel = root.CreateChild("Panel");
    panel.SetAnchoredPosition({1080, 50});
    ImageView& image = panel.AddComponent<ImageView>();
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();

    bool slid = false;
    TweenAnchoredX(panel, 0, 0.4).SetEase(Ease::OutCubic).OnComplete([&] { slid = true; });
    TweenScale(panel, {2, 2}, 0.5);
    TweenSize(panel, {300, 40}, 0.5);
    TweenColor(image, Color{1, 0, 0, 0.5f}, 0.5);
    TweenAlpha(group, 0, 0.5);
    Loop::Ins().RunFor(0.2);
    EXPECT_GT(panel.AnchoredPosition().x, 0);
    EXPECT_LT(panel.AnchoredPosition().x, 1080);
    EXPECT_EQ(panel.AnchoredPosition().y, 50);  // the other axis is left alone
    Loop::Ins().RunFor(0.5);
    EXPECT_TRUE(slid);
    EXPECT_EQ(panel.AnchoredPosition(), (Vec2{0, 50}));
    EXPECT_EQ(panel.Scale(), (Vec2{2, 2}));
    EXPECT_EQ(panel.Size(), (Vec2{300, 40}));
    EXPECT_EQ(image.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(group.alpha, 0);
}

TEST(NodeTweens, ADestroyedNodeIsLeftAloneAndItsTweensCanBeKilled) {
    engine::Context ctx;
    Node root("root");
    Node& a = root.CreateChild("A");
    Node& b = root.CreateChild("B");
    TweenAnchoredY(a, 500, 1.0);
    TweenAnchoredY(b, 500, 1.0);
    Loop::Ins().RunFor(0.1);
    a.Destroy();
    root.SweepDestroyed();  // A's memory is gone; its tween must not touch it
    Loop::Ins().RunFor(0.2);
    EXPECT_EQ(TweenManager::Ins().ActiveCount(&b), 1u);
    TweenManager::Ins().KillAll(&b);
    const float at = b.AnchoredPosition().y;
    Loop::Ins().RunFor(1.0);
    EXPECT_EQ(b.AnchoredPosition().y, at);
}

}  // namespace
}  // namespace velmora::engine
