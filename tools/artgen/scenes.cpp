// Full pictures: the title, the chat backgrounds, the story's pictures (prologue, ending, locked
// ending), the animation frames and the timeline's chapter thumbnails.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kScreenW = 1080, kScreenH = 1920;  // the reference canvas

// --- Title
// ----------------------------------------------------------------------------------------

// Geometric strokes of the Korean title, "벨모라", in a box of `size` per syllable.
void KoreanWordmark(Canvas& canvas, Vec2 centre, float size, const Color& color) {
    const float gap = size * 0.22f, stroke = size * 0.055f;
    const float total = size * 3 + gap * 2;
    auto at = [&](int syllable, float x, float y) {
        return Vec2{centre.x - total / 2 + static_cast<float>(syllable) * (size + gap) + x * size,
                    centre.y - size / 2 + y * size};
    };
    auto line = [&](int s, std::vector<Vec2> unit) {
        std::vector<Vec2> points;
        for (const Vec2& p : unit) points.push_back(at(s, p.x, p.y));
        canvas.Fill(Shape::Polyline(points, stroke), color);
    };
    // 벨: ㅂ and ㅔ above, ㄹ below.
    line(0, {{0.06f, 0.04f}, {0.06f, 0.46f}, {0.50f, 0.46f}, {0.50f, 0.04f}});
    line(0, {{0.06f, 0.25f}, {0.50f, 0.25f}});
    line(0, {{0.72f, 0.02f}, {0.72f, 0.52f}});
    line(0, {{0.92f, 0.0f}, {0.92f, 0.56f}});
    line(0, {{0.60f, 0.26f}, {0.72f, 0.26f}});
    line(0, {{0.14f, 0.64f},
             {0.82f, 0.64f},
             {0.82f, 0.79f},
             {0.14f, 0.79f},
             {0.14f, 0.96f},
             {0.86f, 0.96f}});
    // 모: ㅁ above ㅗ.
    line(1, {{0.16f, 0.06f}, {0.84f, 0.06f}, {0.84f, 0.52f}, {0.16f, 0.52f}, {0.16f, 0.06f}});
    line(1, {{0.50f, 0.60f}, {0.50f, 0.84f}});
    line(1, {{0.04f, 0.86f}, {0.96f, 0.86f}});
    // 라: ㄹ beside ㅏ.
    line(2, {{0.06f, 0.12f},
             {0.60f, 0.12f},
             {0.60f, 0.46f},
             {0.08f, 0.46f},
             {0.08f, 0.82f},
             {0.64f, 0.82f}});
    line(2, {{0.82f, 0.0f}, {0.82f, 1.0f}});
    line(2, {{0.82f, 0.46f}, {0.98f, 0.46f}});
}

// A lighthouse on a cape at night, its beam across the sky. The upper half stays open for the
// title and the lower half is calm water for the loading texts.
void TitleScene(Canvas& canvas, bool korean) {
    const float w = kScreenW, horizon = 1160;
    NightSky(canvas, {0, 0, w, horizon}, 1.2f);
    Stars(canvas, {0, 0, w, horizon - 40}, 320, 0x7171e, 1.0f, 2.8f);
    Moon(canvas, {872, 250}, 40);
    const Lighthouse house{{236, 1096}, 250};
    const Vec2 lantern = house.Lantern();
    Beam(canvas, lantern, -0.07f, 1150, 0.075f, 1.0f);
    Beam(canvas, lantern, kPi + 0.10f, 420, 0.06f, 0.45f);
    const Vec2 shimmer{600, horizon};  // under the brightest stretch of the beam
    Sea(canvas, {0, 0, w, static_cast<float>(kScreenH)}, horizon, 0x5ea1, &shimmer);
    Cape(canvas, 1098, 300, horizon + 28);
    DrawLighthouse(canvas, house);
    // Foreground rocks at the bottom left frame the water.
    const Shape rocks = Shape::Ellipse({60, 1900}, {260, 200}) |
                        Shape::Ellipse({300, 1950}, {200, 130}) |
                        Shape::Ellipse({-40, 1700}, {120, 140});
    canvas.Fill(rocks, Paint::Linear({0, 1660}, {0, 1920},
                                     {{0.0f, Mix(kNight, kPanel, 0.25f)}, {1.0f, kNight}}));
    canvas.Fill(rocks.Outline(1.2f), Fade(kAccent, 0.22f), {.feather = 1.5f, .blend = Blend::Add});
    // A vignette keeps the edges quiet.
    canvas.FillAll(Paint::Radial({w / 2, 900}, {w * 0.95f, 1250},
                                 {{0.6f, Fade(kNight, 0.0f)}, {1.0f, Fade(kNight, 0.55f)}}));
    if (korean) KoreanWordmark(canvas, {w / 2, 330}, 92, Fade(kText, 0.9f));
}

