/*
 * Exercises the lookups, the node index and the file loading of DataBaseManager against the Table
 * registry it reads from. Most tests insert rows into the registry, or nodes through AddChatData,
 * then ask the manager and compare its answer and the diagnostics log. The loading tests write
 * binary table files to a temporary folder and drive the loop, so that parsed rows reach the same
 * registry before the callback runs. Manager, registry, log and loader are singletons reached
 * through Ins(), and the tests count on finding them empty at the start.
 */
#include "game/tables/data_base_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "game/storage/data_manager.h"
#include "game/story/node_id.h"
#include "game/story/vocabulary.h"
#include "game/tables/binary_writer.h"
#include "game/tables/table.h"
#include "game/tables/table_load.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The accessors fetch the singletons on each call instead of storing references, so a test sees
// the instance that is current at that moment. The log is handed out const; the one test that must
// empty it goes to the singleton itself.
class DataBaseManagerTest : public ::testing::Test {
  protected:
    DataBaseManager& db() { return DataBaseManager::Ins(); }
    Table& table() { return Table::Ins(); }
    const engine::DiagnosticsLog& log() { return engine::DiagnosticsLog::Ins(); }

    // Builds a node whose first two slots can carry values; slots 3 and 4 and the second command
    // keep their defaults, so a test needing them sets the fields afterwards. A parameter of 0
    // serves here as a slot that is neither music nor background.
    static ChatData Node(int num, int param1 = 0, std::string value1 = {}, int param2 = 0,
                         std::string value2 = {}, int command1 = 0) {
        ChatData node;
        node.num = num;
        node.command1 = command1;
        node.param1 = param1;
        node.value1 = std::move(value1);
        node.param2 = param2;
        node.value2 = std::move(value2);
        return node;
    }
    // Node parameters are plain ints in the record, so the enum values are cast once here and can
    // be passed straight to Node.
    static constexpr int kBgm = static_cast<int>(Parameter::BGM);
    static constexpr int kBackground = static_cast<int>(Parameter::Background);

    // Language changes go to the option store: keep it in memory, away from the user's folders.
    engine::testing::StorageSandbox sandbox{engine::testing::StorageSandbox::Preferences::InMemory};
};

// Each reported lookup answers none and reports its own sentence, every time it misses.
TEST_F(DataBaseManagerTest, MissingRowsAreReportedWithTheirTable) {
    // The lookups return different types, so each is wrapped in a predicate that is true on a
    // miss. For most that is a null result; GetSourceList instead answers a usable row whose image
    // is "Images/error".
    struct Case {
        const char* expected;
        std::function<bool(DataBaseManager&)> answersNone;
    };
    const Case cases[] = {
        {"id:7 / Table.History is none !!", [](auto& d) { return !d.GetHistory(7); }},
        {"id:7 / Table.Character is none !!", [](auto& d) { return !d.GetCharacter(7); }},
        {"id:7 / Table.Achievement is none !!", [](auto& d) { return !d.GetAchievement(7); }},
        {"id:7 / Table.End is none !!", [](auto& d) { return !d.GetEnd(7); }},
        {"id:7 / Table.SourceList is none !!",
         [](auto& d) { return d.GetSourceList(7).Image == "Images/error"; }},
    };
    // The log is cleared for each case so that its size counts this lookup alone. Asking twice
    // must give two messages: a miss is neither remembered nor reported only once. The size is
    // asserted, not merely expected, because the next lines index the messages.
    for (const auto& c : cases) {
        engine::DiagnosticsLog::Ins().Clear();
        EXPECT_TRUE(c.answersNone(db())) << c.expected;
        EXPECT_TRUE(c.answersNone(db())) << c.expected;
        ASSERT_EQ(log().Messages().size(), 2u) << c.expected;
        EXPECT_EQ(log().Messages()[0], c.expected);
        EXPECT_EQ(log().Messages()[1], c.expected);
    }
}

