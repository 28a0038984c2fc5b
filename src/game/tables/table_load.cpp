/*
 * Runs the queue of table files as one cooperative task. Read appends a job and starts the task
 * when none is running; the task takes jobs from the front, reads and parses them, and calls
 * readComplete once the queue has stayed empty through a grace period. A job queued during that
 * wait keeps the loop going.
 */
#include "game/tables/table_load.h"

#include "engine/core/context.h"
#include "engine/resources/resource_store.h"
#include "game/story/data_error.h"

namespace velmora {

TableLoad::TableLoad() : scheduler_(engine::Scheduler::Ins()) {}

// The task works on this object's members, so it must not outlive it.
TableLoad::~TableLoad() { scheduler_.StopAll(this); }

TableLoad& TableLoad::Ins() { return engine::Context::Current().Service<TableLoad>(); }

bool TableLoad::Read(const TableFile& file) {
    jobs.push_back(file);
    if (!IsWorking()) working = scheduler_.Start(ReadTask(), this);
    return true;
}

bool TableLoad::IsWorking() const { return working.id != 0 && scheduler_.IsRunning(working); }

std::vector<std::string_view> TableLoad::EntryNames() {
    std::vector<std::string_view> names;
    for (const TableFile& file : TableFiles()) names.push_back(file.name);
    return names;
}

bool TableLoad::HasEntry(std::string_view name) { return FindTableFile(name) != nullptr; }

void TableLoad::InvokeEntry(std::string_view name) {
    if (const TableFile* file = FindTableFile(name))
        Read(*file);
    else
        ReportDataError("TableLoad: no table entry named " + std::string(name));
}

engine::Task TableLoad::ReadTask() {
    std::string bytes;
    for (;;) {
        while (!jobs.empty()) {
            // Copied, because pop_front destroys the queued element and the job is still needed
            // after the wait.
            const TableFile file = jobs.front();
            jobs.pop_front();
            const std::string fileName = std::string(file.name) + ".bytes";
            // The request completes at once; it is polled at the usual interval.
            const auto read = engine::ResourceStore::Ins().ReadQuietly(fileName, bytes);
            co_await engine::WaitSeconds(kPollInterval);
            if (read.failure.empty())
                file.parse(std::move(bytes), fileName);  // the registry keeps text tables' bytes
            else
                ReportDataError("Table file " + fileName + ": cannot read " + read.file.string() +
                                " (" + read.failure + ")");
        }
        co_await engine::WaitSeconds(kGracePeriod);
        if (jobs.empty()) break;
    }
    // Cleared before the callback, so that a Read made from readComplete starts a new task rather
    // than joining the one about to end.
    working = {};
    if (readComplete) readComplete();
}

}  // namespace velmora
