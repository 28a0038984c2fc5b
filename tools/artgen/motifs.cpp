// The motifs several pictures share: sky, stars, moon, sea, cape, lighthouse, padlock, ticket.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Unit vector for an angle in radians. The pictures' y grows downwards, so 0 points right, kPi / 2
// points down and a growing angle turns clockwise on screen.
Vec2 Direction(float angle) { return {std::cos(angle), std::sin(angle)}; }
}  // namespace

// Paints the backdrop, so it has to come first. The gradient spans area, but the rectangle filled
// runs on to the canvas bottom, past area.Bottom(); whatever belongs below the horizon must be
// drawn afterwards, as Pier does with its stars and sea. glow only scales the accent in the lowest
// stop: 0.8 gives 0.22 * 0.8 = 0.176.
void NightSky(Canvas& canvas, Rect area, float glow) {
    const Vec2 top{area.x, area.y}, bottom{area.x, area.Bottom()};
    const Rect down{area.x, area.y, area.w, static_cast<float>(canvas.Height()) - area.y};
    canvas.Fill(Shape::RoundedRect(down, 0),
                Paint::Linear(top, bottom,
                              {{0.0f, kNight},
                               {0.55f, Mix(kNight, kNavy, 0.8f)},
                               {0.85f, Mix(kNavy, kPanel, 0.6f)},
                               {1.0f, Mix(kPanel, kAccent, 0.22f * glow)}}));
}

