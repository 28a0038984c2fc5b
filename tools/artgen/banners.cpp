// The cross-promotion notice's banners: one picture per recommended game the demo's notice list
// names, at the size of the notice's item that shows it (the big item 720 x 400, a normal one
// 720 x 200, in canvas units), each a calm night scene with the game's title lettered on it.
// The titles are drawn with a small geometric stroke alphabet of their own (capitals only), so the
// pictures need no font and come out the same everywhere.
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kBannerW = 720, kBigH = 400, kNormalH = 200;

// --- Lettering
// -------------------------------------------------------------------------------------

// A capital as strokes on a box one cap high (y 0 at the top, 1 on the baseline) and `width`
// wide: polylines, and arcs given as centre, radius, start and sweep (as Shape::Arc takes them).
struct Glyph {
    char letter;
    float width;
    std::vector<std::vector<Vec2>> lines;
    struct Curve {
        Vec2 centre;
        float radius, start, sweep;
    };
    std::vector<Curve> curves;
};

const std::vector<Glyph>& Alphabet() {
    static const std::vector<Glyph> glyphs = {
        {'A', 0.72f, {{{0, 1}, {0.36f, 0}, {0.72f, 1}}, {{0.14f, 0.62f}, {0.58f, 0.62f}}}, {}},
        {'E', 0.56f, {{{0.56f, 0}, {0, 0}, {0, 1}, {0.56f, 1}}, {{0, 0.5f}, {0.46f, 0.5f}}}, {}},
        {'F', 0.54f, {{{0.54f, 0}, {0, 0}, {0, 1}}, {{0, 0.5f}, {0.44f, 0.5f}}}, {}},
        {'G', 1.0f, {{{0.56f, 0.52f}, {1.0f, 0.52f}}}, {{{0.5f, 0.5f}, 0.5f, 0.0f, kPi * 1.78f}}},
        {'H', 0.66f, {{{0, 0}, {0, 1}}, {{0.66f, 0}, {0.66f, 1}}, {{0, 0.5f}, {0.66f, 0.5f}}}, {}},
        {'I', 0.0f, {{{0, 0}, {0, 1}}}, {}},
        {'L', 0.5f, {{{0, 0}, {0, 1}, {0.5f, 1}}}, {}},
        {'M', 0.84f, {{{0, 1}, {0, 0}, {0.42f, 0.72f}, {0.84f, 0}, {0.84f, 1}}}, {}},
        {'N', 0.7f, {{{0, 1}, {0, 0}, {0.7f, 1}, {0.7f, 0}}}, {}},
        {'O', 1.0f, {}, {{{0.5f, 0.5f}, 0.5f, 0.0f, 2 * kPi}}},
        {'P',
         0.58f,
         {{{0, 1}, {0, 0}, {0.31f, 0}}, {{0.31f, 0.54f}, {0, 0.54f}}},
         {{{0.31f, 0.27f}, 0.27f, -kPi / 2, kPi}}},
        {'R',
         0.62f,
         {{{0, 1}, {0, 0}, {0.31f, 0}}, {{0.31f, 0.54f}, {0, 0.54f}}, {{0.3f, 0.54f}, {0.62f, 1}}},
         {{{0.31f, 0.27f}, 0.27f, -kPi / 2, kPi}}},
        {'T', 0.64f, {{{0, 0}, {0.64f, 0}}, {{0.32f, 0}, {0.32f, 1}}}, {}},
        {'Y', 0.68f, {{{0, 0}, {0.34f, 0.5f}, {0.68f, 0}}, {{0.34f, 0.5f}, {0.34f, 1}}}, {}},
    };
    return glyphs;
}

const Glyph* GlyphFor(char letter) {
    for (const Glyph& glyph : Alphabet())
        if (glyph.letter == letter) return &glyph;
    return nullptr;
}

struct Lettering {
    float cap;     // height of a capital, from the stroke's centre at the top to the baseline
    float stroke;  // stroke width
    float Gap() const { return cap * 0.2f + stroke; }
    float Space() const { return cap * 0.32f; }
};

