// Registration rules of the registry and parsing of whole table files, damaged ones included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "game/tables/table.h"
#include "game/tables/table_files.h"
#include "game/tables/table_rows.h"

namespace velmora {
namespace {

using testing::MakeCredit;
using testing::MakeText;
using testing::RowsBytes;

// Sets only the key and one payload field; the image code tells apart two rows that share a key.
Achievement MakeAchievement(int num, int imageCode) {
    Achievement a;
    a.num = num;
    a.imageCode = imageCode;
    return a;
}

ChatData1 MakeNode(int num, std::string value1) {
    ChatData1 n;
    n.num = num;
    n.value1 = std::move(value1);
    return n;
}

const auto& Log() { return engine::DiagnosticsLog::Ins(); }

// The test framework builds a new fixture for each test, and with it a new context, so the
// registry and the log start empty and no test depends on the order in which they run.
class TableRegistry : public ::testing::Test {
  protected:
    engine::Context ctx;
};

TEST_F(TableRegistry, InsertionOrderedMapKeepsFirstRowAndInsertionOrder) {
    InsertionOrderedMap<int, std::string> map;
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.Insert(30, "a"));
    // The pointer is taken before a thousand more insertions and compared afterwards. Callers may
    // keep pointers to rows, so growth of the map must not move what it already stores.
    const std::string* first = map.Find(30);
    // Inserts 7001, 6994 and so on down to 8. None of these equals 30, since 29 is not a multiple
    // of 7, so the size must come to exactly 1001 and the two later attempts at 30 are the only
    // repeats.
    for (int k = 1000; k > 0; --k) map.Insert(k * 7 + 1, "x");  // descending keys, many
    EXPECT_FALSE(map.Insert(30, "b"));
    // TryEmplace gives the existing row together with false, so the caller gets the winner without
    // a second lookup. Neither "b" nor "c" may replace "a".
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
    // Key 30 was inserted first and stays in front although it is nearly the smallest. Then come
    // 7001 and the rest in descending order, which no sorting by key would give.
    EXPECT_EQ(keys.front(), 30);
    EXPECT_EQ(keys[1], 7001);
    EXPECT_EQ(keys.back(), 8);
}

TEST_F(TableRegistry, CreditsEnumerateInFileOrderNotKeyOrder) {
    const std::string bytes = RowsBytes<Credit>(
        {MakeCredit(30, 2, "Title"), MakeCredit(10, 0, "Cast"), MakeCredit(20, 1, "Someone")});
    // The result counts the rows read from the bytes. The keys 30, 10 and 20 are in neither rising
    // nor falling order, so only file order can produce the sequence expected below.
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
    // The chapter text files all register into the one ChatLanguage table, so the key already
    // taken by the chapter 2 file is refused here, just like a repeat within one file.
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
    // Repeats are expected in these three tables, so dropping them leaves no message, in contrast
    // to the plain tables.
    EXPECT_TRUE(Log().Messages().empty());
}

TEST_F(TableRegistry, PlainTableRejectsARepeatedKeyAndReportsIt) {
    const std::string bytes = RowsBytes<Achievement>(
        {MakeAchievement(1, 11), MakeAchievement(2, 22), MakeAchievement(1, 99)});
    // The answer is 3 although only two rows are kept: a refused row was still read in full.
    // Parsing also goes on after the duplicate, and the first row with image code 11 stays.
    EXPECT_EQ(ParseTableBytes<Achievement>(bytes, "Achievement.bytes"), 3u);
    const auto& map = Table::Ins().Achievement;
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.Find(1)->imageCode, 11);
    ASSERT_EQ(Log().Messages().size(), 1u);
    EXPECT_TRUE(Log().Contains("Table.Achievement: duplicate key 1")) << Log().Messages()[0];
}

