#include "engine/loop/scheduler.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"

namespace velmora::engine {

namespace {
// Game times that differ by less than this count as equal, so a deadline computed as
// start + 0.1 is met by a clock that reaches 0.1 through a different rounding.
constexpr double kTimeEpsilon = 1e-9;  // seconds
}  // namespace

namespace internal {

// One root task: its frame and, while it is suspended, where it waits.
struct TaskRecord {
    SchedulerState* scheduler = nullptr;
    uint64_t id = 0;
    Scheduler::Owner owner = nullptr;
    Task::Handle root;               // owns the whole chain of frames
    std::coroutine_handle<> resume;  // the innermost suspended coroutine, while waiting
    uint64_t waitSeq = 0;            // its entry in a queue; 0 while not waiting
    bool waitsEndOfFrame = false;    // which queue holds that entry
    bool active = false;             // running right now (somewhere on the call stack)
    bool stopped = false;            // stop requested while active; finished when it returns
};

// A queue entry: a task's wait (task != 0) or a deferred call.
struct Pending {
    uint64_t task = 0;
    Wait::Kind kind = Wait::Kind::kNextFrame;  // kNextFrame, kSeconds or kUntil (update queue)
    double due = 0.0;                          // kSeconds: game seconds
    std::function<bool()> until;               // kUntil
    std::function<void()> call;                // deferred call
    Scheduler::Owner owner = nullptr;          // deferred call's owner
};

using Queue = std::map<uint64_t, Pending>;  // by sequence number: FIFO by when a wait began

struct SchedulerState {
    std::map<uint64_t, std::unique_ptr<TaskRecord>> tasks;  // by task id
    Queue update;                                           // waits and calls of the update phase
    Queue endOfFrame;                                       // waits of the end-of-frame phase
    uint64_t nextTaskId = 1;
    uint64_t nextSeq = 1;  // one counter for waits and calls, so their order is one FIFO
    double now = 0.0;      // game seconds
    bool inPhase = false;

    Queue& QueueOf(const TaskRecord& record) {
        return record.waitsEndOfFrame ? endOfFrame : update;
    }

    // Removes the task, then destroys its frames (locals' destructors may call back in).
    void Finish(uint64_t taskId) {
        auto it = tasks.find(taskId);
        if (it == tasks.end()) return;
        std::unique_ptr<TaskRecord> record = std::move(it->second);
        tasks.erase(it);
        if (record->waitSeq != 0) QueueOf(*record).erase(record->waitSeq);
        record->root.destroy();
    }

    // Resumes `handle` of `record`; finishes the task if it ended or was stopped meanwhile.
    void Run(TaskRecord& record, std::coroutine_handle<> handle) {
        record.active = true;
        handle.resume();
        record.active = false;
        if (record.stopped || record.root.done()) Finish(record.id);
    }

    void Stop(TaskRecord& record) {
        if (record.active) {
            record.stopped = true;  // cannot destroy a frame that is executing
        } else {
            Finish(record.id);
        }
    }

    bool IsDue(const Pending& item) const {
        return item.kind != Wait::Kind::kSeconds || now + kTimeEpsilon >= item.due;
    }

    // Evaluates a condition wait. Answers false when the entry is gone or not yet true.
    bool ConditionHolds(Queue& queue, uint64_t seq) {
        Pending& item = queue.at(seq);
        // Moved out while it runs: the condition may stop tasks and so erase its own entry.
        std::function<bool()> condition = std::move(item.until);
        const uint64_t taskId = item.task;
        bool holds = false;
        try {
            holds = condition();
        } catch (...) {
            ReportTaskFailure(std::current_exception());
            if (auto it = tasks.find(taskId); it != tasks.end()) Stop(*it->second);
            return false;
        }
        auto it = queue.find(seq);
        if (it == queue.end()) return false;
        if (!holds) it->second.until = std::move(condition);
        return holds;
    }

    // Runs what is due in `queue`, oldest first; entries added meanwhile wait for the next phase.
    void RunPhase(Queue& queue) {
        assert(!inPhase && "a scheduler phase was entered from inside another");
        inPhase = true;
        const uint64_t horizon = nextSeq;
        uint64_t cursor = 0;
        for (auto it = queue.upper_bound(cursor); it != queue.end() && it->first < horizon;
             it = queue.upper_bound(cursor)) {
            cursor = it->first;
            if (!IsDue(it->second)) continue;
            if (it->second.kind == Wait::Kind::kUntil) {
                if (!ConditionHolds(queue, cursor)) continue;
                it = queue.find(cursor);
            }
            if (const uint64_t taskId = it->second.task) {
                queue.erase(it);
                TaskRecord& record = *tasks.at(taskId);
                record.waitSeq = 0;
                Run(record, std::exchange(record.resume, {}));
            } else {
                std::function<void()> call = std::move(it->second.call);
                queue.erase(it);
                try {
                    call();
                } catch (const std::exception& e) {
                    DiagnosticsLog::Ins().Report(std::string("deferred call failed: ") + e.what());
                } catch (...) {
                    DiagnosticsLog::Ins().Report("deferred call failed: unknown exception");
                }
            }
        }
        inPhase = false;
    }

