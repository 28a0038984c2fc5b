// Real fonts from the built data folder (the velmora_fonts target fills it from the system's
// fonts); every test is skipped with the reason when they are missing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/text/font_library.h"
#include "engine/text/font_measurer.h"
#include "engine/text/rasterizer.h"
#include "engine/text/text_engine.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

// The tests run font lookup, splitting text by face, shaping, wrapping and drawing against the
// built fonts. SetUp opens a FontLibrary on this folder or skips the test; checks on lookup and
// measuring use that library directly. Tests that lay out or render go through TextEngine::Ins(),
// which must be pointed at the same folder with UseFonts first, since an engine without fonts
// works with fixed-size boxes. Two tests build a small folder of their own from a copied font file
// to check what FontLibrary makes of a missing, broken or mistyped manifest.
const fs::path kFonts = fs::path(VELMORA_BINARY_DIR) / "data" / "Fonts";

class RealFonts : public testing::Test {
  protected:
    // The manifest stands for the whole folder: without it the skip returns from SetUp at once,
    // library stays null and the test body does not run.
    void SetUp() override {
        if (!fs::exists(kFonts / "manifest.json")) {
            GTEST_SKIP() << "no fonts at " << kFonts
                         << " (build the velmora_fonts target, which needs fontconfig)";
        }
        library = std::make_unique<FontLibrary>(kFonts);
    }

    // Sizes are in canvas units. Tests that compare widths or heights rely on the default of 40.
    TextParams Params(std::string text, std::string font, float size = 40.0f) {
        TextParams params;
        params.text = std::move(text);
        params.style = TextStyle{std::move(font), size, Color::White(), false};
        return params;
    }

    // Pixels with any coverage inside [x0, x1) of the image.
    static int Ink(const Image& image, int x0, int x1) {
        // Coverage is judged by alpha alone, so the colour of the text does not matter.
        int ink = 0;
        for (int y = 0; y < image.Height(); ++y) {
            // Both ends are clamped, because callers pass run positions that may reach past the
            // image: with x0 = -3 and x1 = 10 on an image 6 wide, columns 0 to 5 are counted.
            for (int x = std::max(0, x0); x < std::min(x1, image.Width()); ++x)
                ink += image.At(x, y).a > 0;
        }
        return ink;
    }

    // Declared before the library, so it is built first and destroyed last. Each test gets a new
    // fixture object and with it a new context.
    Context ctx;
    std::unique_ptr<FontLibrary> library;
};

TEST_F(RealFonts, ManifestProvidesTheFontOfEveryLanguage) {
    for (const char* name : {"NotoSansKR-Medium", "Boku2-Bold", "NotoSansThai-Bold",
                             "RobotoCondensed-Regular", "OpenSans-Regular"}) {
        EXPECT_NE(library->Find(name), nullptr) << name;
    }
    EXPECT_EQ(library->DefaultFontName(), "NotoSansKR-Medium");
    EXPECT_EQ(library->FontForLanguage("THA"), "NotoSansThai-Bold");
    EXPECT_EQ(library->FontForLanguage("JPN"), "Boku2-Bold");
    EXPECT_EQ(library->FontForLanguage("ENG"), "NotoSansKR-Medium");
    EXPECT_EQ(library->FontForLanguage("ESP"), "NotoSansKR-Medium");  // not listed: the default
    EXPECT_EQ(library->FontForLanguage("XXX"), "NotoSansKR-Medium");
    // An unknown font name gives null, unlike an unknown language, which gives the default font.
    EXPECT_EQ(library->Find("NoSuchFont"), nullptr);
    // A name with path parts in it must not find anything either.
    EXPECT_EQ(library->Find("../manifest"), nullptr);
}

