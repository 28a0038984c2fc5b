// The loader task: files read in queue order, the completion after the grace period in game
// time, unreadable and damaged files reported.
#include "game/tables/table_load.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/resources/resource_store.h"
#include "game/tables/binary_writer.h"
#include "game/tables/table.h"
#include "game/tables/table_rows.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

using testing::MakeCredit;
using testing::MakeText;
using testing::RowsBytes;

// Drives the table loader on the engine loop's virtual clock. A test writes .bytes files, queues
// them through TableLoad, then steps frames until rows turn up in Table or the completion callback
// has run. The fixture's callback keeps a count and the game time of completion, and the timing
// checks compare that with the times at which rows appeared. Loader, tables, log and loop are
// reached through Ins(), so a Context has to exist before any of them is used.
const auto& Log() { return engine::DiagnosticsLog::Ins(); }

// The loader on a virtual clock with files in a temporary data folder.
class TableLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("velmora_table_load_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that ended before TearDown leaves its files under the same name, and the
        // loader would find them.
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::ResourceStore::Ins().SetRoot(folder);
        // Tests that need another reaction replace this callback, and completions and completedAt
        // then change only if the replacement sets them.
        TableLoad::Ins().readComplete = [this] {
            ++completions;
            completedAt = engine::Loop::Ins().Now();
        };
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before the loader can open it.
        std::ofstream(folder / (name + ".bytes"), std::ios::binary) << bytes;
    }
    // Steps frames until `done` holds; answers the game time then.
    double RunUntil(const std::function<bool()>& done) {
        // Gives up after 30 game seconds. The check is an EXPECT because ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(engine::Loop::Ins().RunUntil(done, 30.0));
        return engine::Loop::Ins().Now();
    }

    engine::Context ctx;
    fs::path folder;
    int completions = 0;
    double completedAt = -1;
};

TEST_F(TableLoader, WithoutADataFolderEveryFileIsReportedAndTheQueueStillCompletes) {
    Write("Credit", RowsBytes<Credit>({MakeCredit(1, 0, "a")}));
    engine::Context fresh;  // nobody set the resource store's folder
    bool done = false;
    // The fresh context has its own loader, so the callback set in SetUp does not apply and is set
    // again here.
    TableLoad::Ins().readComplete = [&] { done = true; };
    TableLoad::Ins().Read<Credit>();
    RunUntil([&] { return done; });
    EXPECT_TRUE(Table::Ins().Credit.empty());
    EXPECT_EQ(Log().Messages(),
              std::vector<std::string>{
                  "Table file Credit.bytes: cannot read Credit.bytes (no data folder)"});
}

