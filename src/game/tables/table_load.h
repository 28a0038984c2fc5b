// TableLoad: reads table files one after another in a cooperative task and hands every row to
// its record type, which registers it in `Table`. DataBaseManager picks the files (by entry
// name) and sets `readComplete`, which fires each time the queue has drained, at least 1 s of
// game time after the last file. Bad files are reported to the data error sink with the file
// name; the queue still completes. Depends on the engine scheduler; a context service.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/scheduler.h"
#include "engine/loop/task.h"
#include "game/tables/binary_reader.h"
#include "game/tables/record_schema.h"
#include "game/tables/records.h"

namespace velmora {

// Parses a whole table file of rows of T and registers each one, in file order. Stops at the
// end of the data or at the first bad row; a bad row is reported with the file name and the
// rows before it stay. Answers the number of rows read. No waiting: the loader's parse step.
template <typename T>
std::size_t ParseTableBytes(std::string_view bytes, std::string_view fileName);

// One kind of table file: its name (file name without ".bytes", also the loader entry name),
// its field layout and its parser.
struct TableFile {
    std::string_view name;
    std::span<const FieldInfo> (*fields)();
    std::size_t (*parse)(std::string_view bytes, std::string_view fileName);
};

template <typename T>
constexpr TableFile TableFileOf() {
    return {T::kFileName, &FieldInfosOf<T>, &ParseTableBytes<T>};
}

// Every table file, in the loader's entry order.
std::span<const TableFile> TableFiles();
const TableFile* FindTableFile(std::string_view name);  // nullptr when unknown

// Reads a whole file into `out`. False with a reason in `error` when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out, std::string& error);

class TableLoad {
  public:
    static constexpr double kPollInterval = 0.1;  // seconds between polls of a read request
    static constexpr double kGracePeriod = 1.0;   // seconds waited for late jobs when drained

    TableLoad();
    ~TableLoad();
    TableLoad(const TableLoad&) = delete;
    TableLoad& operator=(const TableLoad&) = delete;

    static TableLoad& Ins();

    // The data folder with a trailing "/". Defaults to "data" beside the executable; the
    // command line sets it with SetDataFolder before the first table is read.
    static std::string DATA_PATH();
    static void SetDataFolder(std::string folder);

    // Queues the file of T and starts the read task if none runs. Always true.
    template <typename T>
    bool Read() {
        return Read(TableFileOf<T>());
    }
    bool Read(const TableFile& file);

    // Loader entries by name ("Achievement", "ChatData3", "Chat3KOR", ...).
    static std::vector<std::string_view> EntryNames();  // declaration order
    static bool HasEntry(std::string_view name);
    void InvokeEntry(std::string_view name);  // Read of that entry; unknown names are reported

    bool IsWorking() const;  // a read task is running

    std::function<void()> readComplete;  // called whenever the queue has drained; never cleared

  private:
    struct ReadJobData {
        std::string tableDBPath;  // full path of the file
        TableFile file;           // its kind, for the parser and the file name
    };

    engine::Task ReadTask();

    engine::Scheduler& scheduler_;  // created first, so it outlives the loader
    std::string dataPath_;          // with a trailing "/"; empty until first asked for
    engine::TaskHandle working;     // the running read task, if any
    std::deque<ReadJobData> jobs;   // files waiting to be read, FIFO
};

namespace table_load_detail {
// Reports a row that could not be read, naming the file and where the row began.
void ReportBadRow(std::string_view fileName, std::size_t rowIndex, std::size_t rowStart,
                  const BinaryReader& reader);
}  // namespace table_load_detail

template <typename T>
std::size_t ParseTableBytes(std::string_view bytes, std::string_view fileName) {
    BinaryReader reader(bytes);
    std::size_t rows = 0;
    for (;;) {
        const std::size_t rowStart = reader.Position();
        T row;
        if (!row.Read(reader)) {
            if (reader.Failed()) table_load_detail::ReportBadRow(fileName, rows, rowStart, reader);
            return rows;
        }
        row.Regist();
        ++rows;
    }
}

}  // namespace velmora