// A piece's face is an index into the chain of the requested font: 0 is that font itself, higher
// numbers are its fallbacks. The first half checks the choice of face, the second that the chosen
// glyphs reach the image.
TEST_F(RealFonts, GlyphsALatinFontLacksComeFromTheCjkFallback) {
    FontMeasurer measurer(*library);
    const TextStyle style{"OpenSans-Regular", 40.0f, Color::White(), false};
    std::vector<FontPiece> pieces;
    measurer.Itemize("Hi 한국", style, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    const auto& chain = library->Chain("OpenSans-Regular");
    EXPECT_EQ(chain[static_cast<size_t>(pieces[0].face)]->name, "OpenSans-Regular");
    EXPECT_EQ(chain[static_cast<size_t>(pieces[1].face)]->name, "NotoSansKR-Medium");
    // begin is a byte offset. "Hi " takes 3 bytes, so the second piece starts at 3 and the blank
    // stays with the Latin letters before it.
    EXPECT_EQ(std::string("Hi 한국").substr(pieces[1].begin), "한국");

    TextEngine& engine = TextEngine::Ins();
    // This has to succeed before rendering: the boxes drawn without fonts would count as ink too
    // and could hide a missing glyph.
    ASSERT_TRUE(engine.UseFonts(kFonts));
    const TextParams params = Params("Hi 한국", "OpenSans-Regular");
    const RenderedText out = engine.Render(params, 0, 0);
    ASSERT_EQ(out.tiles.size(), 1u);
    const TextLine& line = engine.Layout(params, 0)->lines.at(0);
    ASSERT_EQ(line.runs.size(), 2u);
    // The layout uses the same params and width 0 as the render, so the run's x and width mark its
    // columns in the tile. Counting just those columns keeps the ink of "Hi" from satisfying the
    // check.
    const PlacedRun& korean = line.runs[1];
    const int ink = Ink(*out.tiles[0].image, static_cast<int>(korean.x),
                        static_cast<int>(korean.x + korean.width));
    // The bound is loose because the exact coverage depends on the font file.
    EXPECT_GT(ink, 200) << "the Korean glyphs were not drawn";
}

TEST_F(RealFonts, ThaiMarksStayWithTheirBaseAndLatinFallsBack) {
    FontMeasurer measurer(*library);
    const TextStyle thai{"NotoSansThai-Bold", 40.0f, Color::White(), false};
    std::vector<FontPiece> pieces;
    measurer.Itemize("ที่นี่ OK", thai, pieces);
    // The number of pieces is left open. The checks pin the first one and the last, which begins
    // at "OK", so the blank belongs to a piece before it.
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].face, 0);
    // The script found here is passed on to Width below, so the syllable is shaped as Thai.
    EXPECT_EQ(FontMeasurer::ScriptTag(pieces[0].script), "Thai");
    const std::string text = "ที่นี่ OK";
    EXPECT_EQ(text.substr(pieces.back().begin), "OK");
    EXPECT_NE(pieces.back().face, 0);  // the Thai face has no Latin letters
    // Shaped with HarfBuzz: the above-base vowel and tone mark take no advance.
    EXPECT_FLOAT_EQ(measurer.Width("กี่", thai, 0, pieces[0].script),
                    measurer.Width("ก", thai, 0, pieces[0].script));
}

TEST_F(RealFonts, ThaiWrapsInsideTheWidthWithoutLosingText) {
    TextEngine& engine = TextEngine::Ins();
    ASSERT_TRUE(engine.UseFonts(kFonts));
    const std::string text = "ภาษาไทยไม่มีการเว้นวรรคระหว่างคำจึงต้องตัดบรรทัดตามพจนานุกรม";
    const auto layout = engine.Layout(Params(text, "NotoSansThai-Bold", 36), 300);
    // More than two lines means at least two breaks were found in a text that has no blanks.
    ASSERT_GT(layout->lines.size(), 2u);
    // Blanks at a line end are dropped from the runs, but this text has none, so joining the runs
    // must give back the exact input.
    std::string joined;
    for (const TextLine& line : layout->lines) {
        EXPECT_LE(line.width, 300.0f);
        for (const PlacedRun& run : line.runs) joined += run.text;
    }
    EXPECT_EQ(joined, text);
}