// Regist answers true for a Tag although nothing is stored, so a true result does not by itself
// mean that a registry table has grown.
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
    // An achievement row is six integers, 24 bytes, so two rows take 48. Dropping 3 leaves 45, and
    // the row that breaks begins at byte 24, as the first case's message states.
    const std::string two = RowsBytes<Achievement>({MakeAchievement(1, 0), MakeAchievement(2, 0)});
    auto cut = [](std::string s, size_t drop) { return s.substr(0, s.size() - drop); };
    Checkpoint cp;
    cp.num = 5;
    const std::string oneCheckpoint = RowsBytes<Checkpoint>({cp});
    const std::string credit = RowsBytes<Credit>({MakeCredit(1, 0, "ok")});

    // The parse step has to run before the registered count is read, and both must give the same
    // number of rows. The message may be just the leading part of the reported one, since it is
    // looked up with Contains.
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
             // A checkpoint with empty arrays takes 92 bytes and ends in three counts. In two rows
             // of 184 bytes the second events count is at 172, and four FF bytes read as -1.
             b.replace(b.size() - 12, 4, "\xFF\xFF\xFF\xFF");  // second row's events count
             return ParseTableBytes<Checkpoint>(b, "Checkpoint.bytes");
         },
         1, [] { return Table::Ins().Checkpoint.size(); },
         "Table file Checkpoint.bytes: impossible array count -1 at byte 172 (184 bytes) in "
         "the row at byte 92"},
        {"array count larger than the bytes left",
         [&] {
             std::string b = oneCheckpoint;
             // Overwrites the last count, at byte 88, with 2. The file ends right after it, so the
             // promised elements cannot exist and the row is refused.
             b.replace(b.size() - 4, 4, std::string("\x02\0\0\0", 4));
             return ParseTableBytes<Checkpoint>(b, "Checkpoint.bytes");
         },
         0, [] { return Table::Ins().Checkpoint.size(); },
         "Table file Checkpoint.bytes: impossible array count 2 at byte 88"},
        {"huge string length",
         [&] {
             std::string b = credit + credit;
             // A credit row here takes 11 bytes: two integers, a length byte and "ok". The second
             // row's length is thus at 11 + 8 = 19. The four new bytes carry seven bits each, all
             // set, which gives 268435455.
             b.replace(credit.size() + 8, 1, "\xFF\xFF\xFF\x7F");
             return ParseTableBytes<Credit>(b, "Credit.bytes");
         },
         1, [] { return Table::Ins().Credit.size(); },
         "Table file Credit.bytes: string length 268435455 at byte 19"},
        {"string prefix over five bytes",
         [&] {
             std::string b = credit;
             // The top bit of a length byte means that another follows. Six such bytes never end
             // the number within the five allowed, so the fault is reported at byte 8, where the
             // prefix starts.
             b.replace(8, 1, "\x80\x80\x80\x80\x80\x80");
             return ParseTableBytes<Credit>(b, "Credit.bytes");
         },
         0, [] { return Table::Ins().Credit.size(); },
         "Table file Credit.bytes: string length prefix longer than 5 bytes at byte 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A context per case gives an empty registry and log, so the row counts and the single
        // message belong to this case alone.
        engine::Context fresh;
        EXPECT_EQ(c.parse(), c.rows);
        EXPECT_EQ(c.registered(), c.rows);
        ASSERT_EQ(Log().Messages().size(), 1u);
        EXPECT_TRUE(Log().Contains(c.message)) << Log().Messages()[0];
    }
}

// Text tables view their texts in the file's bytes, which the registry keeps: the caller's
// buffer may go at once. Malformed text reads repaired; the other tables copy their texts.
TEST_F(TableRegistry, TextsOutliveTheCallersBytesAndReadRepaired) {
    LanguageKOR text = MakeText<LanguageKOR>(7, "seven");
    // The first three bytes form a complete syllable and must survive. The last one opens a
    // two-byte sequence that never continues, and it comes back as the three bytes of the
    // replacement character.
    text.kor = "\xED\x95\x9C\xC3";  // a valid syllable, then a cut-off sequence
    std::string bytes = RowsBytes<LanguageKOR>({text});
    ParseTableBytes<LanguageKOR>(bytes, "LanguageKOR.bytes");
    std::string script = RowsBytes<ChatData1>({MakeNode(10000100, "bgm_\xFF")});
    ParseTableBytes<ChatData1>(script, "ChatData1.bytes");
    // Overwrites the buffers that were parsed. A row still pointing into them would now read as a
    // run of x, so the comparisons below prove that the registry holds its own bytes.
    bytes.assign(bytes.size(), 'x');
    script.assign(script.size(), 'x');

    const Language& row = *Table::Ins().Language.Find(7);
    EXPECT_EQ(row.eng, "seven");
    EXPECT_EQ(row.kor, "\xED\x95\x9C\xEF\xBF\xBD");
    const Language copy = row;  // copies read the same text
    EXPECT_EQ(copy.kor, row.kor);
    // A lone FF byte is not valid UTF-8 and is replaced in the script table too, so repair does
    // not depend on whether a table views or copies its texts.
    EXPECT_EQ(Table::Ins().ChatData.Find(10000100)->value1, "bgm_\xEF\xBF\xBD");
}

// A file of zero bytes is a table without rows, not a damaged one: the count is 0 and nothing is
// reported.
TEST_F(TableRegistry, EmptyBytesRegisterNothingWithoutComplaint) {
    EXPECT_EQ(ParseTableBytes<SettingValue>("", "SettingValue.bytes"), 0u);
    EXPECT_TRUE(Table::Ins().SettingValue.empty());
    EXPECT_TRUE(Log().Messages().empty());
}

}  // namespace
}  // namespace velmora