// `text` in capitals (a blank, or a letter the alphabet lacks, leaves a space) with its first
// capital's top left stroke centre at `origin`.
Shape TextShape(std::string_view text, Vec2 origin, const Lettering& style) {
    std::optional<Shape> all;
    const auto add = [&](Shape piece) { all = all ? (*all | piece) : std::move(piece); };
    const float half = style.stroke / 2;
    float x = origin.x;
    for (const char letter : text) {
        if (x > origin.x) x += style.Gap();
        const Glyph* glyph = GlyphFor(letter);
        if (!glyph) {
            x += style.Space();
            continue;
        }
        const auto at = [&](Vec2 p) {
            return Vec2{x + p.x * style.cap, origin.y + p.y * style.cap};
        };
        for (const auto& line : glyph->lines) {
            std::vector<Vec2> points;
            for (const Vec2& p : line) points.push_back(at(p));
            add(Shape::Polyline(points, half));
        }
        for (const Glyph::Curve& curve : glyph->curves)
            add(Shape::Arc(at(curve.centre), curve.radius * style.cap, curve.start, curve.sweep,
                           half));
        x += glyph->width * style.cap;
    }
    return all ? *all : Shape::Circle(origin, 0);
}

// The title with a soft shadow under it, light on the dark scene; a short accent rule below.
void Title(Canvas& canvas, std::string_view text, Vec2 origin, const Lettering& style,
           const Color& accent) {
    const Shape title = TextShape(text, origin, style);
    Shadow(canvas, title, style.stroke * 0.6f, style.stroke * 1.6f, 0.7f);
    canvas.Fill(title, kText);
    const float ruleY = origin.y + style.cap + style.stroke * 2.6f;
    canvas.Fill(Shape::Capsule({origin.x, ruleY}, {origin.x + style.cap * 1.3f, ruleY},
                               style.stroke * 0.35f),
                accent);
}

// A round play button: the banner can be tapped.
void PlayButton(Canvas& canvas, Vec2 centre, float radius, const Color& fill) {
    Shadow(canvas, Shape::Circle(centre, radius), radius * 0.12f, radius * 0.3f, 0.5f);
    canvas.Fill(Shape::Circle(centre, radius), fill);
    const float s = radius * 0.42f;
    canvas.Fill(Shape::Polygon({{centre.x - s * 0.7f, centre.y - s},
                                {centre.x + s, centre.y},
                                {centre.x - s * 0.7f, centre.y + s}})
                    .Grown(radius * 0.04f),
                Mix(kNight, kPanel, 0.3f));
}

// The left of a banner darkened a little, so the title reads over any scene.
void TitleShade(Canvas& canvas, float reach) {
    canvas.FillAll(Paint::Linear({0, 0}, {reach, 0},
                                 {{0.0f, Fade(kNight, 0.55f)}, {1.0f, Fade(kNight, 0.0f)}}));
}

// The item's rounded look is the notice's; the picture itself is square-cornered, with a faint
// inner edge so it sits apart from the panel.
void Edge(Canvas& canvas) {
    canvas.Fill(Shape::RoundedRect(canvas.Frame(), 0).Grown(-1.5f).Outline(1.5f),
                Fade(kText, 0.12f));
}

// --- Lantern Fog (the big item)
// --------------------------------------------------------------------