// These misses are ordinary answers: the three row lookups give null and Lang gives a row with
// empty content. The log is checked once at the end, so a message from any of the four calls would
// fail the test.
TEST_F(DataBaseManagerTest, SilentLookupsReportNothing) {
    EXPECT_EQ(db().GetChatData(10000100), nullptr);
    EXPECT_EQ(db().GetCheckpoint(3), nullptr);
    EXPECT_EQ(db().Prologue(3), nullptr);
    EXPECT_EQ(db().Lang(3).content, "");
    EXPECT_TRUE(log().Messages().empty());
}

// Comparing the pointer with the one from Table.Find shows that GetHistory hands out the stored
// row and not a copy. The null check before it matters, since two null pointers would also compare
// equal.
TEST_F(DataBaseManagerTest, FoundRowsAreTheRegistryRows) {
    History history;
    history.num = 4;
    history.titleCode = 40;
    table().History.Insert(4, history);
    SourceList source;
    source.Num = 9;
    source.Image = "Images/im_room";
    table().SourceList.Insert(9, source);

    ASSERT_NE(db().GetHistory(4), nullptr);
    EXPECT_EQ(db().GetHistory(4), table().History.Find(4));
    EXPECT_EQ(db().GetSourceList(9).Image, "Images/im_room");
    EXPECT_TRUE(log().Messages().empty());
}

// Each column holds its own name, so the text that comes back tells which column was read. The
// content field is filled as well, to show that the lookup replaces it with the chosen column
// instead of returning what was stored.
TEST_F(DataBaseManagerTest, TextsFollowTheLanguageOfTheMoment) {
    Language row;
    row.num = 5;
    row.content = "content column";
    row.kor = "kor";
    row.eng = "eng";
    row.cnt = "cnt";
    row.jpn = "jpn";
    row.tha = "tha";
    row.esp = "esp";
    row.rus = "rus";
    row.ger = "ger";
    row.fre = "fre";
    row.tur = "tur";
    row.prt = "prt";
    row.idn = "idn";
    row.vnm = "vnm";
    row.cns = "cns";
    table().Language.Insert(5, row);
    ChatLanguage chat;
    // Assigns only the shared LocalizedText part, which gives both tables the same texts, so a
    // single list of cases can check Lang and ChatLang together.
    static_cast<LocalizedText&>(chat) = row;
    table().ChatLanguage.Insert(5, chat);

    struct Case {
        Languages language;
        const char* column;
    };
    const Case cases[] = {
        {Languages::KOR, "kor"},  {Languages::ENG, "eng"}, {Languages::JPN, "jpn"},
        {Languages::CNT, "cnt"},  {Languages::PRT, "prt"}, {Languages::GER, "ger"},
        {Languages::FRE, "fre"},  {Languages::RUS, "rus"}, {Languages::ESP, "esp"},
        {Languages::IDN, "idn"},  {Languages::THA, "tha"}, {Languages::VNM, "vnm"},
        {Languages::TUR, "tur"},  {Languages::CNS, "eng"},  // simplified Chinese is never shown
        {Languages::NONE, "eng"},                           // nor is an unknown value
    };
    // The rows are inserted once, before the loop, and only the setting changes between lookups.
    // The column must therefore be picked at the time of the call; a text fixed at insertion or at
    // the first lookup would fail from the second case on.
    for (const auto& c : cases) {
        DataManager::SetLanguageSetting(c.language);
        EXPECT_EQ(db().Lang(5).content, c.column) << static_cast<int>(c.language);
        EXPECT_EQ(db().ChatLang(5).content, c.column) << static_cast<int>(c.language);
    }

    // A fresh copy carrying only the chosen text; the registry row is untouched.
    DataManager::SetLanguageSetting(Languages::GER);
    // The copy has num 0 and an empty kor although the stored row has 5 and "kor", so callers
    // cannot use the result to get back to the key or to another language.
    const Language copy = db().Lang(5);
    EXPECT_EQ(copy.num, 0);
    EXPECT_EQ(copy.kor, "");
    EXPECT_EQ(table().Language.Find(5)->content, "content column");
}