    std::vector<uint64_t> TaskIdsOf(Scheduler::Owner owner) const {
        std::vector<uint64_t> ids;
        for (const auto& [id, record] : tasks)
            if (record->owner == owner) ids.push_back(id);
        return ids;
    }
};

void Suspend(TaskRecord* record, std::coroutine_handle<> resume, Wait wait) {
    assert(record && "a Task awaited outside the scheduler: start it with Scheduler::Start");
    SchedulerState& state = *record->scheduler;
    Pending item;
    item.task = record->id;
    item.kind = wait.kind;
    item.due = state.now + wait.seconds;
    item.until = std::move(wait.until);
    const uint64_t seq = state.nextSeq++;
    record->waitsEndOfFrame = wait.kind == Wait::Kind::kEndOfFrame;
    state.QueueOf(*record).emplace(seq, std::move(item));
    record->waitSeq = seq;
    record->resume = resume;
}

}  // namespace internal

Scheduler::Scheduler() : state_(std::make_unique<internal::SchedulerState>()) {}

Scheduler::~Scheduler() {
    while (!state_->tasks.empty()) state_->Finish(state_->tasks.begin()->first);
}

Scheduler& Scheduler::Ins() { return Context::Current().Service<Scheduler>(); }

TaskHandle Scheduler::Start(Task task, Owner owner) {
    Task::Handle root = task.Release();
    if (!root || root.done()) return {};
    assert(!root.promise().record && "a Task can be started only once");
    const uint64_t id = state_->nextTaskId++;
    auto record = std::make_unique<internal::TaskRecord>();
    record->scheduler = state_.get();
    record->id = id;
    record->owner = owner;
    record->root = root;
    root.promise().record = record.get();
    internal::TaskRecord& ref = *record;
    state_->tasks.emplace(id, std::move(record));
    state_->Run(ref, root);
    return TaskHandle{id};
}

void Scheduler::Stop(TaskHandle handle) {
    if (auto it = state_->tasks.find(handle.id); it != state_->tasks.end())
        state_->Stop(*it->second);
}

void Scheduler::StopAll(Owner owner) {
    CancelCalls(owner);
    // By id, looked up again each time: destroying one frame may stop or start others.
    for (uint64_t id : state_->TaskIdsOf(owner)) Stop(TaskHandle{id});
}

bool Scheduler::IsRunning(TaskHandle handle) const {
    auto it = state_->tasks.find(handle.id);
    return it != state_->tasks.end() && !it->second->stopped;
}

size_t Scheduler::RunningCount(Owner owner) const {
    size_t count = 0;
    for (const auto& [id, record] : state_->tasks)
        if (record->owner == owner && !record->stopped) ++count;
    return count;
}

size_t Scheduler::RunningCount() const {
    size_t count = 0;
    for (const auto& [id, record] : state_->tasks)
        if (!record->stopped) ++count;
    return count;
}

Scheduler::CallId Scheduler::CallNextFrame(std::function<void()> fn, Owner owner) {
    return CallAfter(0.0, std::move(fn), owner);
}

Scheduler::CallId Scheduler::CallAfter(double seconds, std::function<void()> fn, Owner owner) {
    internal::Pending item;
    item.kind = internal::Wait::Kind::kSeconds;
    item.due = state_->now + seconds;
    item.call = std::move(fn);
    item.owner = owner;
    const CallId id = state_->nextSeq++;
    state_->update.emplace(id, std::move(item));
    return id;
}

void Scheduler::Cancel(CallId id) {
    auto it = state_->update.find(id);
    if (it != state_->update.end() && it->second.task == 0) state_->update.erase(it);
}

void Scheduler::CancelCalls(Owner owner) {
    std::erase_if(state_->update, [owner](const auto& entry) {
        return entry.second.task == 0 && entry.second.owner == owner;
    });
}

size_t Scheduler::PendingCalls(Owner owner) const {
    size_t count = 0;
    for (const auto& [seq, item] : state_->update)
        if (item.task == 0 && item.owner == owner) ++count;
    return count;
}

void Scheduler::SetTime(double now) { state_->now = now; }

double Scheduler::Now() const { return state_->now; }

void Scheduler::Update(double now) {
    SetTime(now);
    state_->RunPhase(state_->update);
}

void Scheduler::EndOfFrame() { state_->RunPhase(state_->endOfFrame); }

double Scheduler::NextDue() const {
    if (!state_->endOfFrame.empty()) return state_->now;
    double due = std::numeric_limits<double>::infinity();
    for (const auto& [seq, item] : state_->update) {
        if (item.kind != internal::Wait::Kind::kSeconds) return state_->now;
        due = std::min(due, item.due);
    }
    return std::max(due, state_->now);
}

}  // namespace velmora::engine
