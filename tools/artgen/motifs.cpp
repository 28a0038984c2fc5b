// The motifs several pictures share: sky, stars, moon, sea, cape, lighthouse, padlock, ticket.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

Vec2 Direction(float angle) { return {std::cos(angle), std::sin(angle)}; }
}  // namespace

void NightSky(Canvas& canvas, Rect area, float glow) {
    const Vec2 top{area.x, area.y}, bottom{area.x, area.Bottom()};
    canvas.Fill(Shape::RoundedRect(area, 0),
                Paint::Linear(top, bottom,
                              {{0.0f, kNight},
                               {0.55f, Mix(kNight, kNavy, 0.8f)},
                               {0.85f, Mix(kNavy, kPanel, 0.6f)},
                               {1.0f, Mix(kPanel, kAccent, 0.22f * glow)}}));
}

void Stars(Canvas& canvas, Rect area, int count, uint64_t seed, float brightness, float maxRadius) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        const float x = area.x + area.w * random.Unit();
        const float y = area.y + area.h * std::pow(random.Unit(), 1.5f);
        const float size = std::pow(random.Unit(), 3.0f);
        const float radius = 0.55f + (maxRadius - 0.55f) * size;
        const float tint = random.Unit();
        const Color color = tint < 0.12f ? Mix(kText, kWarm, 0.5f) : tint < 0.45f ? Mix(kText, kAccent, 0.35f) : kText;
        // Stars near the horizon sit in haze.
        const float haze = 1.0f - 0.6f * (y - area.y) / std::max(area.h, 1.0f);
        const float alpha = brightness * haze * (0.35f + 0.65f * random.Unit());
        const Vec2 at{x, y};
        canvas.Fill(Shape::Circle(at, radius), Fade(color, alpha), {.blend = Blend::Add});
        if (size > 0.35f) {
            canvas.Fill(Shape::Circle(at, radius * 5.0f),
                        Paint::Radial(at, radius * 5.0f, {{0.0f, Fade(color, 0.35f * alpha)}, {1.0f, Fade(color, 0.0f)}}),
                        {.blend = Blend::Add});
        }
        if (size > 0.7f) {  // the brightest get a soft four-point glint
            const float arm = radius * 7.0f;
            const FillStyle glint{.opacity = 0.55f * alpha, .feather = 1.5f, .blend = Blend::Add};
            canvas.Fill(Shape::Capsule(at - Vec2{arm, 0}, at + Vec2{arm, 0}, 0.5f), color, glint);
            canvas.Fill(Shape::Capsule(at - Vec2{0, arm}, at + Vec2{0, arm}, 0.5f), color, glint);
        }
    }
}

void Moon(Canvas& canvas, Vec2 centre, float radius) {
    canvas.Fill(Shape::Circle(centre, radius * 4.5f),
                Paint::Radial(centre, radius * 4.5f,
                              {{0.0f, Fade(kAccent, 0.22f)}, {0.4f, Fade(kAccent, 0.07f)}, {1.0f, Fade(kAccent, 0.0f)}}),
                {.blend = Blend::Add});
    const Shape crescent = Shape::Circle(centre, radius) - Shape::Circle(centre + Vec2{radius * 0.42f, -radius * 0.22f}, radius * 0.92f);
    canvas.Fill(crescent,
                Paint::Linear(centre - Vec2{radius, 0}, centre + Vec2{radius, 0},
                              {{0.0f, kText}, {1.0f, Mix(kText, kAccent, 0.3f)}}));
}