// A harbour at dusk under rolling fog: roofs fading into it, a lantern burning on a jetty post
// and its light on the water.
void LanternFog(Canvas& canvas) {
    const float w = kBannerW, h = kBigH, waterline = 318;
    canvas.FillAll(Paint::Linear({0, 0}, {0, waterline},
                                 {{0.0f, Mix(kNight, kNavy, 0.7f)},
                                  {0.6f, Mix(kNavy, kPanel, 0.7f)},
                                  {1.0f, Mix(kPanel, kWarm, 0.22f)}}));
    Stars(canvas, {0, 0, w, 150}, 45, 0x1a77e, 0.45f, 2.0f);
    // Two rows of houses on the far shore, the further one paler in the fog.
    Random houses(0xf06);
    for (int row = 0; row < 2; ++row) {
        const float base = waterline + 2.0f - 14.0f * static_cast<float>(1 - row);
        const Color wall = row == 0 ? Mix(kPanel, kGrey, 0.3f) : Mix(kNavy, kNight, 0.25f);
        for (float x = houses.Range(-30, 0); x < w + 10;) {
            const float width = houses.Range(38, 64), height = houses.Range(22, 44);
            const float roof = houses.Range(12, 20);
            canvas.Fill(Shape::Polygon({{x, base},
                                        {x, base - height},
                                        {x + width / 2, base - height - roof},
                                        {x + width, base - height},
                                        {x + width, base}}),
                        wall);
            if (houses.Unit() < 0.6f)  // a lit window
                canvas.Fill(
                    Shape::RoundedRect(
                        {x + width * houses.Range(0.25f, 0.6f), base - height * 0.7f, 6, 8}, 1),
                    Fade(Mix(kWarm, kText, 0.2f), row == 0 ? 0.4f : 0.85f));
            x += width + houses.Range(-8, 18);
        }
        Fog(canvas, {0, waterline - 110, w, 130}, 6, 0xf0a + static_cast<uint64_t>(row), 1.6f);
    }
    const Vec2 lantern{520, 168};
    Sea(canvas, {0, 0, w, h}, waterline, 0xf0b, &lantern);
    // The jetty post, its arm and the lantern hanging from it.
    const Color post = Mix(kNight, kPanel, 0.25f);
    canvas.Fill(Shape::RoundedRect({486, 126, 12, 214}, 3), post);
    canvas.Fill(Shape::Capsule({492, 132}, {534, 132}, 3), post);
    canvas.Fill(Shape::Capsule({522, 132}, {522, 146}, 1.5f), post);
    canvas.Fill(
        Shape::Circle(lantern, 150),
        Paint::Radial(
            lantern, 150,
            {{0.0f, Fade(kWarm, 0.55f)}, {0.3f, Fade(kWarm, 0.18f)}, {1.0f, Fade(kWarm, 0.0f)}}),
        {.blend = Blend::Add});
    canvas.Fill(Shape::RoundedRect({510, 146, 24, 8}, 3) | Shape::RoundedRect({508, 184, 28, 7}, 3),
                post);
    canvas.Fill(Shape::RoundedRect({512, 154, 20, 30}, 4), Mix(kWarm, kText, 0.45f));
    canvas.Fill(Shape::Ellipse({522, 170}, {4, 8}), kText);
    // The fog drifting in front, thicker low over the water.
    Fog(canvas, {0, waterline - 60, w, 110}, 7, 0xf0c, 1.3f);
    TitleShade(canvas, 430);
    Title(canvas, "LANTERN FOG", {48, 54}, {.cap = 44, .stroke = 7}, kWarm);
    PlayButton(canvas, {652, 350}, 26, kWarm);
    Edge(canvas);
}

// --- Night Ferry (a normal item)
// -------------------------------------------------------------------

// The island ferry crossing under the stars, her windows lit.
void NightFerry(Canvas& canvas) {
    const float w = kBannerW, h = kNormalH, horizon = 136;
    NightSky(canvas, {0, 0, w, horizon}, 1.1f);
    Stars(canvas, {0, 0, w, horizon - 16}, 90, 0xfe77, 0.9f, 2.2f);
    Moon(canvas, {488, 40}, 15);
    const Vec2 ferry{592, horizon + 4};
    Sea(canvas, {0, 0, w, h}, horizon, 0xfe78, &ferry);
    Ferry(canvas, ferry, 200);
    TitleShade(canvas, 380);
    Title(canvas, "NIGHT FERRY", {40, 58}, {.cap = 38, .stroke = 6}, kAccent);
    Edge(canvas);
}

// --- Paper Moon (a normal item)
// --------------------------------------------------------------------

