// Layout with the fixed measurer: a code point is size/2 wide and a line size*1.2 high, so the
// expected breaks and positions are exact.
#include "engine/text/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/context.h"
#include "engine/text/rasterizer.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_engine.h"

namespace velmora::engine {
namespace {

// The tests check line breaking, placement, tiling and image caching with sizes that can be worked
// out by hand, so no font files are needed. The layout tests go through Lay, which parses the rich
// text, lays it out with a FixedMeasurer and returns lines that LineTexts turns back into strings.
// The TextEngineFixed tests reach the same arithmetic through TextEngine, which keeps to fixed
// sizes as long as UseFonts is not called. Nearly all expected numbers follow from this style.
const TextStyle kStyle{"", 10.0f, Color::White(), false};  // 5 px per code point, 12 px lines

// Joins the runs of each line, so a change of style inside a line does not show: "<b>hello
// wor</b>ld" comes back as "hello world". An empty line gives an empty string.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const TextLine& line : layout.lines) {
        std::string text;
        for (const PlacedRun& run : line.runs) text += run.text;
        lines.push_back(text);
    }
    return lines;
}

TextLayout Lay(std::string_view text, float width, LayoutOptions options = {}) {
    FixedMeasurer measurer;
    // The width argument replaces whatever the options held; 0 turns wrapping off. The options are
    // a copy, so the caller's stay as they were.
    options.width = width;
    return LayoutText(ParseRichText(text, kStyle), options, measurer);
}

struct BreakCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::string text;
    float width;  // 5 px per code point
    // Blanks dropped at a break are left out here.
    std::vector<std::string> lines;
};

class LineBreaking : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, BreaksWhereTheLanguageAllows) {
    const BreakCase& c = GetParam();
    const TextLayout layout = Lay(c.text, c.width);
    EXPECT_EQ(LineTexts(layout), c.lines);
    // Blanks at a line end must not count: in "ab   cd" at width 15 the first line with its blanks
    // would be 25 wide, without them it is 10.
    for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.width) << c.name;
}

// Divide a width by 5 to get the code points that fit. At 60 there is room for 12: "hello world"
// takes 11, and " foo" would make 15. At 10 there is room for 2, yet "你好" may not fill the line,
// because "。" would then start the next one; the break moves forward to give "你" and "好。". A word
// longer than the line is cut at the width, as "abcdefghij" at 20 gives 4, 4 and 2 letters.
INSTANTIATE_TEST_SUITE_P(
    Table, LineBreaking,
    testing::Values(
        BreakCase{"EnglishAtSpaces", "hello world foo", 60, {"hello world", "foo"}},
        BreakCase{"EveryWordItsOwnLine", "one two six", 15, {"one", "two", "six"}},
        BreakCase{"BlanksHangAtTheLineEnd", "ab   cd", 15, {"ab", "cd"}},
        // "สวัสดี|ครับ|ยินดี|ต้อนรับ": 6, 4, 5 and 7 code points, no spaces.
        BreakCase{"ThaiAtWordBoundaries", "สวัสดีครับยินดีต้อนรับ", 50, {"สวัสดีครับ", "ยินดี", "ต้อนรับ"}},
        BreakCase{
            "ChineseBetweenCharacters", "我们今天去公园散步", 20, {"我们今天", "去公园散", "步"}},
        BreakCase{"ClosingPunctuationNeverStartsALine", "你好。我们", 10, {"你", "好。", "我们"}},
        BreakCase{"JapaneseBetweenCharacters", "今日は雨です", 15, {"今日は", "雨です"}},
        BreakCase{"KoreanAtSpaces", "그래 있어요 일주일", 20, {"그래", "있어요", "일주일"}},
        BreakCase{"KoreanLongWordIsStillCut", "일주일일주일", 15, {"일주일", "일주일"}},
        BreakCase{"KoreanBesideChinese", "그래我们", 15, {"그래我", "们"}},
        BreakCase{"ExplicitNewlines", "a\n\nb c", 100, {"a", "", "b c"}},
        BreakCase{"TrailingNewlineAddsAnEmptyLine", "ab\n", 100, {"ab", ""}},
        BreakCase{"LongWordIsCut", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
        BreakCase{
            "LongWordAfterAShortOne", "hi abcdefghij ok", 20, {"hi", "abcd", "efgh", "ij", "ok"}},
        BreakCase{"NoBreakSpaceHoldsWordsTogether", "aa\u00A0bb", 20, {"aa\u00A0b", "b"}},
        // Three clusters of three code points each: a cut must not leave marks without their base.
        BreakCase{"ThaiClusterIsNeverSplit", "กี่กี่กี่", 20, {"กี่", "กี่", "กี่"}},
        BreakCase{"RunsSplitAcrossLines", "<b>hello wor</b>ld foo", 60, {"hello world", "foo"}}),
    [](const testing::TestParamInfo<BreakCase>& p) { return std::string(p.param.name); });

// Newlines still break. With no width given, the box becomes as wide as the widest line: 15 code
// points, 75 px.
TEST(Layout, NoWidthMeansNoWrapping) {
    const TextLayout layout = Lay("hello world foo\nbar", 0);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"hello world foo", "bar"}));
    EXPECT_FLOAT_EQ(layout.Width(), 75.0f);
    EXPECT_FLOAT_EQ(layout.boxWidth, 75.0f);
}