void Sea(Canvas& canvas, Rect area, float horizon, uint64_t seed, const Vec2* light) {
    const Rect water{area.x, horizon, area.w, area.Bottom() - horizon};
    canvas.Fill(Shape::RoundedRect(water, 0),
                Paint::Linear({0, horizon}, {0, area.Bottom()},
                              {{0.0f, Mix(kPanel, kAccent, 0.12f)}, {0.08f, Mix(kNavy, kPanel, 0.5f)}, {1.0f, kNight}}));
    // The horizon's thin bright seam.
    canvas.Fill(Shape::Capsule({area.x, horizon}, {area.Right(), horizon}, 0.8f), Fade(kAccent, 0.35f),
                {.feather = 3.0f, .blend = Blend::Add});

    Random random(seed);
    const float depth = std::max(water.h, 1.0f);
    const int ripples = static_cast<int>(water.w * depth / 900.0f);
    for (int i = 0; i < ripples; ++i) {
        const float t = std::pow(random.Unit(), 1.4f);  // 0 at the horizon, 1 at the bottom
        const float y = horizon + 4.0f + t * (depth - 4.0f);
        const float x = area.x + area.w * random.Unit();
        const float half = 4.0f + t * 38.0f * random.Range(0.5f, 1.2f);
        const float thick = 0.5f + t * 1.6f;
        canvas.Fill(Shape::Capsule({x - half, y}, {x + half, y}, thick), Fade(Mix(kPanel, kAccent, 0.45f), 0.10f + 0.16f * t),
                    {.feather = 1.0f + t * 1.5f});
    }
    if (!light) return;
    // The light's reflection: broken warm strokes widening towards the viewer.
    Random glitter(seed ^ 0x5eedu);
    const int strokes = static_cast<int>(depth / 5.0f);
    for (int i = 0; i < strokes; ++i) {
        const float t = glitter.Unit();
        const float y = horizon + 3.0f + t * (depth - 3.0f);
        const float spread = 6.0f + t * depth * 0.22f;
        const float x = light->x + glitter.Range(-spread, spread);
        const float half = 3.0f + t * 30.0f * glitter.Range(0.3f, 1.0f);
        const float fade = (1.0f - std::abs(x - light->x) / (spread + 1.0f)) * (1.0f - 0.75f * t);
        canvas.Fill(Shape::Capsule({x - half, y}, {x + half, y}, 0.6f + t * 1.4f), Fade(kWarm, 0.55f * fade),
                    {.feather = 1.5f, .blend = Blend::Add});
    }
}

void Cape(Canvas& canvas, float plateauY, float tipX, float waterY, bool fromRight) {
    const float w = static_cast<float>(canvas.Width());
    const float drop = waterY - plateauY;
    // Outline from the left edge; mirrored for a cape on the right.
    std::vector<Vec2> outline = {{-4, waterY + 2.0f},
                                 {-4, plateauY - drop * 0.10f},
                                 {tipX * 0.30f, plateauY - drop * 0.16f},
                                 {tipX * 0.62f, plateauY - drop * 0.04f},
                                 {tipX * 0.86f, plateauY + drop * 0.12f},
                                 {tipX, plateauY + drop * 0.42f},
                                 {tipX + drop * 0.55f, plateauY + drop * 0.80f},
                                 {tipX + drop * 1.25f, waterY + 2.0f}};
    if (fromRight)
        for (Vec2& p : outline) p.x = w - p.x;
    const Shape land = Shape::Polygon(outline);
    const float left = fromRight ? w : 0.0f, right = fromRight ? w - tipX : tipX;
    canvas.Fill(land, Paint::Linear({0, plateauY - drop * 0.2f}, {0, waterY + drop},
                                    {{0.0f, Mix(kNight, kPanel, 0.35f)}, {1.0f, kNight}}));
    // A rim of the night's light along the top edge, fading away from the sea side.
    canvas.Fill(land.Outline(1.4f) & Shape::HalfPlane({0, waterY - 2.0f}, {0, 1}),
                Paint::Linear({left, 0}, {right + drop, 0}, {{0.0f, Fade(kAccent, 0.05f)}, {1.0f, Fade(kAccent, 0.45f)}}),
                {.feather = 1.5f, .blend = Blend::Add});
    // Where the cape meets the water, a line of surf.
    const float surfX = fromRight ? w - (tipX + drop * 1.25f) : tipX + drop * 1.25f;
    canvas.Fill(Shape::Ellipse({surfX, waterY + 3.0f}, {drop * 0.5f, 2.5f}), Fade(kText, 0.25f),
                {.feather = 3.0f, .blend = Blend::Add});
}

