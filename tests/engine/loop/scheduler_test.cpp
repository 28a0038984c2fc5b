/*
 * Drives coroutine tasks and deferred calls through the frame loop and checks in which frame each
 * one resumes, ends or is destroyed. Start runs a body at once up to its first wait, so log
 * entries marked frame 0 come from inside Start; later steps happen only as the test runs frames.
 * Time comes from the virtual clock, which makes the frame numbers exact. The coroutine lambdas
 * are named locals because a coroutine frame does not keep its closure's captures alive: the
 * closure must outlast each resumption of its task.
 */
#include "engine/loop/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"

namespace velmora::engine {
namespace {

// Counts live instances; placed in coroutine frames to prove when they are destroyed.
struct Probe {
    explicit Probe(int& live) : live_(&live) { ++*live_; }
    // A copy would add a second decrement with no matching increment, so the count would drop too
    // low.
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    // Runs whether the body finished, threw, or was stopped while suspended, so the count follows
    // the coroutine frame and not the body's progress.
    ~Probe() { --*live_; }
    int* live_;
};

class SchedulerTest : public ::testing::Test {
  protected:
    // Must stay the first member: members are initialised in declaration order, and the two
    // references below are looked up in the context this one sets up.
    Context ctx_;
    Loop& loop_ = Loop::Ins();
    Scheduler& scheduler_ = Scheduler::Ins();
    std::vector<std::string> log_;

