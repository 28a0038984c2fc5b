/*
 * Passes control and exceptions between a parent coroutine and the child it awaits. Awaiting
 * starts the child; its end resumes the parent, which rethrows a stored exception. A root task's
 * exception is only reported.
 */
#include "engine/loop/task.h"

#include <cassert>
#include <string>

#include "engine/core/diagnostics.h"

namespace velmora::engine {

namespace internal {

void ReportTaskFailure(const std::exception_ptr& error) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    DiagnosticsLog::Ins().Report("task failed: " + what);
}

}  // namespace internal

// The returned handle is resumed in place of this one, so long chains of children do not deepen
// the stack. The no-op handle gives control back to the resumer.
std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle done) noexcept {
    if (std::coroutine_handle<> parent = done.promise().continuation) return parent;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() noexcept {
    // A child hands the exception to the parent's co_await; a root task ends here.
    if (continuation) {
        error = std::current_exception();
    } else {
        internal::ReportTaskFailure(std::current_exception());
    }
}

std::coroutine_handle<> Task::ChildAwaiter::await_suspend(Handle parent) noexcept {
    assert(!child.promise().record && "a Task can be started only once");
    // Waits inside the child register under the root task's record, however deep the nesting.
    child.promise().record = parent.promise().record;
    child.promise().continuation = parent;
    return child;
}

void Task::ChildAwaiter::await_resume() const {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

}  // namespace velmora::engine
