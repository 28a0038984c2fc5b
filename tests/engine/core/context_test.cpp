/*
 * Checks that a Context owns one service per type, creates it on first request and destroys its
 * services in reverse order of creation. Constructing a Context makes it the current one, and
 * destroying it brings back the one before, so the tests use inner blocks to control when teardown
 * happens.
 */
#include "engine/core/context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::engine {
namespace {

// Services that note their destruction in a shared list.
std::vector<std::string>* g_destroyed = nullptr;

// Each N makes a distinct type and so a separate service; N is also its starting value.
template <int N>
struct Noted {
    ~Noted() {
        // The list is set only in the order test; elsewhere the pointer is null and nothing is
        // noted.
        if (g_destroyed) g_destroyed->push_back("service" + std::to_string(N));
    }
    int value = N;
};

struct Backend {
    virtual ~Backend() = default;
    virtual int Kind() const { return 0; }
};
struct RecordingBackend : Backend {
    int Kind() const override { return 1; }
};

TEST(ContextTest, FreshContextHasNoServicesAndCreatesEachOnce) {
    Context ctx;
    EXPECT_EQ(&Context::Current(), &ctx);
    EXPECT_EQ(ctx.Find<Noted<1>>(), nullptr);

    Noted<1>& first = ctx.Service<Noted<1>>();
    first.value = 42;
    EXPECT_EQ(&ctx.Service<Noted<1>>(), &first);
    EXPECT_EQ(ctx.Find<Noted<1>>(), &first);
    EXPECT_EQ(ctx.Service<Noted<1>>().value, 42);
    EXPECT_EQ(ctx.Find<Noted<2>>(), nullptr);  // creating one type creates no other
}

TEST(ContextTest, ServicesAreDestroyedInReverseOrderOfCreation) {
    std::vector<std::string> destroyed;
    g_destroyed = &destroyed;
    {
        Context ctx;
        ctx.Service<Noted<2>>();
        ctx.Service<Noted<1>>();
        ctx.Service<Noted<3>>();
        ctx.Service<Noted<2>>();  // already there: order unchanged
    }
    // Cleared before `destroyed` goes out of scope, or services of later tests would write through
    // a dangling pointer.
    g_destroyed = nullptr;
    EXPECT_EQ(destroyed, (std::vector<std::string>{"service3", "service1", "service2"}));
}

// A service that, while being destroyed, looks for one created after it (so already gone).
struct LooksBackOnTeardown {
    ~LooksBackOnTeardown() { foundLater = Context::Current().Find<Noted<7>>() != nullptr; }
    // Starts as true, so the test passes only if the destructor really ran and found nothing.
    static inline bool foundLater = true;
};

TEST(ContextTest, ADestroyedServiceIsNoLongerFoundDuringTeardown) {
    {
        Context ctx;
        ctx.Service<LooksBackOnTeardown>();
        ctx.Service<Noted<7>>();
    }
    EXPECT_FALSE(LooksBackOnTeardown::foundLater);
}

TEST(ContextTest, NestedContextIsIndependentAndRestoresThePreviousOne) {
    Context outer;
    outer.Service<Noted<1>>().value = 7;
    {
        Context inner;
        EXPECT_EQ(&Context::Current(), &inner);
        EXPECT_EQ(inner.Find<Noted<1>>(), nullptr);
        // The inner context creates its own service with the default 1; the outer one's 7 is
        // neither seen nor changed.
        EXPECT_EQ(Context::Current().Service<Noted<1>>().value, 1);
    }
    EXPECT_EQ(&Context::Current(), &outer);
    EXPECT_EQ(Context::Current().Service<Noted<1>>().value, 7);
}

TEST(ContextTest, InstalledImplementationIsFoundUnderItsInterface) {
    Context ctx;
    // The template argument, not the object's own type, decides the key, so looking up
    // RecordingBackend finds nothing.
    RecordingBackend& installed = ctx.Install<Backend>(std::make_unique<RecordingBackend>());
    ASSERT_NE(ctx.Find<Backend>(), nullptr);
    EXPECT_EQ(ctx.Find<Backend>(), &installed);
    EXPECT_EQ(ctx.Service<Backend>().Kind(), 1);  // not replaced by a default Backend
    EXPECT_EQ(ctx.Find<RecordingBackend>(), nullptr);
}

}  // namespace
}  // namespace velmora::engine
