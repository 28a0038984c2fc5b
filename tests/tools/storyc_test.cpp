// storyc: sources compile to the exact record bytes, dumps rebuild byte for byte, errors name
// file, line and cell, and the command line answers the right exit codes. The last test reads
// fixture tables compiled by the build through the game's loader.
#include "tools/storyc/storyc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "game/tables/binary_reader.h"
#include "game/tables/binary_writer.h"
#include "game/tables/table.h"
#include "game/tables/table_load.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using storyc::BuildTable;
using storyc::DumpTable;

// Text for the failure messages of the tests, one diagnostic per line.
std::string Joined(const std::vector<storyc::Diagnostic>& errors) {
    std::string out;
    for (const auto& d : errors) out += d.ToString() + "\n";
    return out;
}

// The column names without a newline at the end, so each source adds its own. The tests use it for
// ChatData2 and ChatData5 too, which share these columns.
const std::string kChatHeader = storyc::HeaderRow("ChatData1");

// The source mixes what the format allows: a comment, an empty line, CRLF line ends, spaces inside
// a list, and names beside plain numbers. `Add` and 7 have to give the same command, `Character`
// and 10 the same param.
TEST(Storyc, ChatScriptCompilesToTheRecordBytesWithNamesOrNumbers) {
    const std::string source = "# comment line\n\n" + kChatHeader +
                               "\r\n"
                               "10000100\t1\tSelect\t3\t101\ttrue\t10000200, 0 ,10000300\tAdd\t"
                               "Character\t1,5\t7\t10\tx\\ty\tNone\tNone\t\tLessOrEqual\tCharToChar"
                               "\t\\\\\t-0.5\r\n";
    const storyc::BuildResult built = BuildTable("ChatData1.tsv", source);
    ASSERT_TRUE(built.ok()) << Joined(built.errors);
    EXPECT_EQ(built.rows, 1u);

    // Fields not set here keep their defaults, which must equal what `None`, `None` and an empty
    // cell compile to for command3, param3 and value3.
    ChatData1 expected;
    expected.num = 10000100;
    expected.position = 1;
    expected.type = 4;  // Select
    expected.thumbnail = 3;
    expected.nameCode = 101;
    expected.selectIndexRandom = true;
    expected.nextIndices = {10000200, 0, 10000300};
    expected.command1 = 7;  // Add
    expected.param1 = 10;   // Character
    expected.value1 = "1,5";
    expected.command2 = 7;
    expected.param2 = 10;
    // The source cell holds a backslash and a t, which compile to one real tab.
    expected.value2 = "x\ty";
    expected.command4 = 13;  // LessOrEqual
    expected.param4 = 11;    // CharToChar
    expected.value4 = "\\";
    expected.delay = -0.5f;
    BinaryWriter w;
    WriteRecord(expected, w);
    // For a single row the table's bytes are those of one record written by WriteRecord, with no
    // header or row count around it.
    EXPECT_EQ(built.bytes, w.Bytes());
}