// The two text lookups treat a miss differently: ChatLang puts the missing id into the content,
// where it can be seen on screen, while Lang stays empty with num 0.
TEST_F(DataBaseManagerTest, MissingChatTextShowsItsPlaceholder) {
    EXPECT_EQ(db().ChatLang(20000300).content, "id:20000300 / Not Contain in Table.ChatLanguage!!");
    EXPECT_EQ(db().Lang(20000300).content, "");
    EXPECT_EQ(db().Lang(20000300).num, 0);
}

TEST_F(DataBaseManagerTest, InformationsByCharacterTellNoneFromEmpty) {
    // With no Information rows at all the answer is nullopt. Once the table has rows, a character
    // without lines gets an empty list instead, as the request for character 5 at the end shows.
    EXPECT_EQ(db().GetInformationsByChar(1), std::nullopt);

    // Only the first element names its type; the loop's list takes std::pair from it, and the
    // remaining braces convert to the same type.
    for (auto [num, character] : {std::pair{30, 1}, {10, 2}, {20, 1}}) {
        Information line;
        line.num = num;
        line.Character = character;
        table().Information.Insert(num, line);
    }
    const auto lines = db().GetInformationsByChar(1);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0]->num, 30);  // table order, not key order
    EXPECT_EQ((*lines)[1]->num, 20);

    const auto none = db().GetInformationsByChar(5);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// Two levels of order are checked. Routes 2 and 1 belong to chapter 1 and come in insertion order,
// not by number; checkpoints are then gathered per route, again in insertion order. Checkpoint 13
// belongs to route 3 of chapter 2 and must not appear.
TEST_F(DataBaseManagerTest, CheckpointsComeRouteByRoute) {
    for (auto [num, chapter] : {std::pair{2, 1}, {1, 1}, {3, 2}}) {
        Route route;
        route.num = num;
        route.chapter = chapter;
        table().Route.Insert(num, route);
    }
    // Checkpoints interleaved across routes in the file.
    for (auto [num, route] : {std::pair{10, 1}, {11, 2}, {12, 1}, {13, 3}, {14, 2}}) {
        Checkpoint checkpoint;
        checkpoint.num = num;
        checkpoint.routeID = route;
        table().Checkpoint.Insert(num, checkpoint);
    }
    const auto routes = db().GetRoutes(1);
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0]->num, 2);
    EXPECT_EQ(routes[1]->num, 1);

    std::vector<int> nums;
    for (const Checkpoint* checkpoint : db().GetCheckpoints(1)) nums.push_back(checkpoint->num);
    EXPECT_EQ(nums, (std::vector<int>{11, 14, 10, 12}));  // route 2's, then route 1's
    EXPECT_TRUE(db().GetCheckpoints(9).empty());
}

// The row and the music index have to agree on which node won. If the second call updated the
// index after the registry had refused the row, GetBgm would answer "second" while GetChatData
// still showed "first".
TEST_F(DataBaseManagerTest, FirstRegisteredNodeWins) {
    db().AddChatData(Node(10000100, kBgm, "first"));
    db().AddChatData(Node(10000100, kBgm, "second"));
    ASSERT_EQ(table().ChatData.size(), 1u);
    EXPECT_EQ(db().GetChatData(10000100)->value1, "first");
    EXPECT_EQ(db().GetBgm(10000100), "first");
}

