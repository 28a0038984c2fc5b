// The story's pictures: the prologue, ending and dream panels (16:9, ImagesNotAlpha) and the
// pictures chat nodes show (rounded 4:3 cards: Images/ names in ImagesAlpha, Artifacts/ names
// in Artifacts).
#include <cmath>
#include <numbers>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kPanelW = 1280, kPanelH = 720;  // laid out here, stored at kPanelScale
// 448 x 252, whole pixels on both sides: the ending panels show them 912 x 513 on the canvas,
// about 456 x 257 in the window.
constexpr float kPanelScale = 0.35f;
constexpr int kCardW = 800, kCardH = 600;  // stored at the window's scale, 400 x 300

void Gull(Canvas& canvas, Vec2 at, float span, const Color& color) {
    canvas.Fill(Shape::Arc(at + Vec2{-span, span * 0.3f}, span, -kPi * 0.85f, kPi * 0.6f,
                           span * 0.12f + 0.5f) |
                    Shape::Arc(at + Vec2{span, span * 0.3f}, span, -kPi * 0.75f, kPi * 0.6f,
                               span * 0.12f + 0.5f),
                color);
}

// A sky from `top` colour to a bright `horizon` colour, with an optional sun glow on it.
void DuskSky(Canvas& canvas, float horizon, const Color& top, const Color& middle,
             const Color& low) {
    canvas.FillAll(Paint::Linear({0, 0}, {0, horizon}, {{0.0f, top}, {0.6f, middle}, {1.0f, low}}));
}

void Glow(Canvas& canvas, Vec2 at, float radius, const Color& color, float strength) {
    canvas.Fill(
        Shape::Circle(at, radius),
        Paint::Radial(at, radius, {{0.0f, Fade(color, strength)}, {1.0f, Fade(color, 0.0f)}}),
        {.blend = Blend::Add});
}

// --- Panels (1280 x 720)
// -------------------------------------------------------------------------------

// The end of chapter one: dawn over the cape, the lamp put out.
void EndingChapter1(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH, horizon = 470;
    DuskSky(canvas, horizon, Mix(kNavy, kPanel, 0.4f), Mix(kPanel, kAccent, 0.35f),
            Mix(kWarm, kText, 0.35f));
    Stars(canvas, {0, 0, w, horizon * 0.45f}, 40, 0xe1d, 0.35f, 1.8f);
    const Vec2 sun{830, horizon + 6};
    Glow(canvas, sun, 330, kWarm, 0.6f);
    canvas.Fill(Shape::Circle(sun, 46) & Shape::HalfPlane({0, horizon}, {0, 1}),
                Mix(kWarm, kText, 0.5f));
    Sea(canvas, {0, 0, w, h}, horizon, 0xe1d5, &sun);
    Cape(canvas, 420, 240, horizon + 20);
    DrawLighthouse(canvas, {{150, 422}, 210}, 0.0f);
    Gull(canvas, {620, 250}, 18, Mix(kNight, kPanel, 0.5f));
    Gull(canvas, {685, 285}, 13, Mix(kNight, kPanel, 0.5f));
}

// The end of chapter two: night again, and a window lit halfway up the dark tower.
void EndingChapter2(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH, horizon = 500;
    NightSky(canvas, {0, 0, w, horizon}, 1.0f);
    Stars(canvas, {0, 0, w, horizon - 30}, 160, 0xe2a, 0.9f, 2.3f);
    Moon(canvas, {260, 150}, 30);
    Sea(canvas, {0, 0, w, h}, horizon, 0xe2b);
    Cape(canvas, 448, 330, horizon + 24, true);
    const Lighthouse house{{1010, 452}, 330};
    DrawLighthouse(canvas, house, 0.0f);
    const Vec2 window{house.base.x, house.base.y - house.height * 0.285f};
    Glow(canvas, window, 70, kWarm, 0.5f);
    canvas.Fill(Shape::RoundedRect({window.x - 6, window.y - 8, 12, 16}, 6),
                Mix(kWarm, kText, 0.35f));
}