// Source to bytes, bytes to text and text to bytes again must end in the same bytes. The first
// source may spell things its own way, as with `NormalDialog` for a number, so the texts are
// compared only from the first dump on.
TEST(Storyc, DumpRebuildsByteForByte) {
    struct Case {
        const char* table;
        std::string source;
    };
    // Values that a careless conversion would lose: the largest finite float, the smallest
    // positive one (1e-45), negative zero, both ends of the 32-bit integers, 4294967295 in an
    // unsigned field, a character outside the basic Unicode plane, an empty list, and a `#` that
    // starts a cell but not a line.
    const Case cases[] = {
        {"ChatData5", kChatHeader + "\n50000100\t0\tNormalDialog\t0\t0\t0\t\tPlay\tBGM\tbgm a\t0\t0"
                                    "\t\t0\t0\t\t0\t0\t\t0.1\n"
                                    "50000200\t2\t14\t0\t0\t1\t1,2,3,4\t0\t0\ta\\nb\t0\t0\t\t0\t0"
                                    "\t\t0\t0\t\t3.4028235e+38\n"},
        {"Chat5KOR", storyc::HeaderRow("Chat5KOR") +
                         "\n50000100\t\t한국어\tline\\none\t\t\t\t\t\t\t\t\t\t\t\t😀\n"},
        {"Checkpoint", storyc::HeaderRow("Checkpoint") +
                           "\n1\t2\t3\t4\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t"
                           "\t4294967295\t1,2\n"},
        {"Notification", "num\ticonCode\tcontentCodes\n1\t2\t-1,0,2147483647\n3\t4\t\n"},
        {"SettingValue",
         "num\tkey\tintValue\tfloatValue\tstringValue\n"
         "1\tA\t-2147483648\t1e-45\ttab\\there\n2\tB\t0\t-0\t\\r\\\\\n"},
        {"Credit", "num\ttype\tcontent\n30\t2\tTitle\n10\t0\t#not a comment\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The file name without its extension picks the table, so the name has to be built from
        // the case's table.
        const auto first = BuildTable(std::string(c.table) + ".tsv", c.source);
        ASSERT_TRUE(first.ok()) << Joined(first.errors);
        std::string text, error;
        ASSERT_TRUE(DumpTable(c.table, first.bytes, text, error)) << error;
        const auto second = BuildTable(std::string(c.table) + ".tsv", text);
        ASSERT_TRUE(second.ok()) << Joined(second.errors) << text;
        EXPECT_EQ(second.bytes, first.bytes) << text;
        std::string again;
        ASSERT_TRUE(DumpTable(c.table, second.bytes, again, error));
        // The first dump already has the final spelling; dumping the rebuilt bytes changes
        // nothing.
        EXPECT_EQ(again, text);  // the dump is a fixed point
    }
}

TEST(Storyc, DumpWritesNumbersForNamesAndEscapesTexts) {
    const auto built =
        BuildTable("ChatData2.tsv", kChatHeader +
                                        "\n20000100\t0\tImage\t0\t0\tfalse\t\tSet\tBackground\t"
                                        "a\\tb\\nc\tNone\tNone\t\tNone\tNone\t\tNone\tNone\t\t2\n");
    ASSERT_TRUE(built.ok()) << Joined(built.errors);
    std::string text, error;
    ASSERT_TRUE(DumpTable("ChatData2", built.bytes, text, error));
    // `Image` becomes 6, `Set` 4, `Background` 18, and both `false` and `None` become 0. The tab
    // and the newline in the text are written as escapes again, which keeps the row on one line
    // with its cells in place.
    EXPECT_EQ(text, kChatHeader +
                        "\n20000100\t0\t6\t0\t0\t0\t\t4\t18\ta\\tb\\nc\t0\t0\t\t0\t0\t\t0\t0"
                        "\t\t2\n");
}

// A chat script row of zeros and empty cells, with some cells (counting from 1) replaced.
std::string ChatRow(std::initializer_list<std::pair<int, std::string>> cells) {
    // Twenty cells in header order. The empty ones are the list and text columns 7, 10, 13, 16 and
    // 19; the numeric columns need a value, so they hold 0, except for num with 1.
    std::vector<std::string> row = {"1", "0", "0", "0", "0", "0", "",  "0", "0", "",
                                    "0", "0", "",  "0", "0", "",  "0", "0", "",  "0"};
    // Columns count from 1, as in the diagnostics: {4, "x"} replaces row[3], the thumbnail. The
    // number must lie between 1 and 20, since the index is not checked.
    for (const auto& [column, text] : cells) row[column - 1] = text;
    std::string out;
    // The tab is left out while `out` is still empty, so the first cell must not be replaced by an
    // empty text: the separator after it would be missing and every later cell would move one
    // column to the left.
    for (const auto& cell : row) out += (out.empty() ? "" : "\t") + cell;
    return out;
}

// Each source is refused, and its first diagnostic must open with file, line and cell. A fault of
// a whole row or of the header names the cell where it begins, and a source with no header or no
// known table is named by its file alone.
TEST(Storyc, ErrorsNameFileLineAndCell) {
    struct Case {
        const char* file;
        std::string source;
        std::string expected;  // the first diagnostic
    };
    const Case cases[] = {
        {"ChatData1.tsv", "# c\n" + kChatHeader + "\n" + ChatRow({{4, "x"}}),
         "ChatData1.tsv:3:4: thumbnail: expected an integer, got 'x'"},
        {"ChatData1.tsv", kChatHeader + "\n" + ChatRow({{3, "NormalDialog"}, {8, "Plya"}}),
         "ChatData1.tsv:2:8: command1: expected a number or a Command name (did you mean "
         "'Play'?), got 'Plya'"},
        {"ChatData1.tsv", kChatHeader + "\n" + ChatRow({{3, "NoSuchType"}}),
         "ChatData1.tsv:2:3: type: expected a number or a NodeType name, got 'NoSuchType'"},
        {"Credit.tsv", "num\ttype\tcontent\n2147483648\t0\tx",
         "Credit.tsv:2:1: num: expected an integer, got '2147483648'"},
        {"Credit.tsv", "num\ttype\tcontent\n+-1\t0\tx",
         "Credit.tsv:2:1: num: expected an integer, got '+-1'"},
        {"ChatData1.tsv", kChatHeader + "\n" + ChatRow({{6, "yes"}}),
         "ChatData1.tsv:2:6: selectIndexRandom: expected 0, 1, true or false, got 'yes'"},
        {"SettingValue.tsv", "num\tkey\tintValue\tfloatValue\tstringValue\n1\tk\t0\t0.5x\t",
         "SettingValue.tsv:2:4: floatValue: expected a number, got '0.5x'"},
        {"Checkpoint.tsv",
         storyc::HeaderRow("Checkpoint") + "\n1" + std::string(19, '\t') + "\t1,,2\t\t",
         "Checkpoint.tsv:2:2: routeID: expected an integer, got ''"},
        {"Notification.tsv", "num\ticonCode\tcontentCodes\n1\t0\t1,,2",
         "Notification.tsv:2:3: contentCodes: expected a comma list of integers, got '1,,2'"},
        {"ChatData1.tsv", kChatHeader + "\n" + ChatRow({{7, "-1"}}),
         "ChatData1.tsv:2:7: nextIndices: expected a comma list of unsigned integers, got '-1'"},
        {"Credit.tsv", "num\ttype\tcontent\n1\t0\tbad \\q escape",
         "Credit.tsv:2:3: content: unknown escape '\\q' (known: \\n \\t \\r \\\\), got 'bad \\q "
         "escape'"},
        {"Credit.tsv", "num\ttype\tcontent\n1\t0\tends\\",
         "Credit.tsv:2:3: content: a lone '\\' ends the text (write \\\\ for a backslash), got "
         "'ends\\'"},
        {"Credit.tsv", "num\ttype\tcontent\n1\t0\t\xC3(",
         "Credit.tsv:2:3: content: the text is not valid UTF-8, got '\xC3('"},
        {"Credit.tsv", "num\ttype\tcontent\n1\t0\tx\textra",
         "Credit.tsv:2:4: the row has 4 cells, the header 3"},
        {"Credit.tsv", "num\tkind\tcontent\n",
         "Credit.tsv:1:2: header: expected 'type', got 'kind' (the header is: num\ttype\tcontent)"},
        {"Credit.tsv", "\n# only comments\nnum\ttype\n",
         "Credit.tsv:3:3: header: expected 'content', got '' (the header is: num\ttype\tcontent)"},
        {"Credit.tsv", "num\ttype\tcontent\tmore\n",
         "Credit.tsv:1:4: header: unexpected column 'more'"},
        {"Credit.tsv", "# nothing but a comment\n",
         "Credit.tsv: no header row (expected: num\ttype\tcontent)"},
        {"Chat17KOR.tsv", "num\n", "Chat17KOR.tsv: no table is named 'Chat17KOR' (tables: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto built = BuildTable(c.file, c.source);
        ASSERT_FALSE(built.ok());
        // Compared as a prefix, because some messages go on after the part that matters here, such
        // as the list of known tables.
        EXPECT_EQ(built.errors[0].ToString().substr(0, c.expected.size()), c.expected);
    }
}

TEST(Storyc, EveryBadRowIsReportedAndGoodRowsDoNotHideThem) {
    const auto built =
        BuildTable("Credit.tsv", "num\ttype\tcontent\n1\t0\tok\nx\t0\tbad\n3\ty\tbad\n4\t1\tok\n");
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(built.errors.size(), 2u);
    EXPECT_EQ(built.errors[0].line, 3);
    EXPECT_EQ(built.errors[0].column, 1);
    EXPECT_EQ(built.errors[1].line, 4);
    EXPECT_EQ(built.errors[1].column, 2);
}

TEST(Storyc, MissingTrailingCellsCountAsEmpty) {
    const auto shortRow = BuildTable("Credit.tsv", "num\ttype\tcontent\n1\t0\n");
    const auto fullRow = BuildTable("Credit.tsv", "num\ttype\tcontent\n1\t0\t\n");
    ASSERT_TRUE(shortRow.ok()) << Joined(shortRow.errors);
    // A row that ends early and a row with an empty last cell are the same to the compiler. This
    // works for the text column; a number left out is still an error.
    EXPECT_EQ(shortRow.bytes, fullRow.bytes);
    EXPECT_FALSE(BuildTable("Credit.tsv", "num\ttype\tcontent\n1\n").ok());  // type is required
}

TEST(Storyc, DumpOfADamagedFileFails) {
    const auto built = BuildTable("Credit.tsv", "num\ttype\tcontent\n1\t0\thello\n");
    ASSERT_TRUE(built.ok());
    std::string text, error;
    // Two 4-byte numbers come before the string in a Credit record. Cut to 6 bytes, the data ends
    // inside the second one.
    EXPECT_FALSE(DumpTable("Credit", built.bytes.substr(0, 6), text, error));
    EXPECT_EQ(error, "row cut off at byte 0 (the file ends at byte 6)");
    // Cut to 12 bytes, both numbers and the string's length of 5 at byte 8 can still be read, but
    // the five characters no longer fit.
    EXPECT_FALSE(DumpTable("Credit", built.bytes.substr(0, 12), text, error));
    EXPECT_EQ(error,
              "string length 5 at byte 8 runs past the end of the data (12 bytes) in the row at "
              "byte 0");
    EXPECT_FALSE(DumpTable("Nope", built.bytes, text, error));
    EXPECT_EQ(error, "no table is named 'Nope'");
}

// Runs the command in a folder of its own for each test, with the output and error text of the
// latest run at hand.
class StorycCommandLine : public ::testing::Test {
  protected:
    // The folder is removed first because an aborted run may have left it behind. Only `src` is
    // created; the output folders are for the build to make.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("velmora_storyc_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "src");
    }
    void TearDown() override { fs::remove_all(root); }

    // Binary mode writes the bytes as they are, without newline translation, which the truncated
    // table below relies on. The temporary stream closes the file before the function returns.
    void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Clears both streams first, so the expectations after a call see the text of that run alone.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return storyc::Run(args, out, err);
    }

    fs::path root;
    std::ostringstream out, err;
};