// The registry hears of chat nodes whether or not the manager exists yet: nodes parsed before
// it was created are indexed when it is, later files as they are parsed.
TEST(DataBaseManagerIndexes, CoverNodesParsedBeforeAndAfterTheManagerExists) {
    // A plain TEST with its own context, because the manager must not exist when the first file is
    // parsed.
    engine::Context ctx;
    const int bgm = static_cast<int>(Parameter::BGM);
    // Returns the bytes of a one-row file. The row is written as ChatData1, but the same bytes
    // also serve for ChatData2, since the chapter record types share one layout.
    auto file = [&](int num, const char* music) {
        ChatData1 node;
        node.num = num;
        node.param1 = bgm;
        node.value1 = music;
        BinaryWriter writer;
        WriteRecord(node, writer);
        return writer.Take();
    };
    ParseTableBytes<ChatData1>(file(10000100, "early"), "ChatData1.bytes");
    // Find looks without creating, unlike Ins(). The check proves that parsing the first file did
    // not bring the manager to life, so "early" can only come from the indexing done at creation.
    ASSERT_EQ(engine::Context::Current().Find<DataBaseManager>(), nullptr);
    DataBaseManager& db = DataBaseManager::Ins();
    ParseTableBytes<ChatData2>(file(20000100, "late"), "ChatData2.bytes");
    // No node 10000300 was registered. The lookup needs only the number and falls back to the
    // music of node 10000100 in the same chapter.
    EXPECT_EQ(db.GetBgm(10000300), "early");
    EXPECT_EQ(db.GetBgm(20000100), "late");
}

TEST_F(DataBaseManagerTest, MusicAndBackgroundComeFromTheFirstTwoSlots) {
    const int play = static_cast<int>(Command::Play);
    const int stop = static_cast<int>(Command::Stop);
    // CHAPTER_DIGIT_VAR is the step between chapters in node numbers, so base + 100 lies in
    // chapter 1 and 2 * base + 100 in chapter 2.
    const int base = CHAPTER_DIGIT_VAR;
    db().AddChatData(Node(base + 100, kBgm, "slot1", kBgm, "slot2", play));  // slot 1 first
    db().AddChatData(Node(base + 200, 0, "", kBgm, "slot2only"));            // slot 2
    db().AddChatData(Node(base + 300, kBgm, "stopped", 0, "", stop));        // any command
    ChatData third = Node(base + 400);
    third.param3 = kBgm;
    third.value3 = "slot3";
    db().AddChatData(third);                                                 // slot 3 ignored
    db().AddChatData(Node(base + 500, kBackground, "room", kBgm, "night"));  // one of each

    // Node 100 has music in both slots and slot 1 wins. Node 300 counts although its command is
    // Stop, because the index looks at the parameter and not at the command. Node 400 names music
    // in slot 3 only, so the value of node 300 stays in force there. Background has its own index:
    // node 500 sets both, and before it the image is empty.
    EXPECT_EQ(db().GetBgm(base + 100), "slot1");
    EXPECT_EQ(db().GetBgm(base + 200), "slot2only");
    EXPECT_EQ(db().GetBgm(base + 300), "stopped");
    EXPECT_EQ(db().GetBgm(base + 400), "stopped");
    EXPECT_EQ(db().GetBgm(base + 500), "night");
    EXPECT_EQ(db().GetBgImage(base + 400), "");
    EXPECT_EQ(db().GetBgImage(base + 500), "room");
    EXPECT_EQ(db().GetBgImage(base + 900), "room");
}

// The search goes backwards from the asked node but stops at the chapter's start. For 2 * base +
// 50 the nearest earlier music is "b" at base + 600, yet the answer is empty because that node
// belongs to chapter 1.
TEST_F(DataBaseManagerTest, ValueInForceIsTheNearestAtOrBefore) {
    const int base = CHAPTER_DIGIT_VAR;
    db().AddChatData(Node(base + 200, kBgm, "a"));
    db().AddChatData(Node(base + 600, kBgm, "b"));
    db().AddChatData(Node(2 * base + 100, kBgm, "next chapter"));

    struct Case {
        int node;
        const char* bgm;
    };
    const Case cases[] = {
        {base + 100, ""},   // before any music node
        {base + 200, "a"},  // the node itself
        {base + 500, "a"},
        {base + 600, "b"},
        {base + 900, "b"},  // after the last
        {2 * base + 100, "next chapter"},
        {2 * base + 50, ""},   // chapter 2 before its first music node
        {3 * base + 100, ""},  // a chapter without music
    };
    for (const auto& c : cases) EXPECT_EQ(db().GetBgm(c.node), c.bgm) << c.node;
}

