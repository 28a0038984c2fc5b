/*
 * Drives single tweens through the fixture's virtual clock and checks what they write, when their
 * callbacks run and what happens when they are killed, paused or set up badly. In its life a tween
 * waits out its delay, runs OnStart, reads its start value, then sets a value and calls OnUpdate
 * as frames pass, and ends with OnComplete. Most checks depend on that order and on whole frames
 * of 1/60 s, so durations are picked to end on a frame. Counters of setter calls show that a tween
 * which has ended no longer writes.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/loop/scheduler.h"
#include "tween_fixture.h"

namespace velmora::engine {
namespace {

using TweenTest = testing::TweenFixture;

TEST_F(TweenTest, MovesOnGameTimeAndCompletesOnceOnTheFrameThatReachesTheEnd) {
    float x = 0.0f, eased = 0.0f;
    const Tween t = Move(x, 10.0f, 0.4).SetEase(Ease::Linear).OnComplete(Note("done"));
    Move(eased, 10.0f, 0.4);  // no ease given: the default, out-quad

    // Twelve of 24 frames: linear gives 5, while out-quad at half time gives 0.75 of the way, 7.5.
    loop_.RunFor(0.2);
    EXPECT_NEAR(x, 5.0f, 1e-4);
    EXPECT_NEAR(eased, 7.5f, 1e-4);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsPlaying());

    Frames(11);  // frame 23 of 24
    EXPECT_LT(x, 10.0f);
    EXPECT_TRUE(events_.empty());
    // Equality, not nearness: the last frame has to give the end value itself.
    Frames(1);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(eased, 10.0f);
    EXPECT_EQ(events_, (std::vector<Event>{{"done", 24}}));

    Frames(30);
    EXPECT_EQ(Count("done"), 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens_.ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNextOne) {
    float x = 0.0f;
    // Made in frame 1's update phase, before the tweens run in that frame.
    Scheduler::Ins().CallNextFrame([&] {
        Move(x, 10.0f, 0.4).SetEase(Ease::Linear).OnStart(Note("start")).OnComplete(Note("done"));
    });
    Frames(1);
    EXPECT_EQ(x, 0.0f);
    EXPECT_TRUE(events_.empty());
    Frames(1);
    EXPECT_NEAR(x, 10.0f / 24.0f, 1e-4);
    Frames(23);
    EXPECT_EQ(events_, (std::vector<Event>{{"start", 2}, {"done", 25}}));
}

// The 0.5 s delay takes 30 frames, so OnStart is due on frame 30 and the move ends on frame 60.
TEST_F(TweenTest, ReadsTheStartValueWhenTheDelayEndsAfterOnStart) {
    float x = 0.0f, y = 0.0f;
    Move(x, 10.0f, 0.5)
        .SetEase(Ease::Linear)
        .SetDelay(0.5)
        .OnStart(Note("start"))
        .OnComplete(Note("done"));
    // OnStart places the object the move starts from.
    Move(y, 0.0f, 0.5).SetEase(Ease::Linear).SetDelay(0.5).OnStart([&] { y = 100.0f; });

    Frames(10);
    // The move has to run from this 4 and not from the 0 held when it was made: halfway is 4 + 6 /
    // 2 = 7.
    x = 4.0f;  // something else moved it during the delay
    Frames(19);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(x, 4.0f);
    Frames(16);  // 0.25 s into the move
    EXPECT_NEAR(x, 7.0f, 1e-4);
    // Halfway from the 100 that OnStart set down to 0. Had the start been read before OnStart, y
    // would have stayed at 0.
    EXPECT_NEAR(y, 50.0f, 1e-3);
    Frames(15);
    EXPECT_EQ(events_, (std::vector<Event>{{"start", 30}, {"done", 60}}));
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(TweenTest, MovesPositionsColoursAndDoublesAndLandsExactlyOnTheEnd) {
    Vec2 pos{100.0f, 50.0f};
    // With SetRelative the last value is an offset: (100, 50) plus (-100, 20) ends at (0, 70).
    tweens_.To<Vec2>([&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2{-100.0f, 20.0f}, 0.3)
        .SetRelative();
    Color colour = Color::White();
    // FromTo is given its start and so takes no getter. The white that colour holds beforehand
    // must not affect the move.
    tweens_
        .FromTo<Color>([&](Color c) { colour = c; }, Color{0.5f, 0.5f, 0.5f, 1.0f},
                       Color{1.0f, 0.0f, 0.0f, 1.0f}, 1.0)
        .SetEase(Ease::Linear);
    double volume = 0.0;
    tweens_.To<double>([&] { return volume; }, [&](double v) { volume = v; }, 0.7, 0.35);
    float awkward = 0.1f;  // ends where a + (b - a) * 1 would round off
    Move(awkward, 0.3f, 0.35).SetEase(Ease::OutCubic);

    Frames(1);
    EXPECT_NEAR(colour.r, 0.5f + 0.5f / 60.0f, 1e-5);  // the given start, then moving
    // Frame 30 is halfway for the colour and past the end for the others, whose 0.3 and 0.35 s
    // take 18 and 21 frames.
    Frames(29);
    EXPECT_NEAR(colour.r, 0.75f, 1e-5);
    EXPECT_NEAR(colour.g, 0.25f, 1e-5);
    EXPECT_EQ(pos, (Vec2{0.0f, 70.0f}));  // relative: start + offset
    EXPECT_EQ(volume, 0.7);
    EXPECT_EQ(awkward, 0.3f);
    Frames(30);
    EXPECT_EQ(colour, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

// The samples list must not be empty, because the test reads its last element.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<uint64_t, float>> samples;  // frame -> value, frames ascending
    uint64_t endFrame;                                // 0: endless
    float endValue;
};

// TweenFixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class TweenLoops : public testing::TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

// A 0 -> 10 linear move of 0.5 s (30 frames a loop).
TEST_P(TweenLoops, RepeatsAndEndsOnTheRightValue) {
    const LoopCase& c = GetParam();
    float x = 0.0f;
    const Tween t = Move(x, 10.0f, 0.5)
                        .SetEase(Ease::Linear)
                        .SetLoops(c.loops, c.type)
                        .OnComplete(Note("done"));
    // Goes 30 frames, one full loop, past the last frame of interest, so an extra loop or a second
    // completion would be caught.
    const uint64_t last = std::max(c.samples.back().first, c.endFrame) + 30;
    size_t next = 0;
    for (uint64_t frame = 1; frame <= last; ++frame) {
        Frames(1);
        if (next < c.samples.size() && c.samples[next].first == frame) {
            EXPECT_NEAR(x, c.samples[next++].second, 1e-3) << "frame " << frame;
        }
        // The count starts at 1, so an endFrame of 0 never matches and endless rows skip this
        // check.
        if (frame == c.endFrame) {
            EXPECT_EQ(x, c.endValue);
        }
    }
    if (c.endFrame == 0) {
        EXPECT_TRUE(t.IsActive());
        EXPECT_TRUE(events_.empty());
    } else {
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(events_, (std::vector<Event>{{"done", c.endFrame}}));
    }
}

// A frame on a loop boundary shows the end of the loop that finishes there: Restart3 is at 10 on
// frame 30, not back at 0. Yoyo turns round instead, so Yoyo2 on frame 36 is 6 frames into the way
// back, at 10 - 2 = 8. Frame 600 closes the twentieth loop of EndlessYoyo, an even count, so the
// value is 0.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoops,
    ::testing::Values(
        LoopCase{"Restart3", 3, LoopType::Restart, {{15, 5}, {30, 10}, {45, 5}, {75, 5}}, 90, 10},
        LoopCase{"Yoyo2", 2, LoopType::Yoyo, {{15, 5}, {30, 10}, {36, 8}, {45, 5}}, 60, 0},
        LoopCase{"Yoyo3", 3, LoopType::Yoyo, {{45, 5}, {60, 0}, {75, 5}}, 90, 10},
        LoopCase{"EndlessRestart", -1, LoopType::Restart, {{15, 5}, {30, 10}, {615, 5}}, 0, 0},
        LoopCase{"EndlessYoyo", -1, LoopType::Yoyo, {{15, 5}, {45, 5}, {600, 0}, {615, 5}}, 0, 0}),
    [](const ::testing::TestParamInfo<LoopCase>& p) { return p.param.name; });

TEST_F(TweenTest, CompletingAnEndlessTweenLandsOnItsForwardEnd) {
    struct Case {
        LoopType type;
        uint64_t framesBeforeKill;
    };
    // Frame 40 is in the second loop, which Yoyo plays backwards, and frame 70 is in the third,
    // forwards again. Completing must land on 10 in both directions.
    for (const Case& c :
         {Case{LoopType::Restart, 40}, Case{LoopType::Yoyo, 40}, Case{LoopType::Yoyo, 70}}) {
        events_.clear();
        float x = 0.0f;
        int sets = 0;
        const Tween t = Move(x, 10.0f, 0.5, &sets)
                            .SetEase(Ease::Linear)
                            .SetLoops(-1, c.type)
                            .OnComplete(Note("done"));
        Frames(c.framesBeforeKill);
        t.Kill(true);
        EXPECT_EQ(x, 10.0f) << c.framesBeforeKill;
        EXPECT_EQ(Count("done"), 1);
        const int setsAtKill = sets;
        Frames(60);
        EXPECT_EQ(sets, setsAtKill);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, KillStopsAtOnceAndKillWithCompleteJumpsToTheEndFirst) {
    struct Case {
        const char* name;
        double delay;
        bool complete;
        float value;  // after the kill at frame 15
        std::vector<Event> events;
    };
    // The move takes 30 frames, so frame 15 finds it halfway at 5. A delay of 1.0 s lasts 60
    // frames, so there the kill comes before the start. Completing then still runs OnStart first,
    // and both events fall on frame 15.
    const Case cases[] = {
        {"kill while moving", 0.0, false, 5.0f, {{"start", 1}}},
        {"complete while moving", 0.0, true, 10.0f, {{"start", 1}, {"done", 15}}},
        {"kill in the delay", 1.0, false, 0.0f, {}},
        {"complete in the delay", 1.0, true, 10.0f, {{"start", 15}, {"done", 15}}},
    };
    for (const Case& c : cases) {
        // A context for each case makes the frame numbers start from 0. Move and Note belong to
        // the fixture's own loop and manager, so the tween and its callbacks are written out here.
        Context fresh;
        Loop& loop = Loop::Ins();
        events_.clear();
        float x = 0.0f;
        int sets = 0;
        TweenManager& tm = TweenManager::Ins();
        const Tween tween = tm.To<float>([&] { return x; },
                                         [&](float v) {
                                             x = v;
                                             ++sets;
                                         },
                                         10.0f, 0.5)
                                .SetEase(Ease::Linear)
                                .SetDelay(c.delay)
                                .OnStart([&] {
                                    events_.push_back({"start", loop.FrameCount()});
                                })
                                .OnComplete([&] {
                                    events_.push_back({"done", loop.FrameCount()});
                                });
        loop.RunFrames(15);
        tween.Kill(c.complete);
        EXPECT_NEAR(x, c.value, 1e-4) << c.name;
        EXPECT_FALSE(tween.IsActive()) << c.name;
        tween.Kill(true);  // a second kill changes nothing
        const int setsAtKill = sets;
        // Longer than any delay still left, so a tween that survived the kill would write or log
        // again.
        loop.RunFrames(60);
        EXPECT_EQ(sets, setsAtKill) << c.name;
        EXPECT_EQ(events_, c.events) << c.name;
    }
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenOrOthersAndStartNewOnes) {
    // Killed from its own OnUpdate on the fifth move: no setter call and no completion after.
    float a = 0.0f;
    int aSets = 0, aUpdates = 0;
    // The handle is declared first so that the callback can capture it by reference. It gets its
    // value before any frame runs, and so before the callback can use it.
    Tween ta;
    ta = Move(a, 10.0f, 0.5, &aSets)
             .OnUpdate([&] {
                 if (++aUpdates == 5) ta.Kill();
             })
             .OnComplete(Note("a done"));
    // Killed from its own OnStart: the value is never touched.
    float b = 3.0f;
    int bSets = 0;
    Tween tb;
    tb = Move(b, 10.0f, 0.5, &bSets).OnStart([&] { tb.Kill(); }).OnComplete(Note("b done"));
    // Completed from its own OnUpdate: lands on the end once.
    float c = 0.0f;
    Tween tc;
    tc = Move(c, 10.0f, 0.5).OnUpdate([&] { tc.Kill(true); }).OnComplete(Note("c done"));
    // Completed from its own OnStart: the start value is still read first (2 + 2).
    float g = 2.0f;
    Tween tg;
    tg =
        Move(g, 2.0f, 0.5).SetRelative().OnStart([&] { tg.Kill(true); }).OnComplete(Note("g done"));
    // D's completion kills E (which must not call back again) and starts F.
    float e = 0.0f, f = 0.0f;
    int eSets = 0;
    // E is made before D and takes its step first, so it has set its value 15 times when D
    // completes on frame 15.
    const Tween te = Move(e, 10.0f, 1.0, &eSets).OnComplete(Note("e done"));
    float d = 0.0f;
    Tween td;
    td = Move(d, 1.0f, 0.25).OnComplete([&] {
        td.Kill(true);  // already finishing: no second completion
        te.Kill();
        // Made during frame 15, F first moves in frame 16 and ends on frame 30.
        Move(f, 10.0f, 0.25).SetEase(Ease::Linear).OnComplete(Note("f done"));
        events_.push_back({"d done", loop_.FrameCount()});
    });

    // Runs to frame 60, where E would have completed if the kill had failed.
    Frames(60);
    EXPECT_EQ(aSets, 5);
    EXPECT_EQ(bSets, 0);
    EXPECT_EQ(b, 3.0f);
    EXPECT_EQ(c, 10.0f);
    EXPECT_EQ(eSets, 15);
    EXPECT_EQ(f, 10.0f);
    EXPECT_EQ(g, 4.0f);
    EXPECT_EQ(events_,
              (std::vector<Event>{{"c done", 1}, {"g done", 1}, {"d done", 15}, {"f done", 30}}));
    EXPECT_EQ(tweens_.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllStopsEveryTweenOfAnOwnerAndSparesTheOthers) {
    // The owner is identified by address, so the two ints serve as distinct keys even though both
    // hold 0.
    const int screenA = 0, screenB = 0;
    float a1 = 0.0f, a2 = 0.0f, b = 0.0f;
    int aSets = 0;
    Move(a1, 10.0f, 1.0, &aSets).SetOwner(&screenA).OnComplete(Note("a1 done"));
    // A sequence without an owner that moves something of screen A goes too.
    Sequence s = tweens_.CreateSequence();
    s.Append(Move(a2, 10.0f, 1.0, &aSets).SetOwner(&screenA)).OnComplete(Note("seq done"));
    Move(b, 10.0f, 1.0).SetOwner(&screenB).OnComplete(Note("b done"));
    // Counts a1 and the sequence. The tween inside is not counted separately, yet its owner is
    // what ties the sequence to screen A.
    EXPECT_EQ(tweens_.ActiveCount(&screenA), 2u);

    Frames(10);
    // Without the complete flag nothing jumps to its end, so neither a1 done nor seq done is
    // logged.
    tweens_.KillAll(&screenA);
    EXPECT_EQ(tweens_.ActiveCount(&screenA), 0u);
    EXPECT_EQ(tweens_.ActiveCount(), 1u);
    EXPECT_FALSE(s.IsActive());
    const int setsAtKill = aSets;
    Frames(30);
    // With the flag set, b jumps to 10 on frame 40, although its own end would be frame 60.
    tweens_.KillAll(&screenB, true);
    EXPECT_EQ(aSets, setsAtKill);
    EXPECT_EQ(b, 10.0f);
    EXPECT_EQ(events_, (std::vector<Event>{{"b done", 40}}));
    EXPECT_EQ(tweens_.ActiveCount(), 0u);
}

TEST_F(TweenTest, APausedTweenHoldsItsValueUntilPlayed) {
    float x = 0.0f;
    const Tween t = Move(x, 10.0f, 0.5).SetEase(Ease::Linear).OnComplete(Note("done"));
    // Stops halfway. The 30 paused frames do not count towards the move, so the remaining 15 end
    // it on frame 60 and not on frame 30.
    Frames(15);
    t.Pause();
    Frames(30);
    EXPECT_NEAR(x, 5.0f, 1e-4);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Frames(15);
    EXPECT_EQ(events_, (std::vector<Event>{{"done", 60}}));
}

TEST_F(TweenTest, FailingCallbacksAndBadSettingsAreReportedNotThrown) {
    float x = 0.0f;
    int sets = 0;
    // The exception from the setter ends this tween on its first step: OnUpdate is skipped and no
    // later frame calls the setter again.
    const Tween throwing = tweens_
                               .To<float>([&] { return x; },
                                          [&](float) {
                                              ++sets;
                                              throw std::runtime_error("node gone");
                                          },
                                          1.0f, 0.5)
                               .OnUpdate(Note("update after a failed setter"));
    // A missing setter still returns a handle that can be used, one that is simply not active.
    EXPECT_FALSE(tweens_.To<float>([&] { return x; }, nullptr, 1.0f, 0.5).IsActive());
    EXPECT_TRUE(Reported("To needs a getter and a setter"));

    float y = 0.0f;
    // Both settings are reported, and the tween still runs, as one of zero length.
    const Tween odd = Move(y, 10.0f, -2.0).SetLoops(0);
    EXPECT_TRUE(Reported("a duration must be 0 or more seconds"));
    EXPECT_TRUE(Reported("loops must be 1 or more"));
    Frames(3);
    EXPECT_TRUE(Reported("tween: setter failed: node gone"));
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(Count("update after a failed setter"), 0);
    EXPECT_FALSE(throwing.IsActive());
    EXPECT_EQ(y, 10.0f);  // a zero-length tween ends on its first frame
    EXPECT_FALSE(odd.IsActive());

    // x is still 0 here, because the failing setter above never wrote to it.
    Tween running = Move(x, 10.0f, 1.0).SetEase(Ease::Linear).OnComplete([] {
        throw std::runtime_error("bad completion");
    });
    Frames(2);
    // The refused delay leaves the timing alone, so the move still ends after its 60 frames. With
    // 5 s added, x could not be at 10 below.
    running.SetDelay(5.0);  // too late: it has started
    EXPECT_TRUE(Reported("the delay is fixed once a tween starts"));
    Frames(58);
    EXPECT_EQ(x, 10.0f);
    // The exception is caught after the value has landed, so a failing completion does not undo
    // the move or stop the loop.
    EXPECT_TRUE(Reported("complete callback failed: bad completion"));
}

}  // namespace
}  // namespace velmora::engine
