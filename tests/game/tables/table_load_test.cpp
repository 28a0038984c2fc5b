// Registration rules of the registry, parsing of whole table files (including damaged ones)
// and the loader task's timing in game time.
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
#include "game/tables/binary_writer.h"
#include "game/tables/table.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

template <typename R>
std::string RowsBytes(const std::vector<R>& rows) {
    BinaryWriter w;
    for (const R& row : rows) WriteRecord(row, w);
    return w.Take();
}

Credit MakeCredit(int num, int type, std::string content) {
    Credit c;
    c.num = num;
    c.type = type;
    c.content = std::move(content);
    return c;
}

Achievement MakeAchievement(int num, int imageCode) {
    Achievement a;
    a.num = num;
    a.imageCode = imageCode;
    return a;
}

template <typename R>
R MakeText(int num, std::string eng) {
    R r;
    r.num = num;
    r.eng = std::move(eng);
    return r;
}

ChatData1 MakeNode(int num, std::string value1) {
    ChatData1 n;
    n.num = num;
    n.value1 = std::move(value1);
    return n;
}

const auto& Log() { return engine::DiagnosticsLog::Ins(); }

class TableRegistry : public ::testing::Test {
  protected:
    engine::Context ctx;
};

TEST_F(TableRegistry, InsertionOrderedMapKeepsFirstRowAndInsertionOrder) {
    InsertionOrderedMap<int, std::string> map;
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.Insert(30, "a"));
    const std::string* first = map.Find(30);
    for (int k = 1000; k > 0; --k) map.Insert(k * 7 + 1, "x");  // descending keys, many
    EXPECT_FALSE(map.Insert(30, "b"));
    const auto [row, inserted] = map.TryEmplace(30, "c");
    EXPECT_FALSE(inserted);
    EXPECT_EQ(*row, "a");
    EXPECT_EQ(map.Find(30), first);  // rows never move
    EXPECT_EQ(map.size(), 1001u);
    EXPECT_TRUE(map.contains(7001));
    EXPECT_FALSE(map.contains(7002));
    EXPECT_EQ(map.Find(7002), nullptr);
    std::vector<int> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys.front(), 30);
    EXPECT_EQ(keys[1], 7001);
    EXPECT_EQ(keys.back(), 8);
}