// The row type picks the markup: 2 gives the large bold line, 0 a heading with a blank line before
// it, 1 a plain entry. Other types add nothing, not even a line break, as type 7 between "Art" and
// "B" shows.
TEST_F(DataBaseManagerTest, CreditsAreFormattedRowByRow) {
    struct Case {
        std::vector<std::pair<int, std::string>> rows;  // type, content
        std::string text;
    };
    const Case cases[] = {
        {{{2, "VELMORA"}}, "<size=60><b><color=#ffffffff>VELMORA</color></b></size>\n"},
        {{{0, "Story"}}, "\n<size=50><color=#808080ff>Story</color></size>\n"},
        {{{1, "A. Writer"}}, "<size=><color=#808080ff>A. Writer</color></size>\n"},
        {{{3, "ignored"}, {-1, "ignored"}}, ""},
        {{{0, "Art"}, {7, "x"}, {1, "B"}},
         "\n<size=50><color=#808080ff>Art</color></size>\n"
         "<size=><color=#808080ff>B</color></size>\n"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        engine::Context local;  // each case starts from an empty table
        int num = 100;
        for (const auto& [type, content] : c.rows) {
            Credit row;
            row.num = num--;  // keys descending: file order must still win
            row.type = type;
            row.content = content;
            Table::Ins().Credit.Insert(row.num, row);
        }
        // Ins() is called inside the loop so that the manager belongs to the local context and
        // reads the Credit table just filled.
        EXPECT_EQ(DataBaseManager::Ins().LoadCreditTextFromDB(), c.text);
    }
}

// Loading runs against a temporary data folder through the real loader on the virtual clock.
class DataBaseManagerLoadTest : public DataBaseManagerTest {
  protected:
    // Test name and process id keep the folder apart from those of tests running at the same time.
    // A folder left by an aborted run is removed first, since a stale table file would count as
    // present. The resource root is set last, once the folder exists.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("velmora_dbm_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::ResourceStore::Ins().SetRoot(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes rows in the layout of their record type to the file named by FileType.
    template <typename FileType, typename Row>
    void WriteTable(const std::vector<Row>& rows) {
        // FileType supplies only the file name and Row only the layout, so plain ChatData rows can
        // go into the ChatData2 file. The unnamed stream closes at the end of its statement, so
        // the file is complete on return. Binary mode prevents line-ending translation, which
        // would shift the fields.
        BinaryWriter writer;
        for (const Row& row : rows) WriteRecord(row, writer);
        std::ofstream(folder_ / (std::string(FileType::kFileName) + ".bytes"), std::ios::binary)
            << writer.Bytes();
    }

    fs::path folder_;
};

TEST_F(DataBaseManagerLoadTest, LoadedChapterAnswersAtOnceWithoutTheLoader) {
    // A chapter counts as loaded when its first node is present in both ChatData and ChatLanguage.
    // Both are inserted by hand while the folder stays empty, so an answer that went through the
    // loader would show in the flags below.
    const int first = FirstNodeOf(3);
    db().AddChatData(Node(first));
    ChatLanguage text;
    text.num = first;
    table().ChatLanguage.Insert(first, text);

    int calls = 0;
    db().ChapterDataLoad(3, Languages::ENG, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(TableLoad::Ins().readComplete);
    EXPECT_EQ(engine::Scheduler::Ins().PendingCalls(&db()), 0u);
    EXPECT_FALSE(TableLoad::Ins().IsWorking());
}

TEST_F(DataBaseManagerLoadTest, ChapterWithoutTablesRaises) {
    int calls = 0;
    // The callback must not run when the chapter has no tables. FAIL() returns from the test
    // instead of throwing, so the handler below sees only the manager's own error. Three virtual
    // seconds then pass to catch a callback that had been queued all the same.
    try {
        db().ChapterDataLoad(17, Languages::ENG, [&] { ++calls; });
        FAIL() << "no error raised";
    } catch (const NotImplementedError& error) {
        EXPECT_STREQ(error.what(), "ChatData17 is not found");
    }
    EXPECT_EQ(engine::Scheduler::Ins().PendingCalls(&db()), 0u);  // nothing scheduled
    EXPECT_TRUE(TableLoad::Ins().readComplete);                   // left set to the chapter handler
    engine::Loop::Ins().RunFor(3.0);
    EXPECT_EQ(calls, 0);
}

TEST_F(DataBaseManagerLoadTest, ChapterLoadReadsBothFilesThenCallsBack) {
    // Only the script holds the first node: the chapter is not yet loaded.
    const int first = FirstNodeOf(2);
    db().AddChatData(Node(first));
    // The first row repeats the node registered above and is dropped on parsing, so only first +
    // 100 brings music. That is why GetBgm(first) is still empty after the load.
    WriteTable<ChatData2>(std::vector<ChatData>{Node(first, kBgm, "ignored, first row wins"),
                                                Node(first + 100, kBgm, "bgm_rain")});
    ChatLanguage line;
    line.num = first;
    line.eng = "Hello";
    WriteTable<Chat2KOR>(std::vector<ChatLanguage>{line});

    int calls = 0;
    db().ChapterDataLoad(2, Languages::KOR, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(TableLoad::Ins().IsWorking());  // entries run at the next frame
    engine::Loop::Ins().RunFrames(1);
    EXPECT_TRUE(TableLoad::Ins().IsWorking());

    // The loop stops as soon as the callback has run, or after five virtual seconds. The further
    // three seconds afterwards would reveal a second call.
    ASSERT_TRUE(engine::Loop::Ins().RunUntil([&] { return calls > 0; }, 5.0));
    engine::Loop::Ins().RunFor(3.0);
    EXPECT_EQ(calls, 1);  // called once, then cleared
    // The streamed text is evaluated only if the expectation fails, so front() is never reached on
    // an empty log.
    EXPECT_TRUE(log().Messages().empty()) << log().Messages().front();
    EXPECT_EQ(db().GetBgm(first + 100), "bgm_rain");
    EXPECT_EQ(db().GetBgm(first), "");
    // The chapter was loaded with KOR, yet the English text is available: a row of the text file
    // carries the columns of all languages, and the setting picks one at lookup.
    DataManager::SetLanguageSetting(Languages::ENG);
    EXPECT_EQ(db().ChatLang(first).content, "Hello");

    // Now in memory: the next request answers at once.
    db().ChapterDataLoad(2, Languages::KOR, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(DataBaseManagerLoadTest, CommonSetSkipsChapterFilesAndOtherLanguages) {
    SettingValue setting;
    setting.num = 1;
    setting.key = "DEFAULT_ROUTE_ID";
    setting.intValue = 4;
    // Only this file of the common set exists. Its value arriving in the registry shows that a
    // load with many missing files still parses what it finds and still calls back.
    WriteTable<SettingValue>(std::vector<SettingValue>{setting});

    bool done = false;
    db().CommDBLoad("JPN", [&] { done = true; });
    ASSERT_TRUE(engine::Loop::Ins().RunUntil([&] { return done; }, 10.0));
    EXPECT_EQ(table().SettingValue.Find(1)->intValue, 4);

    // Every other file of the common set is missing and reported by name; no chapter file
    // was asked for.
    for (const char* name : {"Achievement", "Character", "Checkpoint", "Credit", "End", "Events",
                             "History", "Information", "LanguageKOR", "Notification", "Prologue",
                             "Route", "SourceList", "Timeline"})
        EXPECT_TRUE(log().Contains(std::string(name) + ".bytes")) << name;
    // The common set has 15 files and one was written, which leaves 14 messages. The exact count
    // also rules out a request for a file outside the list. LanguageKOR is among the names
    // although "JPN" was asked for.
    EXPECT_EQ(log().Messages().size(), 14u);
    EXPECT_FALSE(log().Contains("ChatData"));
    EXPECT_FALSE(log().Contains("Chat1KOR"));
}

}  // namespace
}  // namespace velmora
