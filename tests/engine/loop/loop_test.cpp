#include "engine/loop/loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/loop/scheduler.h"

namespace velmora::engine {
namespace {

class LoopTest : public ::testing::Test {
  protected:
    Context ctx_;
    Loop& loop_ = Loop::Ins();
    std::vector<std::string> log_;
    using Log = std::vector<std::string>;
};

TEST_F(LoopTest, CountsFramesAndGameTimeOnTheDefaultVirtualClock) {
    EXPECT_EQ(loop_.FrameCount(), 0u);
    EXPECT_EQ(loop_.Now(), 0.0);
    EXPECT_EQ(loop_.DeltaTime(), 0.0);
    loop_.RunFor(1.0);
    EXPECT_EQ(loop_.FrameCount(), 60u);
    EXPECT_NEAR(loop_.Now(), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(loop_.DeltaTime(), 1.0 / 60.0);
    EXPECT_EQ(Scheduler::Ins().Now(), loop_.Now());  // the scheduler sees the same time

    loop_.SetClock(std::make_unique<VirtualClock>(0.5));
    loop_.RunFor(2.0);
    EXPECT_EQ(loop_.FrameCount(), 64u);
    EXPECT_DOUBLE_EQ(loop_.DeltaTime(), 0.5);
    loop_.RunFor(0.0);
    EXPECT_EQ(loop_.FrameCount(), 64u);
}

TEST_F(LoopTest, RunUntilStopsOnTheFrameTheConditionHoldsOrAtTheLimit) {
    constexpr uint64_t kNever = ~uint64_t{0};
    struct Case {
        const char* name;
        uint64_t trueAt;  // frame count from which the condition holds
        double maxSeconds;
        bool expected;
        uint64_t framesRun;
    };
    const Case cases[] = {
        {"already true", 0, 1.0, true, 0},
        {"true after 10 frames", 10, 1.0, true, 10},
        {"true on the last allowed frame", 30, 0.5, true, 30},
        {"never true", kNever, 0.5, false, 30},
        {"no time allowed", kNever, 0.0, false, 0},
    };
    for (const Case& c : cases) {
        Context fresh;
        Loop& loop = Loop::Ins();
        const auto holds = [&] { return loop.FrameCount() >= c.trueAt; };
        EXPECT_EQ(loop.RunUntil(holds, c.maxSeconds), c.expected) << c.name;
        EXPECT_EQ(loop.FrameCount(), c.framesRun) << c.name;
    }
}

TEST_F(LoopTest, HooksRunInOrderAddedAndChangesTakeEffectNextFrame) {
    int owner = 0;
    Loop::HookId selfRemoving = 0;
    loop_.AddFrameHook([&] { log_.push_back("a" + std::to_string(loop_.FrameCount())); }, &owner);
    selfRemoving = loop_.AddFrameHook([&] {
        log_.push_back("once");
        loop_.RemoveHook(selfRemoving);
    });
    loop_.AddFrameHook([&, added = false]() mutable {
        if (!added) loop_.AddFrameHook([&] { log_.push_back("late-added"); });
        added = true;
    });
    loop_.AddLateHook([&] { log_.push_back("late" + std::to_string(loop_.FrameCount())); }, &owner);

    loop_.RunFrames(2);
    loop_.RemoveHooks(&owner);
    loop_.RunFrame();
    EXPECT_EQ(log_, (Log{"a1", "once", "late1", "a2", "late-added", "late2", "late-added"}));
}

TEST_F(LoopTest, RunUntilQuitEndsOnTheFrameAQuitIsRequested) {
    loop_.AddLateHook([&] {
        if (loop_.FrameCount() == 5) loop_.RequestQuit();
    });
    loop_.RunUntilQuit();
    EXPECT_TRUE(loop_.QuitRequested());
    EXPECT_EQ(loop_.FrameCount(), 5u);
}

TEST_F(LoopTest, RealClockFramesArePacedByTheTargetRate) {
    loop_.SetClock(std::make_unique<RealClock>());
    loop_.SetTargetFps(50.0);  // 20 ms per frame
    loop_.AddFrameHook([&] {
        if (loop_.FrameCount() == 5) loop_.RequestQuit();
    });
    const auto start = std::chrono::steady_clock::now();
    loop_.RunUntilQuit();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(elapsed, 0.08);         // five frames, each at least one slot: it sleeps, never races
    EXPECT_GT(loop_.Now(), 0.05);     // game time follows the wall clock...
    EXPECT_LE(loop_.Now(), elapsed);  // ...at scale 1
}

TEST_F(LoopTest, AWakeFromAnotherThreadRunsTheNextFrameAtOnceAndTheOneAfterKeepsItsSlot) {
    loop_.SetClock(std::make_unique<RealClock>());
    loop_.SetTargetFps(2.0);  // a slot every 500 ms
    bool wakeInFrame = true;
    loop_.AddFrameHook([&] {
        if (std::exchange(wakeInFrame, false)) loop_.WakeFromAnyThread();
    });
    using std::chrono::steady_clock;
    const auto seconds = [start = steady_clock::now()] {
        return std::chrono::duration<double>(steady_clock::now() - start).count();
    };
    loop_.RunFrames(1);  // woken during the frame: no sleep after it
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        loop_.WakeFromAnyThread();
    });
    loop_.RunFrames(1);  // asleep towards the slot, woken by the other thread
    waker.join();
    EXPECT_LT(seconds(), 0.4);
    loop_.RunFrames(1);  // the early frames moved no slot: this one waits for the first
    EXPECT_GE(seconds(), 0.45);
    EXPECT_LT(seconds(), 0.8);
}

// A real-time loop on a hand-driven wall clock whose idle wait just moves that clock on.
class IdleLoopTest : public LoopTest {
  protected:
    void SetUp() override {
        loop_.SetClock(std::make_unique<RealClock>([this] { return wall_; }));
        loop_.SetIdleWait([this](double seconds) {
            sleeps_.push_back(seconds);
            wall_ += std::chrono::round<RealClock::TimePoint::duration>(
                std::chrono::duration<double>(seconds));
        });
    }
    RealClock::TimePoint wall_{};
    std::vector<double> sleeps_;
};

TEST_F(IdleLoopTest, SleepsUntilTheNextDeadlineInBoundedStepsAndGameTimeKeepsUp) {
    bool called = false;
    Scheduler::Ins().CallAfter(1.25, [&] { called = true; });
    ASSERT_TRUE(loop_.RunUntil([&] { return called; }, 10.0));
    // 0.5 + 0.5 + 0.25 s of sleep, counted in full by the clock, so the call is on time; then
    // with nothing left to wait for, the longest sleep.
    EXPECT_EQ(sleeps_, (std::vector<double>{0.5, 0.5, 0.25, Loop::kMaxIdleSeconds}));
    EXPECT_NEAR(loop_.Now(), 1.25, 1e-9);
}

TEST_F(IdleLoopTest, MovementKeepsTheFrameRateAndDecorationsTheAmbientRate) {
    loop_.SetTargetFps(1000.0);  // the paced frames' real sleeps stay short
    bool moving = true, decorating = false, soon = false;
    loop_.AddFrameHook([&] {
        if (moving) loop_.KeepAwake();
        if (decorating) loop_.KeepAmbient();
        if (soon) Scheduler::Ins().CallAfter(0.0001, [] {});
    });
    loop_.RunFrames(3);
    EXPECT_TRUE(sleeps_.empty());  // paced, never the idle wait
    moving = false;
    decorating = true;
    loop_.RunFrames(2);
    ASSERT_EQ(sleeps_.size(), 2u);
    EXPECT_DOUBLE_EQ(sleeps_[0], 1.0 / Loop::kAmbientFps);
    decorating = false;
    soon = true;  // a call due within a frame: paced, not an idle wait
    loop_.RunFrames(2);
    EXPECT_EQ(sleeps_.size(), 2u);
}

TEST_F(IdleLoopTest, AWakeFromAnotherThreadSkipsTheIdleSleepAndCallsTheWindowsWake) {
    loop_.SetTargetFps(1000.0);
    int wakes = 0;
    loop_.SetIdleWake([&] { ++wakes; });
    bool wakeDuringFrame = false;
    loop_.AddFrameHook([&] {
        if (wakeDuringFrame) std::thread([this] { loop_.WakeFromAnyThread(); }).join();
    });
    loop_.RunFrames(1);
    EXPECT_EQ(sleeps_.size(), 1u);  // at rest: the idle wait
    wakeDuringFrame = true;
    loop_.RunFrames(2);
    EXPECT_EQ(sleeps_.size(), 1u);  // woken during each frame: no idle sleep after it
    EXPECT_EQ(wakes, 2);
    wakeDuringFrame = false;
    loop_.RunFrames(1);  // the wake is spent: at rest again
    EXPECT_EQ(sleeps_.size(), 2u);
}

TEST_F(LoopTest, TheVirtualClockNeverUsesTheIdleWait) {
    int sleeps = 0;
    loop_.SetIdleWait([&](double) { ++sleeps; });
    Scheduler::Ins().CallAfter(100.0, [] {});
    loop_.RunFrames(10);
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(loop_.FrameCount(), 10u);
}

}  // namespace
}  // namespace velmora::engine
