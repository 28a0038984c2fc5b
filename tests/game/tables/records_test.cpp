// Record layouts: the field list of every table file (names, order, encodings), rows read from
// hand-written bytes into the right members, and a round trip of every record type.
#include "game/tables/records.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/tables/binary_reader.h"
#include "game/tables/binary_writer.h"
#include "game/tables/table_files.h"

namespace velmora {
namespace {

// A kind without a case falls through to "?", which matches no expected signature and so fails the
// layout test.
std::string KindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int32:
            return "i32";
        case FieldKind::Single:
            return "f32";
        case FieldKind::Boolean:
            return "bool";
        case FieldKind::String:
            return "str";
        case FieldKind::UInt32Array:
            return "u32[]";
        case FieldKind::Int32Array:
            return "i32[]";
    }
    return "?";
}

// Turns a field list into one line such as "Num:i32 Image:str". Name, order and encoding all take
// part, so a renamed, moved or retyped field changes the text, and a failed comparison prints both
// layouts in full.
std::string Signature(std::span<const FieldInfo> fields) {
    std::string out;
    for (const FieldInfo& f : fields) {
        if (!out.empty()) out += ' ';
        out.append(f.name).append(":").append(KindName(f.kind));
    }
    return out;
}

// The on-disk layouts. Changing one breaks every shipped table file of that kind.
TEST(RecordLayout, EveryTableFileHasItsDocumentedFields) {
    // One layout for all sixteen ChatData files. The four command slots are flat fields in the
    // order command, param, value, and not an array with a count.
    const std::string chat =
        "num:i32 position:i32 type:i32 thumbnail:i32 nameCode:i32 selectIndexRandom:bool "
        "nextIndices:u32[] command1:i32 param1:i32 value1:str command2:i32 param2:i32 "
        "value2:str command3:i32 param3:i32 value3:str command4:i32 param4:i32 value4:str "
        "delay:f32";
    // Shared by LanguageKOR and the sixteen chapter text files. The columns follow content in a
    // fixed order that is not alphabetical; the reader depends on it, because the file stores no
    // column names.
    const std::string text =
        "num:i32 content:str kor:str eng:str cnt:str jpn:str tha:str esp:str rus:str ger:str "
        "fre:str tur:str prt:str idn:str vnm:str cns:str";
    // Keys are file names without the extension. Field names are compared letter by letter, so
    // spellings such as discriptionCode and charaterDisable must stay the same here and in the
    // records.
    std::map<std::string, std::string> expected = {
        {"Achievement",
         "num:i32 exclusiveThumbnail:i32 imageCode:i32 informationCode:i32 discriptionCode:i32 "
         "HintCode:i32"},
        {"Character",
         "num:i32 type:i32 nameCode:i32 notiTextID:i32 profileImageCode:i32 "
         "wallpaperImageCode:i32 infoTextID:i32"},
        {"Checkpoint",
         "num:i32 routeID:i32 resetID:i32 titleID:i32 char1:i32 stat1:i32 char2:i32 stat2:i32 "
         "char3:i32 stat3:i32 char4:i32 stat4:i32 char5:i32 stat5:i32 char6:i32 stat6:i32 "
         "char7:i32 stat7:i32 char8:i32 stat8:i32 events:u32[] charaterDisable:u32[] "
         "historyDisable:u32[]"},
        {"Credit", "num:i32 type:i32 content:str"},
        {"End", "num:i32 subtitleCode:i32 imageCode:i32 resetID:i32 bgm:str"},
        {"Events", "num:i32 informationCode:i32"},
        {"History", "num:i32 imageCode:i32 informationCode:i32 titleCode:i32 hintCode:i32"},
        {"Information", "num:i32 content:i32 Character:i32 type:i32 iconCode:i32"},
        {"LanguageKOR", text},
        {"Notification", "num:i32 iconCode:i32 contentCodes:i32[]"},
        {"Prologue", "num:i32 titleCode:i32 subtitleCode:i32 imageCode:i32 bgm:str"},
        {"Route", "num:i32 chapter:i32 imageID:i32 titleID:i32"},
        {"SettingValue", "num:i32 key:str intValue:i32 floatValue:f32 stringValue:str"},
        {"SourceList", "Num:i32 Image:str"},
        {"Timeline", "num:i32 chapter:i32 titleID:i32 imageID:i32 type:i32"},
    };
    // Adds 32 entries to the 15 above, which makes 47 table files.
    for (int n = 1; n <= 16; ++n) {
        expected["ChatData" + std::to_string(n)] = chat;
        expected["Chat" + std::to_string(n) + "KOR"] = text;
    }
    // The equal count catches a file missing from TableFiles(), and the membership check in the
    // loop catches one that is not expected. That check has to come before the lookup with [],
    // which would otherwise add an empty entry for an unknown name.
    ASSERT_EQ(TableFiles().size(), expected.size());
    for (const TableFile& file : TableFiles()) {
        SCOPED_TRACE(std::string(file.name));
        ASSERT_TRUE(expected.count(std::string(file.name)));
        EXPECT_EQ(Signature(file.fields()), expected[std::string(file.name)]);
    }
    // Tag has a record type but no entry among the table files, so the loop above does not reach
    // it and its layout is checked here.
    EXPECT_EQ(Signature(FieldInfosOf<Tag>()),
              "Num:i32 Type:str NodeType:str Command:str Parameter:str");
}