// Keepers of the light: the harbour at dusk, the bookshop lit, the lamp turning again.
void EndingKeepers(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH, horizon = 470;
    DuskSky(canvas, horizon, Mix(kNight, kNavy, 0.7f), Mix(kPanel, kAccent, 0.3f),
            Mix(Mix(kPanel, kWarm, 0.45f), kText, 0.15f));
    Stars(canvas, {0, 0, w, horizon * 0.5f}, 70, 0xe3a, 0.6f, 2.0f);
    const Lighthouse house{{1080, 418}, 250};
    Beam(canvas, house.Lantern(), kPi + 0.12f, 820, 0.07f, 0.8f);
    const Vec2 shimmer{760, horizon};
    Sea(canvas, {0, 0, w, h}, horizon, 0xe3b, &shimmer);
    Cape(canvas, 420, 300, horizon + 14, true);
    DrawLighthouse(canvas, house);
    // The harbour town on the left shore: gabled houses with warm windows.
    canvas.Fill(Shape::RoundedRect({-10, 430, 560, 60}, 0), Mix(kNight, kPanel, 0.35f));
    Random random(0xe3c);
    for (int i = 0; i < 7; ++i) {
        const float x = 10.0f + 74.0f * static_cast<float>(i), wide = random.Range(54, 70),
                    tall = random.Range(60, 110);
        const float ground = 470;
        const Color wall = Mix(Mix(kNight, kPanel, 0.5f), kGrey, random.Range(0.0f, 0.18f));
        canvas.Fill(Shape::Polygon({{x, ground},
                                    {x, ground - tall},
                                    {x + wide / 2, ground - tall - wide * 0.45f},
                                    {x + wide, ground - tall},
                                    {x + wide, ground}}),
                    wall);
        for (int k = 0; k < 2; ++k) {
            if (random.Unit() < 0.3f) continue;
            const Vec2 win{x + wide * (0.3f + 0.4f * static_cast<float>(k)),
                           ground - tall * random.Range(0.35f, 0.7f)};
            canvas.Fill(Shape::RoundedRect({win.x - 6, win.y - 7, 12, 14}, 2),
                        Mix(kWarm, kText, 0.2f));
            Glow(canvas, win, 26, kWarm, 0.3f);
        }
    }
    Ferry(canvas, {620, 560}, 240);
}

// The evening ferry: Mira's boat leaving over calm water, the light turning behind her.
void EndingEveningFerry(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH, horizon = 430;
    DuskSky(canvas, horizon, Mix(kPanel, kAccent, 0.35f),
            Mix(Mix(kPanel, kAccent, 0.25f), kWarm, 0.5f), Mix(kWarm, kText, 0.45f));
    const Vec2 sun{420, horizon - 18};
    Glow(canvas, sun, 420, kWarm, 0.55f);
    canvas.Fill(Shape::Circle(sun, 58), Mix(kWarm, kText, 0.55f));
    Sea(canvas, {0, 0, w, h}, horizon, 0xe4a, &sun);
    canvas.Fill(Shape::RoundedRect({0, horizon, w, h - horizon}, 0), Fade(kWarm, 0.08f),
                {.blend = Blend::Add});
    Cape(canvas, 392, 300, horizon + 12, true);
    DrawLighthouse(canvas, {{1110, 394}, 190}, 0.6f);
    Ferry(canvas, {560, 520}, 300);
    for (const Vec2 at : {Vec2{800, 220}, Vec2{850, 260}, Vec2{760, 280}})
        Gull(canvas, at, 12, Mix(kNight, kPanel, 0.6f));
}

