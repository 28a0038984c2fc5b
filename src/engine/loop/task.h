// Cooperative tasks: the coroutine type `Task` and the awaitables a task body uses
// (`co_await NextFrame()`, `EndOfFrame()`, `WaitSeconds(s)`, `WaitUntil(pred)`, a child Task).
// A Task is lazy: its body starts when Scheduler::Start (or a parent's co_await) starts it.
// Waits are registered with the Scheduler (engine/loop/scheduler.h), which resumes them from the
// loop's frame phases. An exception leaving a body goes to the awaiting parent, and from a root
// task to DiagnosticsLog ("task failed: ..."); it never reaches the loop. Main thread only.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace velmora::engine {

namespace internal {
struct TaskRecord;  // the scheduler's book-keeping for one root task (scheduler.cpp)

// What a suspended task waits for. Each registration starts a new wait in FIFO order.
struct Wait {
    enum class Kind { kNextFrame, kEndOfFrame, kSeconds, kUntil };
    Kind kind = Kind::kNextFrame;
    double seconds = 0.0;         // kSeconds: game seconds from the moment the wait begins
    std::function<bool()> until;  // kUntil: checked once per frame
};

// Registers `resume` (the innermost suspended coroutine) as waiting on `wait`.
void Suspend(TaskRecord* record, std::coroutine_handle<> resume, Wait wait);

// Reports "task failed: <what>" for an exception that ended a task.
void ReportTaskFailure(const std::exception_ptr& error);
}  // namespace internal

class [[nodiscard]] Task {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Resumes the awaiting parent when a child ends; a root task just stays suspended at its end.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle done) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        internal::TaskRecord* record = nullptr;  // the root task this frame runs under
        std::coroutine_handle<> continuation;    // the awaiting parent; null for a root task
        std::exception_ptr error;                // an exception that left a child's body

        Task get_return_object() noexcept { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;
    };

    // `co_await child;` starts the child under the parent's owner and waits until it ends.
    // Awaiting an empty or finished Task continues at once. The child's frame belongs to the
    // Task object, which lives in the parent's frame, so stopping the parent destroys it too.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;  // rethrows the child's exception, if any
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool Valid() const { return static_cast<bool>(handle_); }  // holds a coroutine frame
    bool Done() const { return handle_ && handle_.done(); }    // started and ran to its end

    ChildAwaiter operator co_await() const& noexcept { return ChildAwaiter{handle_}; }
    ChildAwaiter operator co_await() const&& noexcept { return ChildAwaiter{handle_}; }

    Handle Release() noexcept { return std::exchange(handle_, {}); }  // for the scheduler

  private:
    explicit Task(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Awaitable that registers a wait with the scheduler running the task.
struct WaitAwaiter {
    internal::Wait wait;
    bool await_ready() const { return wait.kind == internal::Wait::Kind::kUntil && wait.until(); }
    void await_suspend(Task::Handle handle) {
        internal::Suspend(handle.promise().record, handle, std::move(wait));
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's update phase.
inline WaitAwaiter NextFrame() { return {{internal::Wait::Kind::kNextFrame, 0.0, {}}}; }

// Resumes in the end-of-frame phase of this frame (after the per-frame hooks), or of the next
// frame when the current one's end-of-frame phase has already run.
inline WaitAwaiter EndOfFrame() { return {{internal::Wait::Kind::kEndOfFrame, 0.0, {}}}; }

// Resumes in the first frame whose game time is at or past now + seconds; at least one frame.
inline WaitAwaiter WaitSeconds(double seconds) {
    return {{internal::Wait::Kind::kSeconds, seconds, {}}};
}

// Continues at once when `condition` already holds; otherwise checks it in every update phase
// and resumes in the first one where it holds.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{internal::Wait::Kind::kUntil, 0.0, std::move(condition)}};
}

}  // namespace velmora::engine
