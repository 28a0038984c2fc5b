// The scheduler: runs cooperative tasks (engine/loop/task.h) and deferred calls, each under an
// owner, so everything a screen or the chat runner started can be stopped in one call.
// A context service; the loop (engine/loop/loop.h) drives it with Update and EndOfFrame once per
// frame. Within a phase, waits and calls run FIFO by the moment they began, so runs repeat
// exactly. Reports failures to DiagnosticsLog. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/loop/task.h"

namespace velmora::engine {

namespace internal {
struct SchedulerState;  // queues and task records (scheduler.cpp)
}

struct TaskHandle {
    uint64_t id = 0;  // 0: no task
    bool operator==(const TaskHandle&) const = default;
};

class Scheduler {
  public:
    using Owner = const void*;  // any object's address; nullptr is the ownerless group
    using CallId = uint64_t;    // 0: no call

    Scheduler();
    // Destroys every remaining task frame and call. Frame destructors then run inside the
    // context's teardown, so they must not reach other services.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler& Ins();  // the scheduler of the current context

    // Runs the body at once up to its first suspension; later phases resume it. A task that
    // finishes without suspending returns a handle that is already not running.
    TaskHandle Start(Task task, Owner owner = nullptr);

    // Stopping destroys the task's frame and the frames of the children it awaits; a stopped
    // task never resumes. Called from inside a task that is running (itself, or a task further
    // up the call chain), the body carries on to its next co_await and its frame is destroyed
    // there instead of suspending.
    void Stop(TaskHandle handle);
    void StopAll(Owner owner);  // every task of the owner, and cancels the owner's calls

    bool IsRunning(TaskHandle handle) const;
    size_t RunningCount(Owner owner) const;
    size_t RunningCount() const;  // all owners

    // Deferred calls. CallNextFrame runs in the next frame's update phase, never in the current
    // one, even when queued during it. CallAfter runs in the first update phase at or past
    // now + seconds (game time; at least one frame later).
    CallId CallNextFrame(std::function<void()> fn, Owner owner = nullptr);
    CallId CallAfter(double seconds, std::function<void()> fn, Owner owner = nullptr);
    void Cancel(CallId id);
    void CancelCalls(Owner owner);
    size_t PendingCalls(Owner owner) const;

    // Game time, pushed by the loop right after each clock tick; waits begun between frames
    // count from it.
    void SetTime(double now);
    double Now() const;  // game seconds

    // Frame phases. Update: sets the time, then resumes tasks whose wait is over (next frame,
    // elapsed seconds, true condition) and runs due calls. EndOfFrame: resumes end-of-frame
    // waiters. A wait or call that begins during a phase is considered from the next one.
    void Update(double now);
    void EndOfFrame();

    // Game time of the earliest wait or call still to come: Now() when one waits for a frame
    // (next frame, end of frame, a condition checked every frame), infinity when none waits.
    double NextDue() const;

  private:
    std::unique_ptr<internal::SchedulerState> state_;
};

}  // namespace velmora::engine
