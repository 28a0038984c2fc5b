// TableLoad: reads table files (<name>.bytes in the resource store's data folder) one after
// another in a cooperative task and hands each file's bytes to its parser (table_files.h), which
// registers the rows in `Table`. DataBaseManager picks the files (by entry name) and sets
// `readComplete`, which fires each time the queue has drained, at least 1 s of game time after
// the last file. Bad files are reported to the data error sink with the file name; the queue
// still completes. Depends on the engine scheduler and resource store; a context service.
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
#include "game/tables/table_files.h"

namespace velmora {

class TableLoad {
  public:
    static constexpr double kPollInterval = 0.1;  // seconds between polls of a read request
    static constexpr double kGracePeriod = 1.0;   // seconds waited for late jobs when drained

    TableLoad();
    ~TableLoad();
    TableLoad(const TableLoad&) = delete;
    TableLoad& operator=(const TableLoad&) = delete;

    static TableLoad& Ins();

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
    engine::Task ReadTask();

    engine::Scheduler& scheduler_;  // created first, so it outlives the loader
    engine::TaskHandle working;     // the running read task, if any
    std::deque<TableFile> jobs;     // files waiting to be read, FIFO
};

}  // namespace velmora