// The 55 px line is wider than its 20 px box and centring still holds: x is -17.5, so it sticks
// out equally on both sides.
TEST(Layout, WrapOffKeepsLongLinesInsideAWidth) {
    LayoutOptions options;
    options.wrap = false;
    options.align = HAlign::Center;
    const TextLayout layout = Lay("hello world", 20, options);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout.lines[0].x, (20.0f - 55.0f) / 2.0f);
}

// "ab" is 2 * 5 = 10 px, "cd" at size 20 is 2 * 10 = 20 px and "e" 5 px, so the runs start at 0,
// 10 and 30 and end at 35.
TEST(Layout, RunsArePlacedOneAfterAnother) {
    const TextLayout layout = Lay("ab<size=20>cd</size>e", 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine& line = layout.lines[0];
    ASSERT_EQ(line.runs.size(), 3u);
    EXPECT_FLOAT_EQ(line.runs[1].x, 10.0f);
    EXPECT_FLOAT_EQ(line.runs[2].x, 30.0f);
    EXPECT_FLOAT_EQ(line.width, 35.0f);
    // The tallest run sets the line: ascent 20, height 24.
    EXPECT_FLOAT_EQ(line.baseline, 20.0f);
    EXPECT_FLOAT_EQ(line.height, 24.0f);
}

// The second line holds nothing but a newline inside the size tag, so it takes its height from
// size 20: 20 * 1.2 = 24. "b" comes after the closing tag and is back at 12.
TEST(Layout, EmptyLinesTakeTheHeightOfTheirStyle) {
    const TextLayout layout = Lay("a\n<size=20>\n</size>b", 0);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_FLOAT_EQ(layout.lines[1].height, 24.0f);
    EXPECT_FLOAT_EQ(layout.height, 12.0f + 24.0f + 12.0f);
}

// Lines start 12 * 1.5 = 18 px apart. The last one adds its plain 12 px, so the height is 36 + 12
// = 48 and not 54.
TEST(Layout, LineSpacingScalesTheDistanceBetweenLines) {
    LayoutOptions options;
    options.lineSpacing = 1.5f;
    const TextLayout layout = Lay("a\nb\nc", 0, options);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_FLOAT_EQ(layout.lines[1].y, 18.0f);
    EXPECT_FLOAT_EQ(layout.lines[2].y, 36.0f);
    EXPECT_FLOAT_EQ(layout.height, 48.0f);
}

struct AlignCase {
    HAlign align;
    VAlign verticalAlign;
    float x;       // of a 20 px line in a 100 px box
    float offset;  // of a 12 px text in a 100 px box
};

class Alignment : public testing::TestWithParam<AlignCase> {};

// "abcd" is 20 by 12 px. Centred in the box of 100 that leaves (100 - 20) / 2 = 40 and (100 - 12)
// / 2 = 44; at the far edges 80 and 88.
TEST_P(Alignment, OffsetsLinesInTheBox) {
    const AlignCase& c = GetParam();
    LayoutOptions options;
    options.align = c.align;
    options.verticalAlign = c.verticalAlign;
    const TextLayout layout = Lay("abcd", 100, options);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout.lines[0].x, c.x);
    EXPECT_FLOAT_EQ(layout.VerticalOffset(100), c.offset);
    // y stays 0 for each vertical alignment: the layout is kept relative to its own top, and a
    // caller adds VerticalOffset for the height of its box.
    EXPECT_EQ(layout.Bounds(), (Rect{c.x, 0, 20, 12}));
}

