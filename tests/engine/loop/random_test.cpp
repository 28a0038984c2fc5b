/*
 * Checks Random from two sides: the exact sequence that follows from a seed, and the bounds that
 * integer, float and unit draws keep. The first test takes the context's shared instance; the
 * others build their own, so no test can shift another's sequence. Within an instance order
 * matters, because a draw moves the generator on and changes what the next one returns.
 */
#include "engine/loop/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/context.h"

namespace velmora::engine {
namespace {

std::vector<int> Draws(Random& random, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(random.Range(0, 1000));
    return out;
}

TEST(RandomTest, SameSeedRepeatsAndDifferentSeedsDiffer) {
    Context ctx;
    Random& random = Random::Ins();
    const std::vector<int> defaultRun = Draws(random, 20);
    Random fresh;  // a new generator starts from the same fixed default seed
    EXPECT_EQ(Draws(fresh, 20), defaultRun);

    random.Seed(12345);
    const std::vector<int> seeded = Draws(random, 20);
    EXPECT_NE(seeded, defaultRun);
    random.Seed(12345);  // re-seeding restarts the sequence
    EXPECT_EQ(Draws(random, 20), seeded);
    EXPECT_EQ(random.CurrentSeed(), 12345u);
}

TEST(RandomTest, MappingIsPinnedSoEveryPlatformDrawsTheSameNumbers) {
    // Fixed outputs for seed 5489; a change here changes every seeded playthrough.
    Random random;
    random.Seed(5489);
    // This raw value is consumed first, so the integers, the float and the double below come from
    // later positions; adding or moving a draw changes each expectation after it.
    EXPECT_EQ(random.Next(), 14514284786278117030ULL);  // the generator itself
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(random.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{8, 20, 22, 96, 98, 29}));
    EXPECT_FLOAT_EQ(random.Range(0.0f, 1.0f), 0.022712409f);
    EXPECT_DOUBLE_EQ(random.Value01(), 0.5206431525734917);
}

TEST(RandomTest, IntRangeStaysInBoundsAndReachesEveryValue) {
    struct Case {
        int min;
        int max;  // exclusive
    };
    const Case cases[] = {{0, 1}, {0, 2}, {-3, 4}, {10, 17}, {-1000, -990}};
    Random random;
    for (const Case& c : cases) {
        // One counter per value, indexed by its distance from min: in [-3, 4) the value -3 counts
        // in slot 0 and 3 in slot 6.
        std::vector<int> seen(static_cast<size_t>(c.max - c.min), 0);
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            ++seen[static_cast<size_t>(value - c.min)];
        }
        // The floor is half of an even share: seven values give 2000 / 7 = 285, halved to 142, so
        // each must turn up at least 143 times.
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_GT(seen[i], 2000 / static_cast<int>(seen.size()) / 2)
                << "value " << c.min + static_cast<int>(i) << " of [" << c.min << ", " << c.max
                << ") drawn too rarely";
    }
    for (int i = 0; i < 100; ++i) {  // the widest range does not overflow
        // The span is 4294967295 values, more than an int holds, so max - min cannot be computed
        // in int.
        const int value = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(value, INT_MAX);
    }
}

TEST(RandomTest, EmptyOrReversedRangeAnswersMin) {
    Random random;
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random.Range(2.5f, -1.0f), 2.5f);
}

TEST(RandomTest, RangeHookSteersIntegerDrawsInsideTheRangeAndLeavesTheSequence) {
    Random steered, plain;
    steered.SetRangeHook([](int, int max) -> std::optional<int> {
        if (max == 3) return 7;  // beyond the range: kept inside it
        if (max == 4) return 1;
        return std::nullopt;
    });
    // The hook's 7 becomes 2, the largest value below the exclusive max.
    EXPECT_EQ(steered.Range(0, 3), 2);
    EXPECT_EQ(steered.Range(0, 4), 1);
    // Unsteered draws continue the generator as if the steered ones never happened.
    EXPECT_EQ(steered.Range(0, 1000), plain.Range(0, 1000));
    steered.SetRangeHook({});
    // Both generators have made one unsteered draw by now, so with the hook cleared they still
    // agree.
    EXPECT_EQ(steered.Range(0, 4), plain.Range(0, 4));
}

TEST(RandomTest, FloatAndUnitValuesStayInHalfOpenRanges) {
    Random random;
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const float f = random.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LT(f, 3.0f);
        const double u = random.Value01();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
    }
    // The mean of 10000 uniform values has a standard error of about 0.003, which leaves the 0.02
    // tolerance ample room.
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
}

}  // namespace
}  // namespace velmora::engine