TEST_F(TableRegistry, CreditsEnumerateInFileOrderNotKeyOrder) {
    const std::string bytes = RowsBytes<Credit>(
        {MakeCredit(30, 2, "Title"), MakeCredit(10, 0, "Cast"), MakeCredit(20, 1, "Someone")});
    EXPECT_EQ(ParseTableBytes<Credit>(bytes, "Credit.bytes"), 3u);
    std::vector<int> keys;
    std::vector<std::string> contents;
    for (const auto& [key, row] : Table::Ins().Credit) {
        keys.push_back(key);
        contents.push_back(row.content);
    }
    EXPECT_EQ(keys, (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(contents, (std::vector<std::string>{"Title", "Cast", "Someone"}));
}

TEST_F(TableRegistry, FirstWinsTablesDropRepeatsSilently) {
    ParseTableBytes<LanguageKOR>(RowsBytes<LanguageKOR>({MakeText<LanguageKOR>(1, "first"),
                                                         MakeText<LanguageKOR>(1, "second")}),
                                 "LanguageKOR.bytes");
    // Two chapter text files repeating a key: the earlier file's row stays.
    ParseTableBytes<Chat2KOR>(RowsBytes<Chat2KOR>({MakeText<Chat2KOR>(20000100, "ch2"),
                                                   MakeText<Chat2KOR>(20000100, "ch2 again")}),
                              "Chat2KOR.bytes");
    ParseTableBytes<Chat3KOR>(RowsBytes<Chat3KOR>({MakeText<Chat3KOR>(20000100, "from ch3")}),
                              "Chat3KOR.bytes");
    ParseTableBytes<ChatData1>(
        RowsBytes<ChatData1>(
            {MakeNode(10000100, "a"), MakeNode(10000100, "b"), MakeNode(10000200, "c")}),
        "ChatData1.bytes");

    Table& t = Table::Ins();
    ASSERT_EQ(t.Language.size(), 1u);
    EXPECT_EQ(t.Language.Find(1)->eng, "first");
    ASSERT_EQ(t.ChatLanguage.size(), 1u);
    EXPECT_EQ(t.ChatLanguage.Find(20000100)->eng, "ch2");
    ASSERT_EQ(t.ChatData.size(), 2u);
    EXPECT_EQ(t.ChatData.Find(10000100)->value1, "a");
    EXPECT_TRUE(Log().Messages().empty());
}

TEST_F(TableRegistry, PlainTableRejectsARepeatedKeyAndReportsIt) {
    const std::string bytes = RowsBytes<Achievement>(
        {MakeAchievement(1, 11), MakeAchievement(2, 22), MakeAchievement(1, 99)});
    EXPECT_EQ(ParseTableBytes<Achievement>(bytes, "Achievement.bytes"), 3u);
    const auto& map = Table::Ins().Achievement;
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.Find(1)->imageCode, 11);
    ASSERT_EQ(Log().Messages().size(), 1u);
    EXPECT_TRUE(Log().Contains("Table.Achievement: duplicate key 1")) << Log().Messages()[0];
}

TEST_F(TableRegistry, TagRegistersNothing) {
    Tag tag;
    tag.Num = 1;
    EXPECT_TRUE(tag.Regist());
    EXPECT_TRUE(Table::Ins().Language.empty());
    EXPECT_TRUE(Log().Messages().empty());
}

// A damaged file: the rows before the damage stay, the fault is reported once with the file
// name and where the bad row starts, and nothing after it is registered.
TEST_F(TableRegistry, DamagedFilesKeepEarlierRowsAndReportTheFile) {
    const std::string two = RowsBytes<Achievement>({MakeAchievement(1, 0), MakeAchievement(2, 0)});
    auto cut = [](std::string s, size_t drop) { return s.substr(0, s.size() - drop); };
    Checkpoint cp;
    cp.num = 5;
    const std::string oneCheckpoint = RowsBytes<Checkpoint>({cp});
    const std::string credit = RowsBytes<Credit>({MakeCredit(1, 0, "ok")});

    struct Case {
        const char* what;
        std::function<size_t()> parse;  // answers the rows read
        size_t rows;
        std::function<size_t()> registered;
        std::string message;
    };
    const Case cases[] = {
        {"last row cut off by the end of the file",
         [&] { return ParseTableBytes<Achievement>(cut(two, 3), "Achievement.bytes"); }, 1,
         [] { return Table::Ins().Achievement.size(); },
         "Table file Achievement.bytes: row cut off at byte 24 (the file ends at byte 45)"},
        {"negative array count",
         [&] {
             std::string b = oneCheckpoint + oneCheckpoint;
             b.replace(b.size() - 12, 4, "\xFF\xFF\xFF\xFF");  // second row's events count
             return ParseTableBytes<Checkpoint>(b, "Checkpoint.bytes");
         },
         1, [] { return Table::Ins().Checkpoint.size(); },
         "Table file Checkpoint.bytes: impossible array count -1 at byte 172 (184 bytes) in "
         "the row at byte 92"},
        {"array count larger than the bytes left",
         [&] {
             std::string b = oneCheckpoint;
             b.replace(b.size() - 4, 4, std::string("\x02\0\0\0", 4));
             return ParseTableBytes<Checkpoint>(b, "Checkpoint.bytes");
         },
         0, [] { return Table::Ins().Checkpoint.size(); },
         "Table file Checkpoint.bytes: impossible array count 2 at byte 88"},
        {"huge string length",
         [&] {
             std::string b = credit + credit;
             b.replace(credit.size() + 8, 1, "\xFF\xFF\xFF\x7F");
             return ParseTableBytes<Credit>(b, "Credit.bytes");
         },
         1, [] { return Table::Ins().Credit.size(); },
         "Table file Credit.bytes: string length 268435455 at byte 19"},
        {"string prefix over five bytes",
         [&] {
             std::string b = credit;
             b.replace(8, 1, "\x80\x80\x80\x80\x80\x80");
             return ParseTableBytes<Credit>(b, "Credit.bytes");
         },
         0, [] { return Table::Ins().Credit.size(); },
         "Table file Credit.bytes: string length prefix longer than 5 bytes at byte 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Context fresh;
        EXPECT_EQ(c.parse(), c.rows);
        EXPECT_EQ(c.registered(), c.rows);
        ASSERT_EQ(Log().Messages().size(), 1u);
        EXPECT_TRUE(Log().Contains(c.message)) << Log().Messages()[0];
    }
}

TEST_F(TableRegistry, EmptyBytesRegisterNothingWithoutComplaint) {
    EXPECT_EQ(ParseTableBytes<SettingValue>("", "SettingValue.bytes"), 0u);
    EXPECT_TRUE(Table::Ins().SettingValue.empty());
    EXPECT_TRUE(Log().Messages().empty());
}

// The loader on a virtual clock with files in a temporary data folder.
class TableLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("velmora_table_load_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        TableLoad::SetDataFolder(folder.string());
        TableLoad::Ins().readComplete = [this] {
            ++completions;
            completedAt = engine::Loop::Ins().Now();
        };
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / (name + ".bytes"), std::ios::binary) << bytes;
    }
    // Steps frames until `done` holds; answers the game time then.
    double RunUntil(const std::function<bool()>& done) {
        EXPECT_TRUE(engine::Loop::Ins().RunUntil(done, 30.0));
        return engine::Loop::Ins().Now();
    }

    engine::Context ctx;
    fs::path folder;
    int completions = 0;
    double completedAt = -1;
};