INSTANTIATE_TEST_SUITE_P(Table, Alignment,
                         testing::Values(AlignCase{HAlign::Left, VAlign::Top, 0, 0},
                                         AlignCase{HAlign::Center, VAlign::Middle, 40, 44},
                                         AlignCase{HAlign::Right, VAlign::Bottom, 80, 88}));

// Without a width, lines are centred in the widest one: "ab" is 10 px in 20, so it starts at 5.
TEST(Layout, CentredLinesOfDifferentWidths) {
    LayoutOptions options;
    options.align = HAlign::Center;
    const TextLayout layout = Lay("abcd\nab", 0, options);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].x, 0.0f);
    EXPECT_FLOAT_EQ(layout.lines[1].x, 5.0f);
}

// A tile takes whole lines up to the limit. Four lines make 48 px and a fifth would make 60, over
// the 50 allowed, so the 11 lines split into 4, 4 and 3. The tiles are 20 px wide, the width of
// "line".
TEST(Rasterizer, TallTextIsCutBetweenLinesIntoTiles) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "line\n";
    const TextLayout layout = Lay(text + "end", 0);  // 11 lines of 12 px
    const std::vector<RasterTile> tiles = RasterizeText(layout, nullptr, 50);
    ASSERT_EQ(tiles.size(), 3u);
    const int tops[] = {0, 48, 96};
    const int heights[] = {48, 48, 36};
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].top, tops[i]);
        EXPECT_EQ(tiles[i].image.Height(), heights[i]);
        EXPECT_EQ(tiles[i].image.Width(), 20);
    }
}

class TextEngineFixed : public testing::Test {
  protected:
    // Members are built in the order they are declared, so the context exists before the next line
    // asks for the engine.
    Context ctx;
    TextEngine& engine = TextEngine::Ins();
    TextParams Params(std::string text) {
        TextParams params;
        params.text = std::move(text);
        params.style = kStyle;
        return params;
    }
};

TEST_F(TextEngineFixed, PreferredSizes) {
    // The exact numbers below hold only while no fonts are in use.
    EXPECT_FALSE(engine.UsesFonts());
    EXPECT_FLOAT_EQ(engine.PreferredWidth(Params("hello world")), 55.0f);
    // The widest line counts, here "cdef" with 4 * 5 px.
    EXPECT_FLOAT_EQ(engine.PreferredWidth(Params("ab\ncdef")), 20.0f);
    EXPECT_FLOAT_EQ(engine.PreferredWidth(Params("<b>ab</b>")), 10.0f);  // tags take no room
    // Width 60 breaks this before "foo", giving two lines of 12 px; width 0 below keeps it on one.
    EXPECT_FLOAT_EQ(engine.PreferredHeight(Params("hello world foo"), 60.0f), 24.0f);
    EXPECT_FLOAT_EQ(engine.PreferredHeight(Params("hello world foo"), 0.0f), 12.0f);
    // An empty text takes no height, not even that of one line.
    EXPECT_FLOAT_EQ(engine.PreferredHeight(Params(""), 60.0f), 0.0f);
    TextParams noWrap = Params("hello world foo");
    noWrap.wrap = false;
    EXPECT_FLOAT_EQ(engine.PreferredHeight(noWrap, 20.0f), 12.0f);
    TextParams plain = Params("<b>ab</b>");
    // With rich text off the tags are plain characters: "<b>ab</b>" is 9 code points, 45 px.
    plain.richText = false;
    EXPECT_FLOAT_EQ(engine.PreferredWidth(plain), 45.0f);
}