TEST(RecordLayout, ChatDataReadsHandWrittenBytesIntoEachField) {
    // The bytes are written by hand in file order instead of through WriteRecord, so a mistake
    // made alike in reading and writing cannot cancel itself out.
    BinaryWriter w;
    w.WriteInt32(10000200);  // num
    w.WriteInt32(2);         // position
    w.WriteInt32(4);         // type
    w.WriteInt32(31);        // thumbnail
    w.WriteInt32(32);        // nameCode
    w.WriteBoolean(true);    // selectIndexRandom
    const uint32_t next[] = {10000300, 10000400, 10000500};
    w.WriteArray(next);
    // Each value encodes its slot and position: slot 3 gets command 30, param 31 and text "v3".
    // Two slots swapped, or a command and param exchanged, would show in the comparisons.
    for (int slot = 1; slot <= 4; ++slot) {
        w.WriteInt32(slot * 10);      // commandN
        w.WriteInt32(slot * 10 + 1);  // paramN
        w.WriteString("v" + std::to_string(slot));
    }
    w.WriteSingle(1.5f);  // delay
    BinaryReader reader(w.Bytes());
    ChatData7 row;
    ASSERT_TRUE(row.Read(reader)) << reader.FailureText();
    // Nothing may be left over: a record that read one field too few could have the earlier
    // members right and still misplace the start of the next row.
    EXPECT_FALSE(reader.HasMore());
    EXPECT_EQ(row.num, 10000200);
    EXPECT_EQ(row.Num(), 10000200);
    EXPECT_EQ(row.NUM(), 10000200);
    EXPECT_EQ(row.position, 2);
    EXPECT_EQ(row.type, 4);
    EXPECT_EQ(row.thumbnail, 31);
    EXPECT_EQ(row.nameCode, 32);
    EXPECT_TRUE(row.selectIndexRandom);
    EXPECT_EQ(row.nextIndices, (std::vector<uint32_t>{10000300, 10000400, 10000500}));
    EXPECT_EQ(row.command1, 10);
    EXPECT_EQ(row.param1, 11);
    EXPECT_EQ(row.value1, "v1");
    EXPECT_EQ(row.command2, 20);
    EXPECT_EQ(row.param2, 21);
    EXPECT_EQ(row.value2, "v2");
    EXPECT_EQ(row.command3, 30);
    EXPECT_EQ(row.param3, 31);
    EXPECT_EQ(row.value3, "v3");
    EXPECT_EQ(row.command4, 40);
    EXPECT_EQ(row.param4, 41);
    EXPECT_EQ(row.value4, "v4");
    EXPECT_EQ(row.delay, 1.5f);
    // CommandSlot counts from 0 while the members count from 1, so index 0 gives command1 with 10,
    // param1 with 11 and value1.
    for (int i = 0; i < 4; ++i) {
        const ChatData::Slot slot = row.CommandSlot(i);
        EXPECT_EQ(slot.command, (i + 1) * 10);
        EXPECT_EQ(slot.param, (i + 1) * 10 + 1);
        EXPECT_EQ(slot.value, "v" + std::to_string(i + 1));
    }
}