// A bad table does not stop the good ones: Credit.bytes is written, Events.bytes is not, and the
// exit code is still 1. The message counts 1 of 2 tables because notes.txt is no table source.
TEST_F(StorycCommandLine, BuildWritesGoodTablesAndFailsOnBadOnes) {
    Write(root / "src" / "Credit.tsv", "num\ttype\tcontent\n1\t0\tok\n");
    Write(root / "src" / "Events.tsv", "num\tinformationCode\n1\tx\n");
    Write(root / "src" / "notes.txt", "not a table");
    EXPECT_EQ(Run({"build", (root / "src").string(), (root / "out").string()}), 1);
    EXPECT_NE(err.str().find("Events.tsv:2:2: informationCode: expected an integer, got 'x'"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("1 of 2 tables failed"), std::string::npos) << err.str();
    EXPECT_TRUE(fs::exists(root / "out" / "Credit.bytes"));
    EXPECT_FALSE(fs::exists(root / "out" / "Events.bytes"));

    Write(root / "src" / "Events.tsv", "num\tinformationCode\n1\t2\n");
    EXPECT_EQ(Run({"build", (root / "src").string(), (root / "out").string()}), 0) << err.str();
    // Each of the two tables has one row, so the total is two.
    EXPECT_NE(out.str().find("built 2 tables (2 rows)"), std::string::npos) << out.str();

    EXPECT_EQ(Run({"dump", (root / "out" / "Events.bytes").string()}), 0);
    // The dump goes to the output stream with nothing around it, so it can serve as a source file
    // as it stands.
    EXPECT_EQ(out.str(), "num\tinformationCode\n1\t2\n");

    // A single source file builds too.
    EXPECT_EQ(Run({"build", (root / "src" / "Credit.tsv").string(), (root / "one").string()}), 0);
    EXPECT_TRUE(fs::exists(root / "one" / "Credit.bytes"));
}

// 0 stands for success, including a request for help; 2 for a command line that makes no sense,
// such as an unknown command or too few arguments; 1 for a well-formed command that fails.
TEST_F(StorycCommandLine, UsageAndFailuresAnswerTheirExitCodes) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("usage: storyc build"), std::string::npos);
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"compile", "a", "b"}), 2);
    EXPECT_EQ(Run({"build", "only-one-argument"}), 2);
    EXPECT_EQ(Run({"build", (root / "missing").string(), (root / "out").string()}), 1);
    // SetUp has created `src` but this test puts nothing into it: a folder without sources is a
    // failure, not a build of zero tables.
    EXPECT_EQ(Run({"build", (root / "src").string(), (root / "out").string()}), 1);  // no .tsv
    EXPECT_NE(err.str().find("no .tsv table sources"), std::string::npos);
    EXPECT_EQ(Run({"dump", (root / "missing.bytes").string()}), 1);
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first byte. Four bytes are enough for num only.
    Write(root / "Credit.bytes", std::string("\x01\0\0\0", 4));
    EXPECT_EQ(Run({"dump", (root / "Credit.bytes").string()}), 1);
    // The message names the file without its folder.
    EXPECT_EQ(err.str(), "Credit.bytes: row cut off at byte 0 (the file ends at byte 4)\n");
    EXPECT_EQ(Run({"header", "SourceList"}), 0);
    EXPECT_EQ(out.str(), "Num\tImage\n");
    EXPECT_EQ(Run({"header", "Nope"}), 1);
}