TEST_F(TableLoader, DataPathEndsWithASlash) {
    EXPECT_EQ(TableLoad::DATA_PATH(), folder.string() + "/");
    engine::Context fresh;
    const std::string fallback = TableLoad::DATA_PATH();
    EXPECT_TRUE(fallback.ends_with("/data/")) << fallback;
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
    EXPECT_GE(eventsAt - creditAt, 0.2 - 1e-9);  // two more files, one poll each
    RunUntil([&] { return completions > 0; });
    EXPECT_GE(completedAt - eventsAt, TableLoad::kGracePeriod - 1e-9);
    EXPECT_LT(completedAt - eventsAt, TableLoad::kGracePeriod + 0.1);
    EXPECT_FALSE(load.IsWorking());
    EXPECT_EQ(Table::Ins().Credit.size(), 2u);
    EXPECT_TRUE(Table::Ins().SourceList.empty());
    EXPECT_TRUE(Log().Messages().empty());

    engine::Loop::Ins().RunFor(3.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TableLoader, FilesQueuedDuringTheGraceAreReadByTheSameTaskBeforeCompletion) {
    Write("Route", RowsBytes<Route>({Route{}}));
    Write("Timeline", RowsBytes<Timeline>({Timeline{}}));
    TableLoad& load = TableLoad::Ins();
    load.Read<Route>();
    const double routeAt = RunUntil([] { return !Table::Ins().Route.empty(); });
    int tasksWhenQueued = -1;
    // Half-way through the grace period another request arrives.
    engine::Scheduler::Ins().CallAfter(0.5, [&] {
        tasksWhenQueued = static_cast<int>(engine::Scheduler::Ins().RunningCount(&load));
        load.Read<Timeline>();
    });
    const double timelineAt = RunUntil([] { return !Table::Ins().Timeline.empty(); });
    EXPECT_EQ(tasksWhenQueued, 1);
    EXPECT_EQ(engine::Scheduler::Ins().RunningCount(&load), 1u);  // no second task started
    EXPECT_LT(timelineAt - routeAt, TableLoad::kGracePeriod + 0.1);
    EXPECT_EQ(completions, 0);
    RunUntil([&] { return completions > 0; });
    EXPECT_GE(completedAt - timelineAt, TableLoad::kGracePeriod - 1e-9);
    engine::Loop::Ins().RunFor(3.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TableLoader, UnreadableAndDamagedFilesAreReportedAndTheQueueStillCompletes) {
    Write("Credit", RowsBytes<Credit>({MakeCredit(1, 0, "kept")}) + std::string("\x02\0", 2));
    Write("Prologue", RowsBytes<Prologue>({Prologue{}}));
    TableLoad& load = TableLoad::Ins();
    load.Read<Achievement>();  // no such file
    load.Read<Credit>();
    load.Read<Prologue>();
    load.InvokeEntry("ChatData17");  // no such entry
    RunUntil([&] { return completions > 0; });
    EXPECT_TRUE(Log().Contains("Table file Achievement.bytes: cannot read " + folder.string() +
                               "/Achievement.bytes"));
    EXPECT_TRUE(Log().Contains("Table file Credit.bytes: row cut off at byte 13"));
    EXPECT_TRUE(Log().Contains("TableLoad: no table entry named ChatData17"));
    EXPECT_EQ(Log().Messages().size(), 3u);
    EXPECT_EQ(Table::Ins().Credit.size(), 1u);
    EXPECT_EQ(Table::Ins().Prologue.size(), 1u);
}

TEST_F(TableLoader, EveryRequestReadsItsFileAgainAndACompletionMayStartTheNextLoad) {
    Write("Chat4KOR", RowsBytes<Chat4KOR>({MakeText<Chat4KOR>(40000100, "hello")}));
    TableLoad& load = TableLoad::Ins();
    load.readComplete = [&] {
        ++completions;
        if (completions == 1) load.InvokeEntry("Chat4KOR");  // the same file again
    };
    EXPECT_TRUE(TableLoad::HasEntry("Chat4KOR"));
    EXPECT_FALSE(TableLoad::HasEntry("Chat17KOR"));
    load.InvokeEntry("Chat4KOR");
    RunUntil([&] { return completions == 2; });
    EXPECT_EQ(Table::Ins().ChatLanguage.size(), 1u);  // the repeat is dropped (first wins)
    EXPECT_TRUE(Log().Messages().empty());
}

}  // namespace
}  // namespace velmora
