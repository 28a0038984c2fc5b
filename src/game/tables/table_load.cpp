#include "game/tables/table_load.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/context.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

// The loader entries, in declaration order.
constexpr TableFile kTableFiles[] = {
    TableFileOf<Achievement>(), TableFileOf<Character>(),   TableFileOf<ChatData1>(),
    TableFileOf<ChatData2>(),   TableFileOf<ChatData3>(),   TableFileOf<ChatData4>(),
    TableFileOf<ChatData5>(),   TableFileOf<ChatData6>(),   TableFileOf<ChatData7>(),
    TableFileOf<ChatData8>(),   TableFileOf<ChatData9>(),   TableFileOf<ChatData10>(),
    TableFileOf<ChatData11>(),  TableFileOf<ChatData12>(),  TableFileOf<ChatData13>(),
    TableFileOf<ChatData14>(),  TableFileOf<ChatData15>(),  TableFileOf<ChatData16>(),
    TableFileOf<Chat1KOR>(),    TableFileOf<Chat2KOR>(),    TableFileOf<Chat3KOR>(),
    TableFileOf<Chat4KOR>(),    TableFileOf<Chat5KOR>(),    TableFileOf<Chat6KOR>(),
    TableFileOf<Chat7KOR>(),    TableFileOf<Chat8KOR>(),    TableFileOf<Chat9KOR>(),
    TableFileOf<Chat10KOR>(),   TableFileOf<Chat11KOR>(),   TableFileOf<Chat12KOR>(),
    TableFileOf<Chat13KOR>(),   TableFileOf<Chat14KOR>(),   TableFileOf<Chat15KOR>(),
    TableFileOf<Chat16KOR>(),   TableFileOf<Checkpoint>(),  TableFileOf<Credit>(),
    TableFileOf<End>(),         TableFileOf<Events>(),      TableFileOf<History>(),
    TableFileOf<Information>(), TableFileOf<LanguageKOR>(), TableFileOf<Notification>(),
    TableFileOf<Prologue>(),    TableFileOf<Route>(),       TableFileOf<SettingValue>(),
    TableFileOf<SourceList>(),  TableFileOf<Timeline>(),
};

// "data" beside the executable; relative to the working folder when that cannot be found.
std::string ExecutableDataFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("data") : (exe.parent_path() / "data").string();
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::span<const TableFile> TableFiles() { return kTableFiles; }

const TableFile* FindTableFile(std::string_view name) {
    for (const TableFile& file : kTableFiles)
        if (file.name == name) return &file;
    return nullptr;
}

bool ReadFileBytes(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) out.resize(static_cast<std::size_t>(size));
    std::size_t got = ec ? 0 : std::fread(out.data(), 1, out.size(), file.get());
    out.resize(got);
    // Whatever the size said, read on to the real end (the file may be growing or special).
    char chunk[65536];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) out.append(chunk, n);
    if (std::ferror(file.get())) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

namespace table_load_detail {

void ReportBadRow(std::string_view fileName, std::size_t rowIndex, std::size_t rowStart,
                  const BinaryReader& reader) {
    std::string message = "Table file " + std::string(fileName) + ": ";
    if (reader.failure() == BinaryReader::Failure::CutOff)
        message += "row cut off at byte " + std::to_string(rowStart) + " (the file ends at byte " +
                   std::to_string(reader.Length()) + ")";
    else
        message += reader.FailureText() + " in the row at byte " + std::to_string(rowStart);
    message += "; " + std::to_string(rowIndex) + " rows before it are kept";
    ReportDataError(message);
}

}  // namespace table_load_detail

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
    for (const TableFile& file : kTableFiles) names.push_back(file.name);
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