// Scatters count stars with additive light, so the sky must already be there. Each star takes five
// draws from the generator, whichever branches it goes through; raising count therefore keeps the
// earlier stars where they were, while adding or reordering a draw moves nearly the whole field.
void Stars(Canvas& canvas, Rect area, int count, uint64_t seed, float brightness, float maxRadius) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        const float x = area.x + area.w * random.Unit();
        // The power crowds stars towards the top: a draw of 0.5 lands at about 0.35 of the height.
        const float y = area.y + area.h * std::pow(random.Unit(), 1.5f);
        // Cubing makes big stars rare. A draw of 0.5 gives 0.125; the halo below needs a draw
        // above about 0.70 and the glint one above about 0.89.
        const float size = std::pow(random.Unit(), 3.0f);
        // With maxRadius 2.0, a size of 0.125 gives 0.55 + 1.45 * 0.125, about 0.73, so the
        // typical star stays under a pixel in radius.
        const float radius = 0.55f + (maxRadius - 0.55f) * size;
        // One draw picks the colour by thresholds: below 0.12 warm, from there to 0.45 bluish with
        // the accent, and plain text colour above.
        const float tint = random.Unit();
        const Color color = tint < 0.12f   ? Mix(kText, kWarm, 0.5f)
                            : tint < 0.45f ? Mix(kText, kAccent, 0.35f)
                                           : kText;
        // Stars near the horizon sit in haze.
        const float haze = 1.0f - 0.6f * (y - area.y) / std::max(area.h, 1.0f);
        // haze falls from 1 at the top of the area to 0.4 at its bottom; the last draw then varies
        // the star between 35% and 100% of what is left.
        const float alpha = brightness * haze * (0.35f + 0.65f * random.Unit());
        const Vec2 at{x, y};
        canvas.Fill(Shape::Circle(at, radius), Fade(color, alpha), {.blend = Blend::Add});
        // The halo's gradient reaches zero exactly at the rim of its circle, so no disc edge shows
        // against the sky.
        if (size > 0.35f) {
            canvas.Fill(
                Shape::Circle(at, radius * 5.0f),
                Paint::Radial(at, radius * 5.0f,
                              {{0.0f, Fade(color, 0.35f * alpha)}, {1.0f, Fade(color, 0.0f)}}),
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

// The glow goes down first and the crescent over it. Both are laid on the existing sky, and the
// dark part of the moon is simply sky with glow on it.
void Moon(Canvas& canvas, Vec2 centre, float radius) {
    canvas.Fill(Shape::Circle(centre, radius * 4.5f),
                Paint::Radial(centre, radius * 4.5f,
                              {{0.0f, Fade(kAccent, 0.22f)},
                               {0.4f, Fade(kAccent, 0.07f)},
                               {1.0f, Fade(kAccent, 0.0f)}}),
                {.blend = Blend::Add});
    // A slightly smaller disc, shifted right and up by about 0.47 of the radius, is cut away. The
    // cut passes the far rim (0.92 + 0.47 is more than 1), which leaves the crescent open there,
    // and it is thickest at the lower left, about 0.55 of the radius.
    const Shape crescent =
        Shape::Circle(centre, radius) -
        Shape::Circle(centre + Vec2{radius * 0.42f, -radius * 0.22f}, radius * 0.92f);
    canvas.Fill(crescent, Paint::Linear(centre - Vec2{radius, 0}, centre + Vec2{radius, 0},
                                        {{0.0f, kText}, {1.0f, Mix(kText, kAccent, 0.3f)}}));
}

// Covers area from horizon down, painting over what was there, so distant things go before it and
// anything standing in the water after it. light may be null for a sea without reflection; when
// given, only its x is used, as the column the glitter gathers around.
void Sea(Canvas& canvas, Rect area, float horizon, uint64_t seed, const Vec2* light) {
    const Rect water{area.x, horizon, area.w, area.Bottom() - horizon};
    canvas.Fill(Shape::RoundedRect(water, 0), Paint::Linear({0, horizon}, {0, area.Bottom()},
                                                            {{0.0f, Mix(kPanel, kAccent, 0.12f)},
                                                             {0.08f, Mix(kNavy, kPanel, 0.5f)},
                                                             {1.0f, kNight}}));
    // The horizon's thin bright seam.
    canvas.Fill(Shape::Capsule({area.x, horizon}, {area.Right(), horizon}, 0.8f),
                Fade(kAccent, 0.35f), {.feather = 3.0f, .blend = Blend::Add});

    Random random(seed);
    // A horizon at or below the area's bottom still counts as one unit deep, which keeps the
    // stroke counts from going negative.
    const float depth = std::max(water.h, 1.0f);
    // One ripple for every 900 square units of water: 1000 x 450 gives 500. The density therefore
    // stays the same at any picture size.
    const int ripples = static_cast<int>(water.w * depth / 900.0f);
    for (int i = 0; i < ripples; ++i) {
        // Raising the draw to 1.4 packs ripples towards the horizon (0.5 becomes about 0.38). The
        // same t then drives length, thickness, opacity and blur, which is what gives the flat
        // water its perspective.
        const float t = std::pow(random.Unit(), 1.4f);  // 0 at the horizon, 1 at the bottom
        const float y = horizon + 4.0f + t * (depth - 4.0f);
        const float x = area.x + area.w * random.Unit();
        // Half the length: 4 units at the horizon, and between 23 and 49.6 at the very bottom.
        const float half = 4.0f + t * 38.0f * random.Range(0.5f, 1.2f);
        const float thick = 0.5f + t * 1.6f;
        canvas.Fill(Shape::Capsule({x - half, y}, {x + half, y}, thick),
                    Fade(Mix(kPanel, kAccent, 0.45f), 0.10f + 0.16f * t),
                    {.feather = 1.0f + t * 1.5f});
    }
    if (!light) return;
    // The light's reflection: broken warm strokes widening towards the viewer.
    Random glitter(seed ^ 0x5eedu);
    // One stroke for every five units of depth, so 200 units give 40 and fewer than five give
    // none. These strokes use their own generator, so their pattern does not depend on how many
    // ripples were drawn before them.
    const int strokes = static_cast<int>(depth / 5.0f);
    for (int i = 0; i < strokes; ++i) {
        const float t = glitter.Unit();
        const float y = horizon + 3.0f + t * (depth - 3.0f);
        // Half the width of the reflection: 6 units at the horizon, growing by 0.22 of the depth.
        const float spread = 6.0f + t * depth * 0.22f;
        const float x = light->x + glitter.Range(-spread, spread);
        const float half = 3.0f + t * 30.0f * glitter.Range(0.3f, 1.0f);
        // Strokes dim away from the column's middle and towards the viewer. The added 1 keeps the
        // first factor above zero even at the edge: with a spread of 6 it is 1 - 6 / 7, about
        // 0.14.
        const float fade = (1.0f - std::abs(x - light->x) / (spread + 1.0f)) * (1.0f - 0.75f * t);
        canvas.Fill(Shape::Capsule({x - half, y}, {x + half, y}, 0.6f + t * 1.4f),
                    Fade(kWarm, 0.55f * fade), {.feather = 1.5f, .blend = Blend::Add});
    }
}

// Draws a headland growing in from one side of the canvas. tipX is the distance of the plateau's
// end from that side, also when fromRight is set, and plateauY must lie above waterY, that is, be
// the smaller number. Draw it after the sea, which would otherwise paint over its foot and the
// surf.
void Cape(Canvas& canvas, float plateauY, float tipX, float waterY, bool fromRight) {
    const float w = static_cast<float>(canvas.Width());
    // The outline's heights, the slope and the surf scale with this. For a plateau at 300 and
    // water at 500 it is 200, and the slope meets the water 250 units beyond tipX. The outline
    // itself starts 4 units outside the canvas, which keeps the rim light off the picture's edge.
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
    // Mirroring happens on the finished points: an x of 100 on a canvas 800 wide becomes 700.
    if (fromRight)
        for (Vec2& p : outline) p.x = w - p.x;
    const Shape land = Shape::Polygon(outline);
    const float left = fromRight ? w : 0.0f, right = fromRight ? w - tipX : tipX;
    canvas.Fill(land, Paint::Linear({0, plateauY - drop * 0.2f}, {0, waterY + drop},
                                    {{0.0f, Mix(kNight, kPanel, 0.35f)}, {1.0f, kNight}}));
    // A rim of the night's light along the top edge, fading away from the sea side.
    canvas.Fill(land.Outline(1.4f) & Shape::HalfPlane({0, waterY - 2.0f}, {0, 1}),
                Paint::Linear({left, 0}, {right + drop, 0},
                              {{0.0f, Fade(kAccent, 0.05f)}, {1.0f, Fade(kAccent, 0.45f)}}),
                {.feather = 1.5f, .blend = Blend::Add});
    // Where the cape meets the water, a line of surf.
    const float surfX = fromRight ? w - (tipX + drop * 1.25f) : tipX + drop * 1.25f;
    // The ellipse is centred on the outline's last point, where the slope reaches the water, and
    // brightens both land and sea around it.
    canvas.Fill(Shape::Ellipse({surfX, waterY + 3.0f}, {drop * 0.5f, 2.5f}), Fade(kText, 0.25f),
                {.feather = 3.0f, .blend = Blend::Add});
}

// Adds a cone of light over what is already drawn. angle and halfSpread are in radians, and
// halfSpread is measured from the middle line to one side. strength scales the opacity of both
// layers, so 0 adds nothing.
void Beam(Canvas& canvas, Vec2 from, float angle, float length, float halfSpread, float strength) {
    // The far corners lie length away from the source, to either side of the middle line. With
    // angle 0, length 400 and halfSpread 0.1 they are about 398 units out and 40 above or below.
    const Vec2 a = from + Direction(angle - halfSpread) * length;
    const Vec2 b = from + Direction(angle + halfSpread) * length;
    const Shape wedge = Shape::Polygon(
        {from + Direction(angle + kPi / 2) * 4.0f, a, b, from + Direction(angle - kPi / 2) * 4.0f});
    // The gradient reaches zero at the far corners' distance and the blur grows with length, so a
    // long beam dissolves instead of ending in an edge.
    canvas.Fill(wedge,
                Paint::Radial(from, length,
                              {{0.0f, Fade(kWarm, 0.50f * strength)},
                               {0.35f, Fade(kWarm, 0.22f * strength)},
                               {1.0f, Fade(kWarm, 0.0f)}}),
                {.feather = length * 0.04f, .blend = Blend::Add});
    // A brighter core along the middle of the beam.
    const Shape core =
        Shape::Polygon({from, from + Direction(angle - halfSpread * 0.35f) * length * 0.8f,
                        from + Direction(angle + halfSpread * 0.35f) * length * 0.8f});
    // The core has about a third of the spread and 0.8 of the length, and its gradient is
    // shortened to match. Near the source it adds up to 0.35 to the wedge's 0.50.
    canvas.Fill(core,
                Paint::Radial(from, length * 0.8f,
                              {{0.0f, Fade(kWarm, 0.35f * strength)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.feather = length * 0.03f, .blend = Blend::Add});
}

// Paints from back to front: halo, tower, bands, openings, gallery, lantern room, roof, and last
// the lamp's hot spot. Sizes are fractions of house.height measured up from house.base, so one
// number scales the whole building. lit runs from 0, dark, to 1, fully lit.
void DrawLighthouse(Canvas& canvas, const Lighthouse& house, float lit) {
    const float h = house.height;
    const Vec2 base = house.base;
    // For a height of 200 standing at y 500, the tower ends at 372, the glass starts at 340 and
    // the finial's tip reaches 300.
    const float towerTop = base.y - h * 0.64f;
    const float lanternTop = base.y - h * 0.80f;
    const Vec2 lantern = house.Lantern();

    // The halo comes before the tower, so it brightens the sky around the building without washing
    // out the walls. At lit 0 it is skipped.
    if (lit > 0) {
        canvas.Fill(Shape::Circle(lantern, h * 0.75f),
                    Paint::Radial(lantern, h * 0.75f,
                                  {{0.0f, Fade(kWarm, 0.55f * lit)},
                                   {0.25f, Fade(kWarm, 0.18f * lit)},
                                   {1.0f, Fade(kWarm, 0.0f)}}),
                    {.blend = Blend::Add});
    }
    // Tower: a tapered body, lit from the left, with two dark bands.
    const Shape tower = Shape::Polygon({{base.x - h * 0.15f, base.y},
                                        {base.x - h * 0.095f, towerTop},
                                        {base.x + h * 0.095f, towerTop},
                                        {base.x + h * 0.15f, base.y}});
    // The shading runs across the tower's full base width, in canvas coordinates; the band paint
    // below uses the same two ends so that light and shade line up on both.
    const Paint side = Paint::Linear(
        {base.x - h * 0.15f, 0}, {base.x + h * 0.15f, 0},
        {{0.0f, kText}, {0.45f, Mix(kText, kGrey, 0.35f)}, {1.0f, Mix(kGrey, kPanel, 0.55f)}});
    canvas.Fill(tower, side);
    const Paint band =
        Paint::Linear({base.x - h * 0.15f, 0}, {base.x + h * 0.15f, 0},
                      {{0.0f, Mix(kPanel, kAccent, 0.35f)}, {1.0f, Mix(kNight, kPanel, 0.5f)}});
    // Each band is 0.09 of the height tall: one from 0.14 to 0.23, the other from 0.38 to 0.47.
    for (const float at : {0.14f, 0.38f}) {
        const float y0 = base.y - h * at, y1 = base.y - h * (at + 0.09f);
        // The strip is far wider than the tower and is cut by it, so the band's ends follow the
        // taper without a calculation of their own.
        canvas.Fill(tower & Shape::RoundedRect({base.x - h, y1, 2 * h, y0 - y1}, 0), band);
    }
    // Door with warm light behind it, and a small window.
    canvas.Fill(Shape::RoundedRect(
                    {base.x - h * 0.035f, base.y - h * 0.085f, h * 0.07f, h * 0.085f}, h * 0.035f),
                Fade(kWarm, 0.35f + 0.55f * lit));
    // Even at lit 0 the window keeps a fifth of the warm colour; at lit 1 it has 0.8.
    canvas.Fill(Shape::RoundedRect({base.x - h * 0.018f, base.y - h * 0.31f, h * 0.036f, h * 0.05f},
                                   h * 0.018f),
                Mix(kNight, kWarm, 0.2f + 0.6f * lit));
    // Gallery and railing.
    const Color iron = Mix(kNight, kPanel, 0.6f);
    canvas.Fill(Shape::RoundedRect(
                    {base.x - h * 0.15f, towerTop - h * 0.025f, h * 0.30f, h * 0.035f}, h * 0.01f),
                iron);
    canvas.Fill(Shape::Capsule({base.x - h * 0.14f, towerTop - h * 0.075f},
                               {base.x + h * 0.14f, towerTop - h * 0.075f}, h * 0.007f),
                iron);
    // Seven posts, 0.045 of the height apart. The outer ones stand at 0.135, just inside the ends
    // of the rail at 0.14.
    for (int i = -3; i <= 3; ++i) {
        const float x = base.x + h * 0.045f * static_cast<float>(i);
        canvas.Fill(
            Shape::Capsule({x, towerTop - h * 0.075f}, {x, towerTop - h * 0.02f}, h * 0.005f),
            iron);
    }
    // Lantern room: glass lit from inside, with mullions.
    const Rect glass{base.x - h * 0.07f, lanternTop, h * 0.14f, towerTop - h * 0.025f - lanternTop};
    // As lit rises the rim of the glass turns from dark to warm, while the centre gets paler: its
    // warm share falls from 0.6 to 0.3.
    canvas.Fill(Shape::RoundedRect(glass, h * 0.01f),
                Paint::Radial(lantern, h * 0.09f,
                              {{0.0f, Mix(kText, kWarm, 0.3f + 0.3f * (1 - lit))},
                               {1.0f, Mix(Mix(kNight, kPanel, 0.5f), kWarm, lit * 0.85f)}}));
    for (const float dx : {-0.035f, 0.0f, 0.035f})
        canvas.Fill(Shape::Capsule({base.x + h * dx, lanternTop}, {base.x + h * dx, glass.Bottom()},
                                   h * 0.005f),
                    Fade(iron, 0.7f));
    // Roof and finial.
    canvas.Fill(Shape::Polygon({{base.x - h * 0.10f, lanternTop + h * 0.005f},
                                {base.x, base.y - h * 0.95f},
                                {base.x + h * 0.10f, lanternTop + h * 0.005f}}),
                Paint::Linear({base.x - h * 0.1f, 0}, {base.x + h * 0.1f, 0},
                              {{0.0f, Mix(kPanel, kAccent, 0.25f)}, {1.0f, iron}}));
    // The finial ends exactly house.height above the base, so that height includes roof and finial
    // and not just the tower.
    canvas.Fill(Shape::Capsule({base.x, base.y - h * 0.95f}, {base.x, base.y - h}, h * 0.008f),
                iron);
    // Drawn last so that the lamp shines over the mullions in front of it.
    if (lit > 0)
        canvas.Fill(Shape::Circle(lantern, h * 0.05f),
                    Paint::Radial(lantern, h * 0.05f,
                                  {{0.0f, Fade(kText, lit)}, {1.0f, Fade(kWarm, 0.0f)}}),
                    {.blend = Blend::Add});
}

// size is the width of the body alone. The body is placed a little low so that lock and shackle
// together sit roughly around centre: with size 100 the shackle's top is about 62 above it and the
// body's bottom about 55 below.
void Padlock(Canvas& canvas, Vec2 centre, float size, const Color& body, const Color& shackle) {
    const float w = size, hgt = size * 0.78f;
    const Rect box{centre.x - w / 2, centre.y - hgt * 0.3f, w, hgt};
    const float r = w * 0.30f, thick = w * 0.085f;
    const Vec2 arcCentre{centre.x, box.y};
    // The arc starts at the left and sweeps half a turn over the top. Its legs run on into the
    // body by a fifth of the body's height, and the body drawn afterwards hides their ends.
    // Joining the three parts into one fill keeps a translucent shackle colour from doubling where
    // they overlap.
    canvas.Fill(
        Shape::Arc(arcCentre, r, kPi, kPi, thick) |
            Shape::Capsule({centre.x - r, box.y}, {centre.x - r, box.y + hgt * 0.2f}, thick) |
            Shape::Capsule({centre.x + r, box.y}, {centre.x + r, box.y + hgt * 0.2f}, thick),
        shackle);
    const Shape lockBody = Shape::RoundedRect(box, w * 0.16f);
    canvas.Fill(lockBody, Paint::Linear({box.x, box.y}, {box.x, box.Bottom()},
                                        {{0.0f, body}, {1.0f, Mix(body, kNight, 0.3f)}}));
    const Vec2 hole{centre.x, box.y + hgt * 0.42f};
    // The keyhole is painted in a darker body colour, not cut out, so the background does not show
    // through.
    canvas.Fill(
        Shape::Circle(hole, w * 0.09f) | Shape::Polygon({{hole.x - w * 0.045f, hole.y},
                                                         {hole.x - w * 0.06f, hole.y + w * 0.22f},
                                                         {hole.x + w * 0.06f, hole.y + w * 0.22f},
                                                         {hole.x + w * 0.045f, hole.y}}),
        Mix(body, kNight, 0.65f));
}

// A whole scene, built from the back: sky, stars, sea, deck, lamps. The order matters because the
// sky fills down to the canvas bottom and the sea covers everything below the horizon. For an area
// of 800 x 600 at the origin the horizon is at 330 and the deck's far end at 360.
void Pier(Canvas& canvas, Rect area, uint64_t seed) {
    const float horizon = area.y + area.h * 0.55f;
    NightSky(canvas, {area.x, area.y, area.w, horizon - area.y}, 0.8f);
    // The stars stop 10 units above the horizon. The sea below takes seed + 1, so the two do not
    // run through the same draws.
    Stars(canvas, {area.x, area.y, area.w, horizon - area.y - 10}, static_cast<int>(area.w * 0.12f),
          seed, 0.8f, 2.0f);
    Sea(canvas, area, horizon, seed + 1);
    // The deck narrows towards its far end just below the horizon; planks cross it.
    const Vec2 far{area.x + area.w * 0.58f, horizon + area.h * 0.05f};
    const float nearL = area.x + area.w * 0.02f, nearR = area.x + area.w * 0.86f,
                farHalf = area.w * 0.035f;
    const Shape deck = Shape::Polygon({{nearL, area.Bottom()},
                                       {far.x - farHalf, far.y},
                                       {far.x + farHalf, far.y},
                                       {nearR, area.Bottom()}});
    canvas.Fill(deck, Paint::Linear(
                          {0, far.y}, {0, area.Bottom()},
                          {{0.0f, Mix(kPanel, kGrey, 0.12f)}, {1.0f, Mix(kPanel, kGrey, 0.38f)}}));
    for (int i = 1; i < 14; ++i) {
        const float t =
            std::pow(static_cast<float>(i) / 14.0f, 2.0f);  // planks closer together far away
        const float y = far.y + (area.Bottom() - far.y) * t;
        // The line spans the whole area and is clipped by the deck, so the plank joints end on its
        // slanting sides.
        canvas.Fill(Shape::Capsule({area.x, y}, {area.Right(), y}, 0.4f + 1.2f * t) & deck,
                    Fade(kNight, 0.35f));
    }
    // Posts with lamps along both edges, smaller towards the end of the pier.
    const Color post = Mix(kNight, kPanel, 0.4f);
    for (int i = 0; i < 4; ++i) {
        const float t =
            0.2f + 0.8f * static_cast<float>(i) / 3.0f;  // along the pier, 0 near .. 1 far
        // Turns distance along the pier into screen position. The four pairs have t 0.2, 0.47,
        // 0.73 and 1: the nearest stands at a depth of about 0.70 and the last at 0, right on the
        // deck's far edge.
        const float depth = std::pow(1.0f - t, 1.6f);    // screen scale
        const float y = far.y + (area.Bottom() - far.y) * depth;
        for (const float side : {-1.0f, 1.0f}) {
            // y and the edge's x are both linear in depth, which keeps the foot of the post on the
            // deck's straight side.
            const float edge = side < 0 ? nearL + (far.x - farHalf - nearL) * (1 - depth)
                                        : nearR + (far.x + farHalf - nearR) * (1 - depth);
            // The floor of 0.15 keeps the farthest lamps visible. In an area 600 high the posts
            // measure about 201 units at the near end and 40 at the far one.
            const float scale = 0.15f + 0.85f * depth;
            const Vec2 foot{edge, y}, lamp{edge, y - area.h * 0.45f * scale};
            canvas.Fill(Shape::Capsule(foot, lamp, 1.0f + 3.0f * scale), post);
            const float glow = area.h * 0.2f * scale + 6;
            canvas.Fill(
                Shape::Circle(lamp, glow),
                Paint::Radial(lamp, glow, {{0.0f, Fade(kWarm, 0.55f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
            canvas.Fill(Shape::Circle(lamp, 1.5f + 6.0f * scale), Mix(kWarm, kText, 0.4f));
        }
    }
}

// Fills frame with shelves of random books. shelfPitch must be above zero: the step between
// shelves and the width of the books both scale with it, and the two loops end only because these
// advance.
void BookShelf(Canvas& canvas, Rect frame, float shelfPitch, uint64_t seed) {
    const Color wood = Mix(kPanel, Rgb(0x5a3a2a), 0.3f);
    const Color spines[] = {Mix(kPanel, kAccent, 0.45f), Mix(kWarm, kPanel, 0.45f),
                            Mix(kGrey, kPanel, 0.3f),    Mix(kText, kPanel, 0.5f),
                            Mix(kAccent, kNight, 0.4f),  Mix(kWarm, Rgb(0x8a3a2a), 0.5f)};
    const float u = shelfPitch / 190.0f;  // the sizes below suit a 190-unit shelf
    Random random(seed);
    canvas.Fill(Shape::RoundedRect(frame, 0), Mix(wood, kNight, 0.35f));
    // A 600-unit frame at y 0 with a pitch of 190 gets shelves at 30, 220 and 410, with their
    // boards at 200, 390 and 580.
    for (float y = frame.y + 30 * u; y < frame.Bottom() - 150 * u; y += shelfPitch) {
        // The tallest book is 160 units, so its top stays 10 below y and 14 below the underside of
        // the board above.
        const float board = y + 170 * u;
        float x = frame.x + 20 * u;
        while (true) {
            const float bw = random.Range(20, 38) * u, bh = random.Range(110, 160) * u;
            // A book that would cross the right margin ends the row. Its two draws are already
            // spent, so the frame's width also affects the books on the shelves below.
            if (x + bw > frame.Right() - 20 * u) break;
            // The 6 is the length of spines and must change along with it.
            const Color spine = spines[random.Next() % 6];
            const float lean =
                random.Unit() < 0.08f ? 0.12f : 0.0f;  // now and then a book leans on its neighbour
            // The book turns about its lower right corner, which stays on the board. The stripe
            // below uses the same pivot, or it would slide off a leaning spine.
            canvas.Fill(
                Shape::RoundedRect({x, board - bh, bw, bh}, 3 * u).Rotated({x + bw, board}, lean),
                spine);
            canvas.Fill(Shape::Capsule({x + 4 * u, board + 20 * u - bh},
                                       {x + bw - 4 * u, board + 20 * u - bh}, 1.5f * u)
                            .Rotated({x + bw, board}, lean),
                        Fade(kText, 0.25f));
            // A leaning book gets a gap of 14 units instead of 2, because its top reaches over
            // towards the next one.
            x += bw + (lean > 0 ? 14 : 2) * u;
        }
        // The board comes after its books, so it covers whatever dips below the line they stand
        // on.
        canvas.Fill(Shape::RoundedRect({frame.x, board, frame.w, 16 * u}, 2 * u), wood);
    }
}

// Lays wide, blurred ellipses over the picture, so it belongs after whatever it should veil.
// density multiplies the opacity, which a draw sets between 0.10 and 0.22 for each bank.
void Fog(Canvas& canvas, Rect area, int banks, uint64_t seed, float density) {
    Random random(seed);
    const Color mist = Mix(kGrey, kPanel, 0.45f);
    for (int i = 0; i < banks; ++i) {
        // Centres may lie up to a tenth of the width outside the area, so that banks also drift in
        // from the sides. Braces evaluate their values from left to right, which fixes the order
        // of the draws; as plain function arguments they could be drawn in either order and change
        // the picture.
        const Vec2 at{area.x + area.w * random.Range(-0.1f, 1.1f), area.y + area.h * random.Unit()};
        const Vec2 radii{area.w * random.Range(0.25f, 0.55f), area.h * random.Range(0.03f, 0.07f)};
        // The blur is more than twice the bank's half height. In an area 500 high that is 33 to 77
        // units on banks of 15 to 35, so no outline remains.
        canvas.Fill(Shape::Ellipse(at, radii), Fade(mist, density * random.Range(0.10f, 0.22f)),
                    {.feather = radii.y * 2.2f});
    }
}

// at is the middle of the waterline and length the width of the hull at deck level, from 150 to
// 560 in layout units. lit blends the window colour from dark to warm and scales the glow around
// the lower row.
void Ferry(Canvas& canvas, Vec2 at, float length, float lit) {
    // Laid out for a 410-unit ferry whose waterline runs from x 200 to 520 at y 600.
    const float s = length / 410.0f;
    // Maps layout units to the canvas, with (360, 600) landing on at. For a length of 205 the
    // scale is 0.5, and the stern corner (150, 540) ends up 105 left of at and 30 above it.
    auto p = [&](float x, float y) { return Vec2{at.x + (x - 360) * s, at.y + (y - 600) * s}; };
    auto box = [&](float x, float y, float w, float h) {
        return Rect{p(x, y).x, p(x, y).y, w * s, h * s};
    };
    const Shape hull = Shape::Polygon({p(150, 540), p(560, 540), p(520, 600), p(200, 600)});
    Shadow(canvas, hull, 10 * s, 14 * s, 0.5f);
    canvas.Fill(
        hull, Paint::Linear(p(0, 540), p(0, 600),
                            {{0.0f, Mix(kPanel, kGrey, 0.3f)}, {1.0f, Mix(kNight, kPanel, 0.4f)}}));
    canvas.Fill(Shape::Capsule(p(160, 548), p(550, 548), 2.5f * s), Fade(kText, 0.45f));
    const Color cabin = Mix(kGrey, kPanel, 0.35f);
    canvas.Fill(
        Shape::RoundedRect(box(240, 482, 250, 58), 10 * s),
        Paint::Linear(p(240, 0), p(490, 0), {{0.0f, Mix(cabin, kText, 0.2f)}, {1.0f, cabin}}));
    canvas.Fill(Shape::RoundedRect(box(296, 448, 124, 38), 8 * s), Mix(cabin, kText, 0.1f));
    canvas.Fill(Shape::RoundedRect(box(440, 428, 28, 56), 5 * s), Mix(kPanel, kNight, 0.2f));
    canvas.Fill(Shape::RoundedRect(box(440, 438, 28, 9), 0), kWarm);
    const Color window = Mix(Mix(cabin, kNight, 0.3f), Mix(kWarm, kText, 0.2f), lit);
    for (int i = 0; i < 6; ++i) {
        const float x = 262.0f + 38.0f * static_cast<float>(i);
        canvas.Fill(Shape::RoundedRect(box(x, 496, 22, 18), 4 * s), window);
        if (lit > 0) {
            // The centre of the 22 x 18 window, in layout units. The glows have a radius of 30 but
            // stand only 38 apart, so they overlap and merge into a warm strip along the cabin.
            const Vec2 glow = p(x + 11, 505);
            canvas.Fill(
                Shape::Circle(glow, 30 * s),
                Paint::Radial(glow, 30 * s,
                              {{0.0f, Fade(kWarm, 0.25f * lit)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
        }
    }
    // The upper deck's three windows share the lower row's colour but get no glow.
    for (int i = 0; i < 3; ++i)
        canvas.Fill(
            Shape::RoundedRect(box(312.0f + 34.0f * static_cast<float>(i), 458, 20, 14), 3 * s),
            window);
}

// at.y is the bottom of the hull and at.x lies near its middle; the hull runs from half a length
// to the left to 0.55 to the right.
void Boat(Canvas& canvas, Vec2 at, float length, const Color& hull) {
    const float l = length;
    canvas.Fill(Shape::Polygon({{at.x - l * 0.5f, at.y - l * 0.16f},
                                {at.x + l * 0.55f, at.y - l * 0.2f},
                                {at.x + l * 0.38f, at.y},
                                {at.x - l * 0.4f, at.y}}),
                hull);
    canvas.Fill(
        Shape::RoundedRect({at.x - l * 0.1f, at.y - l * 0.36f, l * 0.28f, l * 0.2f}, l * 0.03f),
        Mix(hull, kGrey, 0.25f));
    // The constant part of the thickness keeps the mast visible on distant boats: at length 20 the
    // scaled part is only 0.24, and with 0.6 added it becomes 0.84. The rigging below does the
    // same with 0.4.
    canvas.Fill(Shape::Capsule({at.x - l * 0.28f, at.y - l * 0.17f},
                               {at.x - l * 0.28f, at.y - l * 0.85f}, l * 0.012f + 0.6f),
                hull);
    canvas.Fill(Shape::Capsule({at.x - l * 0.28f, at.y - l * 0.8f},
                               {at.x + l * 0.42f, at.y - l * 0.2f}, l * 0.006f + 0.4f),
                Fade(hull, 0.7f));
}

// The bare silhouette, which Coat shades and casts a shadow from. It hangs from hook: the hood
// starts 0.05 of size below it and the hem ends at 1.03, so size is nearly the coat's full length.
Shape CoatShape(Vec2 hook, float size) {
    const float u = size;
    const Vec2 top{hook.x, hook.y + u * 0.06f};
    const Shape hood = Shape::Ellipse({top.x, top.y + u * 0.11f}, {u * 0.13f, u * 0.12f});
    // These are the corners before growing; the 0.03 added all round also pushes the hem down from
    // 1.00 to 1.03.
    const Shape body = Shape::Polygon({{top.x - u * 0.2f, top.y + u * 0.16f},
                                       {top.x + u * 0.2f, top.y + u * 0.16f},
                                       {top.x + u * 0.3f, top.y + u * 0.94f},
                                       {top.x - u * 0.3f, top.y + u * 0.94f}})
                           .Grown(u * 0.03f);
    // The sleeves start at the body's shoulder corners and slant outwards with it, standing out by
    // about 0.07 of size at the cuffs.
    const Shape sleeves = Shape::Capsule({top.x - u * 0.2f, top.y + u * 0.2f},
                                         {top.x - u * 0.3f, top.y + u * 0.72f}, u * 0.07f) |
                          Shape::Capsule({top.x + u * 0.2f, top.y + u * 0.2f},
                                         {top.x + u * 0.3f, top.y + u * 0.72f}, u * 0.07f);
    return hood | body | sleeves;
}

void Coat(Canvas& canvas, Vec2 hook, float size) {
    const float u = size;
    const Shape coat = CoatShape(hook, size);
    const Color yellow = Mix(kWarm, Rgb(0xffd66b), 0.6f);
    Shadow(canvas, coat, u * 0.03f, u * 0.04f, 0.45f);
    // Light falls from the left, so the paint goes from pale to brown across the width of the
    // body.
    canvas.Fill(coat, Paint::Linear({hook.x - u * 0.3f, 0}, {hook.x + u * 0.3f, 0},
                                    {{0.0f, Mix(yellow, kText, 0.25f)},
                                     {0.6f, yellow},
                                     {1.0f, Mix(yellow, Rgb(0x8a5a2a), 0.45f)}}));
    const Color seam = Mix(yellow, Rgb(0x6a4424), 0.55f);
    canvas.Fill(
        Shape::Capsule({hook.x, hook.y + u * 0.28f}, {hook.x, hook.y + u * 0.98f}, u * 0.008f),
        seam);
    // Four buttons, from 0.36 to 0.81 of size below the hook, set slightly to the right of the
    // seam.
    for (int i = 0; i < 4; ++i)
        canvas.Fill(Shape::Circle(
                        {hook.x + u * 0.035f, hook.y + u * (0.36f + 0.15f * static_cast<float>(i))},
                        u * 0.014f),
                    seam);
    canvas.Fill(Shape::Ellipse({hook.x, hook.y + u * 0.18f}, {u * 0.08f, u * 0.07f}),
                Mix(seam, kNight, 0.3f));  // inside the hood
    // The hanging loop: the arc starts at the left and sweeps 1.3 half turns over the top, leaving
    // its gap at the bottom, towards the hood.
    canvas.Fill(
        Shape::Arc({hook.x, hook.y + u * 0.02f}, u * 0.035f, kPi * 0.9f, kPi * 1.3f, u * 0.009f),
        Mix(kGrey, kText, 0.3f));
}

// width covers both pages. A width of 200 makes each page 100 wide, with h at 72. The right page
// is the left one mirrored through side, so a change to one applies to both.
void OpenBook(Canvas& canvas, Vec2 centre, float width, const Color& paper, const Color& ink) {
    const float w = width / 2, h = width * 0.36f;
    for (const float side : {-1.0f, 1.0f}) {
        const Shape page = Shape::Polygon({{centre.x, centre.y - h * 0.42f},
                                           {centre.x + side * w, centre.y - h * 0.5f},
                                           {centre.x + side * w, centre.y + h * 0.45f},
                                           {centre.x, centre.y + h * 0.55f}});
        // The paint runs from the fold outwards on either side, so the shading falls in the
        // quarter next to the fold and both pages seem to curve into it.
        canvas.Fill(
            page, Paint::Linear({centre.x, 0}, {centre.x + side * w, 0},
                                {{0.0f, Mix(paper, kGrey, 0.3f)}, {0.25f, paper}, {1.0f, paper}}));
        // Five lines stand for text; the last stops at 0.55 of the page like the end of a
        // paragraph. They rise slightly outwards, as the page's edges do.
        for (int line = 0; line < 5; ++line) {
            const float t = 0.2f + 0.14f * static_cast<float>(line);
            const float y0 = centre.y - h * 0.42f + h * t * 1.0f;
            canvas.Fill(
                Shape::Capsule({centre.x + side * w * 0.16f, y0 - h * 0.02f},
                               {centre.x + side * w * (line == 4 ? 0.55f : 0.84f), y0 - h * 0.06f},
                               width * 0.008f + 0.4f),
                Fade(ink, 0.6f));
        }
    }
    canvas.Fill(Shape::Capsule({centre.x, centre.y - h * 0.42f}, {centre.x, centre.y + h * 0.55f},
                               width * 0.006f + 0.4f),
                Fade(ink, 0.5f));
}

// Draws the print as if it were upright and turns each part about the print's centre by tilt. A
// new part must go through fill below, or it would neither tilt nor stay inside the image.
void PhotoPrint(Canvas& canvas, Rect print, float tilt, float grain) {
    const Vec2 centre{print.x + print.w / 2, print.y + print.h / 2};
    const Shape paper = Shape::RoundedRect(print, 6).Rotated(centre, tilt);
    Shadow(canvas, paper, print.h * 0.03f, print.h * 0.05f, 0.5f);
    canvas.Fill(paper, Mix(kText, kWarm, 0.18f));
    // The white border is 0.06 of the width on three sides and 0.14 at the bottom. A print of 200
    // x 240 holds an image of 176 x 200 with margins of 12 and 28.
    const Rect image{print.x + print.w * 0.06f, print.y + print.w * 0.06f, print.w * 0.88f,
                     print.h - print.w * 0.2f};
    const Shape frame = Shape::RoundedRect(image, 2).Rotated(centre, tilt);
    // Turns the shape and clips it to the image, so parts may be drawn larger than needed. Only
    // the shape is turned; the paint's own points are passed on as given.
    auto fill = [&](const Shape& s, const Paint& p) {
        canvas.Fill(s.Rotated(centre, tilt) & frame, p);
    };
    const Color sky = Mix(Mix(kGrey, kWarm, 0.25f), kText, 0.3f), sea = Mix(kGrey, kPanel, 0.3f);
    const float horizon = image.y + image.h * 0.62f;
    fill(Shape::RoundedRect(image, 0),
         Paint::Linear({0, image.y}, {0, horizon}, {{0.0f, sky}, {1.0f, Mix(sky, kWarm, 0.2f)}}));
    // This rectangle reaches well below the image; the clip in fill trims it.
    fill(Shape::RoundedRect({image.x, horizon, image.w, image.h}, 0), sea);
    // The tower behind them.
    const float tx = image.x + image.w * 0.78f, th = image.h * 0.7f;
    // The foot goes 4 units below the horizon, so no gap opens between tower and sea.
    fill(Shape::Polygon({{tx - th * 0.1f, horizon + 4},
                         {tx - th * 0.065f, horizon - th},
                         {tx + th * 0.065f, horizon - th},
                         {tx + th * 0.1f, horizon + 4}}),
         Mix(kText, kGrey, 0.3f));
    fill(Shape::RoundedRect({tx - th * 0.1f, horizon - th * 0.6f, th * 0.2f, th * 0.1f}, 0),
         Mix(kGrey, kPanel, 0.4f));
    // Two figures: Grandma in a dark dress, the keeper in yellow.
    const float fy = image.y + image.h * 0.98f, fh = image.h * 0.62f;
    const Color dress = Mix(kPanel, kGrey, 0.35f), coat = Mix(kWarm, Rgb(0xffd66b), 0.5f),
                face = Mix(kText, kWarm, 0.35f);
    // Each entry holds the figure's middle, clothes and hair colour. The second figure is painted
    // over the first where the two touch.
    for (const auto& [x, body, hair] :
         {std::tuple{image.x + image.w * 0.32f, dress, Mix(kText, kGrey, 0.45f)},
          std::tuple{image.x + image.w * 0.52f, coat, Mix(kNight, kGrey, 0.4f)}}) {
        fill(Shape::Polygon({{x - fh * 0.2f, fy},
                             {x - fh * 0.14f, fy - fh * 0.72f},
                             {x + fh * 0.14f, fy - fh * 0.72f},
                             {x + fh * 0.2f, fy}})
                 .Grown(fh * 0.04f),
             body);
        fill(Shape::Circle({x, fy - fh * 0.86f}, fh * 0.13f), face);
        // A circle slightly larger than the face, kept only above a line just over its middle. The
        // extra size stops a rim of face colour from showing around the hair.
        fill(Shape::Circle({x, fy - fh * 0.86f}, fh * 0.135f) &
                 Shape::HalfPlane({0, fy - fh * 0.9f}, {0, 1}),
             hair);
    }
    if (grain > 0) {  // grain and a pale corner where the print has faded
        // The seed is fixed, so prints share one speck pattern, placed in proportion to the image.
        // grain sets the opacity of the specks, while the pale corner has the same strength for
        // any grain above zero.
        Random specks(0x9a1);
        for (int i = 0; i < 300; ++i) {
            const Vec2 at{image.x + image.w * specks.Unit(), image.y + image.h * specks.Unit()};
            fill(Shape::Circle(at, specks.Range(0.6f, 1.6f)), Fade(kText, 0.25f * grain));
        }
        fill(Shape::Circle({image.x, image.y}, image.w * 0.35f),
             Paint::Radial({image.x, image.y}, image.w * 0.35f,
                           {{0.0f, Fade(kText, 0.35f)}, {1.0f, Fade(kText, 0.0f)}}));
    }
}

// Two half-round notches mark the tear line at 0.72 of the width. For the rectangle {14, 28, 68,
// 40} they have a radius of 5.2 and sit at x 62.96, which is why TicketGlyph puts its dots at 63.
Shape TicketShape(Rect rect, float radius) {
    const float notch = rect.h * 0.13f;
    const float stub = rect.x + rect.w * 0.72f;
    return Shape::RoundedRect(rect, radius) - Shape::Circle({stub, rect.y}, notch) -
           Shape::Circle({stub, rect.Bottom()}, notch);
}

void Ticket(Canvas& canvas, Rect rect, float rotation, const Color& paper, const Color& ink) {
    const Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    // This fraction, and the notch size of 0.13 further down, repeat the ones in TicketShape;
    // change them together or the perforation leaves the notches.
    const float stub = rect.x + rect.w * 0.72f;
    const Shape ticket = TicketShape(rect, rect.h * 0.08f).Rotated(centre, rotation);
    canvas.Fill(ticket, Paint::Linear({rect.x, rect.y}, {rect.Right(), rect.Bottom()},
                                      {{0.0f, paper}, {1.0f, Mix(paper, kWarm, 0.25f)}}));
    // The marks are laid out on an upright ticket and turned about the same centre as the paper,
    // so they stay in place at any rotation.
    auto mark = [&](const Shape& s, const Color& c) {
        canvas.Fill(s.Rotated(centre, rotation), c);
    };
    // Perforation between the ticket and its stub.
    const float notch = rect.h * 0.13f;
    // Starts and stops clear of both notches. On a ticket 100 high the dots run from 19 to 79 in
    // steps of 7.5, nine in all.
    for (float y = rect.y + notch + rect.h * 0.06f; y < rect.Bottom() - notch - rect.h * 0.03f;
         y += rect.h * 0.075f)
        mark(Shape::Circle({stub, y}, rect.h * 0.018f), Fade(ink, 0.55f));
    // A printed line of "text" and a little boat on the ticket, a number block on the stub.
    const float line = rect.h * 0.035f;
    mark(Shape::Capsule({rect.x + rect.w * 0.08f, rect.y + rect.h * 0.26f},
                        {rect.x + rect.w * 0.46f, rect.y + rect.h * 0.26f}, line),
         ink);
    mark(Shape::Capsule({rect.x + rect.w * 0.08f, rect.y + rect.h * 0.40f},
                        {rect.x + rect.w * 0.32f, rect.y + rect.h * 0.40f}, line * 0.7f),
         Fade(ink, 0.6f));
    const float bx = rect.x + rect.w * 0.36f, by = rect.y + rect.h * 0.68f, bs = rect.h * 0.22f;
    mark(Shape::Polygon({{bx - bs * 1.3f, by},
                         {bx + bs * 1.3f, by},
                         {bx + bs * 0.9f, by + bs * 0.5f},
                         {bx - bs * 0.9f, by + bs * 0.5f}}),
         ink);
    mark(Shape::RoundedRect({bx - bs * 0.6f, by - bs * 0.45f, bs * 1.1f, bs * 0.45f}, bs * 0.08f),
         ink);
    mark(Shape::Capsule({bx + bs * 0.25f, by - bs * 0.45f}, {bx + bs * 0.25f, by - bs * 0.8f},
                        bs * 0.12f),
         ink);
    // The bars leave 0.07 of the width free on either side of the stub, which is 0.28 wide, so
    // they span the middle half of it.
    for (int i = 0; i < 3; ++i) {
        const float y = rect.y + rect.h * (0.3f + 0.2f * static_cast<float>(i));
        mark(Shape::Capsule({stub + rect.w * 0.07f, y}, {rect.Right() - rect.w * 0.07f, y},
                            line * 0.8f),
             Fade(ink, 0.8f));
    }
}

// rect is the bubble without its tail, so callers must leave room below: the tip hangs 0.28 of the
// height under the bottom edge. ChatTab's {14, 18, 68, 48} ends at 66, with the tip near 79.
Shape BubbleShape(Rect rect, float radius) {
    // The tail's two upper points lie inside the rounded rectangle, so the union has no seam and
    // an outline of it runs around both as one.
    const Shape tail = Shape::Polygon({{rect.x + rect.w * 0.18f, rect.Bottom() - radius},
                                       {rect.x + rect.w * 0.06f, rect.Bottom() + rect.h * 0.28f},
                                       {rect.x + rect.w * 0.46f, rect.Bottom() - 1.0f}});
    return Shape::RoundedRect(rect, radius) | tail;
}

// Paints only the shadow, straight below the shape, so call it before filling the shape itself.
// drop and softness are in canvas units and do not scale by themselves; Ferry and Coat multiply
// them by their own size.
void Shadow(Canvas& canvas, const Shape& shape, float drop, float softness, float opacity) {
    canvas.Fill(shape.Moved({0, drop}), Fade(kNight, opacity), {.feather = softness});
}

}  // namespace velmora::artgen
