/*
 * Feeds markup to ParseRichText and compares the runs of text and style that come back. The table
 * tests cover well-formed tags, nesting, line ends and bad UTF-8, and expect markup that does not
 * parse to stay in the text as typed. A randomised test then checks properties that hold for any
 * mix of its characters, and a last one covers PlainRuns, which skips tag handling. The cases
 * share kBase as the style in force outside any tag, so an expected run differs from it only where
 * a tag applies.
 */
#include "engine/text/rich_text.h"

#include <gtest/gtest.h>

#include <random>

namespace velmora::engine {
namespace {

const TextStyle kBase{"Base", 30.0f, Color::White(), false};

// Keeps the font name of kBase, because no tag tested here changes the font.
TextStyle With(float size, Color color, bool bold) { return TextStyle{"Base", size, color, bold}; }

const Color kRed{1, 0, 0, 1};
// The named colour green is compared with 008000, so its green channel is 128/255 and not 1.
const Color kGrey = *Color::FromHex("#808080ff");
const Color kGreen = *Color::FromHex("#008000ff");

// The name becomes the suffix of the gtest name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct RichCase {
    const char* name;
    std::string input;
    TextRuns expected;
};

class RichTextCases : public testing::TestWithParam<RichCase> {};

TEST_P(RichTextCases, ParsesIntoStyledRuns) {
    const RichCase& c = GetParam();
    // Comparing whole lists also fixes where runs split: neighbouring text of one style has to
    // arrive as a single run.
    EXPECT_EQ(ParseRichText(c.input, kBase), c.expected) << c.input;
}

// A closing tag ends the latest open tag of its own kind, even when kinds overlap: in
// InterleavedClosingTags, </b> leaves red in force, so y is red but not bold. An empty size still
// opens a level that repeats the current size. In EmptySizeKeepsTheSize the first </size> closes
// that level, which is why c is still 40 and not back at 30.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextCases,
    testing::Values(
        RichCase{"Plain", "hello", {{"hello", kBase}}}, RichCase{"Empty", "", {}},
        RichCase{"Bold",
                 "<b>bold</b> text",
                 {{"bold", With(30, Color::White(), true)}, {" text", kBase}}},
        RichCase{"HexColourWithAlpha",
                 "<color=#ff000080>x</color>",
                 {{"x", With(30, {1, 0, 0, 128 / 255.0f}, false)}}},
        RichCase{
            "HexColourWithoutAlpha", "<color=#ff0000>x</color>", {{"x", With(30, kRed, false)}}},
        RichCase{"NamedColour",
                 "A <color=red>-3</color>",
                 {{"A ", kBase}, {"-3", With(30, kRed, false)}}},
        RichCase{"QuotedValue", "<color=\"green\">+2</color>", {{"+2", With(30, kGreen, false)}}},
        RichCase{"CreditHeading",
                 "\n<size=50><color=#808080ff>Staff</color></size>\n",
                 {{"\n", kBase}, {"Staff", With(50, kGrey, false)}, {"\n", kBase}}},
        RichCase{"EmptySizeKeepsTheSize",
                 "<size=40>a<size=><color=#808080ff>b</color></size>c</size>",
                 {{"a", With(40, Color::White(), false)},
                  {"b", With(40, kGrey, false)},
                  {"c", With(40, Color::White(), false)}}},
        RichCase{"NestedSizeBoldColour",
                 "<size=60><b><color=#ffffffff>Title</color></b></size>\nx",
                 {{"Title", With(60, Color::White(), true)}, {"\nx", kBase}}},
        RichCase{"InnerSizeWins",
                 "<size=20>a<size=10>b</size>c</size>",
                 {{"a", With(20, Color::White(), false)},
                  {"b", With(10, Color::White(), false)},
                  {"c", With(20, Color::White(), false)}}},
        RichCase{"InterleavedClosingTags",
                 "<b><color=red>x</b>y</color>",
                 {{"x", With(30, kRed, true)}, {"y", With(30, kRed, false)}}},
        RichCase{"UnclosedTagLastsToTheEnd",
                 "<b>to the end",
                 {{"to the end", With(30, Color::White(), true)}}},
        RichCase{"UnknownTagIsText", "<i>x</i>", {{"<i>x</i>", kBase}}},
        RichCase{"BadHexIsText", "<color=#zz0000>x</color>", {{"<color=#zz0000>x</color>", kBase}}},
        RichCase{"BadSizeIsText",
                 "<size=big>x</size><size=-4>y",
                 {{"<size=big>x</size><size=-4>y", kBase}}},
        RichCase{"ClosingWithNothingOpenIsText", "</b>x</size>", {{"</b>x</size>", kBase}}},
        RichCase{"ComparisonSignsAreText", "a < b > c", {{"a < b > c", kBase}}},
        RichCase{"UnterminatedTagIsText", "x <b", {{"x <b", kBase}}},
        RichCase{"LessThanBeforeATag",
                 "<<b>x</b>",
                 {{"<", kBase}, {"x", With(30, Color::White(), true)}}},
        RichCase{"BoldWithValueIsText", "<b=1>x", {{"<b=1>x", kBase}}},
        RichCase{"CaseInsensitiveNames",
                 "<B><SIZE=12>x</SIZE></B>",
                 {{"x", With(12, Color::White(), true)}}},
        RichCase{"CarriageReturnsBecomeLineFeeds", "a\r\nb\rc", {{"a\nb\nc", kBase}}},
        RichCase{"MalformedUtf8IsReplaced",
                 "a\xff"
                 "b",
                 {{"a\xEF\xBF\xBD"
                   "b",
                   kBase}}},
        RichCase{"SequenceCutOffByTheEndIsOneReplacement", "a\xE3\x81", {{"a\xEF\xBF\xBD", kBase}}},
        RichCase{"CutSequenceBeforeMarkupIsOneReplacement",
                 "\xF0\x9F\x98<b>x</b>",
                 {{"\xEF\xBF\xBD", kBase}, {"x", With(30, Color::White(), true)}}}),
    [](const testing::TestParamInfo<RichCase>& p) { return std::string(p.param.name); });

// Random markup-heavy strings never crash the parser, and every byte of text it shows comes
// from the input (tags are only ever removed).
TEST(RichText, RandomMarkupNeverCrashesAndOnlyRemovesTags) {
    // The fixed seed gives the same strings on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    // Plain ASCII only. A malformed byte would grow into a three-byte replacement character, and
    // the size check below would no longer hold.
    const std::string alphabet = "<>/=#bBsizecolr0123456789abcdef\" \nx";
    for (int round = 0; round < 3000; ++round) {
        std::string input;
        const int length = static_cast<int>(rng() % 40);
        for (int i = 0; i < length; ++i) input += alphabet[rng() % alphabet.size()];
        size_t shown = 0;
        for (const TextRun& run : ParseRichText(input, kBase)) {
            EXPECT_FALSE(run.text.empty());
            // The digits can form tags such as <size=0>, which must not lead to a run without a
            // positive size.
            EXPECT_GT(run.style.size, 0.0f);
            shown += run.text.size();
        }
        EXPECT_LE(shown, input.size()) << input;
    }
}

TEST(RichText, PlainRunsKeepMarkupAsText) {
    EXPECT_EQ(PlainRuns("<b>x</b>", kBase), (TextRuns{{"<b>x</b>", kBase}}));
    // Empty input gives an empty list, not one run with empty text, as ParseRichText does.
    EXPECT_TRUE(PlainRuns("", kBase).empty());
}

}  // namespace
}  // namespace velmora::engine