// --- Chat backgrounds
// -------------------------------------------------------------------------------

// A quiet night sky: stars, a thin moon, soft clouds; dim enough for chat bubbles on top.
void ChatNight(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH;
    canvas.FillAll(Paint::Linear(
        {0, 0}, {0, h},
        {{0.0f, kNight}, {0.6f, Mix(kNight, kNavy, 0.85f)}, {1.0f, Mix(kNavy, kPanel, 0.55f)}}));
    Stars(canvas, {0, 0, w, h * 0.92f}, 260, 0xc4a7, 0.7f, 2.4f);
    Moon(canvas, {820, 300}, 34);
    Random random(0xc10d);
    for (int i = 0; i < 7; ++i) {
        const Vec2 at{random.Range(-100, w + 100), random.Range(h * 0.35f, h * 0.9f)};
        const Vec2 radii{random.Range(260, 520), random.Range(40, 90)};
        canvas.Fill(Shape::Ellipse(at, radii),
                    Fade(Mix(kPanel, kAccent, 0.3f), random.Range(0.05f, 0.10f)),
                    {.feather = radii.y * 1.6f});
    }
    // Far away, a dark strip of sea and the lighthouse's spark on its horizon.
    const float horizon = h - 130;
    canvas.Fill(
        Shape::RoundedRect({0, horizon, w, h - horizon}, 0),
        Paint::Linear({0, horizon}, {0, h}, {{0.0f, Mix(kNavy, kNight, 0.4f)}, {1.0f, kNight}}));
    canvas.Fill(Shape::Capsule({0, horizon}, {w, horizon}, 0.8f), Fade(kAccent, 0.25f),
                {.feather = 3.0f, .blend = Blend::Add});
    const Vec2 spark{150, horizon - 6};
    canvas.Fill(
        Shape::Ellipse({150, horizon + 1}, {70, 6}) & Shape::HalfPlane({0, horizon + 1}, {0, 1}),
        kNight);
    canvas.Fill(Shape::Circle(spark, 40),
                Paint::Radial(spark, 40, {{0.0f, Fade(kWarm, 0.45f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    canvas.Fill(Shape::Circle(spark, 2.5f), Fade(kWarm, 0.9f), {.blend = Blend::Add});
}

// The night sea with the lighthouse on a rock to the right, its beam sweeping left.
void LighthouseBeamBackground(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH, horizon = 1240;
    NightSky(canvas, {0, 0, w, horizon}, 1.0f);
    Stars(canvas, {0, 0, w, horizon - 60}, 240, 0xbea3, 0.75f, 2.5f);
    const Lighthouse house{{846, 1188}, 330};
    const Vec2 lantern = house.Lantern();
    Beam(canvas, lantern, kPi + 0.22f, 1250, 0.09f, 0.9f);
    Beam(canvas, lantern, -0.25f, 420, 0.07f, 0.4f);
    Sea(canvas, {0, 0, w, h}, horizon, 0x5eb2, &lantern);
    Cape(canvas, 1190, 300, horizon + 30, true);
    DrawLighthouse(canvas, house);
    // Chat bubbles sit on top: darken the whole picture a little, most at the sides.
    canvas.FillAll(Fade(kNight, 0.25f));
    canvas.FillAll(Paint::Radial({w / 2, h / 2}, {w * 0.9f, h * 0.7f},
                                 {{0.5f, Fade(kNight, 0.0f)}, {1.0f, Fade(kNight, 0.5f)}}));
}

// Before the script names a background: plain navy with a faint dot grid.
void DefaultBackground(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH;
    canvas.FillAll(
        Paint::Linear({0, 0}, {w * 0.3f, h},
                      {{0.0f, Mix(kNavy, kNight, 0.3f)}, {1.0f, Mix(kNavy, kPanel, 0.4f)}}));
    for (float y = 48; y < h; y += 64)
        for (float x = 48; x < w; x += 64)
            canvas.Fill(Shape::Circle({x, y}, 2.0f), Fade(kAccent, 0.07f));
    canvas.FillAll(Paint::Radial({w / 2, h * 0.45f}, {w, h * 0.75f},
                                 {{0.3f, Fade(kNight, 0.0f)}, {1.0f, Fade(kNight, 0.45f)}}));
}

// The harbour at night in fog: boats at their moorings, the pier's lamps blurred.
void HarborFog(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH, horizon = 1080;
    canvas.FillAll(Paint::Linear(
        {0, 0}, {0, horizon},
        {{0.0f, kNight}, {0.7f, Mix(kNavy, kPanel, 0.5f)}, {1.0f, Mix(kPanel, kGrey, 0.3f)}}));
    Stars(canvas, {0, 0, w, 500}, 60, 0xaf1, 0.35f, 2.0f);
    Sea(canvas, {0, 0, w, h}, horizon, 0xaf2);
    Fog(canvas, {0, 700, w, 500}, 12, 0xaf3, 1.2f);
    Boat(canvas, {300, 1180}, 380, Mix(kNight, kPanel, 0.45f));
    Boat(canvas, {790, 1120}, 220, Fade(Mix(kNight, kPanel, 0.6f), 0.8f));
    Boat(canvas, {560, 1100}, 140, Fade(Mix(kNight, kPanel, 0.7f), 0.6f));
    // The pier from the right edge, posts standing in the water.
    const Color wood = Mix(kNight, kPanel, 0.4f);
    canvas.Fill(Shape::Polygon({{w + 10, 1260}, {620, 1330}, {620, 1362}, {w + 10, 1320}}), wood);
    for (int i = 0; i < 4; ++i) {
        const float x = 680.0f + 120.0f * static_cast<float>(i);
        const float top = 1330.0f - 18.0f * static_cast<float>(i);
        canvas.Fill(Shape::RoundedRect({x - 9, top, 18, 200 + 30.0f * static_cast<float>(i)}, 4),
                    wood);
        if (i % 2 == 1) {
            const Vec2 lamp{x, top - 260};
            canvas.Fill(Shape::Capsule({x, top}, lamp, 5), wood);
            canvas.Fill(
                Shape::Circle(lamp, 190),
                Paint::Radial(lamp, 190, {{0.0f, Fade(kWarm, 0.45f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
            canvas.Fill(Shape::Circle(lamp, 11), Mix(kWarm, kText, 0.4f));
        }
    }
    Fog(canvas, {0, 1000, w, 900}, 14, 0xaf4, 1.0f);
    canvas.FillAll(Fade(kNight, 0.3f));
}

// Open water in thick fog; far off, the beam is only a glow.
void SeaFog(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH, horizon = 1000;
    canvas.FillAll(Paint::Linear(
        {0, 0}, {0, h},
        {{0.0f, Mix(kNavy, kNight, 0.3f)}, {0.5f, Mix(kPanel, kGrey, 0.3f)}, {1.0f, kNavy}}));
    const Vec2 light{760, horizon - 40};
    canvas.Fill(
        Shape::Ellipse(light, {520, 160}),
        Paint::Radial(light, {520, 160}, {{0.0f, Fade(kWarm, 0.35f)}, {1.0f, Fade(kWarm, 0.0f)}}),
        {.blend = Blend::Add});
    Beam(canvas, light, kPi + 0.02f, 900, 0.16f, 0.35f);
    Sea(canvas, {0, 0, w, h}, horizon, 0xbf1);
    canvas.Fill(Shape::RoundedRect({0, horizon, w, h - horizon}, 0), Fade(kGrey, 0.12f));
    Fog(canvas, {0, 300, w, 1500}, 26, 0xbf2, 1.5f);
    canvas.FillAll(Fade(kNight, 0.3f));
}

// Mira's grandmother's bookshop after closing: shelves of books, a window on the night, the lamp.
void Bookshop(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH;
    canvas.FillAll(Paint::Linear(
        {0, 0}, {0, h}, {{0.0f, Mix(kNavy, kNight, 0.3f)}, {1.0f, Mix(kPanel, kNight, 0.3f)}}));
    // The window at the back, with the night outside.
    const Rect window{340, 180, 400, 560};
    canvas.Fill(Shape::RoundedRect(window, 200),
                Paint::Linear({0, window.y}, {0, window.Bottom()},
                              {{0.0f, kNight}, {1.0f, Mix(kNavy, kAccent, 0.3f)}}));
    Stars(canvas, {window.x + 50, window.y + 110, window.w - 100, window.h - 160}, 34, 0xb00, 0.8f,
          2.0f);
    canvas.Fill(Shape::RoundedRect(window, 200).Outline(10), Mix(kPanel, kNight, 0.3f));
    canvas.Fill((Shape::Capsule({540, window.y}, {540, window.Bottom()}, 6) |
                 Shape::Capsule({window.x, 480}, {window.Right(), 480}, 6)) &
                    Shape::RoundedRect(window, 200),
                Mix(kPanel, kNight, 0.3f));
    // Shelves on both sides, full of books.
    BookShelf(canvas, {0, 120, 300, 1500}, 190, 0xb01);
    BookShelf(canvas, {780, 120, 300, 1500}, 190, 0xb02);
    const Color wood = Mix(kPanel, Rgb(0x5a3a2a), 0.3f);
    // The lamp hanging in the middle, and its pool of light on the counter.
    const Vec2 lamp{540, 980};
    canvas.Fill(Shape::Capsule({540, 0}, {540, 940}, 2), Mix(kNight, kGrey, 0.3f));
    canvas.Fill(Shape::Polygon({{490, 985}, {510, 940}, {570, 940}, {590, 985}}),
                Mix(kWarm, kPanel, 0.5f));
    canvas.Fill(
        Shape::Circle(lamp, 520),
        Paint::Radial(
            lamp, 520,
            {{0.0f, Fade(kWarm, 0.45f)}, {0.4f, Fade(kWarm, 0.15f)}, {1.0f, Fade(kWarm, 0.0f)}}),
        {.blend = Blend::Add});
    canvas.Fill(Shape::RoundedRect({120, 1560, 840, 420}, 24),
                Paint::Linear({0, 1560}, {0, 1920},
                              {{0.0f, Mix(wood, kWarm, 0.2f)}, {1.0f, Mix(wood, kNight, 0.5f)}}));
    OpenBook(canvas, {440, 1600}, 240, Mix(kText, kWarm, 0.25f), kPanel);
    canvas.FillAll(Paint::Radial(lamp, {w, h * 0.8f},
                                 {{0.4f, Fade(kNight, 0.0f)}, {1.0f, Fade(kNight, 0.6f)}}));
    canvas.FillAll(Fade(kNight, 0.2f));
}

// The lighthouse close up from the rocks at its foot, the lamp burning.
void LighthouseNight(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH;
    NightSky(canvas, {0, 0, w, h}, 0.8f);
    Stars(canvas, {0, 0, w, 1500}, 260, 0xc01, 0.8f, 2.6f);
    const Lighthouse house{{600, 1720}, 1250};
    Beam(canvas, house.Lantern(), -0.35f, 1100, 0.1f, 0.9f);
    Beam(canvas, house.Lantern(), kPi + 0.3f, 900, 0.08f, 0.5f);
    DrawLighthouse(canvas, house);
    const Shape rocks = Shape::Ellipse({300, 1930}, {520, 260}) |
                        Shape::Ellipse({850, 1960}, {420, 240}) |
                        Shape::Ellipse({620, 1800}, {420, 110});
    canvas.Fill(rocks, Paint::Linear({0, 1700}, {0, 1920},
                                     {{0.0f, Mix(kNight, kPanel, 0.35f)}, {1.0f, kNight}}));
    canvas.Fill(rocks.Outline(1.5f), Fade(kAccent, 0.25f), {.feather = 2});
    canvas.FillAll(Fade(kNight, 0.3f));
}

// Inside the lamp room: the great lens glowing, night all round behind the glass.
void LampRoom(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH;
    canvas.FillAll(
        Paint::Linear({0, 0}, {0, h}, {{0.0f, kNight}, {1.0f, Mix(kNavy, kAccent, 0.2f)}}));
    Stars(canvas, {0, 0, w, 1100}, 140, 0xd01, 0.7f, 2.2f);
    canvas.Fill(
        Shape::RoundedRect({0, 1150, w, 770}, 0),
        Paint::Linear({0, 1150}, {0, h}, {{0.0f, Mix(kNavy, kPanel, 0.4f)}, {1.0f, kNight}}));
    // Window frames around the room.
    const Color iron = Mix(kNight, kPanel, 0.45f);
    for (const float x : {60.0f, 380.0f, 700.0f, 1020.0f})
        canvas.Fill(Shape::RoundedRect({x - 14, 0, 28, 1500}, 4), iron);
    canvas.Fill(Shape::RoundedRect({0, 380, w, 22}, 4) | Shape::RoundedRect({0, 1480, w, 30}, 4),
                iron);
    // The lens: stacked prism rings about a bright core.
    const Vec2 lens{540, 860};
    canvas.Fill(
        Shape::Circle(lens, 700),
        Paint::Radial(
            lens, 700,
            {{0.0f, Fade(kWarm, 0.55f)}, {0.35f, Fade(kWarm, 0.15f)}, {1.0f, Fade(kWarm, 0.0f)}}),
        {.blend = Blend::Add});
    const Shape body = Shape::RoundedRect({300, 480, 480, 760}, 200);
    canvas.Fill(body, Fade(Mix(kWarm, kText, 0.3f), 0.25f));
    for (int i = 0; i < 9; ++i) {
        const float y = 520.0f + 82.0f * static_cast<float>(i);
        const float half = 230.0f - std::abs(static_cast<float>(i) - 4.0f) * 14.0f;
        canvas.Fill(Shape::Capsule({540 - half, y}, {540 + half, y}, 6) & body,
                    Fade(Mix(kWarm, kText, 0.6f), 0.55f));
        canvas.Fill(Shape::Capsule({540 - half, y + 30}, {540 + half, y + 30}, 2) & body,
                    Fade(kNight, 0.25f));
    }
    canvas.Fill(Shape::Circle(lens, 70),
                Paint::Radial(lens, 70, {{0.0f, kText}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    canvas.Fill(Shape::RoundedRect({260, 1240, 560, 60}, 12), Mix(kPanel, kNight, 0.3f));
    canvas.FillAll(Fade(kNight, 0.3f));
}

// The harbour at dawn: the sky warming behind the boats and houses, the lamp out.
void HarborDawn(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH, horizon = 1120;
    canvas.FillAll(Paint::Linear({0, 0}, {0, horizon},
                                 {{0.0f, Mix(kNavy, kPanel, 0.5f)},
                                  {0.55f, Mix(kPanel, kAccent, 0.3f)},
                                  {0.85f, Mix(Mix(kPanel, kAccent, 0.2f), kWarm, 0.55f)},
                                  {1.0f, Mix(kWarm, kText, 0.4f)}}));
    Stars(canvas, {0, 0, w, 420}, 40, 0xe01, 0.3f, 1.8f);
    const Vec2 sun{360, horizon};
    canvas.Fill(Shape::Circle(sun, 640),
                Paint::Radial(sun, 640, {{0.0f, Fade(kWarm, 0.5f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    Sea(canvas, {0, 0, w, h}, horizon, 0xe02, &sun);
    Cape(canvas, 1070, 260, horizon + 16, true);
    DrawLighthouse(canvas, {{930, 1072}, 230}, 0.0f);
    const Color dark = Mix(kNight, kPanel, 0.45f);
    Boat(canvas, {260, 1300}, 420, dark);
    Boat(canvas, {720, 1230}, 260, Mix(dark, kPanel, 0.3f));
    canvas.Fill(Shape::Polygon({{-10, 1500}, {520, 1460}, {520, 1490}, {-10, 1540}}), dark);
    for (int i = 0; i < 4; ++i) {
        const float x = 40.0f + 150.0f * static_cast<float>(i);
        canvas.Fill(
            Shape::RoundedRect({x - 10, 1490.0f - 10.0f * static_cast<float>(i), 20, 440}, 4),
            dark);
    }
    canvas.FillAll(Fade(kNight, 0.25f));
}

// --- Animation frames (640 x 640 cards)
// -----------------------------------------------------------

constexpr float kFrame = 640;

Shape Card(float size) { return Shape::RoundedRect({0, 0, size, size}, size * 0.085f); }

// The lighthouse's lamp turning: frame `index` of 8, an eighth of a turn each. The beam is long
// when it points across the picture and turns into a bright flash when it faces the viewer.
void LighthouseBeamFrame(Canvas& canvas, int index) {
    const float turn = 2.0f * kPi * static_cast<float>(index) / 8.0f;
    const float across = std::cos(turn), towards = std::sin(turn);
    const float horizon = 478;
    NightSky(canvas, {0, 0, kFrame, horizon}, 1.0f);
    Stars(canvas, {0, 0, kFrame, horizon - 30}, 110, 0xa41, 0.8f, 2.2f);
    const Lighthouse house{{300, 452}, 300};
    const Vec2 lantern = house.Lantern();
    const float length = 80 + 560 * std::abs(across);
    const float strength = 0.55f + 0.45f * std::max(towards, 0.0f);
    Beam(canvas, lantern, across >= 0 ? -0.05f : kPi + 0.05f, length,
         0.08f + 0.12f * std::max(towards, 0.0f), strength);
    if (towards > 0.3f) {
        const float r = 260 * towards;
        canvas.Fill(Shape::Circle(lantern, r),
                    Paint::Radial(lantern, r,
                                  {{0.0f, Fade(kWarm, 0.5f * towards)}, {1.0f, Fade(kWarm, 0.0f)}}),
                    {.blend = Blend::Add});
    }
    Sea(canvas, {0, 0, kFrame, kFrame}, horizon, 0xa410, &lantern);
    Cape(canvas, 454, 400, horizon + 16);
    DrawLighthouse(canvas, house);
    canvas.ClipTo(Card(kFrame));
}

// A knock at the keeper's door: frame 0 at rest, 1 and 2 the door shaken with the knock's rings.
void DoorKnockFrame(Canvas& canvas, int index) {
    canvas.FillAll(
        Paint::Linear({0, 0}, {0, kFrame}, {{0.0f, Mix(kNavy, kNight, 0.3f)}, {1.0f, kNight}}));
    // Stone wall courses.
    for (int row = 0; row < 12; ++row) {
        const float y = 20.0f + static_cast<float>(row) * 52.0f;
        const float offset = row % 2 ? 0.0f : 60.0f;
        for (float x = -offset; x < kFrame; x += 120)
            canvas.Fill(Shape::RoundedRect({x + 3, y + 3, 114, 46}, 8), Fade(kPanel, 0.55f));
    }
    const float shake = index == 1 ? -4.0f : index == 2 ? 5.0f : 0.0f;
    const Rect door{200 + shake, 110, 240, 440};
    // Warm light spills from under the door.
    canvas.Fill(Shape::Ellipse({320, 560}, {230, 46}),
                Paint::Radial({320, 560}, {230, 46},
                              {{0.0f, Fade(kWarm, 0.55f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    const Shape frame =
        Shape::RoundedRect({door.x - 18, door.y - 18, door.w + 36, door.h + 30}, 120) &
        Shape::HalfPlane({0, door.Bottom() + 12}, {0, 1});
    canvas.Fill(frame, Mix(kNight, kPanel, 0.3f));
    const Shape leaf = Shape::RoundedRect({door.x, door.y, door.w, door.h + 40}, 110) &
                       Shape::HalfPlane({0, door.Bottom()}, {0, 1});
    canvas.Fill(leaf, Paint::Linear(
                          {door.x, 0}, {door.Right(), 0},
                          {{0.0f, Mix(kPanel, kWarm, 0.22f)}, {1.0f, Mix(kPanel, kNight, 0.4f)}}));
    for (const float dx : {60.0f, 120.0f, 180.0f})
        canvas.Fill(
            Shape::Capsule({door.x + dx, door.y + 40}, {door.x + dx, door.Bottom() - 10}, 2.0f),
            Fade(kNight, 0.4f));
    canvas.Fill(Shape::Capsule({door.x + 8, door.y + 150}, {door.Right() - 8, door.y + 150}, 7),
                Mix(kNight, kGrey, 0.35f));
    canvas.Fill(Shape::Capsule({door.x + 8, door.y + 330}, {door.Right() - 8, door.y + 330}, 7),
                Mix(kNight, kGrey, 0.35f));
    canvas.Fill(Shape::Circle({door.Right() - 40, door.y + 250}, 11), Mix(kWarm, kGrey, 0.45f));
    canvas.Fill(Shape::Circle({door.x + door.w / 2, door.y + 100}, 16) -
                    Shape::Circle({door.x + door.w / 2, door.y + 100}, 10),
                Mix(kWarm, kGrey, 0.45f));
    canvas.Fill(Shape::RoundedRect({door.x + 8, door.Bottom() - 4, door.w - 16, 5}, 2),
                Fade(kWarm, 0.9f), {.blend = Blend::Add});
    if (index > 0) {
        // Rings of the knock beside the door, bigger on the second beat.
        const Vec2 at{door.Right() + 20, door.y + 210};
        const float grow = index == 2 ? 1.35f : 1.0f;
        for (int k = 0; k < 3; ++k) {
            const float r = (34.0f + 26.0f * static_cast<float>(k)) * grow;
            canvas.Fill(Shape::Arc(at, r, -kPi * 0.28f, kPi * 0.56f, 4.0f),
                        Fade(kText, 0.75f - 0.2f * static_cast<float>(k)));
        }
        const Vec2 left{door.x - 20, door.y + 210};
        for (int k = 0; k < 2; ++k) {
            const float r = (34.0f + 26.0f * static_cast<float>(k)) * grow;
            canvas.Fill(Shape::Arc(left, r, kPi * 0.72f, kPi * 0.56f, 4.0f),
                        Fade(kText, 0.55f - 0.2f * static_cast<float>(k)));
        }
    }
    canvas.ClipTo(Card(kFrame));
}

// --- Timeline chapter thumbnails (640 x 360)
// -------------------------------------------------------

Shape Thumb() { return Shape::RoundedRect({0, 0, 640, 360}, 28); }

void ChapterLighthouse(Canvas& canvas) {
    const float horizon = 250;
    NightSky(canvas, {0, 0, 640, horizon}, 1.1f);
    Stars(canvas, {0, 0, 640, horizon - 20}, 90, 0x7c1, 0.9f, 2.2f);
    const Lighthouse house{{170, 238}, 170};
    const Vec2 lantern = house.Lantern();
    Beam(canvas, lantern, -0.08f, 560, 0.08f);
    Sea(canvas, {0, 0, 640, 360}, horizon, 0x7c10, &lantern);
    Cape(canvas, 240, 210, horizon + 14);
    DrawLighthouse(canvas, house);
    canvas.ClipTo(Thumb());
}

void ChapterPier(Canvas& canvas) {
    Pier(canvas, {0, 0, 640, 360}, 0x91e);
    canvas.ClipTo(Thumb());
}

// Chapter three: the keeper's cottage door, light behind its small window.
void ChapterDoor(Canvas& canvas) {
    canvas.FillAll(
        Paint::Linear({0, 0}, {0, 360}, {{0.0f, kNight}, {1.0f, Mix(kNavy, kPanel, 0.3f)}}));
    Stars(canvas, {0, 0, 640, 120}, 50, 0xd00, 0.7f, 1.8f);
    const Shape house = Shape::Polygon({{150, 360}, {150, 150}, {320, 60}, {490, 150}, {490, 360}});
    canvas.Fill(Shape::RoundedRect({0, 330, 640, 30}, 0), Mix(kNight, kPanel, 0.3f));
    canvas.Fill(house, Paint::Linear(
                           {150, 0}, {490, 0},
                           {{0.0f, Mix(kPanel, kGrey, 0.22f)}, {1.0f, Mix(kPanel, kNight, 0.3f)}}));
    canvas.Fill(
        Shape::Polygon({{130, 160}, {320, 50}, {510, 160}, {500, 172}, {320, 72}, {140, 172}}),
        Mix(kPanel, kAccent, 0.2f));
    const Vec2 window{400, 200};
    canvas.Fill(Shape::Circle(window, 90),
                Paint::Radial(window, 90, {{0.0f, Fade(kWarm, 0.45f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    canvas.Fill(Shape::RoundedRect({376, 176, 48, 48}, 6), Mix(kWarm, kText, 0.25f));
    canvas.Fill(
        Shape::Capsule({400, 178}, {400, 222}, 2.5f) | Shape::Capsule({378, 200}, {422, 200}, 2.5f),
        Mix(kNight, kPanel, 0.55f));
    const Shape door =
        Shape::RoundedRect({236, 196, 90, 200}, 45) & Shape::HalfPlane({0, 360}, {0, 1});
    canvas.Fill(door, Paint::Linear(
                          {236, 0}, {326, 0},
                          {{0.0f, Mix(kPanel, kWarm, 0.25f)}, {1.0f, Mix(kPanel, kNight, 0.35f)}}));
    canvas.Fill(Shape::Circle({308, 290}, 5), Mix(kWarm, kGrey, 0.4f));
    canvas.Fill(Shape::Ellipse({281, 362}, {80, 14}), Fade(kWarm, 0.3f),
                {.feather = 10, .blend = Blend::Add});
    canvas.ClipTo(Thumb());
}

// Behind every animation of the chat: a dim night room, a soft pool of light in the middle where
// the clip plays, the edges sinking into dark so the chat around it falls away.
void AnimationBackdrop(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH;
    canvas.FillAll(Paint::Linear(
        {0, 0}, {0, h}, {{0.0f, kNight}, {0.5f, Mix(kNight, kNavy, 0.6f)}, {1.0f, kNight}}));
    Stars(canvas, {0, 0, w, h * 0.25f}, 60, 0xbacd, 0.45f, 1.8f);
    const Vec2 centre{w * 0.5f, h * 0.5f};
    canvas.Fill(Shape::Ellipse(centre, {w * 0.62f, w * 0.62f}),
                Paint::Radial(
                    centre, {w * 0.62f, w * 0.62f},
                    {{0.0f, Fade(Mix(kPanel, kWarm, 0.18f), 0.55f)}, {1.0f, Fade(kPanel, 0.0f)}}));
    canvas.Fill(Shape::Ellipse({centre.x, h * 0.5f + w * 0.34f}, {w * 0.36f, 40}),
                Fade(kWarm, 0.12f), {.feather = 40, .blend = Blend::Add});
}

}  // namespace

void AddScenes(std::vector<ArtPiece>& pieces) {
    // The title pictures sit in the interface atlas, which the boot decodes before the title
    // shows: stored at half the reference canvas, they keep that decode short, and the title
    // screen scales them to cover.
    pieces.push_back(Piece(
        "UI", "velmora_title", kScreenW, kScreenH, true, [](Canvas& c) { TitleScene(c, false); },
        0.5f));
    pieces.push_back(Piece(
        "UI", "velmora_title_KOR", kScreenW, kScreenH, true, [](Canvas& c) { TitleScene(c, true); },
        0.5f));
    // Chat backgrounds are laid out on the reference canvas and stored at half of it, the size
    // the 540 x 960 window shows them at, so all ten (the animation backdrop too) share one sheet
    // that decodes quickly; the chat stretches them back over the screen.
    const struct {
        const char* name;
        void (*draw)(Canvas&);
    } backgrounds[] = {
        {"bg_chat_night", ChatNight},   {"bg_lighthouse_beam", LighthouseBeamBackground},
        {"bg_harbor_fog", HarborFog},   {"bg_sea_fog", SeaFog},
        {"bg_bookshop", Bookshop},      {"bg_lighthouse_night", LighthouseNight},
        {"bg_lamp_room", LampRoom},     {"bg_harbor_dawn", HarborDawn},
        {"default", DefaultBackground}, {"bg__factory_00", AnimationBackdrop}};
    for (const auto& b : backgrounds)
        pieces.push_back(
            Piece("ChatViewBg", b.name, kScreenW, kScreenH, true, b.draw, kWindowScale));
    for (int i = 0; i < 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "lighthouse_beam_%03d", i);
        pieces.push_back(Piece(
            "ImagesAlpha", name, 640, 640, true, [i](Canvas& c) { LighthouseBeamFrame(c, i); },
            kWindowScale));
    }
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "door_knock_%03d", i);
        pieces.push_back(Piece(
            "ImagesAlpha", name, 640, 640, true, [i](Canvas& c) { DoorKnockFrame(c, i); },
            kWindowScale));
    }
    pieces.push_back(
        Piece("Timeline", "tl_chapter1", 640, 360, true, ChapterLighthouse, kWindowScale));
    pieces.push_back(Piece("Timeline", "tl_chapter2", 640, 360, true, ChapterPier, kWindowScale));
    pieces.push_back(Piece("Timeline", "tl_chapter3", 640, 360, true, ChapterDoor, kWindowScale));
}

}  // namespace velmora::artgen
