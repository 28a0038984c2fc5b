// The scroll view's motion on the virtual frame step: a fling glides and settles, clamped
// lists never leave their range, elastic ones stretch and spring back, and the normalised
// position and the wheel move the content where they should.
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/context.h"
#include "engine/ui/image_view.h"
#include "engine/ui/ui_root.h"
#include "ui_test_support.h"

namespace velmora::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ScrollMotion : public ::testing::Test {
  protected:
    void SetUp() override {
        Node& list = testing::Child(ui.Root(), "List", testing::TopLeft(0, 0, 500, 1000));
        list.AddComponent<ImageView>();
        content = &testing::Child(list, "Content", testing::TopLeft(0, 0, 500, 3000));
        scroll = &list.AddComponent<ScrollView>();
        scroll->content = content->Ref();
    }

    // A finger moving `distance` units up (positive: towards the end of the list) over
    // `frames` frames, then lifted.
    void Fling(float distance, int frames, float startY = 900) {
        ui.HandleInput(testing::Down({250, startY}));
        ui.HandleInput(testing::Move({250, startY - 25}));  // past the threshold
        const float step = distance / static_cast<float>(frames);
        for (int i = 1; i <= frames; ++i) {
            ui.HandleInput(testing::Move({250, startY - 25 - step * static_cast<float>(i)}));
            ui.Update(kFrame);
        }
        ui.HandleInput(testing::Up({250, startY - 25 - distance}));
    }

    // Frames until the list stops, at most `seconds`; the range seen on the way.
    struct Run {
        float lowest = 1e9f, highest = -1e9f;
        double seconds = 0;
    };
    Run Settle(double seconds = 10) {
        Run run;
        while (scroll->IsMoving() && run.seconds < seconds) {
            ui.Update(kFrame);
            run.seconds += kFrame;
            run.lowest = std::min(run.lowest, scroll->ScrollPosition());
            run.highest = std::max(run.highest, scroll->ScrollPosition());
        }
        return run;
    }

    engine::Context ctx;
    UiRoot& ui = UiRoot::Ins();
    Node* content = nullptr;
    ScrollView* scroll = nullptr;
};

TEST_F(ScrollMotion, AFlingGlidesThenSettles) {
    Fling(300, 10);  // 300 units in 1/6 s: about 1800 units per second
    const float released = scroll->ScrollPosition();
    EXPECT_NEAR(released, 300, 0.5);
    EXPECT_GT(scroll->Velocity(), 1000);
    const Run run = Settle();
    EXPECT_FALSE(scroll->IsMoving());
    EXPECT_EQ(scroll->Velocity(), 0);
    EXPECT_LT(run.seconds, 6);
    // Velocity v decaying by rate r per second travels v / ln(1/r) further: about 900 units.
    EXPECT_GT(scroll->ScrollPosition(), released + 600);
    EXPECT_LT(scroll->ScrollPosition(), released + 1200);
    EXPECT_LE(scroll->ScrollPosition(), scroll->MaxScroll());
}

TEST_F(ScrollMotion, ATouchCatchesAGlidingList) {
    Fling(300, 10);
    ui.Update(kFrame);
    ui.HandleInput(testing::Down({250, 500}));
    EXPECT_EQ(scroll->Velocity(), 0);
    const float caught = scroll->ScrollPosition();
    ui.Update(kFrame);
    EXPECT_EQ(scroll->ScrollPosition(), caught);
    ui.HandleInput(testing::Up({250, 500}));
}

TEST_F(ScrollMotion, ClampedListsStopAtTheirEnds) {
    scroll->movement = ScrollView::Movement::Clamped;
    scroll->SetScrollPosition(1800);
    Fling(600, 5);  // hard towards the end
    const Run run = Settle();
    EXPECT_LE(run.highest, scroll->MaxScroll());
    EXPECT_EQ(scroll->ScrollPosition(), scroll->MaxScroll());
    Fling(-3000, 5);  // and past the top
    Settle();
    EXPECT_EQ(scroll->ScrollPosition(), 0);
}