// The dream: the gallery of the lighthouse in mist, a figure in a yellow coat at the rail.
void DreamYellowCoat(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH;
    canvas.FillAll(Paint::Linear(
        {0, 0}, {0, h}, {{0.0f, Mix(kPanel, kAccent, 0.35f)}, {1.0f, Mix(kNavy, kGrey, 0.3f)}}));
    Glow(canvas, {880, 240}, 520, Mix(kText, kAccent, 0.3f), 0.35f);
    Fog(canvas, {0, 0, w, h}, 14, 0xd0e, 1.2f);
    // The lantern room on the right, its railing running across the picture.
    const Color iron = Mix(kNavy, kPanel, 0.5f);
    canvas.Fill(
        Shape::RoundedRect({800, 120, 260, 300}, 12),
        Paint::Linear({800, 0}, {1060, 0},
                      {{0.0f, Fade(Mix(kText, kWarm, 0.3f), 0.8f)}, {1.0f, Fade(kGrey, 0.6f)}}));
    for (const float x : {865.0f, 930.0f, 995.0f})
        canvas.Fill(Shape::Capsule({x, 120}, {x, 420}, 4), Fade(iron, 0.8f));
    canvas.Fill(Shape::Polygon({{780, 124}, {930, 30}, {1080, 124}}), Fade(iron, 0.85f));
    canvas.Fill(Shape::RoundedRect({-20, 470, w + 40, 18}, 4), iron);
    canvas.Fill(Shape::Capsule({-20, 560}, {w + 20, 560}, 5), iron);
    for (float x = 20; x < w; x += 70) canvas.Fill(Shape::Capsule({x, 470}, {x, 560}, 3), iron);
    // The figure: hood up, coat glowing yellow through the mist.
    const Shape figure = CoatShape({470, 250}, 290) | Shape::Circle({470, 300}, 36);
    Glow(canvas, {470, 380}, 260, kWarm, 0.35f);
    canvas.Fill(figure, Paint::Linear({380, 0}, {560, 0},
                                      {{0.0f, Mix(kWarm, Rgb(0xffd66b), 0.6f)},
                                       {1.0f, Mix(kWarm, Rgb(0x8a5a2a), 0.4f)}}));
    canvas.Fill(Shape::Ellipse({470, 300}, {26, 28}), Mix(kWarm, kNight, 0.55f));
    Fog(canvas, {0, h * 0.4f, w, h * 0.6f}, 8, 0xd0f, 1.0f);
    canvas.FillAll(Paint::Radial({w / 2, h / 2}, {w * 0.7f, h * 0.8f},
                                 {{0.55f, Fade(kText, 0.0f)}, {1.0f, Fade(kText, 0.18f)}}));
}

// The prologue: the night ferry crossing to the island, whose lighthouse blinks far away.
void Prologue(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH, horizon = 430;
    NightSky(canvas, {0, 0, w, horizon}, 1.0f);
    Stars(canvas, {0, 0, w, horizon - 20}, 150, 0x9f0, 0.9f, 2.2f);
    Moon(canvas, {180, 120}, 26);
    const Lighthouse house{{1040, 418}, 90};
    const Vec2 lantern = house.Lantern();
    Beam(canvas, lantern, kPi + 0.05f, 520, 0.06f, 0.7f);
    Sea(canvas, {0, 0, w, h}, horizon, 0x9f01, &lantern);
    canvas.Fill(
        Shape::Ellipse({1040, horizon + 4}, {190, 34}) & Shape::HalfPlane({0, horizon + 2}, {0, 1}),
        Mix(kNight, kPanel, 0.3f));
    DrawLighthouse(canvas, house);
    Ferry(canvas, {360, 600}, 410);
    canvas.Fill(Shape::Polygon({{556, 592}, {w * 0.85f, 624}, {w * 0.85f, 640}, {530, 600}}),
                Paint::Linear({560, 0}, {w * 0.85f, 0},
                              {{0.0f, Fade(kText, 0.3f)}, {1.0f, Fade(kText, 0.0f)}}),
                {.feather = 6});
}

// Chapter two's prologue: the morning ferry at the pier in dawn fog.
void PrologueMorningFerry(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH, horizon = 440;
    DuskSky(canvas, horizon, Mix(kPanel, kGrey, 0.2f), Mix(kGrey, kPanel, 0.4f),
            Mix(Mix(kGrey, kWarm, 0.35f), kText, 0.3f));
    Glow(canvas, {900, horizon}, 380, kWarm, 0.3f);
    Sea(canvas, {0, 0, w, h}, horizon, 0x9f2);
    Ferry(canvas, {720, 560}, 440, 0.6f);
    // The pier in front, posts and lamps fading into the fog.
    const Color wood = Mix(kNight, kPanel, 0.6f);
    canvas.Fill(Shape::RoundedRect({-20, 590, 560, 26}, 4), wood);
    for (int i = 0; i < 5; ++i) {
        const float x = 30.0f + 120.0f * static_cast<float>(i);
        canvas.Fill(Shape::RoundedRect({x - 7, 590, 14, 130}, 3), wood);
        if (i % 2 == 0) {
            canvas.Fill(Shape::Capsule({x, 590}, {x, 470}, 3), wood);
            Glow(canvas, {x, 466}, 70, kWarm, 0.45f);
            canvas.Fill(Shape::Circle({x, 466}, 7), Mix(kWarm, kText, 0.4f));
        }
    }
    Fog(canvas, {0, 250, w, 420}, 16, 0x9f3, 1.3f);
    canvas.FillAll(Fade(Mix(kGrey, kText, 0.3f), 0.08f));
}

