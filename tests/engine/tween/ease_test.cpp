/*
 * Runs one set of checks over a table of easing curves: exact ends at 0 and 1, three known points
 * between, clamping outside that range, and a climb that never falls. A curve added to the table
 * gets the same checks, so one that overshoots or dips needs a test of its own.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    double atQuarter;  // eased value at t = 0.25
    double atHalf;     // at t = 0.5
    double atThreeQuarters;
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, StartsAtZeroEndsAtOneAndPassesThroughItsKnownPoints) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(EaseValue(c.ease, 0.0), 0.0);
    EXPECT_EQ(EaseValue(c.ease, 1.0), 1.0);  // exactly: a finished tween lands on its end
    EXPECT_NEAR(EaseValue(c.ease, 0.25), c.atQuarter, 1e-9);
    EXPECT_NEAR(EaseValue(c.ease, 0.5), c.atHalf, 1e-9);
    EXPECT_NEAR(EaseValue(c.ease, 0.75), c.atThreeQuarters, 1e-9);
    // Out of range progress is clamped.
    EXPECT_EQ(EaseValue(c.ease, -0.5), 0.0);
    EXPECT_EQ(EaseValue(c.ease, 1.5), 1.0);
    // None of these overshoot or turn back.
    double previous = 0.0;
    // Equal neighbours pass, so a curve may flatten out, but a drop between two hundredths fails.
    for (int i = 1; i <= 100; ++i) {
        const double v = EaseValue(c.ease, i / 100.0);
        EXPECT_GE(v, previous) << "at " << i / 100.0;
        EXPECT_LE(v, 1.0);
        previous = v;
    }
}

// OutExpo follows 1 - 2^(-10t): t = 0.5 gives 1 - 1/32 = 0.96875. At t = 1 the formula reaches
// only about 0.999, so the exact 1.0 checked above cannot come from it alone.
INSTANTIATE_TEST_SUITE_P(
    AllEases, EaseCurve,
    ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.25, 0.5, 0.75},
                      EaseCase{"InQuad", Ease::InQuad, 0.0625, 0.25, 0.5625},
                      EaseCase{"OutQuad", Ease::OutQuad, 0.4375, 0.75, 0.9375},
                      EaseCase{"InOutQuad", Ease::InOutQuad, 0.125, 0.5, 0.875},
                      EaseCase{"InCubic", Ease::InCubic, 0.015625, 0.125, 0.421875},
                      EaseCase{"OutCubic", Ease::OutCubic, 0.578125, 0.875, 0.984375},
                      EaseCase{"InOutCubic", Ease::InOutCubic, 0.0625, 0.5, 0.9375},
                      EaseCase{"OutExpo", Ease::OutExpo, 0.8232233047033631, 0.96875,
                               0.99447572827198}),
    [](const ::testing::TestParamInfo<EaseCase>& p) { return p.param.name; });

}  // namespace
}  // namespace velmora::engine