    // Appends "<text>@<frame>" so a log shows in which frame each step ran.
    void Note(const std::string& text) {
        log_.push_back(text + "@" + std::to_string(loop_.FrameCount()));
    }
    using Log = std::vector<std::string>;
};

// --- Order within a frame ---------------------------------------------------------------------

TEST_F(SchedulerTest, FramePhasesRunInOrderAndWaitsResumeFifoByWhenTheyBegan) {
    loop_.SetInputHook([&] { Note("input"); });
    loop_.SetRenderHook([&] { Note("render"); });
    loop_.AddFrameHook([&] { Note("frame hook"); });
    loop_.AddLateHook([&] { Note("late hook"); });

    // Its wait begins inside Start, before A and B reach their own end-of-frame waits during frame
    // 1, so it comes first among the three.
    auto endOfFrameTask = [&]() -> Task {
        co_await EndOfFrame();
        Note("E end of frame");
    };
    auto twoFrames = [&](std::string name) -> Task {
        co_await NextFrame();
        Note(name + " first");
        co_await EndOfFrame();  // begun during the update phase: the same frame's end
        Note(name + " end of frame");
        co_await NextFrame();
        Note(name + " second");
    };
    scheduler_.Start(endOfFrameTask());
    scheduler_.Start(twoFrames("A"));
    // Queued between the two tasks on purpose: calls and task waits share one order, so it runs
    // after A's first step and before B's.
    scheduler_.CallNextFrame([&] { Note("call"); });
    scheduler_.Start(twoFrames("B"));

    loop_.RunFrames(2);
    EXPECT_EQ(log_, (Log{"input@1", "A first@1", "call@1", "B first@1", "frame hook@1",
                         "E end of frame@1", "A end of frame@1", "B end of frame@1", "late hook@1",
                         "render@1", "input@2", "A second@2", "B second@2", "frame hook@2",
                         "late hook@2", "render@2"}));
}

TEST_F(SchedulerTest, WaitBegunInOneFrameResumesOncePerFrame) {
    // Waits begun between phases (hooks) or during a phase count from the next phase only.
    auto everyFrame = [&]() -> Task {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            Note("update");
            co_await EndOfFrame();
            Note("end");
        }
    };
    // The hook runs every frame, and the flag lets it start the task just once. In frame 1 both
    // phases are over by then, so the first step comes in frame 2; three rounds fill frames 2 to
    // 4, and the fifth frame shows that nothing is left.
    loop_.AddLateHook([&, started = false]() mutable {
        if (!started) scheduler_.Start(everyFrame());
        started = true;
    });
    loop_.RunFrames(5);
    EXPECT_EQ(log_, (Log{"update@2", "end@2", "update@3", "end@3", "update@4", "end@4"}));
}

// --- Game-time waits --------------------------------------------------------------------------

struct TimedCase {
    const char* name;
    double step;        // seconds per frame of the virtual clock
    int startFrame;     // frames run before the wait begins
    double seconds;     // the wait
    uint64_t expected;  // frame count at which it resumes
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.name; }

// The last column is an absolute frame count, not a number of frames waited: a wait of 6 frames
// begun at frame 10 resumes at 16. In the rounded case an exact comparison of doubles would miss
// frame 9 and resume one frame late.
const TimedCase kTimedCases[] = {
    {"TenthAtSixtyFps", 1.0 / 60.0, 0, 0.1, 6},      // exactly on frame 6, no drift
    {"TenthStartedLater", 1.0 / 60.0, 10, 0.1, 16},  // counts from when the wait began
    {"TenthRoundedBelow", 1.0 / 60.0, 3, 0.1, 9},    // 9/60 < 3/60 + 0.1 in doubles
    {"OneSecond", 1.0 / 60.0, 0, 1.0, 60},
    {"BetweenFrames", 0.03, 0, 0.1, 4},  // first frame at or past 0.1 is 0.12
    {"StepLongerThanWait", 0.25, 0, 0.1, 1},
    {"ZeroLastsOneFrame", 1.0 / 60.0, 3, 0.0, 4},
    {"NegativeLastsOneFrame", 1.0 / 60.0, 0, -1.0, 1},
};

class TimedWaitTest : public SchedulerTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedWaitTest, WaitSecondsResumesOnFirstFrameAtOrPastTheDeadline) {
    const TimedCase& c = GetParam();
    loop_.SetClock(std::make_unique<VirtualClock>(c.step));
    loop_.RunFrames(static_cast<uint64_t>(c.startFrame));
    // Zero can stand for "not resumed yet" because even a zero or negative wait lasts one frame,
    // so no case resumes at frame 0.
    uint64_t resumedAt = 0;
    auto wait = [&]() -> Task {
        co_await WaitSeconds(c.seconds);
        resumedAt = loop_.FrameCount();
    };
    const TaskHandle task = scheduler_.Start(wait());
    // Stops one frame short of the expected one: starting at 10 and expecting 16 runs 5 frames, up
    // to 15, and the single frame below must then resume the task. The unsigned subtraction cannot
    // wrap as long as each case expects a frame later than its start frame.
    loop_.RunFrames(c.expected - static_cast<uint64_t>(c.startFrame) - 1);
    EXPECT_EQ(resumedAt, 0u) << "resumed early";
    EXPECT_TRUE(scheduler_.IsRunning(task));
    loop_.RunFrame();
    EXPECT_EQ(resumedAt, c.expected);
    EXPECT_FALSE(scheduler_.IsRunning(task));
}