// Chapter three's prologue: the stairwell seen from the bottom, a hundred and twelve steps
// turning up towards the lamp.
void PrologueStairs(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH;
    const Vec2 top{w / 2, h / 2 - 20};
    canvas.FillAll(kNight);
    for (int ring = 9; ring >= 0; --ring) {
        const float r =
            70.0f + 62.0f * static_cast<float>(ring) * (1 + 0.08f * static_cast<float>(ring));
        const Color wall = Mix(Mix(kPanel, kGrey, 0.25f), kNight, static_cast<float>(ring) / 11.0f);
        canvas.Fill(Shape::Circle(top, r), wall);
        // Steps: wedges along the ring, shifted round a little more on each turn.
        for (int k = 0; k < 12; ++k) {
            const float a =
                2 * kPi * static_cast<float>(k) / 12.0f + static_cast<float>(ring) * 0.35f;
            const Vec2 d{std::cos(a), std::sin(a)};
            canvas.Fill(Shape::Capsule(top + d * (r - 40), top + d * (r - 4), 2.0f),
                        Fade(kNight, 0.5f));
        }
        canvas.Fill(Shape::Circle(top, r).Outline(2.5f),
                    Fade(kText, 0.06f + 0.02f * static_cast<float>(9 - ring)));
    }
    Glow(canvas, top, 260, kWarm, 0.7f);
    canvas.Fill(Shape::Circle(top, 58),
                Paint::Radial(top, 58, {{0.0f, Mix(kText, kWarm, 0.2f)}, {1.0f, kWarm}}));
    // The rail spiralling up.
    std::vector<Vec2> rail;
    for (int i = 0; i <= 240; ++i) {
        const float t = static_cast<float>(i) / 240.0f;
        const float a = t * 6 * kPi;
        const float r = 80 + (1 - t) * 660;
        rail.push_back(top + Vec2{std::cos(a), std::sin(a)} * r);
    }
    canvas.Fill(Shape::Polyline(rail, 3.0f), Fade(Mix(kWarm, kGrey, 0.5f), 0.7f));
}

// An ending not reached yet: a padlock over the faint shape of the lighthouse.
void LockedEnding(Canvas& canvas) {
    const float w = kPanelW, h = kPanelH, x = w / 2;
    canvas.FillAll(
        Paint::Linear({0, 0}, {0, h}, {{0.0f, kPanel}, {1.0f, Mix(kNavy, kNight, 0.4f)}}));
    canvas.Fill(Shape::Polygon({{x - 96, 700}, {x - 61, 290}, {x + 61, 290}, {x + 96, 700}}),
                Fade(kGrey, 0.08f));
    canvas.Fill(Shape::Polygon({{x - 64, 192}, {x, 92}, {x + 64, 192}}), Fade(kGrey, 0.08f));
    canvas.Fill(Shape::RoundedRect({x - 45, 190, 90, 86}, 6), Fade(kGrey, 0.06f));
    canvas.Fill(Shape::Circle({w / 2, h / 2}, 150),
                Paint::Radial({w / 2, h / 2}, 150,
                              {{0.0f, Fade(kNight, 0.5f)}, {1.0f, Fade(kNight, 0.0f)}}));
    Padlock(canvas, {w / 2, h / 2 + 20}, 130, kGrey, Mix(kGrey, kText, 0.3f));
}

// --- Chat pictures (800 x 600 cards)
// -------------------------------------------------------------------

Shape Card() { return Shape::RoundedRect({0, 0, kCardW, kCardH}, 40); }