// Boxes are measured at the canvas size and drawn at the window's pixel scale, where glyphs do
// not shrink in proportion: the drawn text keeps the measured lines, so a bubble is never a line
// too tall or too short, in any script.
TEST_F(RealFonts, TextIsDrawnOnTheLinesItWasMeasuredOnAtEveryScale) {
    TextEngine& engine = TextEngine::Ins();
    ASSERT_TRUE(engine.UseFonts(kFonts));
    const struct {
        const char* font;
        const char* text;
    } cases[] = {
        {"NotoSansKR-Medium",
         "I don't know. It isn't turning the way it should. It's pointed straight at my window."},
        {"NotoSansKR-Medium",
         "Sorry. I know it's been almost a year. I didn't know who else to text."},
        {"NotoSansKR-Medium",
         "모르겠어. 돌아가는 방식이 이상해. 불빛이 곧장 내 창문을 가리키고 있어. 일주일 내내 "
         "그랬어."},
        {"NotoSansKR-Medium", "미안. 거의 일 년 만이지. 누구한테 연락해야 할지 몰랐어."},
        {"NotoSansThai-Bold", "ฉันไม่รู้ มันไม่ได้หมุนอย่างที่ควรจะเป็น มันส่องตรงมาที่หน้าต่างของฉันเลย"},
        {"NotoSansThai-Bold", "ขอโทษนะ ฉันรู้ว่าเกือบปีแล้ว ฉันไม่รู้จะส่งข้อความหาใครอีก"},
        {"Boku2-Bold", "わからない。回り方がおかしいの。光がまっすぐ私の窓を照らしてる。"},
        {"Boku2-Bold",
         "ごめんね。もうすぐ一年ぶりだよね。ほかに誰に連絡すればいいかわからなくて。"},
        {"NotoSansKR-Medium", "我不知道。它转的方式不对。灯光正对着我的窗户，已经一个星期了。"},
    };
    for (const auto& c : cases) {
        // In a box of its own one-line width a text stays on one line (a bubble narrowed to
        // its text), although shaped between break opportunities it measures a little wider.
        const TextParams line = Params(c.text, c.font, 38.0f);
        // PreferredWidth is fed straight back as the wrap width, the tightest box a caller would
        // use; a small difference between the two measurements would push the last word onto a
        // second line.
        EXPECT_EQ(engine.Layout(line, engine.PreferredWidth(line))->lines.size(), 1u) << c.text;
        for (const float width : {420.0f, 560.0f, 680.0f}) {
            const TextParams params = Params(c.text, c.font, 38.0f);
            // This layout, without a scale, is the reference that the scaled ones are compared
            // with.
            const auto measured = engine.Layout(params, width);
            for (const float scale : {0.5f, 0.75f, 1.5f, 2.0f}) {
                // The width stays in canvas units while the result is in scaled pixels, hence the
                // division below. At width 420 and scale 2 the drawn text may be up to 882 pixels
                // wide: 882 / 2 = 441 = 420 + 21.
                const auto drawn = engine.Layout(params, width, scale);
                // An assertion that stops the test, because the loop below indexes both line lists
                // with the same i.
                ASSERT_EQ(drawn->lines.size(), measured->lines.size())
                    << c.text << " at width " << width << ", scale " << scale;
                // Equal line counts could still hide breaks at different places, so the start of
                // each line is compared as well.
                for (size_t i = 0; i < drawn->lines.size(); ++i)
                    EXPECT_EQ(drawn->lines[i].begin, measured->lines[i].begin)
                        << c.text << " line " << i << " at width " << width << ", scale " << scale;
                // Drawn, the text stays about as wide as measured: inside its box plus a sliver.
                EXPECT_LE(drawn->Width() / scale, width + 0.05f * width)
                    << c.text << " at width " << width << ", scale " << scale;
            }
        }
    }
}

TEST_F(RealFonts, BoldRunsAreWiderAndSizesScale) {
    TextEngine& engine = TextEngine::Ins();
    ASSERT_TRUE(engine.UseFonts(kFonts));
    const float regular = engine.PreferredWidth(Params("Hello there", "OpenSans-Regular"));
    EXPECT_GT(engine.PreferredWidth(Params("<b>Hello there</b>", "OpenSans-Regular")), regular);
    // The tag's 80 replaces the style's 40, so the width should double. The 5% allowance is there
    // because glyph widths do not scale in exact proportion.
    EXPECT_NEAR(engine.PreferredWidth(Params("<size=80>Hello there</size>", "OpenSans-Regular")),
                regular * 2, regular * 0.05);
    // A line is taller than its font size of 40 but less than twice as tall; the exact height is
    // the font's own.
    const float lineHeight = engine.PreferredHeight(Params("Hello", "OpenSans-Regular"), 0);
    EXPECT_GT(lineHeight, 40.0f);
    EXPECT_LT(lineHeight, 80.0f);
}