// Runs the same table against deferred calls, so calls and waits are held to the same deadline
// rule, rounding included.
TEST_P(TimedWaitTest, CallAfterRunsOnFirstFrameAtOrPastTheDeadline) {
    const TimedCase& c = GetParam();
    loop_.SetClock(std::make_unique<VirtualClock>(c.step));
    loop_.RunFrames(static_cast<uint64_t>(c.startFrame));
    uint64_t ranAt = 0;
    scheduler_.CallAfter(c.seconds, [&] { ranAt = loop_.FrameCount(); });
    loop_.RunFrames(c.expected - static_cast<uint64_t>(c.startFrame) - 1);
    EXPECT_EQ(ranAt, 0u) << "ran early";
    loop_.RunFrame();
    EXPECT_EQ(ranAt, c.expected);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TimedWaitTest, ::testing::ValuesIn(kTimedCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SchedulerTest, WaitUntilContinuesAtOnceWhenTrueAndOtherwiseChecksEachFrame) {
    bool open = false;
    int checks = 0;
    auto gate = [&]() -> Task {
        // A condition that already holds does not suspend the task, so the next line is logged at
        // frame 0, while Start is still running.
        co_await WaitUntil([] { return true; });
        Note("no wait");
        co_await WaitUntil([&] {
            ++checks;
            return open;
        });
        Note("opened");
    };
    scheduler_.Start(gate());
    EXPECT_EQ(log_, Log{"no wait@0"});
    loop_.RunFrames(3);
    open = true;
    loop_.RunFrame();
    EXPECT_EQ(log_, (Log{"no wait@0", "opened@4"}));
    EXPECT_EQ(checks, 5);  // once when the wait began, then once in each of frames 1..4
}

// --- Deferred calls ---------------------------------------------------------------------------

TEST_F(SchedulerTest, NextFrameCallQueuedDuringUpdateRunsInTheNextFrame) {
    // Queued from a call and from a task, both running in the update phase; the chain
    // that re-queues itself runs exactly once per frame.
    int chained = 0;
    // A std::function rather than auto, since the body has to name itself to queue itself again.
    std::function<void()> chain = [&] {
        Note("chain");
        if (++chained < 3) scheduler_.CallNextFrame(chain);
    };
    scheduler_.CallNextFrame(chain);
    auto fromTask = [&]() -> Task {
        co_await NextFrame();
        scheduler_.CallNextFrame([&] { Note("from task"); });
    };
    scheduler_.Start(fromTask());
    loop_.AddFrameHook([&, queued = false]() mutable {
        if (!queued) scheduler_.CallNextFrame([&] { Note("from hook"); });
        queued = true;
    });

    loop_.RunFrames(4);
    // In frame 2 the order is the order of queuing during frame 1: the chain ran first, then the
    // task resumed, and the frame hook came after the update phase.
    EXPECT_EQ(log_, (Log{"chain@1", "chain@2", "from task@2", "from hook@2", "chain@3"}));
}

TEST_F(SchedulerTest, NextDueIsTheEarliestTimedWaitOrNowForAnyPerFrameWait) {
    EXPECT_TRUE(std::isinf(scheduler_.NextDue()));  // nothing waits
    const Scheduler::CallId late = scheduler_.CallAfter(5.0, [] {});
    scheduler_.CallAfter(2.0, [] {});
    EXPECT_DOUBLE_EQ(scheduler_.NextDue(), 2.0);
    // Removing the later call must leave the earlier deadline in place.
    scheduler_.Cancel(late);
    EXPECT_DOUBLE_EQ(scheduler_.NextDue(), 2.0);

    // Each body gets its own context, so no wait from another case can affect the answer. Three
    // frames run first so that the current time is not zero, and the 10 s call gives the body's
    // wait something later to beat. The result is the time left: 0 for a per-frame wait, 1.5 for
    // the timed one.
    const auto waitsOnce = [](Task (*body)()) {
        Context ctx;
        Scheduler& scheduler = Scheduler::Ins();
        Loop::Ins().RunFrames(3);
        scheduler.CallAfter(10.0, [] {});
        scheduler.Start(body());
        return scheduler.NextDue() - scheduler.Now();
    };
    EXPECT_DOUBLE_EQ(waitsOnce([]() -> Task { co_await NextFrame(); }), 0.0);
    EXPECT_DOUBLE_EQ(waitsOnce([]() -> Task { co_await EndOfFrame(); }), 0.0);
    EXPECT_DOUBLE_EQ(waitsOnce([]() -> Task { co_await WaitUntil([] { return false; }); }), 0.0);
    EXPECT_DOUBLE_EQ(waitsOnce([]() -> Task { co_await WaitSeconds(1.5); }), 1.5);
}

TEST_F(SchedulerTest, CallsCanBeCancelledByIdAndByOwner) {
    int a = 0, b = 0, c = 0;
    // The owner argument serves as a tag to group calls by, so any distinct address will do; here
    // the counters lend theirs.
    const Scheduler::CallId first = scheduler_.CallNextFrame([&] { ++a; }, &a);
    scheduler_.CallAfter(
        0.5, [&] { ++a; }, &a);
    scheduler_.CallAfter(
        0.5, [&] { ++b; }, &b);
    // Grouped with the delayed call above under &b although it bumps another counter, so one
    // CancelCalls has to remove both a next-frame call and a timed one.
    scheduler_.CallNextFrame([&] { ++c; }, &b);
    EXPECT_EQ(scheduler_.PendingCalls(&a), 2u);

    scheduler_.Cancel(first);
    scheduler_.CancelCalls(&b);
    EXPECT_EQ(scheduler_.PendingCalls(&a), 1u);
    EXPECT_EQ(scheduler_.PendingCalls(&b), 0u);
    // Runs well past the 0.5 s delay, so a cancelled call that was still queued would show up in
    // the counters.
    loop_.RunFor(1.0);
    EXPECT_EQ(a, 1);  // only the delayed call of &a is left
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(scheduler_.PendingCalls(&a), 0u);
}

TEST_F(SchedulerTest, CallCancelledByAnEarlierCallInTheSameFrameDoesNotRun) {
    bool ran = false;
    Scheduler::CallId later = 0;
    // Captures the id by reference because it is assigned on the next line. Both calls are due in
    // frame 1 and run in queuing order, so the cancel arrives when the second is already due but
    // has not run.
    scheduler_.CallNextFrame([&] { scheduler_.Cancel(later); });
    later = scheduler_.CallNextFrame([&] { ran = true; });
    loop_.RunFrames(2);
    EXPECT_FALSE(ran);
}

// --- Child tasks ------------------------------------------------------------------------------

TEST_F(SchedulerTest, AwaitingAChildWaitsUntilItEndsAndResumesInThatFrame) {
    auto grandchild = [&]() -> Task {
        co_await NextFrame();
        Note("grandchild");
    };
    // The result goes out through a reference into the parent's frame, which stays alive while the
    // parent is suspended on this child.
    auto child = [&](int frames, int& out) -> Task {
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        Note("child");
        co_await grandchild();
        out = frames * 10;
    };
    auto parent = [&]() -> Task {
        int result = 0;
        co_await child(2, result);  // a temporary lives in the parent's frame across the wait
        Note("parent got " + std::to_string(result));
        // With zero frames the child has no wait of its own before its note, so it logs in frame
        // 3, right after the parent resumed. Its grandchild then waits until frame 4, and the
        // parent continues in that same frame.
        Task second = child(0, result);
        co_await second;
        Note("parent got " + std::to_string(result));
    };
    int owner = 0;
    const TaskHandle task = scheduler_.Start(parent(), &owner);
    EXPECT_EQ(scheduler_.RunningCount(&owner), 1u);  // children run inside their root
    loop_.RunFrames(5);
    EXPECT_EQ(log_, (Log{"child@2", "grandchild@3", "parent got 20@3", "child@3", "grandchild@4",
                         "parent got 0@4"}));
    EXPECT_FALSE(scheduler_.IsRunning(task));
}

TEST_F(SchedulerTest, ChildThatNeverSuspendsIsLikeACall) {
    auto child = [&]() -> Task {
        Note("child");
        co_return;
    };
    auto parent = [&]() -> Task {
        co_await child();
        Note("parent");
        co_await Task{};  // an empty task is already done
        Note("after empty");
    };
    // Nothing here ever suspends, so the whole chain finishes inside Start and the handle it
    // returns already refers to an ended task.
    const TaskHandle task = scheduler_.Start(parent());
    EXPECT_EQ(log_, (Log{"child@0", "parent@0", "after empty@0"}));
    EXPECT_FALSE(scheduler_.IsRunning(task));
    EXPECT_EQ(scheduler_.RunningCount(), 0u);
}

// --- Stopping ---------------------------------------------------------------------------------

TEST_F(SchedulerTest, StopAllDestroysFramesOfTheOwnerIncludingAwaitedChildren) {
    int live = 0;
    auto leaf = [&]() -> Task {
        Probe probe(live);
        co_await WaitSeconds(10.0);
        Note("leaf resumed");
    };
    auto middle = [&]() -> Task {
        Probe probe(live);
        co_await leaf();
        Note("middle resumed");
    };
    auto root = [&]() -> Task {
        Probe probe(live);
        // The Task object owns the child's frame, so destroying the root's frame takes the middle
        // frame with it, and that one takes the leaf.
        Task pending = middle();  // a named child, held in this frame
        co_await pending;
        Note("root resumed");
    };
    auto other = [&]() -> Task {
        Probe probe(live);
        co_await WaitSeconds(0.5);
        Note("other resumed");
    };
    int runner = 0, screen = 0;
    scheduler_.Start(root(), &runner);
    scheduler_.Start(root(), &runner);
    scheduler_.Start(other(), &screen);
    scheduler_.CallAfter(
        0.1, [&] { Note("runner call"); }, &runner);
    // Two roots with three nested frames each, plus the single frame of the other task.
    ASSERT_EQ(live, 7);
    loop_.RunFrames(2);

    // The runner's call is due at 0.1 s, which is frame 6, so after two frames it is still pending
    // and must be dropped along with the tasks.
    scheduler_.StopAll(&runner);
    EXPECT_EQ(live, 1) << "frames of the stopped owner, children included, are destroyed";
    EXPECT_EQ(scheduler_.RunningCount(&runner), 0u);
    EXPECT_EQ(scheduler_.RunningCount(&screen), 1u);
    EXPECT_EQ(scheduler_.PendingCalls(&runner), 0u);

    loop_.RunFor(20.0);
    // 0.5 s at 60 frames per second is frame 30. The run of 20 s also passes the leaves' 10 s
    // deadline, so a leaf left behind would have logged.
    EXPECT_EQ(log_, Log{"other resumed@30"});
    EXPECT_EQ(live, 0);
}

TEST_F(SchedulerTest, StoppedTaskNeverResumesEvenWhenDueLaterInTheSameFrame) {
    bool open = false;
    // Captured by reference and filled in after the stopper has started; that is early enough,
    // because the stopper reads it only in frame 1.
    TaskHandle victim;
    auto stopper = [&]() -> Task {
        co_await NextFrame();
        scheduler_.Stop(victim);  // victim's wait is due in this very phase, after ours
        Note("stopper");
    };
    auto waiter = [&]() -> Task {
        co_await NextFrame();
        Note("victim");
    };
    auto gated = [&]() -> Task {
        co_await WaitUntil([&] { return open; });
        Note("gated");
    };
    scheduler_.Start(stopper());
    victim = scheduler_.Start(waiter());
    const TaskHandle gate = scheduler_.Start(gated());
    // Stopped before its condition is opened, so the condition turning true afterwards must not
    // bring the task back.
    scheduler_.Stop(gate);
    EXPECT_FALSE(scheduler_.IsRunning(gate));
    open = true;
    loop_.RunFrames(3);
    EXPECT_EQ(log_, Log{"stopper@1"});
    EXPECT_FALSE(scheduler_.IsRunning(victim));
    scheduler_.Stop(victim);  // stopping a finished task is harmless
    scheduler_.Stop(TaskHandle{});
}

TEST_F(SchedulerTest, TaskStoppingItsOwnGroupRunsToItsNextAwaitAndIsDestroyedThere) {
    int live = 0;
    int owner = 0;
    TaskHandle self;
    auto selfStopping = [&](bool atStart) -> Task {
        Probe probe(live);
        if (!atStart) co_await NextFrame();
        // The running body cannot have its frame destroyed under it, so the stop takes effect in
        // two steps: the task leaves the running count at once, as the next line checks, and the
        // frame goes at the following co_await.
        scheduler_.StopAll(&owner);
        Note(scheduler_.RunningCount(&owner) == 0 ? "stopped" : "still running");
        co_await NextFrame();
        Note("never");
    };

    // While Start runs the body synchronously.
    self = scheduler_.Start(selfStopping(true), &owner);
    // The body reached its co_await inside Start, so the frame is already gone when Start returns.
    EXPECT_EQ(live, 0);
    EXPECT_FALSE(scheduler_.IsRunning(self));

    // While the update phase resumes it.
    self = scheduler_.Start(selfStopping(false), &owner);
    EXPECT_EQ(live, 1);
    loop_.RunFrame();
    EXPECT_EQ(live, 0);
    loop_.RunFrames(3);
    EXPECT_EQ(log_, (Log{"stopped@0", "stopped@1"}));
}

TEST_F(SchedulerTest, TaskStoppedByATaskItStartedIsDestroyedWhenItNextWaits) {
    int live = 0;
    int parentOwner = 0;
    auto killer = [&]() -> Task {
        // The killer was started without an owner, so this call stops the starter but not the
        // killer itself.
        scheduler_.StopAll(&parentOwner);  // the caller is still on the stack
        Note("killer done");
        co_return;
    };
    auto starter = [&]() -> Task {
        Probe probe(live);
        co_await NextFrame();
        // The killer runs to its end inside this call, so the starter is stopped while it is still
        // executing. Its frame has to survive until the wait two lines below, because the next
        // line still uses it.
        scheduler_.Start(killer());
        Note("starter continues");
        co_await WaitSeconds(1.0);
        Note("never");
    };
    scheduler_.Start(starter(), &parentOwner);
    loop_.RunFrame();
    // Checked after a single frame: the frame is destroyed when the 1 s wait begins, not when it
    // would have ended.
    EXPECT_EQ(live, 0);
    loop_.RunFor(2.0);
    EXPECT_EQ(log_, (Log{"killer done@1", "starter continues@1"}));
}

TEST_F(SchedulerTest, StopFromDeferredCallAndFromConditionDestroysTheWaitingTask) {
    int live = 0;
    int owner = 0;
    auto waits = [&]() -> Task {
        Probe probe(live);
        co_await WaitSeconds(1.0);
        Note("never");
    };
    TaskHandle gated;
    auto selfStoppingCondition = [&]() -> Task {
        Probe probe(live);
        bool first = true;
        co_await WaitUntil([&] {
            // The assignment clears the flag and also yields the false that is returned. The first
            // check happens inside Start, before the handle has been assigned, so the condition
            // may not use the handle yet.
            if (first) return (first = false);  // checked once when the wait begins
            scheduler_.Stop(gated);             // then the condition stops its own task
            // Returning true after the stop must not resume the task: the frame is destroyed and
            // the note below never runs.
            return true;
        });
        Note("never");
    };
    scheduler_.Start(waits(), &owner);
    gated = scheduler_.Start(selfStoppingCondition());
    scheduler_.CallNextFrame([&] { scheduler_.StopAll(&owner); });
    ASSERT_EQ(live, 2);
    loop_.RunFrame();
    EXPECT_EQ(live, 0);
    loop_.RunFor(2.0);
    EXPECT_TRUE(log_.empty());
}

TEST_F(SchedulerTest, FrameDestructorMayStartAndStopTasks) {
    int live = 0;
    int owner = 0;
    // Runs a callback while the coroutine frame holding it is being torn down, which puts
    // scheduler calls in the middle of a StopAll.
    struct OnDestroy {
        std::function<void()> fn;
        ~OnDestroy() { fn(); }
    };
    auto replacement = [&]() -> Task {
        Probe probe(live);
        co_await NextFrame();
        Note("replacement");
    };
    auto cleansUp = [&]() -> Task {
        // Initialised in place, with no temporary whose destructor would run the callback a second
        // time.
        OnDestroy cleanup{[&] {
            scheduler_.StopAll(&owner);  // re-entrant stop of the group being stopped
            // Started without an owner, so neither the inner nor the outer StopAll catches it.
            scheduler_.Start(replacement());
        }};
        co_await WaitSeconds(5.0);
    };
    scheduler_.Start(cleansUp(), &owner);
    scheduler_.Start(cleansUp(), &owner);
    scheduler_.StopAll(&owner);
    EXPECT_EQ(scheduler_.RunningCount(&owner), 0u);
    // One replacement for each of the two stopped tasks; the stopped ones carry no probe and do
    // not count.
    EXPECT_EQ(live, 2);
    loop_.RunFrame();
    EXPECT_EQ(log_, (Log{"replacement@1", "replacement@1"}));
    EXPECT_EQ(live, 0);
}

TEST_F(SchedulerTest, DestroyingTheContextDestroysRemainingFrames) {
    int live = 0;
    auto waits = [&]() -> Task {
        Probe probe(live);
        co_await WaitSeconds(100.0);
    };
    {
        Context inner;
        // Looked up again through Ins because the fixture's reference still names the outer
        // context's scheduler.
        Scheduler::Ins().Start(waits());
        Scheduler::Ins().CallAfter(1.0, [] {});
        Loop::Ins().RunFrames(2);
        EXPECT_EQ(live, 1);
    }
    // The waiting task had almost 100 s to go, so only the end of the inner context can have
    // destroyed its frame.
    EXPECT_EQ(live, 0);
    EXPECT_EQ(&Scheduler::Ins(), &scheduler_);  // the outer context's scheduler is untouched
}

// --- Failures ---------------------------------------------------------------------------------

struct NotAnException {};

TEST_F(SchedulerTest, ExceptionEndsTheTaskIsReportedAndNeverReachesTheLoop) {
    int live = 0;
    auto throwsAtStart = [&]() -> Task {
        Probe probe(live);
        throw std::runtime_error("at start");
        // Never reached, but it makes the lambda a coroutine. Without it the throw would happen in
        // the plain call, before Start had a task to report on.
        co_return;
    };
    auto throwsLater = [&]() -> Task {
        Probe probe(live);
        co_await NextFrame();
        throw std::logic_error("after a frame");
    };
    auto throwsInCondition = [&]() -> Task {
        Probe probe(live);
        bool first = true;
        co_await WaitUntil([&] {
            if (first) return (first = false);
            throw std::out_of_range("in condition");
        });
    };
    auto throwsOther = [&]() -> Task {
        co_await EndOfFrame();
        // This type does not derive from std::exception, so there is no what() text and the report
        // reads "unknown exception".
        throw NotAnException{};
    };
    auto ticks = [&]() -> Task {
        for (;;) {
            co_await NextFrame();
            Note("tick");
        }
    };
    // Start returns a handle even for the body that throws straight away; the exception does not
    // come out of Start.
    const TaskHandle started[] = {
        scheduler_.Start(throwsAtStart()), scheduler_.Start(throwsLater()),
        scheduler_.Start(throwsInCondition()), scheduler_.Start(throwsOther())};
    scheduler_.Start(ticks());
    scheduler_.CallNextFrame([] { throw std::runtime_error("in call"); });
    loop_.AddFrameHook([] { throw std::runtime_error("in hook"); });
    loop_.AddLateHook([] { throw 0; });

    // Two frames cover each failure: the hooks throw in both, the waiting tasks and the call in
    // the first.
    EXPECT_NO_THROW(loop_.RunFrames(2));
    const DiagnosticsLog& diagnostics = DiagnosticsLog::Ins();
    // The prefix tells where the exception was caught: task, deferred call, frame hook or late
    // hook.
    for (const char* message :
         {"task failed: at start", "task failed: after a frame", "task failed: in condition",
          "task failed: unknown exception", "deferred call failed: in call",
          "frame hook failed: in hook", "late hook failed: unknown exception"})
        EXPECT_TRUE(diagnostics.Contains(message)) << message;
    for (const TaskHandle& task : started) EXPECT_FALSE(scheduler_.IsRunning(task));
    EXPECT_EQ(live, 0);
    EXPECT_EQ(log_, (Log{"tick@1", "tick@2"}));  // the other task keeps running
}

TEST_F(SchedulerTest, ChildExceptionReachesTheParentsAwait) {
    auto failing = [&](const char* what) -> Task {
        co_await NextFrame();
        throw std::runtime_error(what);
    };
    auto catches = [&]() -> Task {
        try {
            co_await failing("handled");
        } catch (const std::runtime_error& e) {
            Note(std::string("caught ") + e.what());
        }
        // Its wait begins in frame 1, right after the catch, so this child throws in frame 2. With
        // no handler around it, the exception ends the parent too.
        co_await failing("unhandled");
        Note("never");
    };
    const TaskHandle task = scheduler_.Start(catches());
    loop_.RunFrames(3);
    EXPECT_EQ(log_, Log{"caught handled@1"});
    EXPECT_FALSE(scheduler_.IsRunning(task));
    // Compares the full list, so it also shows that the handled exception was not reported and the
    // unhandled one was reported once, not again for the child.
    EXPECT_EQ(DiagnosticsLog::Ins().Messages(), std::vector<std::string>{"task failed: unhandled"});
}

}  // namespace
}  // namespace velmora::engine