// An empty array still takes its four count bytes. If the writer left them out, the reader would
// take command1, here 7, for the number of indices.
TEST(RecordLayout, EmptyNextIndicesIsAZeroCountFollowedByCommand1) {
    ChatData row;
    row.num = 10000100;
    row.command1 = 7;
    BinaryWriter w;
    WriteRecord(row, w);
    const std::string& b = w.Bytes();
    // num, position, type, thumbnail, nameCode (5 x 4), selectIndexRandom (1), count at 21.
    EXPECT_EQ(b.substr(21, 4), std::string(4, '\0'));
    // Integers are stored low byte first. The length is passed explicitly because a string built
    // from the literal alone would end at the first zero byte.
    EXPECT_EQ(b.substr(25, 4), std::string("\x07\0\0\0", 4));
    BinaryReader reader(b);
    ChatData back;
    ASSERT_TRUE(back.Read(reader));
    EXPECT_TRUE(back.nextIndices.empty());
    EXPECT_EQ(back.command1, 7);
}

// Characters and stats alternate in the file as char1, stat1, char2, stat2 and so on, not as eight
// characters followed by eight stats. Values such as 3 and 300 make a mix-up of the two visible.
TEST(RecordLayout, CheckpointPairsInterleaveAndEmptyArraysEndInTwelveZeroBytes) {
    BinaryWriter w;
    for (int v : {5, 6, 10000700, 44}) w.WriteInt32(v);  // num, routeID, resetID, titleID
    for (int pair = 1; pair <= 8; ++pair) {
        w.WriteInt32(pair);        // charN
        w.WriteInt32(pair * 100);  // statN
    }
    for (int i = 0; i < 3; ++i) w.WriteArray(std::span<const uint32_t>{});
    const std::string& b = w.Bytes();
    // Four leading integers and sixteen for the pairs make 20 times 4, or 80 bytes. Three empty
    // arrays add 4 bytes of count each, for 92 in total.
    ASSERT_EQ(b.size(), 20u * 4 + 12);
    EXPECT_EQ(b.substr(b.size() - 12), std::string(12, '\0'));

    BinaryReader reader(b);
    Checkpoint row;
    ASSERT_TRUE(row.Read(reader));
    EXPECT_FALSE(reader.HasMore());
    EXPECT_EQ(row.routeID, 6);
    EXPECT_EQ(row.resetID, 10000700);
    EXPECT_EQ(row.titleID, 44);
    EXPECT_EQ(row.char1, 1);
    EXPECT_EQ(row.stat1, 100);
    EXPECT_EQ(row.char8, 8);
    EXPECT_EQ(row.stat8, 800);
    // CharStats must give the pairs in slot order from index 0: the first is (1, 100) and the last
    // (8, 800).
    const auto pairs = row.CharStats();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pairs[i], std::make_pair(i + 1, (i + 1) * 100));
    EXPECT_TRUE(row.events.empty());
    EXPECT_TRUE(row.charaterDisable.empty());
    EXPECT_TRUE(row.historyDisable.empty());

    BinaryWriter again;
    // Writing the row back must reproduce the hand-written bytes exactly, which checks the writer
    // against the same layout as the reader.
    WriteRecord(row, again);
    EXPECT_EQ(again.Bytes(), b);
}