// Fixture tables compiled by velmora_compile_tables, read by the real loader.
TEST(StorycFixtures, CompiledTablesLoadThroughTheGame) {
    engine::Context ctx;
    // Must be set before the entries are invoked below, because they are looked up under this
    // root.
    engine::ResourceStore::Ins().SetRoot(VELMORA_BINARY_DIR "/tests/tools/fixture_data");
    bool done = false;
    // Set before the first entry is invoked, so the end of the load cannot pass unnoticed. The
    // lambda refers to the local `done`, which lives until the test ends.
    TableLoad::Ins().readComplete = [&] { done = true; };
    for (const char* entry : {"ChatData2", "Chat2KOR", "SettingValue"})
        TableLoad::Ins().InvokeEntry(entry);
    // The load completes while the loop runs, so the test drives the loop itself until `done` is
    // set; the limit turns a load that never ends into a failure.
    ASSERT_TRUE(engine::Loop::Ins().RunUntil([&] { return done; }, 10.0));
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Messages().empty());

    const Table& t = Table::Ins();
    // The rows of ChatData2 end up in the common ChatData table, where they are found by id.
    ASSERT_EQ(t.ChatData.size(), 2u);
    const ChatData* select = t.ChatData.Find(20000200);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->type, 4);
    // The 0 in the middle is kept in the record. The position in the list tells which option an id
    // belongs to, so it must not be dropped.
    EXPECT_EQ(select->nextIndices, (std::vector<uint32_t>{20000300, 0, 20000400}));
    EXPECT_EQ(select->command3, 8);  // Sub
    EXPECT_EQ(select->value3, "1,-5");
    EXPECT_EQ(select->delay, 1.25f);
    // The escape in the source has become a real newline by the time the game reads the text.
    EXPECT_EQ(t.ChatLanguage.Find(20000100)->eng, "Hello\nthere");
    EXPECT_EQ(t.ChatLanguage.Find(20000100)->kor, "안녕");
    ASSERT_EQ(t.SettingValue.size(), 2u);
    // Exact comparison works because the source text and the literal both round to the same
    // nearest float.
    EXPECT_EQ(t.SettingValue.Find(2)->floatValue, 0.035f);
    EXPECT_EQ(t.SettingValue.Find(2)->stringValue, "path\\to");
}

}  // namespace
}  // namespace velmora