TEST_F(TableLoader, ReadsQueuedFilesInOrderThenCompletesAfterTheGracePeriod) {
    Write("Credit", RowsBytes<Credit>({MakeCredit(1, 0, "a"), MakeCredit(2, 1, "b")}));
    Write("SourceList", "");  // zero bytes: nothing registered, still completes
    Write("Events", RowsBytes<Events>({Events{}}));
    TableLoad& load = TableLoad::Ins();
    EXPECT_TRUE(load.Read<Credit>());
    EXPECT_TRUE(load.Read<SourceList>());
    load.InvokeEntry("Events");
    EXPECT_TRUE(load.IsWorking());

    const double creditAt = RunUntil([] { return !Table::Ins().Credit.empty(); });
    EXPECT_GE(creditAt, 0.1 - 1e-9);  // one poll interval before the bytes are used
    const double eventsAt = RunUntil([] { return !Table::Ins().Events.empty(); });
    // The empty SourceList file costs a poll as well: 0.1 s for it and 0.1 s for Events make 0.2
    // s.
    EXPECT_GE(eventsAt - creditAt, 0.2 - 1e-9);  // two more files, one poll each
    RunUntil([&] { return completions > 0; });
    EXPECT_GE(completedAt - eventsAt, TableLoad::kGracePeriod - 1e-9);
    // Completion may come at most one poll interval later than the grace period, which is counted
    // from the last file used.
    EXPECT_LT(completedAt - eventsAt, TableLoad::kGracePeriod + 0.1);
    EXPECT_FALSE(load.IsWorking());
    EXPECT_EQ(Table::Ins().Credit.size(), 2u);
    EXPECT_TRUE(Table::Ins().SourceList.empty());
    EXPECT_TRUE(Log().Messages().empty());

    // Three more game seconds would bring out a second completion.
    engine::Loop::Ins().RunFor(3.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TableLoader, FilesQueuedDuringTheGraceAreReadByTheSameTaskBeforeCompletion) {
    Write("Route", RowsBytes<Route>({Route{}}));
    Write("Timeline", RowsBytes<Timeline>({Timeline{}}));
    TableLoad& load = TableLoad::Ins();
    load.Read<Route>();
    const double routeAt = RunUntil([] { return !Table::Ins().Route.empty(); });
    // No real count is -1, so the check below also fails if the delayed call never ran.
    int tasksWhenQueued = -1;
    // Half-way through the grace period another request arrives.
    engine::Scheduler::Ins().CallAfter(0.5, [&] {
        // Counted before the new request, so this is the first task, still waiting out its grace
        // period.
        tasksWhenQueued = static_cast<int>(engine::Scheduler::Ins().RunningCount(&load));
        load.Read<Timeline>();
    });
    const double timelineAt = RunUntil([] { return !Table::Ins().Timeline.empty(); });
    EXPECT_EQ(tasksWhenQueued, 1);
    EXPECT_EQ(engine::Scheduler::Ins().RunningCount(&load), 1u);  // no second task started
    EXPECT_LT(timelineAt - routeAt, TableLoad::kGracePeriod + 0.1);
    EXPECT_EQ(completions, 0);
    RunUntil([&] { return completions > 0; });
    // The late file restarts the grace period, which now runs from Timeline's rows and not from
    // Route's.
    EXPECT_GE(completedAt - timelineAt, TableLoad::kGracePeriod - 1e-9);
    engine::Loop::Ins().RunFor(3.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TableLoader, UnreadableAndDamagedFilesAreReportedAndTheQueueStillCompletes) {
    // The length 2 is needed because the tail holds a zero byte, at which a plain C string would
    // end. The whole row before the tail is still kept.
    Write("Credit", RowsBytes<Credit>({MakeCredit(1, 0, "kept")}) + std::string("\x02\0", 2));
    Write("Prologue", RowsBytes<Prologue>({Prologue{}}));
    TableLoad& load = TableLoad::Ins();
    load.Read<Achievement>();  // no such file
    load.Read<Credit>();
    // Queued behind a missing and a damaged file, so its row proves that neither stops the queue.
    load.Read<Prologue>();
    load.InvokeEntry("ChatData17");  // no such entry
    RunUntil([&] { return completions > 0; });
    EXPECT_TRUE(Log().Contains("Table file Achievement.bytes: cannot read " + folder.string() +
                               "/Achievement.bytes"));
    EXPECT_TRUE(Log().Contains("Table file Credit.bytes: row cut off at byte 13"));
    EXPECT_TRUE(Log().Contains("TableLoad: no table entry named ChatData17"));
    // Three exactly: Prologue adds no message, and no problem is reported twice.
    EXPECT_EQ(Log().Messages().size(), 3u);
    EXPECT_EQ(Table::Ins().Credit.size(), 1u);
    EXPECT_EQ(Table::Ins().Prologue.size(), 1u);
}

TEST_F(TableLoader, EveryRequestReadsItsFileAgainAndACompletionMayStartTheNextLoad) {
    Write("Chat4KOR", RowsBytes<Chat4KOR>({MakeText<Chat4KOR>(40000100, "hello")}));
    TableLoad& load = TableLoad::Ins();
    load.readComplete = [&] {
        ++completions;
        // Without the test for the first completion each one would queue the file again, and the
        // loads would never end.
        if (completions == 1) load.InvokeEntry("Chat4KOR");  // the same file again
    };
    EXPECT_TRUE(TableLoad::HasEntry("Chat4KOR"));
    EXPECT_FALSE(TableLoad::HasEntry("Chat17KOR"));
    load.InvokeEntry("Chat4KOR");
    RunUntil([&] { return completions == 2; });
    // Chat4KOR rows land in ChatLanguage; both reads bring the key 40000100, so one row remains.
    EXPECT_EQ(Table::Ins().ChatLanguage.size(), 1u);  // the repeat is dropped (first wins)
    EXPECT_TRUE(Log().Messages().empty());
}

}  // namespace
}  // namespace velmora