TEST_F(RealFonts, OpenFacesStayBounded) {
    FontMeasurer measurer(*library);
    // Twice as many different sizes as the limit are measured with one font, so the count can stay
    // within the limit only if faces are closed or shared along the way.
    for (int size = 10; size < 10 + 2 * static_cast<int>(FontLibrary::kMaxOpenFaces); ++size) {
        measurer.Width(
            "x", TextStyle{"OpenSans-Regular", static_cast<float>(size), Color::White(), false}, 0,
            0);
    }
    EXPECT_LE(library->OpenFaceCount(), FontLibrary::kMaxOpenFaces);
}

TEST_F(RealFonts, FontsFoundByFileNameWithoutAManifest) {
    const fs::path dir = fs::path(testing::TempDir()) / "velmora_fonts_by_name";
    // The folder name is fixed, so leftovers of an aborted run are removed first; copy_file would
    // fail on a file that already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const FontEntry* source = library->Find("OpenSans-Regular");
    ASSERT_NE(source, nullptr);
    fs::copy_file(source->file, dir / "Mine.ttf");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // library below reads the folder.
    std::ofstream(dir / "Broken.ttf") << "not a font";
    FontLibrary local(dir);
    EXPECT_FALSE(local.HasManifest());
    EXPECT_NE(local.Find("Mine"), nullptr);
    EXPECT_EQ(local.Find("Broken"), nullptr);
    EXPECT_EQ(local.Find("Missing"), nullptr);
    // Without a manifest no fallbacks are known, so the chain is the font alone.
    EXPECT_EQ(local.Chain("Mine").size(), 1u);
    EXPECT_TRUE(local.Chain("").empty());  // no default without a manifest

    // The same folder now gets a manifest that does not parse. The new library must report it and
    // still find the font by its file name.
    std::ofstream(dir / "manifest.json") << "{ not json";
    FontLibrary broken(dir);
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("unreadable manifest"));
    EXPECT_NE(broken.Find("Mine"), nullptr);
    // A failed ASSERT returns before this line; the remove_all at the start of the next run clears
    // what is left.
    fs::remove_all(dir);
}

// A manifest field of the wrong type is reported and its default kept; the entry and the rest
// of the manifest still count.
TEST_F(RealFonts, ManifestFieldsOfTheWrongTypeKeepTheirDefaults) {
    const fs::path dir = fs::path(testing::TempDir()) / "velmora_fonts_wrong_types";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(library->Find("OpenSans-Regular")->file, dir / "Mine.ttf");
    // Each wrong value sits beside a right one, such as "ko" beside "en" and 2 beside "Other", to
    // show that one bad field does not take its neighbours with it.
    std::ofstream(dir / "manifest.json") << R"({
      "default": 3, "languages": {"en": "Mine", "ko": 7},
      "fonts": [{"name": "Mine", "file": "Mine.ttf", "index": "0", "family": 1,
                 "standIn": "yes", "fallbacks": ["Other", 2]},
                {"name": "Far", "file": "Mine.ttf", "index": 4294967296}]})";
    // Cleared so that reports made before this point cannot satisfy the checks below.
    DiagnosticsLog::Ins().Clear();
    FontLibrary local(dir);
    EXPECT_TRUE(local.HasManifest());
    const FontEntry* mine = local.Find("Mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->index, 0);
    EXPECT_EQ(mine->family, "");
    EXPECT_FALSE(mine->standIn);
    // The number is dropped and the name kept, although the folder has no font called "Other".
    EXPECT_EQ(mine->fallbacks, std::vector<std::string>{"Other"});
    EXPECT_EQ(local.DefaultFontName(), "Mine");  // the first font, as without a default
    EXPECT_EQ(local.FontForLanguage("en"), "Mine");
    EXPECT_NE(local.Find("Far"), nullptr);  // opened with face 0
    // 4294967296 is 2^32, which would also become 0 if cut to 32 bits. The report for Far is
    // therefore what shows that the range was checked.
    for (const char* report :
         {"'default' should be a text", "language 'ko'", "font Mine: 'index' should be",
          "font Mine: 'family' should be", "font Mine: 'standIn' should be",
          "font Mine: a fallback", "font Far: 'index' should be"})
        EXPECT_TRUE(DiagnosticsLog::Ins().Contains(report)) << report;
    fs::remove_all(dir);
}