TEST_F(TextEngineFixed, RenderPlacesTheImageByAlignmentAndScale) {
    TextParams params = Params("abcd");
    params.align = HAlign::Right;
    params.verticalAlign = VAlign::Bottom;
    // The scale changes the pixels of the image but not its place: the image is 40 by 24, while
    // the rectangle stays in canvas units at 100 - 20 = 80 and 100 - 12 = 88.
    const RenderedText out = engine.Render(params, 100, 100, 2.0f);
    ASSERT_EQ(out.tiles.size(), 1u);
    EXPECT_EQ(out.tiles[0].image->Width(), 40);  // pixels at twice the canvas size
    EXPECT_EQ(out.tiles[0].image->Height(), 24);
    EXPECT_EQ(out.tiles[0].rect, (Rect{80, 88, 20, 12}));
    EXPECT_TRUE(engine.Render(Params(""), 100, 100).Empty());
    // Blanks and newlines take room in a layout but leave nothing to draw, so no image is made.
    EXPECT_TRUE(engine.Render(Params("   \n"), 100, 100).Empty());
}

TEST_F(TextEngineFixed, BoxGlyphsAreDrawnInTheRunColour) {
    TextParams params = Params("a <color=#ff0000ff>b</color>");
    // The three cells span x 0 to 5, 5 to 10 and 10 to 15, so 2, 7 and 12 probe the middle of "a",
    // the blank and "b".
    const RenderedText out = engine.Render(params, 0, 0);
    ASSERT_EQ(out.tiles.size(), 1u);
    const Image& image = *out.tiles[0].image;
    // Cells are 5 px wide; the box covers the middle of each cell above the baseline (y 10).
    EXPECT_EQ(image.At(2, 8), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(image.At(7, 8).a, 0);  // the blank
    EXPECT_EQ(image.At(12, 8), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(image.At(12, 11).a, 0);  // below the baseline
}

TEST_F(TextEngineFixed, SecondRenderReusesTheImage) {
    const TextParams params = Params("cached text");
    const ImageRef first = engine.Render(params, 200, 50).tiles.at(0).image;
    // Counted after the first render, so the repeats below must add nothing to it.
    const size_t made = engine.RasterizeCount();
    EXPECT_EQ(engine.Render(params, 200, 50).tiles.at(0).image, first);
    EXPECT_EQ(engine.Render(params, 200, 80).tiles.at(0).image,
              first);  // only the offset depends on the height
    EXPECT_EQ(engine.RasterizeCount(), made);
    TextParams recoloured = params;
    // The colour is painted into the pixels, so another colour needs an image of its own.
    recoloured.style.color = Color::Black();
    EXPECT_NE(engine.Render(recoloured, 200, 50).tiles.at(0).image, first);
    EXPECT_NE(engine.Render(params, 40, 50).tiles.at(0).image,
              first);  // another width wraps differently
    // Two new images: the black one and the one wrapped at 40, where the 55 px text no longer fits
    // on one line.
    EXPECT_EQ(engine.RasterizeCount(), made + 2);
}

TEST_F(TextEngineFixed, ImageCacheEvictsTheLeastRecentlyUsed) {
    const TextParams a = Params("first"), b = Params("second"), c = Params("third");
    const auto image = [&](const TextParams& params) {
        return engine.Render(params, 0, 0).tiles.at(0).image;
    };
    const size_t oneImage = image(a)->ByteSize();
    // "first" and "third" are 25 by 12 px, 1200 bytes each, and "second" is 30 by 12, 1440 bytes.
    // The limit is 3000: the first two take 2640, and adding the third would make 3840.
    engine.SetImageCacheCapacity(oneImage * 2 + oneImage / 2);  // room for two of these
    const ImageRef imageA = image(a);
    engine.Render(b, 0, 0);
    // This lookup also refreshes a. Without it a would be the oldest, and rendering c would evict
    // a instead of b.
    EXPECT_EQ(image(a), imageA);  // a is now the most recent
    engine.Render(c, 0, 0);       // evicts b
    EXPECT_LE(engine.ImageCacheBytes(), oneImage * 2 + oneImage / 2);
    const size_t made = engine.RasterizeCount();
    EXPECT_EQ(image(a), imageA);
    engine.Render(b, 0, 0);
    // One more than before: a came from the cache and b had to be drawn again.
    EXPECT_EQ(engine.RasterizeCount(), made + 1);
}

// Sizes and spacings from data files may hold anything: the fixed measurer and the box
// rasteriser work at most at kMaxTextSize, and nothing converts NaN or infinity to pixels.
TEST_F(TextEngineFixed, HugeAndInvalidSizesStayWithinTheLargestDrawnSize) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::string text;
        float size;
        float lineSpacing;
        float boxWidth;
    };
    const Case cases[] = {
        {"Large", "ab", 20000.0f, 1.0f, 0.0f},
        {"Huge", "ab", 1e9f, 1.0f, 0.0f},
        {"Infinite", "ab", inf, 1.0f, 0.0f},
        {"NotANumber", "ab", nan, 1.0f, 0.0f},
        {"RichTextSize", "<size=1000000000>ab</size>", 10.0f, 1.0f, 0.0f},
        {"HugeSpacing", "ab\ncd", 10.0f, 1e30f, 0.0f},
        {"NaNSpacing", "ab\ncd", 10.0f, nan, 0.0f},
        {"HugeBoxCentred", "ab", 10.0f, 1.0f, 1e30f},
    };
    // The tallest line the fixed measurer can give once the size is held to the limit.
    const float maxLine = kMaxTextSize * FixedMeasurer::kLineHeight;
    for (const Case& c : cases) {
        // The cases share one loop, so this names the one at fault in a failure message.
        SCOPED_TRACE(c.name);
        TextParams params = Params(c.text);
        params.style.size = c.size;
        params.lineSpacing = c.lineSpacing;
        // Centring brings the box width into the line positions, so the box of 1e30 really enters
        // the arithmetic.
        params.align = HAlign::Center;
        const float width = engine.PreferredWidth(params);
        // No line in the table has more than two code points, hence the factor 2. Comparisons with
        // NaN are false, so a NaN width fails here too.
        EXPECT_TRUE(width >= 0.0f && width <= 2 * kMaxTextSize * FixedMeasurer::kAdvance) << width;
        // Added up over the tiles of one text, because many tiles that each keep to their limits
        // could still be too much together.
        size_t pixels = 0;
        for (const TextTile& tile : engine.Render(params, c.boxWidth, 100).tiles) {
            EXPECT_LE(tile.image->Height(), std::ceil(maxLine));
            EXPECT_LE(tile.image->Width(), kMaxTileWidth);
            // Dividing the bytes by the size of one pixel gives the number of pixels, the unit of
            // kMaxRasterPixels.
            pixels += tile.image->ByteSize() / sizeof(Rgba8);
        }
        EXPECT_LE(pixels, kMaxRasterPixels);
    }
}

}  // namespace
}  // namespace velmora::engine