void FogHarbor(Canvas& canvas) {
    const float w = kCardW, h = kCardH, horizon = 330;
    DuskSky(canvas, horizon, Mix(kPanel, kGrey, 0.15f), Mix(kGrey, kPanel, 0.45f),
            Mix(kGrey, kText, 0.35f));
    Sea(canvas, {0, 0, w, h}, horizon, 0xf0a);
    Boat(canvas, {220, 400}, 200, Mix(kNight, kPanel, 0.55f));
    Boat(canvas, {560, 372}, 130, Fade(Mix(kNight, kPanel, 0.7f), 0.8f));
    Fog(canvas, {0, 150, w, 300}, 10, 0xf0b, 1.4f);
    const Color wood = Mix(kNight, kPanel, 0.5f);
    for (int i = 0; i < 4; ++i) {
        const float x = 90.0f + 210.0f * static_cast<float>(i);
        canvas.Fill(Shape::RoundedRect({x - 9, 430, 18, 200}, 4), wood);
    }
    canvas.Fill(Shape::RoundedRect({-10, 470, w + 20, 22}, 4), wood);
    const Vec2 lamp{720, 250};
    canvas.Fill(Shape::Capsule({720, 480}, lamp, 4), wood);
    Glow(canvas, lamp, 120, kWarm, 0.5f);
    canvas.Fill(Shape::Circle(lamp, 9), Mix(kWarm, kText, 0.4f));
    Fog(canvas, {0, 300, w, 300}, 8, 0xf0c, 1.0f);
    canvas.ClipTo(Card());
}

// The photograph on Grandma's desk.
void OldPhoto(Canvas& canvas) {
    canvas.FillAll(
        Paint::Linear({0, 0}, {kCardW, kCardH},
                      {{0.0f, Mix(kPanel, kWarm, 0.25f)}, {1.0f, Mix(kNavy, kWarm, 0.12f)}}));
    for (float y = 40; y < kCardH; y += 90)
        canvas.Fill(Shape::Capsule({0, y}, {kCardW, y + 30}, 1.5f),
                    Fade(kNight, 0.15f));  // wood grain
    Glow(canvas, {200, 60}, 500, kWarm, 0.2f);
    PhotoPrint(canvas, {190, 90, 420, 400}, -0.06f, 1.0f);
    canvas.ClipTo(Card());
}

// The yellow coat on its hook by the lamp-room door, still wet at the cuffs.
void YellowCoat(Canvas& canvas) {
    canvas.FillAll(Paint::Linear(
        {0, 0}, {kCardW, 0}, {{0.0f, Mix(kPanel, kGrey, 0.2f)}, {1.0f, Mix(kNavy, kNight, 0.2f)}}));
    // Curved wall panels of the tower and the door beside the coat.
    for (float x = 0; x < kCardW; x += 100)
        canvas.Fill(Shape::Capsule({x, 0}, {x, kCardH}, 1.5f), Fade(kNight, 0.3f));
    canvas.Fill(Shape::RoundedRect({520, 60, 220, 560}, 14), Mix(kNight, kPanel, 0.45f));
    canvas.Fill(
        Shape::RoundedRect({540, 80, 180, 540}, 10),
        Paint::Linear({540, 0}, {720, 0}, {{0.0f, Mix(kPanel, kGrey, 0.3f)}, {1.0f, kPanel}}));
    canvas.Fill(Shape::Circle({560, 340}, 9), Mix(kWarm, kGrey, 0.4f));
    Glow(canvas, {300, 120}, 380, kWarm, 0.2f);
    canvas.Fill(Shape::RoundedRect({270, 72, 60, 12}, 4), Mix(kNight, kGrey, 0.4f));
    Coat(canvas, {300, 80}, 470);
    for (const Vec2 drop : {Vec2{160, 440}, Vec2{444, 452}, Vec2{172, 520}, Vec2{430, 540}}) {
        canvas.Fill(Shape::Circle(drop, 7) | Shape::Polygon({{drop.x - 6, drop.y - 2},
                                                             {drop.x, drop.y - 16},
                                                             {drop.x + 6, drop.y - 2}}),
                    Fade(Mix(kAccent, kText, 0.5f), 0.75f));
    }
    canvas.Fill(Shape::Ellipse({300, 580}, {140, 12}), Fade(Mix(kAccent, kText, 0.4f), 0.25f),
                {.feather = 6});  // a puddle
    canvas.ClipTo(Card());
}

// The one-way ticket on the table, large.
void FerryTicketPicture(Canvas& canvas) {
    canvas.FillAll(Paint::Radial(
        {400, 260}, 560, {{0.0f, Mix(kPanel, kWarm, 0.18f)}, {1.0f, Mix(kNavy, kNight, 0.4f)}}));
    const Rect ticket{110, 190, 580, 250};
    Shadow(canvas, TicketShape(ticket, 18).Rotated({400, 315}, 0.08f), 16, 22, 0.55f);
    Ticket(canvas, ticket, 0.08f, Mix(kText, kWarm, 0.35f), Mix(kPanel, kAccent, 0.2f));
    canvas.ClipTo(Card());
}

