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

// --- Title ----------------------------------------------------------------------------------------

// Geometric strokes of the Korean title, "벨모라", in a box of `size` per syllable.
void KoreanWordmark(Canvas& canvas, Vec2 centre, float size, const Color& color) {
    const float gap = size * 0.22f, stroke = size * 0.055f;
    const float total = size * 3 + gap * 2;
    auto at = [&](int syllable, float x, float y) {
        return Vec2{centre.x - total / 2 + static_cast<float>(syllable) * (size + gap) + x * size, centre.y - size / 2 + y * size};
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
    line(0, {{0.14f, 0.64f}, {0.82f, 0.64f}, {0.82f, 0.79f}, {0.14f, 0.79f}, {0.14f, 0.96f}, {0.86f, 0.96f}});
    // 모: ㅁ above ㅗ.
    line(1, {{0.16f, 0.06f}, {0.84f, 0.06f}, {0.84f, 0.52f}, {0.16f, 0.52f}, {0.16f, 0.06f}});
    line(1, {{0.50f, 0.60f}, {0.50f, 0.84f}});
    line(1, {{0.04f, 0.86f}, {0.96f, 0.86f}});
    // 라: ㄹ beside ㅏ.
    line(2, {{0.06f, 0.12f}, {0.60f, 0.12f}, {0.60f, 0.46f}, {0.08f, 0.46f}, {0.08f, 0.82f}, {0.64f, 0.82f}});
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
    const Shape rocks = Shape::Ellipse({60, 1900}, {260, 200}) | Shape::Ellipse({300, 1950}, {200, 130}) |
                        Shape::Ellipse({-40, 1700}, {120, 140});
    canvas.Fill(rocks, Paint::Linear({0, 1660}, {0, 1920}, {{0.0f, Mix(kNight, kPanel, 0.25f)}, {1.0f, kNight}}));
    canvas.Fill(rocks.Outline(1.2f), Fade(kAccent, 0.22f),
                {.feather = 1.5f, .blend = Blend::Add});
    // A vignette keeps the edges quiet.
    canvas.FillAll(Paint::Radial({w / 2, 900}, {w * 0.95f, 1250},
                                 {{0.6f, Fade(kNight, 0.0f)}, {1.0f, Fade(kNight, 0.55f)}}));
    if (korean) KoreanWordmark(canvas, {w / 2, 330}, 92, Fade(kText, 0.9f));
}

// --- Chat backgrounds -------------------------------------------------------------------------------

// A quiet night sky: stars, a thin moon, soft clouds; dim enough for chat bubbles on top.
void ChatNight(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH;
    canvas.FillAll(Paint::Linear({0, 0}, {0, h},
                                 {{0.0f, kNight}, {0.6f, Mix(kNight, kNavy, 0.85f)}, {1.0f, Mix(kNavy, kPanel, 0.55f)}}));
    Stars(canvas, {0, 0, w, h * 0.92f}, 260, 0xc4a7, 0.7f, 2.4f);
    Moon(canvas, {820, 300}, 34);
    Random random(0xc10d);
    for (int i = 0; i < 7; ++i) {
        const Vec2 at{random.Range(-100, w + 100), random.Range(h * 0.35f, h * 0.9f)};
        const Vec2 radii{random.Range(260, 520), random.Range(40, 90)};
        canvas.Fill(Shape::Ellipse(at, radii), Fade(Mix(kPanel, kAccent, 0.3f), random.Range(0.05f, 0.10f)),
                    {.feather = radii.y * 1.6f});
    }
    // Far away, a dark strip of sea and the lighthouse's spark on its horizon.
    const float horizon = h - 130;
    canvas.Fill(Shape::RoundedRect({0, horizon, w, h - horizon}, 0),
                Paint::Linear({0, horizon}, {0, h}, {{0.0f, Mix(kNavy, kNight, 0.4f)}, {1.0f, kNight}}));
    canvas.Fill(Shape::Capsule({0, horizon}, {w, horizon}, 0.8f), Fade(kAccent, 0.25f), {.feather = 3.0f, .blend = Blend::Add});
    const Vec2 spark{150, horizon - 6};
    canvas.Fill(Shape::Ellipse({150, horizon + 1}, {70, 6}) & Shape::HalfPlane({0, horizon + 1}, {0, 1}), kNight);
    canvas.Fill(Shape::Circle(spark, 40), Paint::Radial(spark, 40, {{0.0f, Fade(kWarm, 0.45f)}, {1.0f, Fade(kWarm, 0.0f)}}),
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
    canvas.FillAll(Paint::Radial({w / 2, h / 2}, {w * 0.9f, h * 0.7f}, {{0.5f, Fade(kNight, 0.0f)}, {1.0f, Fade(kNight, 0.5f)}}));
}

// Before the script names a background: plain navy with a faint dot grid.
void DefaultBackground(Canvas& canvas) {
    const float w = kScreenW, h = kScreenH;
    canvas.FillAll(Paint::Linear({0, 0}, {w * 0.3f, h}, {{0.0f, Mix(kNavy, kNight, 0.3f)}, {1.0f, Mix(kNavy, kPanel, 0.4f)}}));
    for (float y = 48; y < h; y += 64)
        for (float x = 48; x < w; x += 64) canvas.Fill(Shape::Circle({x, y}, 2.0f), Fade(kAccent, 0.07f));
    canvas.FillAll(Paint::Radial({w / 2, h * 0.45f}, {w, h * 0.75f}, {{0.3f, Fade(kNight, 0.0f)}, {1.0f, Fade(kNight, 0.45f)}}));
}

// --- Story pictures (1280 x 720, the ending panels' 16:9) ----------------------------------------------------------------------

// The ending of chapter one: dawn over the cape, the lamp put out.
void EndingChapter1(Canvas& canvas) {
    const float w = 1280, h = 720, horizon = 470;
    canvas.FillAll(Paint::Linear({0, 0}, {0, horizon},
                                 {{0.0f, Mix(kNavy, kPanel, 0.4f)},
                                  {0.55f, Mix(kPanel, kAccent, 0.35f)},
                                  {0.85f, Mix(Mix(kPanel, kAccent, 0.3f), kWarm, 0.55f)},
                                  {1.0f, Mix(kWarm, kText, 0.35f)}}));
    Stars(canvas, {0, 0, w, horizon * 0.45f}, 40, 0xe1d, 0.35f, 1.8f);
    const Vec2 sun{830, horizon + 6};
    canvas.Fill(Shape::Circle(sun, 330), Paint::Radial(sun, 330, {{0.0f, Fade(kWarm, 0.6f)}, {0.3f, Fade(kWarm, 0.2f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    canvas.Fill(Shape::Circle(sun, 46) & Shape::HalfPlane({0, horizon}, {0, 1}), Mix(kWarm, kText, 0.5f));
    Sea(canvas, {0, 0, w, h}, horizon, 0xe1d5, &sun);
    Cape(canvas, 420, 240, horizon + 20);
    DrawLighthouse(canvas, {{150, 422}, 210}, 0.0f);
    // Two gulls over the water.
    for (const Vec2 at : {Vec2{620, 250}, Vec2{685, 285}}) {
        const float s = at.x < 650 ? 18 : 13;
        canvas.Fill(Shape::Arc(at + Vec2{-s, s * 0.3f}, s, -kPi * 0.85f, kPi * 0.6f, 2.2f) |
                        Shape::Arc(at + Vec2{s, s * 0.3f}, s, -kPi * 0.75f, kPi * 0.6f, 2.2f),
                    Mix(kNight, kPanel, 0.5f));
    }
}

// The prologue: the night ferry crossing to the island, whose lighthouse blinks far away.
void Prologue(Canvas& canvas) {
    const float w = 1280, h = 720, horizon = 430;
    NightSky(canvas, {0, 0, w, horizon}, 1.0f);
    Stars(canvas, {0, 0, w, horizon - 20}, 150, 0x9f0, 0.9f, 2.2f);
    Moon(canvas, {180, 120}, 26);
    const Lighthouse house{{1040, 418}, 90};
    const Vec2 lantern = house.Lantern();
    Beam(canvas, lantern, kPi + 0.05f, 520, 0.06f, 0.7f);
    Sea(canvas, {0, 0, w, h}, horizon, 0x9f01, &lantern);
    // The island.
    canvas.Fill(Shape::Ellipse({1040, horizon + 4}, {190, 34}) & Shape::HalfPlane({0, horizon + 2}, {0, 1}),
                Mix(kNight, kPanel, 0.3f));
    DrawLighthouse(canvas, house);
    // The ferry: hull, pale cabins with lit windows, a funnel with a warm band.
    const Shape ferry = Shape::Polygon({{150, 540}, {560, 540}, {520, 600}, {200, 600}});
    Shadow(canvas, ferry, 10, 14, 0.5f);
    canvas.Fill(ferry, Paint::Linear({0, 540}, {0, 600}, {{0.0f, Mix(kPanel, kGrey, 0.3f)}, {1.0f, Mix(kNight, kPanel, 0.4f)}}));
    canvas.Fill(Shape::Capsule({160, 548}, {550, 548}, 2.5f), Fade(kText, 0.45f));
    const Color cabin = Mix(kGrey, kPanel, 0.35f);
    canvas.Fill(Shape::RoundedRect({240, 482, 250, 58}, 10), Paint::Linear({240, 0}, {490, 0}, {{0.0f, Mix(cabin, kText, 0.2f)}, {1.0f, cabin}}));
    canvas.Fill(Shape::RoundedRect({296, 448, 124, 38}, 8), Mix(cabin, kText, 0.1f));
    canvas.Fill(Shape::RoundedRect({440, 428, 28, 56}, 5), Mix(kPanel, kNight, 0.2f));
    canvas.Fill(Shape::RoundedRect({440, 438, 28, 9}, 0), kWarm);
    for (int i = 0; i < 6; ++i) {
        const Vec2 at{262.0f + 38.0f * static_cast<float>(i), 506};
        canvas.Fill(Shape::RoundedRect({at.x, at.y - 10, 22, 18}, 4), Mix(kWarm, kText, 0.2f));
        canvas.Fill(Shape::Circle(at + Vec2{11, -1}, 30), Paint::Radial(at + Vec2{11, -1}, 30, {{0.0f, Fade(kWarm, 0.25f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                    {.blend = Blend::Add});
    }
    for (int i = 0; i < 3; ++i)
        canvas.Fill(Shape::RoundedRect({312.0f + 34.0f * static_cast<float>(i), 458, 20, 14}, 3), Mix(kWarm, kText, 0.35f));
    // The wake behind her.
    canvas.Fill(Shape::Polygon({{556, 592}, {w * 0.85f, 624}, {w * 0.85f, 640}, {530, 600}}),
                Paint::Linear({560, 0}, {w * 0.85f, 0}, {{0.0f, Fade(kText, 0.3f)}, {1.0f, Fade(kText, 0.0f)}}), {.feather = 6});
}

// An ending not reached yet: a padlock over the faint shape of the lighthouse.
void LockedEnding(Canvas& canvas) {
    const float w = 1280, h = 720, x = w / 2;
    canvas.FillAll(Paint::Linear({0, 0}, {0, h}, {{0.0f, kPanel}, {1.0f, Mix(kNavy, kNight, 0.4f)}}));
    canvas.Fill(Shape::Polygon({{x - 96, 700}, {x - 61, 290}, {x + 61, 290}, {x + 96, 700}}), Fade(kGrey, 0.08f));
    canvas.Fill(Shape::Polygon({{x - 64, 192}, {x, 92}, {x + 64, 192}}), Fade(kGrey, 0.08f));
    canvas.Fill(Shape::RoundedRect({x - 45, 190, 90, 86}, 6), Fade(kGrey, 0.06f));
    canvas.Fill(Shape::Circle({w / 2, h / 2}, 150), Paint::Radial({w / 2, h / 2}, 150, {{0.0f, Fade(kNight, 0.5f)}, {1.0f, Fade(kNight, 0.0f)}}));
    Padlock(canvas, {w / 2, h / 2 + 20}, 130, kGrey, Mix(kGrey, kText, 0.3f));
}

// --- Animation frames (640 x 640 cards) -----------------------------------------------------------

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
    Beam(canvas, lantern, across >= 0 ? -0.05f : kPi + 0.05f, length, 0.08f + 0.12f * std::max(towards, 0.0f), strength);
    if (towards > 0.3f) {
        const float r = 260 * towards;
        canvas.Fill(Shape::Circle(lantern, r), Paint::Radial(lantern, r, {{0.0f, Fade(kWarm, 0.5f * towards)}, {1.0f, Fade(kWarm, 0.0f)}}),
                    {.blend = Blend::Add});
    }
    Sea(canvas, {0, 0, kFrame, kFrame}, horizon, 0xa410, &lantern);
    Cape(canvas, 454, 400, horizon + 16);
    DrawLighthouse(canvas, house);
    canvas.ClipTo(Card(kFrame));
}

// A knock at the keeper's door: frame 0 at rest, 1 and 2 the door shaken with the knock's rings.
void DoorKnockFrame(Canvas& canvas, int index) {
    canvas.FillAll(Paint::Linear({0, 0}, {0, kFrame}, {{0.0f, Mix(kNavy, kNight, 0.3f)}, {1.0f, kNight}}));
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
    canvas.Fill(Shape::Ellipse({320, 560}, {230, 46}), Paint::Radial({320, 560}, {230, 46}, {{0.0f, Fade(kWarm, 0.55f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    const Shape frame = Shape::RoundedRect({door.x - 18, door.y - 18, door.w + 36, door.h + 30}, 120) &
                        Shape::HalfPlane({0, door.Bottom() + 12}, {0, 1});
    canvas.Fill(frame, Mix(kNight, kPanel, 0.3f));
    const Shape leaf = Shape::RoundedRect({door.x, door.y, door.w, door.h + 40}, 110) & Shape::HalfPlane({0, door.Bottom()}, {0, 1});
    canvas.Fill(leaf, Paint::Linear({door.x, 0}, {door.Right(), 0},
                                    {{0.0f, Mix(kPanel, kWarm, 0.22f)}, {1.0f, Mix(kPanel, kNight, 0.4f)}}));
    for (const float dx : {60.0f, 120.0f, 180.0f})
        canvas.Fill(Shape::Capsule({door.x + dx, door.y + 40}, {door.x + dx, door.Bottom() - 10}, 2.0f), Fade(kNight, 0.4f));
    canvas.Fill(Shape::Capsule({door.x + 8, door.y + 150}, {door.Right() - 8, door.y + 150}, 7), Mix(kNight, kGrey, 0.35f));
    canvas.Fill(Shape::Capsule({door.x + 8, door.y + 330}, {door.Right() - 8, door.y + 330}, 7), Mix(kNight, kGrey, 0.35f));
    canvas.Fill(Shape::Circle({door.Right() - 40, door.y + 250}, 11), Mix(kWarm, kGrey, 0.45f));
    canvas.Fill(Shape::Circle({door.x + door.w / 2, door.y + 100}, 16) - Shape::Circle({door.x + door.w / 2, door.y + 100}, 10),
                Mix(kWarm, kGrey, 0.45f));
    canvas.Fill(Shape::RoundedRect({door.x + 8, door.Bottom() - 4, door.w - 16, 5}, 2), Fade(kWarm, 0.9f), {.blend = Blend::Add});
    if (index > 0) {
        // Rings of the knock beside the door, bigger on the second beat.
        const Vec2 at{door.Right() + 20, door.y + 210};
        const float grow = index == 2 ? 1.35f : 1.0f;
        for (int k = 0; k < 3; ++k) {
            const float r = (34.0f + 26.0f * static_cast<float>(k)) * grow;
            canvas.Fill(Shape::Arc(at, r, -kPi * 0.28f, kPi * 0.56f, 4.0f), Fade(kText, 0.75f - 0.2f * static_cast<float>(k)));
        }
        const Vec2 left{door.x - 20, door.y + 210};
        for (int k = 0; k < 2; ++k) {
            const float r = (34.0f + 26.0f * static_cast<float>(k)) * grow;
            canvas.Fill(Shape::Arc(left, r, kPi * 0.72f, kPi * 0.56f, 4.0f), Fade(kText, 0.55f - 0.2f * static_cast<float>(k)));
        }
    }
    canvas.ClipTo(Card(kFrame));
}

// --- Timeline chapter thumbnails (640 x 360) -------------------------------------------------------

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
    canvas.FillAll(Paint::Linear({0, 0}, {0, 360}, {{0.0f, kNight}, {1.0f, Mix(kNavy, kPanel, 0.3f)}}));
    Stars(canvas, {0, 0, 640, 120}, 50, 0xd00, 0.7f, 1.8f);
    const Shape house = Shape::Polygon({{150, 360}, {150, 150}, {320, 60}, {490, 150}, {490, 360}});
    canvas.Fill(Shape::RoundedRect({0, 330, 640, 30}, 0), Mix(kNight, kPanel, 0.3f));
    canvas.Fill(house, Paint::Linear({150, 0}, {490, 0}, {{0.0f, Mix(kPanel, kGrey, 0.22f)}, {1.0f, Mix(kPanel, kNight, 0.3f)}}));
    canvas.Fill(Shape::Polygon({{130, 160}, {320, 50}, {510, 160}, {500, 172}, {320, 72}, {140, 172}}), Mix(kPanel, kAccent, 0.2f));
    const Vec2 window{400, 200};
    canvas.Fill(Shape::Circle(window, 90), Paint::Radial(window, 90, {{0.0f, Fade(kWarm, 0.45f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    canvas.Fill(Shape::RoundedRect({376, 176, 48, 48}, 6), Mix(kWarm, kText, 0.25f));
    canvas.Fill(Shape::Capsule({400, 178}, {400, 222}, 2.5f) | Shape::Capsule({378, 200}, {422, 200}, 2.5f), Mix(kNight, kPanel, 0.55f));
    const Shape door = Shape::RoundedRect({236, 196, 90, 200}, 45) & Shape::HalfPlane({0, 360}, {0, 1});
    canvas.Fill(door, Paint::Linear({236, 0}, {326, 0}, {{0.0f, Mix(kPanel, kWarm, 0.25f)}, {1.0f, Mix(kPanel, kNight, 0.35f)}}));
    canvas.Fill(Shape::Circle({308, 290}, 5), Mix(kWarm, kGrey, 0.4f));
    canvas.Fill(Shape::Ellipse({281, 362}, {80, 14}), Fade(kWarm, 0.3f), {.feather = 10, .blend = Blend::Add});
    canvas.ClipTo(Thumb());
}

}  // namespace

void AddScenes(std::vector<ArtPiece>& pieces) {
    pieces.push_back(Piece("UI", "velmora_title", kScreenW, kScreenH, true, [](Canvas& c) { TitleScene(c, false); }));
    pieces.push_back(Piece("UI", "velmora_title_KOR", kScreenW, kScreenH, true, [](Canvas& c) { TitleScene(c, true); }));
    pieces.push_back(Piece("ChatViewBg", "bg_chat_night", kScreenW, kScreenH, true, ChatNight));
    pieces.push_back(Piece("ChatViewBg", "bg_lighthouse_beam", kScreenW, kScreenH, true, LighthouseBeamBackground));
    pieces.push_back(Piece("ChatViewBg", "default", kScreenW, kScreenH, true, DefaultBackground));
    pieces.push_back(Piece("ImagesNotAlpha", "im_end_ch1", 1280, 720, true, EndingChapter1));
    pieces.push_back(Piece("ImagesNotAlpha", "im_prologue", 1280, 720, true, Prologue));
    pieces.push_back(Piece("ImagesNotAlpha", "im_et_lock_01", 1280, 720, true, LockedEnding));
    for (int i = 0; i < 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "lighthouse_beam_%03d", i);
        pieces.push_back(Piece("ImagesAlpha", name, 640, 640, true, [i](Canvas& c) { LighthouseBeamFrame(c, i); }));
    }
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "door_knock_%03d", i);
        pieces.push_back(Piece("ImagesAlpha", name, 640, 640, true, [i](Canvas& c) { DoorKnockFrame(c, i); }));
    }
    pieces.push_back(Piece("Timeline", "tl_chapter1", 640, 360, true, ChapterLighthouse));
    pieces.push_back(Piece("Timeline", "tl_chapter2", 640, 360, true, ChapterPier));
    pieces.push_back(Piece("Timeline", "tl_chapter3", 640, 360, true, ChapterDoor));
}

}  // namespace velmora::artgen