TEST(RecordLayout, LanguageColumnsReadInColumnOrder) {
    // The names are in file order, and the member list below repeats that order. Entry i of one is
    // compared with entry i of the other, so both lists must change together when a column is
    // added or moved.
    const char* columns[] = {"content", "kor", "eng", "cnt", "jpn", "tha", "esp", "rus",
                             "ger",     "fre", "tur", "prt", "idn", "vnm", "cns"};
    BinaryWriter w;
    w.WriteInt32(77);
    for (const char* c : columns) w.WriteString(std::string("text-") + c);
    BinaryReader reader(w.Bytes());
    Chat12KOR row;
    ASSERT_TRUE(row.Read(reader));
    EXPECT_EQ(row.Num(), 77);
    const TableText* members[] = {&row.content, &row.kor, &row.eng, &row.cnt, &row.jpn,
                                  &row.tha,     &row.esp, &row.rus, &row.ger, &row.fre,
                                  &row.tur,     &row.prt, &row.idn, &row.vnm, &row.cns};
    for (size_t i = 0; i < std::size(columns); ++i)
        EXPECT_EQ(*members[i], std::string("text-") + columns[i]);
}

// Every record type: bytes built from the field list alone read back and write out unchanged.
// Distinct values per field also catch two fields bound to one member.
template <typename R>
class RecordRoundTrip : public ::testing::Test {};

using RecordTypes =
    ::testing::Types<Achievement, Character, ChatData1, ChatData16, Chat1KOR, Chat9KOR, LanguageKOR,
                     Checkpoint, Credit, End, Events, History, Information, Notification, Prologue,
                     Route, SettingValue, SourceList, Tag, Timeline>;
// The suite is instantiated once per type in the list. Of the numbered chapter types only a few
// are listed, since these share their layouts.
TYPED_TEST_SUITE(RecordRoundTrip, RecordTypes);

// The expected bytes come from FieldInfosOf and the actual ones from Read and WriteRecord, so a
// field list that disagrees with the reading or writing code fails here even if those two agree
// with each other.
TYPED_TEST(RecordRoundTrip, BytesFromTheFieldListSurviveReadAndWrite) {
    BinaryWriter expected;
    int i = 0;
    for (const FieldInfo& f : FieldInfosOf<TypeParam>()) {
        ++i;
        switch (f.kind) {
            case FieldKind::Int32:
                // Signs alternate with the position: field 1 gets -1000, field 2 gets 2000, field
                // 3 gets -3000. The first field of each listed type is an integer, so its key is
                // -1000, the value checked at the end.
                expected.WriteInt32(i % 2 ? -1000 * i : 1000 * i);
                break;
            case FieldKind::Single:
                // A quarter is exact in binary, so the float comes back with the same bits and the
                // byte comparison holds.
                expected.WriteSingle(static_cast<float>(i) + 0.25f);
                break;
            case FieldKind::Boolean:
                expected.WriteBoolean(true);
                break;
            case FieldKind::String:
                // The Korean syllable takes three bytes in UTF-8, so a length counted in
                // characters instead of bytes would cut the text short and shift the fields after
                // it.
                expected.WriteString("field " + std::to_string(i) + " 한");
                break;
            case FieldKind::UInt32Array: {
                // The second element is above the largest signed 32-bit value, and the signed
                // array below holds a negative one, so each array kind is tested where the two
                // encodings differ in meaning.
                const uint32_t v[] = {static_cast<uint32_t>(i), 4000000000u};
                expected.WriteArray(v);
                break;
            }
            case FieldKind::Int32Array: {
                const int32_t v[] = {-i};
                expected.WriteArray(v);
                break;
            }
        }
    }
    // Two rows back to back: the second starts exactly where the first ended.
    const std::string twoRows = expected.Bytes() + expected.Bytes();
    BinaryReader reader(twoRows);
    for (int row = 0; row < 2; ++row) {
        TypeParam back;
        ASSERT_TRUE(back.Read(reader)) << reader.FailureText();
        BinaryWriter out;
        WriteRecord(back, out);
        EXPECT_EQ(out.Bytes(), expected.Bytes());
        EXPECT_EQ(back.NUM(), -1000);  // the key is the first field everywhere
    }
    // At the exact end of the bytes Read answers false but Failed() stays false. A caller can thus
    // tell a file that simply ended from one that was cut off inside a row.
    TypeParam past;
    EXPECT_FALSE(past.Read(reader));  // nothing remains
    EXPECT_FALSE(reader.Failed());
}

}  // namespace
}  // namespace velmora
