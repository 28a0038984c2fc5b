#include "game/tables/table_load.h"

#include <filesystem>
#include <system_error>

#include "engine/core/context.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

// "data" beside the executable; relative to the working folder when that cannot be found.
std::string ExecutableDataFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("data") : (exe.parent_path() / "data").string();
}

}  // namespace

TableLoad::TableLoad() : scheduler_(engine::Scheduler::Ins()) {}

TableLoad::~TableLoad() { scheduler_.StopAll(this); }

TableLoad& TableLoad::Ins() { return engine::Context::Current().Service<TableLoad>(); }

std::string TableLoad::DATA_PATH() {
    TableLoad& self = Ins();
    if (self.dataPath_.empty()) SetDataFolder(ExecutableDataFolder());
    return self.dataPath_;
}

void TableLoad::SetDataFolder(std::string folder) {
    if (folder.empty()) folder = ".";
    if (folder.back() != '/') folder += '/';
    Ins().dataPath_ = std::move(folder);
}

bool TableLoad::Read(const TableFile& file) {
    jobs.push_back({DATA_PATH() + std::string(file.name) + ".bytes", file});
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
    std::string error;
    for (;;) {
        while (!jobs.empty()) {
            const ReadJobData job = std::move(jobs.front());
            jobs.pop_front();
            const std::string fileName = std::string(job.file.name) + ".bytes";
            // The request completes at once; it is polled at the usual interval.
            const bool ok = ReadFileBytes(job.tableDBPath, bytes, error);
            co_await engine::WaitSeconds(kPollInterval);
            if (ok)
                job.file.parse(bytes, fileName);
            else
                ReportDataError("Table file " + fileName + ": cannot read " + job.tableDBPath +
                                " (" + error + ")");
        }
        co_await engine::WaitSeconds(kGracePeriod);
        if (jobs.empty()) break;
    }
    working = {};
    if (readComplete) readComplete();
}

}  // namespace velmora