void Beam(Canvas& canvas, Vec2 from, float angle, float length, float halfSpread, float strength) {
    const Vec2 a = from + Direction(angle - halfSpread) * length;
    const Vec2 b = from + Direction(angle + halfSpread) * length;
    const Shape wedge = Shape::Polygon({from + Direction(angle + kPi / 2) * 4.0f, a, b, from + Direction(angle - kPi / 2) * 4.0f});
    canvas.Fill(wedge,
                Paint::Radial(from, length,
                              {{0.0f, Fade(kWarm, 0.50f * strength)},
                               {0.35f, Fade(kWarm, 0.22f * strength)},
                               {1.0f, Fade(kWarm, 0.0f)}}),
                {.feather = length * 0.04f, .blend = Blend::Add});
    // A brighter core along the middle of the beam.
    const Shape core = Shape::Polygon({from, from + Direction(angle - halfSpread * 0.35f) * length * 0.8f,
                                       from + Direction(angle + halfSpread * 0.35f) * length * 0.8f});
    canvas.Fill(core,
                Paint::Radial(from, length * 0.8f, {{0.0f, Fade(kWarm, 0.35f * strength)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.feather = length * 0.03f, .blend = Blend::Add});
}

void DrawLighthouse(Canvas& canvas, const Lighthouse& house, float lit) {
    const float h = house.height;
    const Vec2 base = house.base;
    const float towerTop = base.y - h * 0.64f;
    const float lanternTop = base.y - h * 0.80f;
    const Vec2 lantern = house.Lantern();

    if (lit > 0) {
        canvas.Fill(Shape::Circle(lantern, h * 0.75f),
                    Paint::Radial(lantern, h * 0.75f,
                                  {{0.0f, Fade(kWarm, 0.55f * lit)}, {0.25f, Fade(kWarm, 0.18f * lit)}, {1.0f, Fade(kWarm, 0.0f)}}),
                    {.blend = Blend::Add});
    }
    // Tower: a tapered body, lit from the left, with two dark bands.
    const Shape tower = Shape::Polygon({{base.x - h * 0.15f, base.y},
                                        {base.x - h * 0.095f, towerTop},
                                        {base.x + h * 0.095f, towerTop},
                                        {base.x + h * 0.15f, base.y}});
    const Paint side = Paint::Linear({base.x - h * 0.15f, 0}, {base.x + h * 0.15f, 0},
                                     {{0.0f, kText}, {0.45f, Mix(kText, kGrey, 0.35f)}, {1.0f, Mix(kGrey, kPanel, 0.55f)}});
    canvas.Fill(tower, side);
    const Paint band = Paint::Linear({base.x - h * 0.15f, 0}, {base.x + h * 0.15f, 0},
                                     {{0.0f, Mix(kPanel, kAccent, 0.35f)}, {1.0f, Mix(kNight, kPanel, 0.5f)}});
    for (const float at : {0.14f, 0.38f}) {
        const float y0 = base.y - h * at, y1 = base.y - h * (at + 0.09f);
        canvas.Fill(tower & Shape::RoundedRect({base.x - h, y1, 2 * h, y0 - y1}, 0), band);
    }
    // Door with warm light behind it, and a small window.
    canvas.Fill(Shape::RoundedRect({base.x - h * 0.035f, base.y - h * 0.085f, h * 0.07f, h * 0.085f}, h * 0.035f),
                Fade(kWarm, 0.35f + 0.55f * lit));
    canvas.Fill(Shape::RoundedRect({base.x - h * 0.018f, base.y - h * 0.31f, h * 0.036f, h * 0.05f}, h * 0.018f),
                Mix(kNight, kWarm, 0.2f + 0.6f * lit));
    // Gallery and railing.
    const Color iron = Mix(kNight, kPanel, 0.6f);
    canvas.Fill(Shape::RoundedRect({base.x - h * 0.15f, towerTop - h * 0.025f, h * 0.30f, h * 0.035f}, h * 0.01f), iron);
    canvas.Fill(Shape::Capsule({base.x - h * 0.14f, towerTop - h * 0.075f}, {base.x + h * 0.14f, towerTop - h * 0.075f}, h * 0.007f),
                iron);
    for (int i = -3; i <= 3; ++i) {
        const float x = base.x + h * 0.045f * static_cast<float>(i);
        canvas.Fill(Shape::Capsule({x, towerTop - h * 0.075f}, {x, towerTop - h * 0.02f}, h * 0.005f), iron);
    }
    // Lantern room: glass lit from inside, with mullions.
    const Rect glass{base.x - h * 0.07f, lanternTop, h * 0.14f, towerTop - h * 0.025f - lanternTop};
    canvas.Fill(Shape::RoundedRect(glass, h * 0.01f),
                Paint::Radial(lantern, h * 0.09f, {{0.0f, Mix(kText, kWarm, 0.3f + 0.3f * (1 - lit))},
                                                    {1.0f, Mix(Mix(kNight, kPanel, 0.5f), kWarm, lit * 0.85f)}}));
    for (const float dx : {-0.035f, 0.0f, 0.035f})
        canvas.Fill(Shape::Capsule({base.x + h * dx, lanternTop}, {base.x + h * dx, glass.Bottom()}, h * 0.005f), Fade(iron, 0.7f));
    // Roof and finial.
    canvas.Fill(Shape::Polygon({{base.x - h * 0.10f, lanternTop + h * 0.005f},
                                {base.x, base.y - h * 0.95f},
                                {base.x + h * 0.10f, lanternTop + h * 0.005f}}),
                Paint::Linear({base.x - h * 0.1f, 0}, {base.x + h * 0.1f, 0},
                              {{0.0f, Mix(kPanel, kAccent, 0.25f)}, {1.0f, iron}}));
    canvas.Fill(Shape::Capsule({base.x, base.y - h * 0.95f}, {base.x, base.y - h}, h * 0.008f), iron);
    if (lit > 0)
        canvas.Fill(Shape::Circle(lantern, h * 0.05f),
                    Paint::Radial(lantern, h * 0.05f, {{0.0f, Fade(kText, lit)}, {1.0f, Fade(kWarm, 0.0f)}}),
                    {.blend = Blend::Add});
}

void Padlock(Canvas& canvas, Vec2 centre, float size, const Color& body, const Color& shackle) {
    const float w = size, hgt = size * 0.78f;
    const Rect box{centre.x - w / 2, centre.y - hgt * 0.3f, w, hgt};
    const float r = w * 0.30f, thick = w * 0.085f;
    const Vec2 arcCentre{centre.x, box.y};
    canvas.Fill(Shape::Arc(arcCentre, r, kPi, kPi, thick) |
                    Shape::Capsule({centre.x - r, box.y}, {centre.x - r, box.y + hgt * 0.2f}, thick) |
                    Shape::Capsule({centre.x + r, box.y}, {centre.x + r, box.y + hgt * 0.2f}, thick),
                shackle);
    const Shape lockBody = Shape::RoundedRect(box, w * 0.16f);
    canvas.Fill(lockBody, Paint::Linear({box.x, box.y}, {box.x, box.Bottom()}, {{0.0f, body}, {1.0f, Mix(body, kNight, 0.3f)}}));
    const Vec2 hole{centre.x, box.y + hgt * 0.42f};
    canvas.Fill(Shape::Circle(hole, w * 0.09f) |
                    Shape::Polygon({{hole.x - w * 0.045f, hole.y}, {hole.x - w * 0.06f, hole.y + w * 0.22f},
                                    {hole.x + w * 0.06f, hole.y + w * 0.22f}, {hole.x + w * 0.045f, hole.y}}),
                Mix(body, kNight, 0.65f));
}

void Pier(Canvas& canvas, Rect area, uint64_t seed) {
    const float horizon = area.y + area.h * 0.55f;
    NightSky(canvas, {area.x, area.y, area.w, horizon - area.y}, 0.8f);
    Stars(canvas, {area.x, area.y, area.w, horizon - area.y - 10}, static_cast<int>(area.w * 0.12f), seed, 0.8f, 2.0f);
    Sea(canvas, area, horizon, seed + 1);
    // The deck narrows towards its far end just below the horizon; planks cross it.
    const Vec2 far{area.x + area.w * 0.58f, horizon + area.h * 0.05f};
    const float nearL = area.x + area.w * 0.02f, nearR = area.x + area.w * 0.86f, farHalf = area.w * 0.035f;
    const Shape deck = Shape::Polygon({{nearL, area.Bottom()}, {far.x - farHalf, far.y}, {far.x + farHalf, far.y}, {nearR, area.Bottom()}});
    canvas.Fill(deck, Paint::Linear({0, far.y}, {0, area.Bottom()},
                                    {{0.0f, Mix(kPanel, kGrey, 0.12f)}, {1.0f, Mix(kPanel, kGrey, 0.38f)}}));
    for (int i = 1; i < 14; ++i) {
        const float t = std::pow(static_cast<float>(i) / 14.0f, 2.0f);  // planks closer together far away
        const float y = far.y + (area.Bottom() - far.y) * t;
        canvas.Fill(Shape::Capsule({area.x, y}, {area.Right(), y}, 0.4f + 1.2f * t) & deck, Fade(kNight, 0.35f));
    }
    // Posts with lamps along both edges, smaller towards the end of the pier.
    const Color post = Mix(kNight, kPanel, 0.4f);
    for (int i = 0; i < 4; ++i) {
        const float t = 0.2f + 0.8f * static_cast<float>(i) / 3.0f;  // along the pier, 0 near .. 1 far
        const float depth = std::pow(1.0f - t, 1.6f);                 // screen scale
        const float y = far.y + (area.Bottom() - far.y) * depth;
        for (const float side : {-1.0f, 1.0f}) {
            const float edge = side < 0 ? nearL + (far.x - farHalf - nearL) * (1 - depth) : nearR + (far.x + farHalf - nearR) * (1 - depth);
            const float scale = 0.15f + 0.85f * depth;
            const Vec2 foot{edge, y}, lamp{edge, y - area.h * 0.45f * scale};
            canvas.Fill(Shape::Capsule(foot, lamp, 1.0f + 3.0f * scale), post);
            const float glow = area.h * 0.2f * scale + 6;
            canvas.Fill(Shape::Circle(lamp, glow), Paint::Radial(lamp, glow, {{0.0f, Fade(kWarm, 0.55f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                        {.blend = Blend::Add});
            canvas.Fill(Shape::Circle(lamp, 1.5f + 6.0f * scale), Mix(kWarm, kText, 0.4f));
        }
    }
}

Shape TicketShape(Rect rect, float radius) {
    const float notch = rect.h * 0.13f;
    const float stub = rect.x + rect.w * 0.72f;
    return Shape::RoundedRect(rect, radius) - Shape::Circle({stub, rect.y}, notch) -
           Shape::Circle({stub, rect.Bottom()}, notch);
}

void Ticket(Canvas& canvas, Rect rect, float rotation, const Color& paper, const Color& ink) {
    const Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    const float stub = rect.x + rect.w * 0.72f;
    const Shape ticket = TicketShape(rect, rect.h * 0.08f).Rotated(centre, rotation);
    canvas.Fill(ticket, Paint::Linear({rect.x, rect.y}, {rect.Right(), rect.Bottom()},
                                      {{0.0f, paper}, {1.0f, Mix(paper, kWarm, 0.25f)}}));
    auto mark = [&](const Shape& s, const Color& c) { canvas.Fill(s.Rotated(centre, rotation), c); };
    // Perforation between the ticket and its stub.
    const float notch = rect.h * 0.13f;
    for (float y = rect.y + notch + rect.h * 0.06f; y < rect.Bottom() - notch - rect.h * 0.03f; y += rect.h * 0.075f)
        mark(Shape::Circle({stub, y}, rect.h * 0.018f), Fade(ink, 0.55f));
    // A printed line of "text" and a little boat on the ticket, a number block on the stub.
    const float line = rect.h * 0.035f;
    mark(Shape::Capsule({rect.x + rect.w * 0.08f, rect.y + rect.h * 0.26f}, {rect.x + rect.w * 0.46f, rect.y + rect.h * 0.26f}, line),
         ink);
    mark(Shape::Capsule({rect.x + rect.w * 0.08f, rect.y + rect.h * 0.40f}, {rect.x + rect.w * 0.32f, rect.y + rect.h * 0.40f},
                        line * 0.7f),
         Fade(ink, 0.6f));
    const float bx = rect.x + rect.w * 0.36f, by = rect.y + rect.h * 0.68f, bs = rect.h * 0.22f;
    mark(Shape::Polygon({{bx - bs * 1.3f, by}, {bx + bs * 1.3f, by}, {bx + bs * 0.9f, by + bs * 0.5f}, {bx - bs * 0.9f, by + bs * 0.5f}}),
         ink);
    mark(Shape::RoundedRect({bx - bs * 0.6f, by - bs * 0.45f, bs * 1.1f, bs * 0.45f}, bs * 0.08f), ink);
    mark(Shape::Capsule({bx + bs * 0.25f, by - bs * 0.45f}, {bx + bs * 0.25f, by - bs * 0.8f}, bs * 0.12f), ink);
    for (int i = 0; i < 3; ++i) {
        const float y = rect.y + rect.h * (0.3f + 0.2f * static_cast<float>(i));
        mark(Shape::Capsule({stub + rect.w * 0.07f, y}, {rect.Right() - rect.w * 0.07f, y}, line * 0.8f), Fade(ink, 0.8f));
    }
}

Shape BubbleShape(Rect rect, float radius) {
    const Shape tail = Shape::Polygon({{rect.x + rect.w * 0.18f, rect.Bottom() - radius},
                                       {rect.x + rect.w * 0.06f, rect.Bottom() + rect.h * 0.28f},
                                       {rect.x + rect.w * 0.46f, rect.Bottom() - 1.0f}});
    return Shape::RoundedRect(rect, radius) | tail;
}

void Shadow(Canvas& canvas, const Shape& shape, float drop, float softness, float opacity) {
    canvas.Fill(shape.Moved({0, drop}), Fade(kNight, opacity), {.feather = softness});
}

}  // namespace velmora::artgen