// English, Korean and Thai lines each in their language's font, composed into one PNG in the
// build folder for a look by eye.
TEST_F(RealFonts, SampleRendersEveryScript) {
    TextEngine& engine = TextEngine::Ins();
    ASSERT_TRUE(engine.UseFonts(kFonts));
    std::vector<TextParams> lines = {
        Params("The quick brown fox — <color=#ffcc00ff>jumps</color> <b>over</b> the lazy dog.",
               "NotoSansKR-Medium"),
        Params("다람쥐 헌 쳇바퀴에 타고파. 한국어 <size=56>글꼴</size>", "NotoSansKR-Medium"),
        Params("ภาษาไทย: ที่นี่มีน้ำใจ ผู้ใหญ่ใจดี", "NotoSansThai-Bold"),
        Params("Türkçe: Çağrı ışığı gördü. Tiếng Việt: Xin chào", "OpenSans-Regular"),
        Params("日本語の文章を折り返します。", "Boku2-Bold"),
        Params("Fallback: Hello 안녕하세요 สวัสดีครับ", "OpenSans-Regular"),
        Params("ภาษาไทยไม่มีการเว้นวรรคระหว่างคำ จึงต้องตัดบรรทัดตามพจนานุกรมของภาษา", "NotoSansThai-Bold",
               36),
        Params("한국어 문장은 글자 사이에서 줄을 바꿀 수 있습니다. 中文在字与字之间换行。",
               "NotoSansKR-Medium", 36),
    };
    // Index 6 is the long Thai paragraph. This index and the i < 6 below depend on the order of
    // the list.
    lines[6].align = HAlign::Center;
    Image canvas(1000, 900, Rgba8{24, 28, 40, 255});
    int y = 10;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextParams& params = lines[i];
        // The first six texts get 980, the canvas less a margin of 10 on both sides; the last two
        // get 460 so that they wrap.
        const RenderedText out = engine.Render(params, i < 6 ? 980.0f : 460.0f, 0);
        // Just the first tile is copied below, so a text cut into several would be drawn
        // incomplete.
        ASSERT_EQ(out.tiles.size(), 1u) << params.text;
        const Image& image = *out.tiles[0].image;
        EXPECT_GT(Ink(image, 0, image.Width()), 500) << params.text;
        // rect.x holds the alignment offset: a centred text 400 wide in the 460 box has 30 there
        // and lands at 40.
        const int left = 10 + static_cast<int>(out.tiles[0].rect.x);
        // Both loops also stop at the canvas edge, so text that is too long is cut off instead of
        // written outside the pixels.
        for (int py = 0; py < image.Height() && y + py < canvas.Height(); ++py) {
            for (int px = 0; px < image.Width() && left + px < canvas.Width(); ++px) {
                const Rgba8 p = image.At(px, py);
                BlendOver(canvas.At(left + px, y + py),
                          Color{p.r / 255.f, p.g / 255.f, p.b / 255.f, 1}, p.a / 255.f);
            }
        }
        y += image.Height() + 16;
    }
    // The surface borrows the canvas pixels without copying them, so the canvas must outlive it. A
    // row is 1000 * 4 = 4000 bytes, and RGBA32 means the byte order R, G, B, A on either
    // endianness.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(canvas.Data(), canvas.Width(), canvas.Height(), 32,
                                           canvas.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    const fs::path png = fs::path(VELMORA_BINARY_DIR) / "text_sample.png";
    EXPECT_EQ(IMG_SavePNG(surface, png.string().c_str()), 0) << SDL_GetError();
    // Frees the surface but not the borrowed pixels, which stay with the canvas.
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace velmora::engine
