/*
 * Checks the helpers of QelmUtil: time and number texts, string cutting, list helpers and files.
 * The text tests compare tables of inputs and exact results, with the limits of each rule among
 * them. The file tests work inside a storage sandbox and build on each other, as later steps read,
 * replace or damage files written by earlier ones.
 */
#include "game/locale/qelm_util.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/diagnostics.h"
#include "engine/storage/storage_sandbox.h"
#include "game/locale/locale.h"

namespace velmora {
namespace {

// With no locale table, every unit word is its key, so the patterns show through.
TEST(QelmUtilTest, TimeAndDurationTexts) {
    engine::Context ctx;
    using F = ETimeFormat;
    struct Case {
        int64_t seconds;
        F format;
        bool withSecond;
        std::string expected;
    };
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Up to 60 the bare number of seconds comes
    // out, so 61 is the first value split into minutes. Without seconds the colon form means hours
    // and minutes, which makes 300 "0:05", while 61 with seconds is "1:01". A format outside the
    // enum gives "00:00".
    const Case cases[] = {
        {3725, F::COLON, true, "1:02:05"},
        {3725, F::COLON, false, "1:02"},
        {3725, F::TIMEUNIT_STRING, true, "1COMMON_HOUR 2COMMON_MINUTE 5COMMON_SECOND"},
        {3725, F::TIMEUNIT_STRING, false, "1COMMON_HOUR 2COMMON_MINUTE"},
        {7200, F::TIMEUNIT_STRING, true, "2COMMON_HOUR"},  // whole hours: the hour word only
        {7200, F::COLON, true, "2:00:00"},
        {3600, F::TIMEUNIT_STRING, false, "1COMMON_HOUR"},
        {60, F::COLON, true, "60"},
        {60, F::TIMEUNIT_STRING, false, "60COMMON_SECOND"},
        {0, F::COLON, false, "0"},
        {61, F::COLON, true, "1:01"},
        {300, F::COLON, false, "0:05"},
        {300, F::TIMEUNIT_STRING, false, "5COMMON_MINUTE"},
        {3599, F::TIMEUNIT_STRING, true, "59COMMON_MINUTE 59COMMON_SECOND"},
        {3725, static_cast<F>(7), true, "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " " + std::to_string(static_cast<int>(c.format)) +
                     (c.withSecond ? " with seconds" : ""));
        EXPECT_EQ(QelmUtil::TimeToString(c.seconds, c.format, c.withSecond), c.expected);
    }
    EXPECT_EQ(QelmUtil::TimeToString(3725, F::COLON, true), "1:02:05");  // the 32-bit form

    // Only the largest unit that fits is shown, and the rest is cut off: 3599 is 59 minutes. A
    // month counts 30 days (2,592,000 seconds) and a year 12 such months (31,104,000), so one
    // second less is still 11 months. Negative spans use the same limits and keep their sign.
    const std::pair<int64_t, std::string> durations[] = {
        {30, "MAIL_TIME_UNDER_ONE_MINUTE"},
        {-59, "MAIL_TIME_UNDER_ONE_MINUTE"},
        {60, "1COMMON_MINUTE"},
        {-60, "-1COMMON_MINUTE"},
        {3599, "59COMMON_MINUTE"},
        {3600, "1COMMON_HOUR"},
        {7200, "2COMMON_HOUR"},
        {-3600, "-1COMMON_HOUR"},
        {86'399, "23COMMON_HOUR"},
        {86'400, "1COMMON_DAY"},
        {2'592'000, "1COMMON_MONTH"},
        {31'103'999, "11COMMON_MONTH"},
        {31'104'000, "1COMMON_YEAR"},
        {-31'104'000, "-1COMMON_YEAR"},
    };
    for (const auto& [seconds, expected] : durations)
        EXPECT_EQ(QelmUtil::SecToString(seconds), expected) << seconds;
}

TEST(QelmUtilTest, NumbersAndStrings) {
    engine::Context ctx;
    EXPECT_EQ(QelmUtil::ConverDecToCommaString(1'234'567, "en_US"), "1,234,567");
    EXPECT_EQ(QelmUtil::ConverDecToCommaString(-1000, "en_US"), "-1,000");
    EXPECT_EQ(QelmUtil::ConverDecToCommaString(999, "en_US"), "999");
    EXPECT_EQ(QelmUtil::ConverDecToCommaString(1'234'567, "de_DE"), "1.234.567");

    // D2 and D3 pad with zeros to that width, so "5" becomes "05" and "42" becomes "042". There is
    // no fourth argument, so {3} stays as it is written.
    EXPECT_EQ(QelmUtil::FormatPattern("{0}:{1:D2}|{2:D3}|{3}|{1}", {"7", "5", "42"}),
              "7:05|042|{3}|5");
    // The width is a minimum: a longer number is not cut. In the next case braces that form no
    // valid slot are kept as text.
    EXPECT_EQ(QelmUtil::FormatPattern("{0:D3}", {"1234"}), "1234");
    EXPECT_EQ(QelmUtil::FormatPattern("{x} {", {"a"}), "{x} {");

    EXPECT_EQ(QelmUtil::GetRichText({{"Hi", "#ff0000", 40}, {"!", "blue", 20}}),
              "<color=#ff0000><size=40>Hi</size></color><color=blue><size=20>!</size></color>");

    EXPECT_EQ(QelmUtil::StringRemoveSplitText("a_b_c", "_"), "a");
    EXPECT_EQ(QelmUtil::StringRemoveSplitText("_abc", "_"), "_abc");  // separator first
    EXPECT_EQ(QelmUtil::StringRemoveSplitText("abc", "_"), "abc");
    // Parts that are no number, are empty or do not fit an int are dropped without an error, while
    // a leading blank is accepted. Six parts therefore leave three numbers, and positions in the
    // result do not match those in the text.
    EXPECT_EQ(QelmUtil::StringSplit2Int("1,x,-3,, 4,99999999999", ','),
              (std::vector<int>{1, -3, 4}));
    EXPECT_TRUE(QelmUtil::StringSplit2Int("", ',').empty());
    EXPECT_EQ(QelmUtil::GetShortname("a/b\\c.png"), "c.png");
    EXPECT_EQ(QelmUtil::GetShortname("a\\b/c"), "c");
    // The cut is made at the first dot, so both endings go.
    EXPECT_EQ(QelmUtil::GetFileNameWithoutExtended("file.tar.gz"), "file");
    // Only the low byte of each character is kept: U+0142 becomes 0x42.
    EXPECT_EQ(QelmUtil::CharsToBytes(u"A\u0142"), (std::vector<uint8_t>{0x41, 0x42}));
    EXPECT_TRUE(QelmUtil::CheckStrInText("hello", "ell"));
    EXPECT_FALSE(QelmUtil::CheckStrInText("hello", "xyz"));
    EXPECT_EQ(QelmUtil::GetAverege(3, 4), 3);
    // 15 lies (15 - 10) / (20 - 10) = 0.5 of the way; the next line goes back with 10 + 0.25 * 10
    // = 12.5.
    EXPECT_FLOAT_EQ(QelmUtil::Normalize(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(QelmUtil::Denormalize(10, 20, 0.25f), 12.5f);
    // Ids of one chapter share the same ten millions: 10,000,100 and 19,999,999 both give 1, while
    // 20,000,100 gives 2.
    EXPECT_TRUE(QelmUtil::CheckInChapter(10'000'100, 19'999'999));
    EXPECT_FALSE(QelmUtil::CheckInChapter(10'000'100, 20'000'100));
}

TEST(QelmUtilTest, ListHelpersDrawFromTheGamesRandom) {
    engine::Context ctx;
    std::vector<int> dest{1, 2};
    // Values already present are skipped, and so is the second 3 within the source; new ones are
    // appended in their order.
    QelmUtil::MergeList(dest, {2, 3, 3, 1, 4});
    EXPECT_EQ(dest, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(QelmUtil::RandomPick(std::vector<std::string>{}), "");

    const std::vector<int> list{10, 20, 30};
    engine::Random::Ins().Seed(7);
    const std::vector<int> first = QelmUtil::ShuffleList(list);
    const int pick = QelmUtil::RandomPick(list);
    // The same seed replays both draws only if they are made in the same order, the shuffle before
    // the pick.
    engine::Random::Ins().Seed(7);
    EXPECT_EQ(QelmUtil::ShuffleList(list), first);  // one seed, one draw
    EXPECT_EQ(QelmUtil::RandomPick(list), pick);
    EXPECT_EQ(first.size(), 3u);
    for (int v : first) EXPECT_TRUE(QelmUtil::IsValueInList(list, v));
}

TEST(QelmUtilTest, FilesStayInTheDataFolderAndAreReplacedWhole) {
    engine::testing::StorageSandbox sandbox;
    const std::filesystem::path data = QelmUtil::DataFolder();
    EXPECT_EQ(QelmUtil::GetFilePath("Linux_PatchInfo"), (data / "Linux_PatchInfo.txt").string());
    EXPECT_EQ(QelmUtil::GetGameDataFilePath("slot"), (data / "slot.gd").string());

    ASSERT_TRUE(QelmUtil::SaveTextFile("note", "first line\nsecond"));
    EXPECT_EQ(QelmUtil::ReadTextFile(QelmUtil::GetFilePath("note")), "first line");
    // The folder sub does not exist yet, so saving has to create it. Reading returns the first
    // line without its carriage return.
    ASSERT_TRUE(QelmUtil::SaveStrFile(data / "sub/deeper.txt", "x\r\ny"));
    EXPECT_EQ(QelmUtil::ReadTextFile(data / "sub/deeper.txt"), "x");
    ASSERT_TRUE(QelmUtil::SaveStrFile(data / "sub/deeper.txt", ""));  // replaced, not appended
    // An existing empty file gives an empty string, while a missing one gives nullopt, so a caller
    // can tell the two apart.
    EXPECT_EQ(QelmUtil::ReadTextFile(data / "sub/deeper.txt"), "");
    EXPECT_EQ(QelmUtil::ReadTextFile(data / "missing.txt"), std::nullopt);

    // Names and paths that leave the folder are refused before anything is written.
    EXPECT_FALSE(QelmUtil::SaveTextFile("../escape", "x"));
    EXPECT_FALSE(QelmUtil::SaveTextFile("/tmp/escape", "x"));
    // This path begins with the data folder, but its two steps up lead out of it, so comparing the
    // beginning of the text would not be enough.
    EXPECT_FALSE(QelmUtil::SaveStrFile(data / "sub/../../escape.txt", "x"));
    EXPECT_FALSE(QelmUtil::SaveStrFile(data.parent_path() / "beside.txt", "x"));
    EXPECT_FALSE(QelmUtil::SaveStrFile(data, "x"));
    EXPECT_FALSE(std::filesystem::exists(data.parent_path() / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(data.parent_path() / "beside.txt"));
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("outside the data folder"));

    // The folder also holds deeper.txt from above, which the .bin filter must leave out. The five
    // characters give the size 5.
    std::ofstream(data / "sub/a.bin") << "12345";
    const auto info = QelmUtil::ReadFileInfo(data / "sub", ".bin");
    EXPECT_EQ(info, (std::map<std::string, uint64_t>{{"a.bin", 5}}));
    EXPECT_TRUE(QelmUtil::ReadFileInfo(data / "nowhere", ".bin").empty());
}

TEST(QelmUtilTest, SerializedObjectsKeepTheirType) {
    engine::testing::StorageSandbox sandbox;
    const std::map<std::string, int> saved{{"a", 1}, {"b", 2}};
    ASSERT_TRUE(QelmUtil::SaveFileSerializedObj("obj.bin", saved));
    std::map<std::string, int> loaded;
    ASSERT_TRUE(QelmUtil::LoadFileSerializedObj("obj.bin", loaded));
    EXPECT_EQ(loaded, saved);

    // Filled beforehand, so that the checks below can tell an untouched target from one that was
    // cleared by the failed load.
    std::vector<double> other{1.5};
    EXPECT_FALSE(QelmUtil::LoadFileSerializedObj("obj.bin", other));  // another type
    EXPECT_EQ(other, std::vector<double>{1.5});
    EXPECT_FALSE(QelmUtil::LoadFileSerializedObj("none.bin", other));  // missing: unchanged
    EXPECT_EQ(other, std::vector<double>{1.5});

    // Replaces the saved object with text that starts like one and then breaks off. The load must
    // fail without changing loaded.
    std::ofstream(sandbox / "obj.bin") << "{\"type\": 1, garbage";
    EXPECT_FALSE(QelmUtil::LoadFileSerializedObj("obj.bin", loaded));
    EXPECT_EQ(loaded, saved);
}

}  // namespace
}  // namespace velmora
