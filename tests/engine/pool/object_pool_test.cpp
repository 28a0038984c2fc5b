/*
 * Checks how an object pool hands out, takes back and counts its instances. The fixture's pool
 * starts with three banners from a factory that numbers them, and its reset callback wipes a
 * banner on its return. The tests compare the factory's own count with the pool's free and used
 * counts, and look in the diagnostics log for refused calls.
 */
#include "engine/pool/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"

namespace velmora::engine {
namespace {

struct Banner {
    int serial = 0;
    std::string text;
    bool shown = false;
};

class ObjectPoolTest : public ::testing::Test {
  protected:
    Context ctx_;
    // Must stay above pool_: the pool's constructor already runs the factory, which increments
    // this. Declared below, it would be used before its initialiser ran and then be set back to 0.
    int made_ = 0;
    ObjectPool<Banner> pool_{"Banner",
                             [this] {
                                 auto b = std::make_unique<Banner>();
                                 b->serial = ++made_;
                                 return b;
                             },
                             3,
                             [](Banner& b) {
                                 b.text.clear();
                                 b.shown = false;
                             }};
};

TEST_F(ObjectPoolTest, HandsOutPrewarmedInstancesThenMakesMoreWhenEmpty) {
    EXPECT_EQ(made_, 3);
    EXPECT_EQ(pool_.FreeCount(), 3u);
    EXPECT_EQ(pool_.UsedCount(), 0u);

    std::set<Banner*> handed;
    for (int i = 0; i < 3; ++i) handed.insert(pool_.Get());
    EXPECT_EQ(handed.size(), 3u);
    EXPECT_EQ(made_, 3);  // no new instance while free ones remain
    Banner* extra = pool_.Get();
    EXPECT_EQ(made_, 4);
    EXPECT_EQ(extra->serial, 4);
    EXPECT_EQ(pool_.FreeCount(), 0u);
    EXPECT_EQ(pool_.UsedCount(), 4u);
    EXPECT_EQ(pool_.TotalCount(), 4u);
}

TEST_F(ObjectPoolTest, ReleaseResetsTheInstanceAndTheNextGetReusesIt) {
    Banner* b = pool_.Get();
    b->text = "Achievement unlocked";
    b->shown = true;
    EXPECT_TRUE(pool_.Release(b));
    // b can still be read after the release because the pool keeps the instance alive for reuse.
    EXPECT_TRUE(b->text.empty());
    EXPECT_FALSE(b->shown);
    EXPECT_EQ(pool_.FreeCount(), 3u);
    EXPECT_EQ(pool_.Get(), b);  // the one given back last comes out first
    EXPECT_EQ(made_, 3);
}

TEST_F(ObjectPoolTest, AWrongGiveBackIsReportedAndChangesNothing) {
    Banner* b = pool_.Get();
    ASSERT_TRUE(pool_.Release(b));
    EXPECT_FALSE(pool_.Release(b));
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("ObjectPool Banner: object released twice"));
    Banner foreign;
    EXPECT_FALSE(pool_.Release(&foreign));
    EXPECT_FALSE(pool_.Release(nullptr));
    // One message for each refused call: the repeat, the foreign object and the null.
    EXPECT_EQ(DiagnosticsLog::Ins().Messages().size(), 3u);
    EXPECT_EQ(pool_.FreeCount(), 3u);
    EXPECT_EQ(pool_.UsedCount(), 0u);

    // The doubly released instance is still handed out only once.
    std::set<Banner*> handed;
    // Three free instances and one new one make four different pointers. Had the second release
    // listed b again, two of these calls would return b and the set would hold three.
    for (int i = 0; i < 4; ++i) handed.insert(pool_.Get());
    EXPECT_EQ(handed.size(), 4u);
}

TEST_F(ObjectPoolTest, AFactoryThatMakesNothingIsReported) {
    // The prewarming of 2 already meets the empty factory, and its null results must not count as
    // free instances.
    ObjectPool<Banner> broken(
        "Broken", [] { return std::unique_ptr<Banner>(); }, 2);
    EXPECT_EQ(broken.FreeCount(), 0u);
    EXPECT_EQ(broken.Get(), nullptr);
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("ObjectPool Broken: the factory made nothing"));
    EXPECT_EQ(broken.TotalCount(), 0u);
}

}  // namespace
}  // namespace velmora::engine