// The logbook's last page: ruled columns, old entries, a fresh line still wet.
void LogbookPage(Canvas& canvas) {
    canvas.FillAll(Mix(kNavy, kNight, 0.3f));
    const Rect page{110, 56, 580, 500};
    const Shape sheet = Shape::RoundedRect(page, 8).Rotated({400, 320}, -0.03f);
    Shadow(canvas, sheet, 12, 20, 0.5f);
    const Color paper = Mix(kText, kWarm, 0.22f), ink = Mix(kPanel, kNight, 0.2f);
    canvas.Fill(
        sheet, Paint::Linear({0, 40}, {0, 600}, {{0.0f, paper}, {1.0f, Mix(paper, kGrey, 0.25f)}}));
    auto on = [&](const Shape& s, const Color& c) {
        canvas.Fill(s.Rotated({400, 320}, -0.03f) & sheet, c);
    };
    for (float y = 100; y < 550; y += 44)
        on(Shape::Capsule({page.x, y}, {page.Right(), y}, 1.0f), Fade(kAccent, 0.35f));
    on(Shape::Capsule({210, 56}, {210, 556}, 1.2f), Fade(Rgb(0xc05a4a), 0.5f));
    Random hand(0x10b);
    for (int row = 0; row < 10; ++row) {
        const float y = 92.0f + 44.0f * static_cast<float>(row);
        const bool fresh = row == 9;  // the line under the twenty-year-old entry
        // The date, then a line of handwriting.
        on(Shape::Capsule({120, y}, {120 + hand.Range(50, 70), y}, 2.2f),
           Fade(ink, fresh ? 0.95f : 0.6f));
        std::vector<Vec2> scrawl;
        const float end = fresh ? 520.0f : hand.Range(480, 690);
        for (float x = 230; x < end; x += 6)
            scrawl.push_back({x, y - 4 +
                                     5 * std::sin(x * 0.21f + static_cast<float>(row)) *
                                         hand.Range(0.5f, 1.0f)});
        on(Shape::Polyline(scrawl, fresh ? 2.4f : 1.8f),
           Fade(fresh ? Mix(kAccent, kNight, 0.45f) : ink, fresh ? 0.95f : 0.55f));
        if (row == 8)
            on(Shape::Capsule({120, y + 22}, {690, y + 22}, 1.6f),
               Fade(ink, 0.4f));  // twenty years between
    }
    // The wet ink catches the light.
    on(Shape::Capsule({240, 484}, {500, 484}, 1.0f), Fade(kText, 0.5f));
    canvas.ClipTo(Card());
}

}  // namespace

void AddPictures(std::vector<ArtPiece>& pieces) {
    const struct {
        const char* name;
        void (*draw)(Canvas&);
    } panels[] = {{"im_end_ch1", EndingChapter1},
                  {"im_end_ch2", EndingChapter2},
                  {"im_end_keepers", EndingKeepers},
                  {"im_end_evening_ferry", EndingEveningFerry},
                  {"im_dream_yellow_coat", DreamYellowCoat},
                  {"im_prologue", Prologue},
                  {"im_prologue_ch2", PrologueMorningFerry},
                  {"im_prologue_ch3", PrologueStairs},
                  {"im_et_lock_01", LockedEnding}};
    for (const auto& p : panels)
        pieces.push_back(
            Piece("ImagesNotAlpha", p.name, kPanelW, kPanelH, true, p.draw, kPanelScale));
    const struct {
        const char* atlas;
        const char* name;
        void (*draw)(Canvas&);
    } cards[] = {{"ImagesAlpha", "im_fog_harbor", FogHarbor},
                 {"ImagesAlpha", "im_old_photo", OldPhoto},
                 {"ImagesAlpha", "im_yellow_coat", YellowCoat},
                 {"Artifacts", "im_ferry_ticket", FerryTicketPicture},
                 {"Artifacts", "im_logbook_page", LogbookPage}};
    for (const auto& c : cards)
        pieces.push_back(Piece(c.atlas, c.name, kCardW, kCardH, true, c.draw, kWindowScale));
}

}  // namespace velmora::artgen