TEST_F(ScrollMotion, ElasticListsStretchAndSpringBack) {
    // Dragging 400 units down from the top stretches by less than that.
    ui.HandleInput(testing::Down({250, 200}));
    ui.HandleInput(testing::Move({250, 225}));
    ui.HandleInput(testing::Move({250, 625}));
    const float stretched = scroll->ScrollPosition();
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -400);
    ui.HandleInput(testing::Up({250, 625}));
    const Run run = Settle();
    EXPECT_EQ(scroll->ScrollPosition(), 0);
    EXPECT_LT(run.seconds, 1.0);
    EXPECT_LE(run.highest, 0.0f);  // it does not overshoot into the list

    // A fling past the end overshoots and comes back to the end.
    scroll->SetScrollPosition(1900);
    Fling(400, 4);
    const Run back = Settle();
    EXPECT_GT(back.highest, scroll->MaxScroll());
    EXPECT_EQ(scroll->ScrollPosition(), scroll->MaxScroll());
}

TEST_F(ScrollMotion, NormalisedPositionWheelAndShortContent) {
    EXPECT_FLOAT_EQ(scroll->MaxScroll(), 2000);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1);  // the top
    float heard = -1;
    scroll->onValueChanged.Add([&](float n) { heard = n; });
    scroll->SetNormalizedPosition(0);
    EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 2000);
    EXPECT_FLOAT_EQ(heard, 0);
    EXPECT_EQ(content->WorldRect().y, -2000);
    scroll->SetNormalizedPosition(0.75f);
    EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 500);

    InputEvent wheel;
    wheel.type = InputEvent::Type::Wheel;
    wheel.position = {250, 500};
    wheel.wheel = {0, -2};  // two notches towards the user: further down the list
    ui.HandleInput(wheel);
    EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 740);
    wheel.wheel = {0, 100};
    ui.HandleInput(wheel);
    EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 0);

    content->SetSizeDelta({500, 600});  // shorter than the viewport: nowhere to go
    EXPECT_EQ(scroll->MaxScroll(), 0);
    scroll->SetNormalizedPosition(0);
    EXPECT_EQ(scroll->ScrollPosition(), 0);
    EXPECT_EQ(scroll->NormalizedPosition(), 1);
}

// A list laid over a tappable area, as in the chat: the list's node draws nothing and its
// content is shorter than the gaps between messages, yet the whole viewport takes drags and the
// wheel, while a tap still goes to the area below.
TEST(ScrollViewport, EmptySpaceScrollsWhileTapsReachTheAreaUnderneath) {
    struct TapArea final : Component {
        std::string_view TypeName() const override { return "TapArea"; }
        uint32_t PointerHandlers() const override { return kHandlesClick; }
        void OnPointerClick(const PointerEvent&) override { ++taps; }
        int taps = 0;
    };
    engine::Context ctx;
    UiRoot& ui = UiRoot::Ins();
    Node& area = testing::Child(ui.Root(), "Chat", testing::TopLeft(0, 0, 500, 1000));
    area.AddComponent<ImageView>();
    TapArea& tapArea = area.AddComponent<TapArea>();
    Node& list = testing::Child(area, "List", testing::Stretch());
    Node& content = testing::Child(list, "Content", testing::TopLeft(0, 0, 500, 3000));
    ScrollView& scroll = list.AddComponent<ScrollView>();
    scroll.content = content.Ref();
    int playerMoves = 0;
    scroll.onPlayerMoved.Add([&] { ++playerMoves; });

    ui.HandleInput(testing::Down({250, 800}));
    ui.HandleInput(testing::Move({250, 700}));
    ui.HandleInput(testing::Move({250, 500}));
    ui.HandleInput(testing::Up({250, 500}));
    EXPECT_FLOAT_EQ(scroll.ScrollPosition(), 200.0f)
        << "the list follows from where the drag began";
    EXPECT_EQ(tapArea.taps, 0) << "a drag is no tap";
    EXPECT_GT(playerMoves, 0);

    InputEvent wheel;
    wheel.type = InputEvent::Type::Wheel;
    wheel.position = {250, 900};
    wheel.wheel = {0, -3};
    const float beforeWheel = scroll.ScrollPosition();
    const int movesBeforeWheel = playerMoves;
    ui.HandleInput(wheel);
    EXPECT_FLOAT_EQ(scroll.ScrollPosition(), beforeWheel + 3 * scroll.wheelStep);
    EXPECT_EQ(playerMoves, movesBeforeWheel + 1);

    const int movesBeforeCode = playerMoves;
    scroll.SetScrollPosition(0);  // moved by code: not the player's
    EXPECT_EQ(playerMoves, movesBeforeCode);

    ui.Tap({250, 400});
    EXPECT_EQ(tapArea.taps, 1);
}

}  // namespace
}  // namespace velmora::engine
