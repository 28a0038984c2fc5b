/*
 * Builds sequences of tweens, steps the virtual clock frame by frame and checks values, callback
 * order and the frame each event falls on. The tests go from placing items on the timeline,
 * through easing, looping and playing backwards, to killing a sequence and misusing one. Times
 * turn into frames at 60 a second, so an item at 0.5 s is due on frame 30. Callbacks write to the
 * fixture's event log or to local counters, and those locals must outlive the frames that are run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/tween.h"
#include "tween_fixture.h"

namespace velmora::engine {
namespace {

using SequenceTest = testing::TweenFixture;

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackPlaceItemsOnTheTimeline) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    // Each tween logs its own start and end, so the log shows where the sequence placed it.
    const auto move = [&](float& v, double seconds, const char* name) {
        return Move(v, 1.0f, seconds)
            .SetEase(Ease::Linear)
            .OnStart(Note(std::string(name) + " start"))
            .OnComplete(Note(std::string(name) + " done"));
    };
    Sequence s = tweens_.CreateSequence();
    s.Append(move(a, 0.5, "a"))
        .Join(move(b, 0.25, "b"))   // with a
        .Append(move(c, 0.5, "c"))  // after the longer of a and b: 0.5
        .Insert(0.2, move(d, 0.5, "d"))
        .AppendInterval(0.3)
        .AppendCallback(Note("callback"))  // at 1.3
        .OnStart(Note("seq start"))
        .OnComplete(Note("seq done"));
    // a fills 0 to 0.5, c 0.5 to 1.0, and the interval runs on to 1.3. Insert puts d at 0.2 to
    // 0.7, inside that span, so it adds nothing to the length.
    EXPECT_DOUBLE_EQ(s.Duration(), 1.3);
    EXPECT_EQ(tweens_.ActiveCount(), 1u);  // the tweens inside count with their sequence

    // Frame 45 is 0.75 s: c is halfway through its half second, and d ended at 0.7 s, on frame 42.
    Frames(45);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(c, 0.5f, 1e-4);
    EXPECT_EQ(d, 1.0f);
    // Runs well past frame 78, where the sequence ends, so an event fired twice would show up in
    // the log.
    Frames(60);
    // In one frame, items run in timeline order: a finishes before c starts.
    const std::vector<Event> expected = {{"seq start", 1}, {"a start", 1},  {"b start", 1},
                                         {"d start", 12},  {"b done", 15},  {"a done", 30},
                                         {"c start", 30},  {"d done", 42},  {"c done", 60},
                                         {"callback", 78}, {"seq done", 78}};
    EXPECT_EQ(events_, expected);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, TheSequenceEaseBendsTheWholeTimelineAfterItsOnStartPlacedThings) {
    // Two panels trading places over 0.4 s, the whole eased out-cubic.
    float current = 0.0f, target = 0.0f;
    const auto build = [&] {
        Sequence s = tweens_.CreateSequence();
        // The inner moves are linear because the default out-quad would otherwise be applied on
        // top of the sequence's own ease.
        s.Append(Move(current, -1080.0f, 0.4).SetEase(Ease::Linear))
            .Join(Move(target, 0.0f, 0.4).SetEase(Ease::Linear))
            .SetEase(Ease::OutCubic)
            .OnStart([&] {
                // Runs before the two moves read their start values, so they travel from 0 and
                // 1080 whatever the floats held before.
                current = 0.0f;
                target = 1080.0f;  // just off-screen on the side it comes in from
                events_.push_back({"placed", loop_.FrameCount()});
            })
            .OnComplete(Note("done"));
        return s;
    };
    build();
    // Half the time with out-cubic puts the timeline at 0.875 of its length: current is at -945,
    // and target has 135 of its 1080 left.
    loop_.RunFor(0.2);
    EXPECT_NEAR(current, -1080.0f * 0.875f, 1e-2);
    EXPECT_NEAR(target, 1080.0f * 0.125f, 1e-2);
    Frames(12);
    EXPECT_EQ(current, -1080.0f);
    EXPECT_EQ(target, 0.0f);

    // A switch replaced before it ran still places and completes, in that order.
    events_.clear();
    // A stale value, which OnStart has to replace before the moves run.
    current = 5.0f;
    const Sequence early = build();
    // No frame has run since build, so Kill(true) itself has to run OnStart, both moves and
    // OnComplete, and the events all carry the current frame, 24.
    early.Kill(true);
    EXPECT_EQ(events_, (std::vector<Event>{{"placed", 24}, {"done", 24}}));
    EXPECT_EQ(current, -1080.0f);
    EXPECT_EQ(target, 0.0f);
}

TEST_F(SequenceTest, AnEndlessPulseReplaysFromItsStartValuesEveryLoop) {
    // Background and portrait scale up and back, the portrait a quarter second behind.
    float bg = 0.3f, portrait = 0.3f;
    const auto scale = [&](float& v, float to) {
        return Move(v, to, 0.5).SetEase(Ease::InOutCubic);
    };
    // bg grows over 0 to 0.5 s and shrinks over 0.75 to 1.25. portrait does the same 0.25 s later,
    // so one loop lasts 1.5 s, or 90 frames.
    Sequence s = tweens_.CreateSequence();
    s.Insert(0.0, scale(bg, 1.05f))
        .Insert(0.25, scale(portrait, 1.05f))
        .Insert(0.75, scale(bg, 1.0f))
        .Insert(1.0, scale(portrait, 1.0f))
        .AppendCallback(Note("loop"))
        .SetLoops(-1)
        .OnStart([&] { bg = portrait = 1.0f; });
    EXPECT_DOUBLE_EQ(s.Duration(), 1.5);

    struct Sample {
        uint64_t frame;
        float bg, portrait;
        int loops;
    };
    // Frame 150 is 60 frames into the second loop, at 1.0 s: bg is halfway down at 1.025 and
    // portrait is about to shrink from 1.05. Frames must ascend, since the unsigned difference
    // taken below would wrap.
    const Sample samples[] = {
        {30, 1.05f, 1.025f, 0},  {90, 1.0f, 1.0f, 1},     {105, 1.025f, 1.0f, 1},
        {120, 1.05f, 1.025f, 1}, {150, 1.025f, 1.05f, 1}, {450, 1.0f, 1.0f, 5},
    };
    for (const Sample& at : samples) {
        Frames(at.frame - loop_.FrameCount());
        EXPECT_NEAR(bg, at.bg, 1e-4) << "frame " << at.frame;
        EXPECT_NEAR(portrait, at.portrait, 1e-4) << "frame " << at.frame;
        EXPECT_EQ(Count("loop"), at.loops) << "frame " << at.frame;
    }
    // Frame 465 is a quarter second into the sixth loop, with bg halfway up.
    Frames(15);
    // The kill plays out the rest of that loop, so both values return to 1.0 and the callback runs
    // a sixth time, but no further loop begins.
    s.Kill(true);  // ends the loop it is in
    EXPECT_EQ(bg, 1.0f);
    EXPECT_EQ(portrait, 1.0f);
    EXPECT_EQ(Count("loop"), 6);
}

TEST_F(SequenceTest, LoopsRestartOrPlayTheTimelineBackwards) {
    struct Sample {
        uint64_t frame;
        float x, y;
    };
    struct Case {
        LoopType type;
        std::vector<Sample> samples;
        int callbacks;  // passes of the callback between x and y
        int openings;   // passes of the callback at the very start
        float endX, endY;
    };
    // One pass takes 60 frames: x moves, the callback runs, then y moves. At frame 75 Restart is
    // 15 frames into a new pass, with x at 5 and y back at 0, while Yoyo is at 0.75 s going
    // backwards, with x at 10 and y at 5. The backward pass runs neither callback, hence 1 and 1
    // against 2 and 2.
    const Case cases[] = {
        {LoopType::Restart, {{45, 10, 5}, {60, 10, 10}, {75, 5, 0}, {105, 10, 5}}, 2, 2, 10, 10},
        {LoopType::Yoyo, {{45, 10, 5}, {60, 10, 10}, {75, 10, 5}, {105, 5, 0}}, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A new context starts its frame count at 0, which the absolute sample frames need. The
        // fixture's Move and Frames stay bound to the first context, so this test goes through
        // loop and tm.
        Context fresh;
        Loop& loop = Loop::Ins();
        TweenManager& tm = TweenManager::Ins();
        float x = 0.0f, y = 0.0f;
        int callbacks = 0, openings = 0, done = 0;
        const auto move = [&](float& v) {
            return tm.To<float>([&v] { return v; }, [&v](float n) { v = n; }, 10.0f, 0.5)
                .SetEase(Ease::Linear);
        };
        Sequence s = tm.CreateSequence();
        s.Append(move(x))
            .AppendCallback([&] { ++callbacks; })
            .Append(move(y))
            .InsertCallback(0.0, [&] { ++openings; })
            .SetLoops(2, c.type)
            .OnComplete([&] { ++done; });
        for (const Sample& at : c.samples) {
            loop.RunFrames(at.frame - loop.FrameCount());
            EXPECT_NEAR(x, at.x, 1e-3) << "frame " << at.frame;
            EXPECT_NEAR(y, at.y, 1e-3) << "frame " << at.frame;
        }
        // Ends on frame 120, after exactly two passes.
        loop.RunFrames(15);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_EQ(openings, c.openings);
        EXPECT_EQ(x, c.endX);
        EXPECT_EQ(y, c.endY);
    }
}

TEST_F(SequenceTest, WhereTwoTweensDriveOneValueTheLaterOnTheTimelineWinsBothWays) {
    // Up over the first half, down over the second; then the same backwards.
    float x = 0.0f;
    Sequence s = tweens_.CreateSequence();
    s.Append(Move(x, 10.0f, 0.5).SetEase(Ease::Linear))
        .Append(Move(x, 0.0f, 0.5).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // 29 of 30 frames up gives 10 * 29 / 30, which is 29/3.
    Frames(29);
    EXPECT_NEAR(x, 29.0f / 3.0f, 1e-3);
    // Frame 31 is one frame into the way down: 10 - 1/3 is 29/3 again.
    Frames(2);  // the down move has begun
    EXPECT_NEAR(x, 29.0f / 3.0f, 1e-3);
    // Frame 91 lies 31 frames into the backward pass, so the timeline is back at frame 29. The
    // down move is before its start there and must not write its 10 over the up move's value.
    Frames(60);  // coming back through the middle, the up move has the last word again
    EXPECT_NEAR(x, 29.0f / 3.0f, 1e-3);
    Frames(29);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillingASequenceFromInsideStopsEverythingAfterIt) {
    float x = 0.0f, y = 0.0f;
    int ySets = 0;
    Sequence s = tweens_.CreateSequence();
    // The callback sits at 0.5 s, after x has finished and before y starts, so the kill must
    // prevent y's OnStart, its setter and the sequence's OnComplete.
    s.Append(Move(x, 10.0f, 0.5))
        .AppendCallback([&] { s.Kill(); })
        .Append(Move(y, 10.0f, 0.5, &ySets).OnStart(Note("y start")))
        .OnComplete(Note("seq done"));
    Frames(120);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(ySets, 0);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillWithCompleteRunsTheRestInTimelineOrderOnce) {
    for (const bool fromInside : {false, true}) {
        events_.clear();
        float x = 0.0f, y = 0.0f;
        // Both rounds use the same loop, so the frame is counted from wherever the last round
        // stopped.
        const uint64_t killFrame = loop_.FrameCount() + 10;
        Sequence s = tweens_.CreateSequence();
        // In the inside case the kill arrives while x's own update is running. The rest must still
        // finish in timeline order, the same as for a kill between frames.
        s.Append(Move(x, 10.0f, 0.5).OnComplete(Note("x done")).OnUpdate([&] {
             if (fromInside && loop_.FrameCount() == killFrame) s.Kill(true);
         }))
            .AppendCallback(Note("callback"))
            .Append(Move(y, 10.0f, 0.5).OnStart(Note("y start")).OnComplete(Note("y done")))
            .OnComplete(Note("seq done"));
        Frames(10);
        if (!fromInside) s.Kill(true);
        // Long enough for the sequence to have ended by itself, so a leftover item would log a
        // second event.
        Frames(60);
        EXPECT_EQ(x, 10.0f);
        EXPECT_EQ(y, 10.0f);
        const std::vector<Event> expected = {{"x done", killFrame},
                                             {"callback", killFrame},
                                             {"y start", killFrame},
                                             {"y done", killFrame},
                                             {"seq done", killFrame}};
        EXPECT_EQ(events_, expected) << (fromInside ? "from inside" : "from outside");
    }
}

TEST_F(SequenceTest, TweensInsideAreControlledThroughTheSequenceAndMisuseIsReported) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const Tween inner = Move(x, 10.0f, 0.5);
    const Tween endless = Move(z, 10.0f, 0.5).SetLoops(-1);
    Sequence s = tweens_.CreateSequence();
    // The second inner is refused and takes no time. endless counts for one pass of 0.5 s, so the
    // total is 1.0 and not 1.5.
    s.Append(inner).Append(inner).Append(endless);
    EXPECT_TRUE(Reported("a sequence takes only a tween that has not started and is in no other"));
    EXPECT_TRUE(Reported("an endless tween plays once inside a sequence"));
    EXPECT_DOUBLE_EQ(s.Duration(), 1.0);

    // The kill is reported and ignored: inner stays active and still moves x to its end.
    inner.Kill();
    EXPECT_TRUE(Reported("a tween inside a sequence is killed through its sequence"));
    EXPECT_TRUE(inner.IsActive());
    // One frame is enough to start the sequence, which closes it to new items.
    Frames(1);
    const Tween late = Move(y, 10.0f, 0.5);
    s.Append(late);
    EXPECT_TRUE(Reported("the sequence has started"));
    Frames(59);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 10.0f);  // refused by the sequence, it played on its own
    EXPECT_EQ(z, 10.0f);
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace velmora::engine
