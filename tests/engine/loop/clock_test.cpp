#include "engine/loop/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace velmora::engine {
namespace {

TEST(VirtualClockTest, StepsWithoutDriftAndKeepsTimeAcrossStepChanges) {
    VirtualClock clock;
    EXPECT_EQ(clock.Now(), 0.0);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(clock.Tick(), 1.0 / 60.0);
    EXPECT_NEAR(clock.Now(), 0.1, 1e-12);
    for (int i = 0; i < 594; ++i) clock.Tick();
    EXPECT_NEAR(clock.Now(), 10.0, 1e-12);  // 600 frames, no accumulated rounding

    clock.SetStep(0.5);
    EXPECT_NEAR(clock.Now(), 10.0, 1e-12);
    EXPECT_EQ(clock.Tick(), 0.5);
    EXPECT_NEAR(clock.Now(), 10.5, 1e-12);
    EXPECT_FALSE(clock.IsRealTime());
}

// A hand-driven wall clock for RealClock.
class RealClockTest : public ::testing::Test {
  protected:
    void Advance(double seconds) {
        wall_ += std::chrono::duration_cast<RealClock::TimePoint::duration>(
            std::chrono::duration<double>(seconds));
    }
    RealClock::TimePoint wall_{};
    RealClock clock_{[this] { return wall_; }};
};

TEST_F(RealClockTest, MeasuresWallTimeScaledAndClampsStalls) {
    struct Case {
        double wall;      // seconds since the previous tick
        double scale;     // time scale in force
        double expected;  // game seconds of the frame
    };
    const Case cases[] = {
        {0.016, 1.0, 0.016},  // an ordinary frame
        {0.0, 1.0, 0.0},      // two ticks at the same instant
        {0.2, 1.0, 0.2},      // a slow frame below the clamp
        {5.0, 1.0, 0.25},     // a stall counts as one clamped frame
        {0.1, 2.0, 0.2},      // double speed
        {5.0, 2.0, 0.5},      // the clamp applies to wall time, before the scale
        {0.1, 0.0, 0.0},      // paused
    };
    double now = 0.0;
    for (const Case& c : cases) {
        clock_.SetTimeScale(c.scale);
        Advance(c.wall);
        EXPECT_NEAR(clock_.Tick(), c.expected, 1e-6) << "wall " << c.wall << " scale " << c.scale;
        now += c.expected;
        EXPECT_NEAR(clock_.Now(), now, 1e-6);
    }
    EXPECT_TRUE(clock_.IsRealTime());
}

TEST_F(RealClockTest, ClampIsAdjustable) {
    clock_.SetMaxDelta(1.0);
    Advance(0.75);
    EXPECT_NEAR(clock_.Tick(), 0.75, 1e-6);
    Advance(3.0);
    EXPECT_NEAR(clock_.Tick(), 1.0, 1e-6);
}

TEST_F(RealClockTest, AnAnnouncedSleepCountsInFullOnceAndWallTimeConvertsBack) {
    clock_.ExpectGap(4.0);
    Advance(3.0);  // woken early by input
    EXPECT_NEAR(clock_.Tick(), 3.0, 1e-6);
    Advance(3.0);  // the allowance was for one tick only
    EXPECT_NEAR(clock_.Tick(), RealClock::kDefaultMaxDelta, 1e-6);

    clock_.SetTimeScale(2.0);
    EXPECT_DOUBLE_EQ(clock_.WallSecondsFor(1.0), 0.5);
    EXPECT_DOUBLE_EQ(clock_.WallSecondsFor(-1.0), 0.0);
    clock_.SetTimeScale(0.0);
    EXPECT_TRUE(std::isinf(clock_.WallSecondsFor(1.0)));
}

TEST(RealClockSteadyTest, DefaultSourceFollowsTheSteadyClock) {
    RealClock clock;
    const double delta = clock.Tick();
    EXPECT_GE(delta, 0.0);
    EXPECT_LE(delta, RealClock::kDefaultMaxDelta);
}

}  // namespace
}  // namespace velmora::engine
