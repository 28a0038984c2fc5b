// The prefix-sum index under the list view, checked against plain running sums while it grows,
// shrinks and changes in place, including the searches at exact entry boundaries.
#include "engine/listview/height_index.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

namespace velmora::engine {
namespace {

// The reference: sums and searches by walking the values.
struct Plain {
    std::vector<double> values;
    double Prefix(size_t count) const {
        double sum = 0;
        for (size_t i = 0; i < count; ++i) sum += values[i];
        return sum;
    }
    size_t Count(double limit, bool inclusive) const {
        size_t count = 0;
        for (size_t k = 1; k <= values.size(); ++k)
            if (inclusive ? Prefix(k) <= limit : Prefix(k) < limit) count = k;
        return count;
    }
};

void ExpectSame(const HeightIndex& index, const Plain& plain) {
    ASSERT_EQ(index.Size(), plain.values.size());
    for (size_t k = 0; k <= plain.values.size(); ++k)
        ASSERT_EQ(index.Prefix(k), plain.Prefix(k)) << "prefix " << k;
    // Limits on every boundary, just before and just after it.
    for (size_t k = 0; k <= plain.values.size(); ++k) {
        for (double limit : {plain.Prefix(k) - 0.25, plain.Prefix(k), plain.Prefix(k) + 0.25}) {
            ASSERT_EQ(index.CountBelow(limit), plain.Count(limit, false)) << "below " << limit;
            ASSERT_EQ(index.CountAtMost(limit), plain.Count(limit, true)) << "at most " << limit;
        }
    }
}

TEST(HeightIndex, MatchesRunningSumsThroughAppendsRemovalsAndChanges) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> quarterUnits(0,
                                                    1600);  // 0 .. 400 in quarter units: exact sums
    std::uniform_int_distribution<int> operation(0, 9);
    HeightIndex index;
    Plain plain;
    for (int step = 0; step < 400; ++step) {
        const double value = quarterUnits(random) / 4.0;
        const int op = operation(random);
        if (op < 5 || plain.values.empty()) {
            index.PushBack(value);
            plain.values.push_back(value);
        } else if (op < 7) {
            index.PopBack();
            plain.values.pop_back();
        } else {
            const size_t at =
                std::uniform_int_distribution<size_t>(0, plain.values.size() - 1)(random);
            index.Set(at, value);
            plain.values[at] = value;
        }
        if (step % 20 == 0) ExpectSame(index, plain);
    }
    ExpectSame(index, plain);

    // A bulk assignment gives the same tree as the appends did.
    HeightIndex assigned;
    assigned.Assign(plain.values);
    ExpectSame(assigned, plain);
    assigned.Clear();
    EXPECT_EQ(assigned.Size(), 0u);
    EXPECT_EQ(assigned.Total(), 0.0);
    EXPECT_EQ(assigned.CountAtMost(100), 0u);
}

TEST(HeightIndex, ZeroExtentsAndLimitsOutsideTheRange) {
    HeightIndex index;
    index.Assign({0, 0, 10, 0, 5});
    // Prefixes: 0 0 0 10 10 15.
    EXPECT_EQ(index.CountBelow(0), 0u);   // nothing lies below 0
    EXPECT_EQ(index.CountAtMost(0), 2u);  // the two empty entries end at 0
    EXPECT_EQ(index.CountBelow(10), 2u);
    EXPECT_EQ(index.CountAtMost(10), 4u);
    EXPECT_EQ(index.CountBelow(-5), 0u);
    EXPECT_EQ(index.CountAtMost(1000), 5u);
    EXPECT_EQ(index.Total(), 15.0);
}

}  // namespace
}  // namespace velmora::engine