// A paper-cut night: a full moon hung on a thread over layered paper hills, a paper boat on the
// nearest layer.
void PaperMoon(Canvas& canvas) {
    const float w = kBannerW, h = kNormalH;
    canvas.FillAll(Paint::Linear(
        {0, 0}, {0, h}, {{0.0f, Mix(kNavy, kAccent, 0.18f)}, {1.0f, Mix(kPanel, kAccent, 0.3f)}}));
    // Paper stars on threads.
    const struct {
        Vec2 at;
        float radius;
    } stars[] = {{{430, 58}, 9}, {{478, 30}, 6}, {{684, 70}, 8}};
    for (const auto& star : stars) {
        canvas.Fill(Shape::Capsule({star.at.x, 0}, star.at, 0.6f), Fade(kText, 0.35f));
        std::vector<Vec2> points;
        for (int i = 0; i < 10; ++i) {
            const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
            points.push_back(star.at + Vec2{std::cos(a), std::sin(a)} *
                                           (i % 2 ? star.radius * 0.45f : star.radius));
        }
        const Shape shape = Shape::Polygon(points);
        Shadow(canvas, shape, 3, 4, 0.4f);
        canvas.Fill(shape, Mix(kWarm, kText, 0.35f));
    }
    // The moon on its thread, with a paper cloud across its foot.
    const Vec2 moon{580, 84};
    canvas.Fill(Shape::Capsule({moon.x, 0}, {moon.x, moon.y - 50}, 0.7f), Fade(kText, 0.45f));
    canvas.Fill(Shape::Circle(moon, 110),
                Paint::Radial(moon, 110, {{0.0f, Fade(kWarm, 0.22f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    Shadow(canvas, Shape::Circle(moon, 50), 5, 8, 0.5f);
    canvas.Fill(Shape::Circle(moon, 50),
                Paint::Radial(moon - Vec2{14, 16}, 70,
                              {{0.0f, Mix(kText, kWarm, 0.2f)}, {1.0f, Mix(kText, kWarm, 0.45f)}}));
    for (const auto& [at, r] : {std::pair{Vec2{566, 70}, 9.0f}, std::pair{Vec2{598, 100}, 6.0f},
                                std::pair{Vec2{592, 66}, 4.0f}})
        canvas.Fill(Shape::Circle(at, r), Fade(kWarm, 0.25f));
    const Shape cloud = Shape::Ellipse({548, 128}, {46, 16}) |
                        Shape::Ellipse({590, 122}, {36, 20}) | Shape::Ellipse({624, 132}, {34, 12});
    Shadow(canvas, cloud, 4, 6, 0.45f);
    canvas.Fill(cloud, Mix(kText, kAccent, 0.2f));
    // Three paper hills, furthest first, each casting a shadow on the one behind.
    const struct {
        float base, swell, phase;
        Color color;
    } hills[] = {{138, 16, 0.3f, Mix(kPanel, kAccent, 0.45f)},
                 {158, 14, 2.1f, Mix(kPanel, kAccent, 0.22f)},
                 {178, 10, 4.0f, Mix(kNavy, kNight, 0.25f)}};
    for (const auto& hill : hills) {
        std::vector<Vec2> outline{{-10, h + 10}};
        for (int k = 0; k <= 48; ++k) {
            const float x = -10.0f + (w + 20.0f) * static_cast<float>(k) / 48.0f;
            outline.push_back({x, hill.base - hill.swell * std::sin(x / 90.0f + hill.phase) -
                                      hill.swell * 0.4f * std::sin(x / 37.0f + hill.phase * 2)});
        }
        outline.push_back({w + 10, h + 10});
        const Shape layer = Shape::Polygon(outline);
        Shadow(canvas, layer.Moved({0, -3}), 0, 6, 0.45f);
        canvas.Fill(layer, hill.color);
    }
    // The paper boat, on the middle layer's crest.
    const Shape boat = Shape::Polygon({{322, 150}, {398, 150}, {384, 166}, {336, 166}}) |
                       Shape::Polygon({{360, 112}, {360, 150}, {334, 150}}) |
                       Shape::Polygon({{364, 104}, {364, 150}, {394, 150}});
    Shadow(canvas, boat, 3, 4, 0.45f);
    canvas.Fill(boat, Mix(kText, kWarm, 0.15f));
    canvas.Fill(Shape::Capsule({362, 104}, {362, 150}, 0.8f), Fade(kGrey, 0.6f));
    TitleShade(canvas, 360);
    Title(canvas, "PAPER MOON", {40, 58}, {.cap = 38, .stroke = 6}, kWarm);
    Edge(canvas);
}

}  // namespace

void AddBanners(std::vector<ArtPiece>& pieces) {
    pieces.push_back(Piece("", "banner_big", kBannerW, kBigH, true, LanternFog));
    pieces.push_back(Piece("", "banner_1", kBannerW, kNormalH, true, NightFerry));
    pieces.push_back(Piece("", "banner_2", kBannerW, kNormalH, true, PaperMoon));
}

}  // namespace velmora::artgen
