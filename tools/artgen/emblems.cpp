// Small pictures with one subject each: achievement medallions and their lock (Achievement),
// album objects (Artifacts), route badges and their lock (Timeline), the profile and toast icons
// (Icon) and the stand-in for a missing picture (ImagesAlpha).
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {

// Angles here are radians in a space where y grows downwards, so kPi points left, 1.5 * kPi (or
// -kPi / 2) straight up and 0 right. Arcs take a start angle and then a sweep, not an end angle.
constexpr float kPi = std::numbers::pi_v<float>;

// --- Achievement medallions (256 x 256)
// ------------------------------------------------------------

// The medal: a ring around a dark face, bright for an earned one and grey for a locked one.
void Medal(Canvas& canvas, bool earned) {
    // The medal functions draw in absolute units around this centre, (128, 128), with the dark
    // face reaching out to radius 100. Changing either number means changing the scenes that clip
    // themselves to that same circle.
    const Vec2 c{128, 128};
    const Color ringLight = earned ? Mix(kAccent, kText, 0.45f) : Mix(kGrey, kText, 0.2f);
    const Color ringDark = earned ? Mix(kAccent, kPanel, 0.35f) : Mix(kGrey, kPanel, 0.55f);
    // The shadow circle of radius 112, dropped by 6, reaches y = 246, exactly where the ring of
    // radius 118 ends, so just its soft edge shows past the ring.
    Shadow(canvas, Shape::Circle(c, 112), 6, 10, 0.5f);
    canvas.Fill(Shape::Circle(c, 118),
                Paint::Linear({40, 20}, {216, 236}, {{0.0f, ringLight}, {1.0f, ringDark}}));
    // Filling the face over the larger disc is what turns that disc into a ring, 18 units wide.
    canvas.Fill(Shape::Circle(c, 100),
                Paint::Radial({100, 90}, 150,
                              {{0.0f, earned ? Mix(kPanel, kAccent, 0.25f) : kPanel},
                               {1.0f, Mix(kNavy, kNight, 0.3f)}}));
    canvas.Fill(Shape::Circle(c, 100).Outline(1.5f), Fade(kNight, 0.6f));
    // Small studs around the ring.
    for (int i = 0; i < 12; ++i) {
        // Twelve studs sit 30 degrees apart at radius 109, midway across the ring between 100 and
        // 118.
        const float a = 2 * kPi * static_cast<float>(i) / 12.0f;
        canvas.Fill(Shape::Circle(c + Vec2{std::cos(a), std::sin(a)} * 109.0f, 2.6f),
                    Fade(kText, earned ? 0.55f : 0.3f));
    }
}

// A shine across the medal's upper left.
void MedalShine(Canvas& canvas) {
    // The sweep runs from 1.08 to 1.40 times kPi, which is the upper left with y pointing down.
    // Each earned medal calls this last so that the shine lies over its subject; the locked medal
    // goes without it.
    canvas.Fill(Shape::Arc({128, 128}, 92, kPi * 1.08f, kPi * 0.32f, 5), Fade(kText, 0.25f),
                {.feather = 3});
}

void FirstLight(Canvas& canvas) {
    // Painting runs back to front: medal, rays, tower, ground, shine. The rays must come before
    // the tower or they would cross it.
    Medal(canvas, true);
    // Rays behind a small lighthouse.
    const Vec2 lamp{128, 104};
    for (int i = 0; i < 9; ++i) {
        // Dividing by 8 for nine rays includes both ends of the half turn: ray 0 points left, ray
        // 4 straight up and ray 8 right, 22.5 degrees apart. Even rays are the brighter ones.
        const float a = kPi + kPi * static_cast<float>(i) / 8.0f;
        canvas.Fill(Shape::Capsule(lamp + Vec2{std::cos(a), std::sin(a)} * 30.0f,
                                   lamp + Vec2{std::cos(a), std::sin(a)} * 70.0f, 3.5f),
                    Fade(kWarm, i % 2 ? 0.5f : 0.85f));
    }
    DrawLighthouse(canvas, {{128, 196}, 124});
    // The half-plane's normal points away from the side that is kept, so {0, -1} keeps what lies
    // below y = 196. Intersecting with the face circle gives the ground its curved lower edge and
    // keeps it off the ring.
    canvas.Fill(Shape::Circle({128, 128}, 100) & Shape::HalfPlane({128, 196}, {0, -1}),
                Mix(kNavy, kNight, 0.2f));
    canvas.Fill(Shape::Capsule({66, 196}, {190, 196}, 1.5f), Fade(kAccent, 0.6f));
    MedalShine(canvas);
}

// An arched door with a keyhole.
void DoorGlyph(Canvas& canvas, Vec2 c, float s, const Color& wood, const Color& hole) {
    // Every measure is a multiple of `s`, the door's width, so the glyph scales as a whole, and
    // `c` is its vertical middle: it spans 0.75 * s above and below. The corner radius of half the
    // width makes the top a full semicircle, and the half-plane cuts the bottom off straight.
    const Shape door =
        Shape::RoundedRect({c.x - s * 0.5f, c.y - s * 0.75f, s, s * 1.6f}, s * 0.5f) &
        Shape::HalfPlane({0, c.y + s * 0.75f}, {0, 1});
    canvas.Fill(door, Paint::Linear({c.x - s * 0.5f, 0}, {c.x + s * 0.5f, 0},
                                    {{0.0f, wood}, {1.0f, Mix(wood, kNight, 0.4f)}}));
    canvas.Fill(door.Outline(s * 0.04f), Mix(wood, kNight, 0.55f));
    // Two thin dark lines divide the door into planks. They stop short of the arch and the foot,
    // so they need no clipping to the door's shape.
    for (const float dx : {-0.18f, 0.18f})
        canvas.Fill(Shape::Capsule({c.x + s * dx, c.y - s * 0.45f}, {c.x + s * dx, c.y + s * 0.6f},
                                   s * 0.02f),
                    Fade(kNight, 0.35f));
    const Vec2 k{c.x, c.y + s * 0.12f};
    // A circle joined to a trapezoid that widens downwards, from 0.04 * s to 0.08 * s either side
    // of the middle. As one union it is filled once, without a seam where the two meet.
    canvas.Fill(Shape::Circle(k, s * 0.09f) | Shape::Polygon({{k.x - s * 0.04f, k.y},
                                                              {k.x - s * 0.08f, k.y + s * 0.24f},
                                                              {k.x + s * 0.08f, k.y + s * 0.24f},
                                                              {k.x + s * 0.04f, k.y}}),
                hole);
}

void LockedDoor(Canvas& canvas) {
    Medal(canvas, true);
    DoorGlyph(canvas, {128, 134}, 84, Mix(kWarm, kPanel, 0.45f), Mix(kNight, kPanel, 0.2f));
    // The door's foot is at 134 + 0.75 * 84 = 197, so this added light, centred on y = 202, lies
    // as a warm pool just under it.
    canvas.Fill(Shape::Ellipse({128, 202}, {50, 6}), Fade(kWarm, 0.35f),
                {.feather = 6, .blend = Blend::Add});
    MedalShine(canvas);
}

void SaltAir(Canvas& canvas) {
    Medal(canvas, true);
    // Three waves under two gulls.
    for (int i = 0; i < 3; ++i) {
        const float y = 150.0f + 22.0f * static_cast<float>(i);
        std::vector<Vec2> wave;
        // There are 33 points across 132 units. The 3 * kPi makes one and a half waves over that
        // width, and adding `i` radians shifts each row so that the crests don't line up.
        for (int k = 0; k <= 32; ++k) {
            const float x = 62.0f + 132.0f * static_cast<float>(k) / 32.0f;
            wave.push_back(
                {x, y + 7.0f * std::sin((x - 62.0f) / 132.0f * 3 * kPi + static_cast<float>(i))});
        }
        // The clip at radius 96 leaves a small margin inside the face. It matters for the lowest
        // wave, which starts near y = 200, where that circle only begins at about x = 65 while the
        // wave begins at 62.
        canvas.Fill(Shape::Polyline(wave, 4.0f) & Shape::Circle({128, 128}, 96),
                    Mix(kAccent, kText, 0.25f + 0.25f * static_cast<float>(i)));
    }
    // The wings are mirror images: one arc runs from -0.9 to -0.25 times kPi, the other from -0.75
    // to -0.1, so changing one start angle means changing the other to match.
    canvas.Fill(Shape::Arc({106, 104}, 20, -kPi * 0.9f, kPi * 0.65f, 3.5f) |
                    Shape::Arc({146, 104}, 20, -kPi * 0.75f, kPi * 0.65f, 3.5f),
                kText);
    MedalShine(canvas);
}

void AchievementLocked(Canvas& canvas) {
    Medal(canvas, false);
    Padlock(canvas, {128, 138}, 76, kGrey, Mix(kGrey, kText, 0.3f));
}

// An hourglass: twenty years run through it.
void TwentyYears(Canvas& canvas) {
    Medal(canvas, true);
    const Color glass = Fade(kText, 0.35f), sand = kWarm, frame = Mix(kWarm, kPanel, 0.35f);
    // Growing by 4 takes this bulb down to y = 130 and the lower one up to y = 126, so the two
    // overlap at the neck and form one vessel.
    const Shape upper = Shape::Polygon({{98, 76}, {158, 76}, {134, 126}, {122, 126}}).Grown(4);
    const Shape lower = Shape::Polygon({{122, 130}, {134, 130}, {158, 180}, {98, 180}}).Grown(4);
    // Both bulbs go into a single fill because the glass is translucent: filled one after the
    // other, their overlap at the neck would come out denser.
    canvas.Fill(upper | lower, glass);
    // The sand is cut from the bulb's own shape, so it follows the glass exactly. The cutting
    // height sets the level: here the sand fills the upper bulb from y = 104 down, and in the
    // lower bulb from 158 down.
    canvas.Fill(upper & Shape::HalfPlane({0, 104}, {0, -1}), sand);
    canvas.Fill(lower & Shape::HalfPlane({0, 158}, {0, -1}), sand);
    // The falling stream starts inside the upper sand and ends at 170, below the lower sand's
    // surface at 158, so neither end shows a gap.
    canvas.Fill(Shape::Capsule({128, 118}, {128, 170}, 2), sand);
    // The end plates and posts come after the glass and sand because they cover the bulbs' outer
    // edges, for example y = 72 to 76 under the top plate.
    canvas.Fill(Shape::RoundedRect({88, 64, 80, 12}, 5) | Shape::RoundedRect({88, 180, 80, 12}, 5),
                frame);
    canvas.Fill(
        Shape::Capsule({94, 74}, {94, 182}, 3.5f) | Shape::Capsule({162, 74}, {162, 182}, 3.5f),
        frame);
    MedalShine(canvas);
}

// A small boat turning toward the beam.
void TowardLight(Canvas& canvas) {
    Medal(canvas, true);
    const Shape face = Shape::Circle({128, 128}, 100);
    // The beam is a triangle with its point on the lamp at (196, 88), widening to 26 units at x =
    // 60. The lamp is drawn next, on the same point, and hides the sharp tip.
    canvas.Fill(Shape::Polygon({{196, 88}, {60, 120}, {60, 146}}) & face, Fade(kWarm, 0.55f),
                {.feather = 6, .blend = Blend::Add});
    canvas.Fill(Shape::Circle({196, 88}, 9), Mix(kWarm, kText, 0.4f));
    // The rectangle starts at x = 28 and is 200 wide, exactly the face's width, so the
    // intersection leaves a flat waterline at y = 168 with the circle as its other edge.
    canvas.Fill((Shape::RoundedRect({28, 168, 200, 80}, 0) & face), Mix(kNavy, kAccent, 0.25f));
    // The hull comes after the water and reaches from 160 to 178, across the waterline at 168. The
    // mast drawn later ends at 160, on the hull's upper edge.
    canvas.Fill(Shape::Polygon({{82, 160}, {158, 160}, {146, 178}, {92, 178}}), kText);
    canvas.Fill(Shape::Polygon({{118, 104}, {118, 156}, {150, 156}}), Mix(kText, kAccent, 0.2f));
    canvas.Fill(Shape::Capsule({116, 100}, {116, 160}, 2.5f), kText);
    MedalShine(canvas);
}

// The Needle: a spire of rock standing in the waves.
void TheNeedle(Canvas& canvas) {
    Medal(canvas, true);
    const Shape face = Shape::Circle({128, 128}, 100);
    // The rock ends at y = 176 before it is grown by 3. The sea, drawn afterwards from 176 down,
    // covers that extra strip and gives both rocks a clean waterline, so the order matters.
    canvas.Fill(Shape::Polygon({{100, 176}, {122, 58}, {134, 70}, {150, 122}, {160, 176}}).Grown(3),
                Paint::Linear({100, 0}, {160, 0},
                              {{0.0f, Mix(kGrey, kText, 0.3f)}, {1.0f, Mix(kGrey, kPanel, 0.5f)}}));
    canvas.Fill(Shape::Polygon({{70, 176}, {88, 146}, {104, 176}}).Grown(2),
                Mix(kGrey, kPanel, 0.4f));
    canvas.Fill((Shape::RoundedRect({28, 176, 200, 60}, 0) & face), Mix(kNavy, kAccent, 0.3f));
    for (int i = 0; i < 2; ++i) {
        std::vector<Vec2> wave;
        for (int k = 0; k <= 24; ++k) {
            // Both rows run from x = 50 to 206. Near y = 200 the face is only about 139 units
            // wide, so the second row is longer than the face there and relies on the clip below.
            const float x = 50.0f + 156.0f * static_cast<float>(k) / 24.0f;
            wave.push_back({x, 184.0f + 16.0f * static_cast<float>(i) +
                                   5.0f * std::sin(x * 0.09f + static_cast<float>(i) * 2)});
        }
        canvas.Fill(Shape::Polyline(wave, 3.5f) & face,
                    Mix(kAccent, kText, 0.3f + 0.3f * static_cast<float>(i)));
    }
    MedalShine(canvas);
}

// An open book with a small star over it: the little reader on the ferry.
void LittleReader(Canvas& canvas) {
    Medal(canvas, true);
    OpenBook(canvas, {128, 150}, 130, Mix(kText, kWarm, 0.15f), kPanel);
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up and alternating between radius 22 and
        // 9, give a five-pointed star with one tip on top.
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
        const float r = i % 2 ? 9.0f : 22.0f;
        star.push_back(Vec2{128, 88} + Vec2{std::cos(a), std::sin(a)} * r);
    }
    canvas.Fill(Shape::Polygon(star).Grown(1.5f), kWarm);
    MedalShine(canvas);
}

// Keepers of the light: a storm lantern burning.
void Keepers(Canvas& canvas) {
    Medal(canvas, true);
    const Vec2 flame{128, 138};
    // The gradient fades to zero alpha at radius 80, the circle's own edge, so the glow ends
    // without a visible rim. It is added before the lantern, whose translucent glass then lets it
    // through.
    canvas.Fill(Shape::Circle(flame, 80),
                Paint::Radial(flame, 80, {{0.0f, Fade(kWarm, 0.5f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    const Color metal = Mix(kGrey, kText, 0.2f);
    // Start and sweep are both kPi, which is the upper half circle: a carrying handle whose ends
    // meet the cap's top at y = 84.
    canvas.Fill(Shape::Arc({128, 84}, 20, kPi, kPi, 3.5f), metal);
    canvas.Fill(Shape::RoundedRect({100, 84, 56, 12}, 5) | Shape::RoundedRect({96, 182, 64, 14}, 5),
                metal);
    canvas.Fill(Shape::RoundedRect({104, 96, 48, 86}, 14), Fade(Mix(kText, kWarm, 0.3f), 0.35f));
    // The flame is an ellipse from y = 126 to 166 joined to a triangle with its tip at 118, which
    // draws the round top out to a point.
    canvas.Fill(
        Shape::Ellipse({128, 146}, {10, 20}) | Shape::Polygon({{120, 142}, {128, 118}, {136, 142}}),
        Mix(kWarm, kText, 0.45f));
    // The posts run along x = 104 and 152, the side edges of the glass, and are drawn after it to
    // cover them.
    canvas.Fill(Shape::Capsule({104, 96}, {104, 182}, 3) | Shape::Capsule({152, 96}, {152, 182}, 3),
                metal);
    MedalShine(canvas);
}

// The evening ferry, small against the setting sun.
void EveningFerryMedal(Canvas& canvas) {
    Medal(canvas, true);
    const Shape face = Shape::Circle({128, 128}, 100);
    // The horizon is y = 150 for the sun, the sea and the ferry's waterline alike, so all three
    // must move together. Only the sun's upper half is kept.
    canvas.Fill(Shape::Circle({128, 150}, 46) & Shape::HalfPlane({0, 150}, {0, 1}),
                Mix(kWarm, kText, 0.3f));
    // A circle of radius 90 around y = 150 would reach down to 240, past the face's lower edge at
    // 228, hence the intersection. The sea drawn next covers the lower half of this glow.
    canvas.Fill(
        Shape::Circle({128, 150}, 90) & face,
        Paint::Radial({128, 150}, 90, {{0.0f, Fade(kWarm, 0.35f)}, {1.0f, Fade(kWarm, 0.0f)}}),
        {.blend = Blend::Add});
    canvas.Fill(Shape::RoundedRect({28, 150, 200, 90}, 0) & face, Mix(kNavy, kAccent, 0.25f));
    for (int i = 0; i < 3; ++i) {
        // The reflection narrows and fades with distance from the horizon: half widths 40, 30 and
        // 20 at alpha 0.6, 0.45 and 0.3.
        const float y = 166.0f + 14.0f * static_cast<float>(i),
                    half = 40.0f - 10.0f * static_cast<float>(i);
        canvas.Fill(Shape::Capsule({128 - half, y}, {128 + half, y}, 2.2f),
                    Fade(kWarm, 0.6f - 0.15f * static_cast<float>(i)));
    }
    Ferry(canvas, {112, 150}, 84);
    MedalShine(canvas);
}

// Breakfast: a cup of coffee with its steam.
void Breakfast(Canvas& canvas) {
    Medal(canvas, true);
    const Color cup = Mix(kText, kWarm, 0.15f);
    canvas.Fill(Shape::Ellipse({128, 184}, {58, 12}), Mix(kGrey, kText, 0.3f));
    canvas.Fill(Shape::Polygon({{88, 124}, {168, 124}, {158, 178}, {98, 178}}).Grown(4), cup);
    // Starting at the top and sweeping half a turn through the right gives the cup's handle, open
    // towards the cup.
    canvas.Fill(Shape::Arc({172, 146}, 14, -kPi * 0.5f, kPi, 4.5f), cup);
    canvas.Fill(Shape::Ellipse({128, 124}, {38, 6}), Mix(Rgb(0x6a4424), kNight, 0.2f));
    for (const float x : {110.0f, 128.0f, 146.0f}) {
        std::vector<Vec2> steam;
        for (int k = 0; k <= 12; ++k) {
            const float t = static_cast<float>(k) / 12.0f;
            // Each column makes one full sideways wave of 5 units while it rises from y = 110 to
            // 70. Adding `x` as a phase makes the three columns sway differently.
            steam.push_back({x + 5 * std::sin(t * 2 * kPi + x), 110 - 40 * t});
        }
        canvas.Fill(Shape::Polyline(steam, 2.5f), Fade(kText, 0.55f));
    }
    MedalShine(canvas);
}

// --- Album objects (512 x 512 cards)
// ---------------------------------------------------------------

Shape AlbumCard() { return Shape::RoundedRect({0, 0, 512, 512}, 44); }

// This paints the canvas right into its corners, so each album function starts with it and ends by
// clipping to AlbumCard(). Anything drawn after that clip would escape the rounded corners.
void AlbumBackdrop(Canvas& canvas, const Color& tint) {
    canvas.FillAll(Paint::Radial(
        {256, 210}, 380, {{0.0f, Mix(kPanel, tint, 0.12f)}, {1.0f, Mix(kNavy, kNight, 0.4f)}}));
    canvas.Fill(Shape::Ellipse({256, 400}, {190, 26}), Fade(kNight, 0.5f), {.feather = 24});
}

void FerryTicket(Canvas& canvas) {
    AlbumBackdrop(canvas, kWarm);
    const Rect ticket{76, 170, 360, 170};
    const float tilt = -0.12f;
    // The shadow's shape is turned by hand, so its pivot must be the ticket's centre: 76 + 360 / 2
    // = 256 and 170 + 170 / 2 = 255. It shares `tilt` with the ticket drawn over it.
    Shadow(canvas, TicketShape(ticket, 14).Rotated({256, 255}, tilt), 14, 18, 0.55f);
    Ticket(canvas, ticket, tilt, Mix(kText, kWarm, 0.35f), Mix(kPanel, kAccent, 0.2f));
    canvas.ClipTo(AlbumCard());
}

void KeeperKey(Canvas& canvas) {
    AlbumBackdrop(canvas, kAccent);
    const Vec2 pivot{256, 256};
    const float tilt = -0.55f;
    const Vec2 bow{150, 256};
    // The key is laid out flat along y = 256 and turned once as a whole, which keeps its
    // coordinates simple. The bits start at 262, inside the shaft, so the union leaves no gap, and
    // the bow's hole ends at x = 180, short of the shaft's start at 200.
    const Shape key = (Shape::Circle(bow, 62) - Shape::Circle(bow, 30)) |
                      Shape::Capsule({200, 256}, {420, 256}, 13) |
                      Shape::RoundedRect({360, 262, 22, 50}, 4) |
                      Shape::RoundedRect({392, 262, 22, 66}, 4) | Shape::Circle({212, 256}, 20);
    const Shape turned = key.Rotated(pivot, tilt);
    Shadow(canvas, turned, 16, 18, 0.6f);
    const Color brass = Mix(kWarm, Rgb(0xa8743c), 0.5f);
    canvas.Fill(turned, Paint::Linear({140, 140}, {380, 380},
                                      {{0.0f, Mix(brass, kText, 0.45f)},
                                       {0.5f, brass},
                                       {1.0f, Mix(brass, kNight, 0.4f)}}));
    // Details added on top need the same pivot and tilt as the key or they would slide off it.
    // This groove runs from radius 40 to 46, within the bow's ring of 30 to 62.
    canvas.Fill((Shape::Circle(bow, 46) - Shape::Circle(bow, 40)).Rotated(pivot, tilt),
                Fade(Mix(brass, kNight, 0.5f), 0.7f));
    canvas.Fill(Shape::Capsule({230, 249}, {410, 249}, 3).Rotated(pivot, tilt), Fade(kText, 0.35f));
    canvas.ClipTo(AlbumCard());
}

// The Morning Star, Velmora's old ferry, with her pennant.
void MorningStar(Canvas& canvas) {
    AlbumBackdrop(canvas, kAccent);
    // The water starts at y = 330, the height also used for the bright horizon line and the
    // ferry's waterline below.
    canvas.Fill(
        Shape::RoundedRect({0, 330, 512, 182}, 0),
        Paint::Linear({0, 330}, {0, 512},
                      {{0.0f, Mix(kPanel, kAccent, 0.25f)}, {1.0f, Mix(kNavy, kNight, 0.4f)}}));
    canvas.Fill(Shape::Capsule({0, 330}, {512, 330}, 1.0f), Fade(kAccent, 0.4f),
                {.feather = 3, .blend = Blend::Add});
    Ferry(canvas, {262, 330}, 360);
    canvas.Fill(Shape::Capsule({214, 190}, {214, 120}, 3), Mix(kGrey, kText, 0.3f));
    canvas.Fill(Shape::Polygon({{217, 122}, {270, 134}, {217, 148}}), kWarm);
    for (int i = 0; i < 3; ++i) {
        const float y = 372.0f + 18.0f * static_cast<float>(i);
        // Each ripple is drawn in by 20 units at both ends: the first spans 120 to 400, the last
        // 160 to 360, fading as they go.
        canvas.Fill(Shape::Capsule({120.0f + 20.0f * static_cast<float>(i), y},
                                   {400.0f - 20.0f * static_cast<float>(i), y}, 2.5f),
                    Fade(Mix(kAccent, kText, 0.4f), 0.5f - 0.12f * static_cast<float>(i)));
    }
    canvas.ClipTo(AlbumCard());
}

void OldPhotoObject(Canvas& canvas) {
    AlbumBackdrop(canvas, kWarm);
    PhotoPrint(canvas, {106, 96, 300, 300}, 0.08f, 0.6f);
    canvas.ClipTo(AlbumCard());
}

// The keeper's logbook, closed: worn leather, a lighthouse stamped on it, a ribbon.
void Logbook(Canvas& canvas) {
    AlbumBackdrop(canvas, kAccent);
    const float tilt = -0.1f;
    const Vec2 pivot{256, 256};
    const Shape cover = Shape::RoundedRect({136, 96, 240, 320}, 14).Rotated(pivot, tilt);
    Shadow(canvas, cover, 14, 18, 0.55f);
    // The pages reach x = 378 and y = 418 while the cover stops at 376 and 416. Drawn first, they
    // show only as a two-unit edge at the right and bottom.
    canvas.Fill(Shape::RoundedRect({146, 104, 232, 314}, 10).Rotated(pivot, tilt),
                Mix(kText, kWarm, 0.2f));  // page edges
    const Color leather = Mix(kPanel, Rgb(0x5a2e2a), 0.45f);
    canvas.Fill(cover, Paint::Linear({136, 96}, {376, 416},
                                     {{0.0f, Mix(leather, kWarm, 0.15f)},
                                      {1.0f, Mix(leather, kNight, 0.3f)}}));
    canvas.Fill(Shape::RoundedRect({136, 96, 34, 320}, 10).Rotated(pivot, tilt),
                Fade(kNight, 0.3f));
    canvas.Fill(Shape::RoundedRect({190, 130, 160, 250}, 8).Rotated(pivot, tilt).Outline(2.5f),
                Fade(kWarm, 0.55f));
    const Shape stamp = (Shape::Polygon({{256, 196}, {248, 214}, {264, 214}}) |
                         Shape::Polygon({{246, 218}, {266, 218}, {272, 300}, {240, 300}}))
                            .Rotated(pivot, tilt);
    canvas.Fill(stamp, Fade(kWarm, 0.65f));
    // The ribbon starts at y = 410, just above the cover's lower edge at 416, and hangs out to
    // 460. The middle point at 448 cuts the notch in its end.
    canvas.Fill(Shape::Polygon({{320, 410}, {340, 410}, {340, 460}, {330, 448}, {320, 460}})
                    .Rotated(pivot, tilt),
                Mix(kAccent, kPanel, 0.2f));
    canvas.ClipTo(AlbumCard());
}

void YellowCoatObject(Canvas& canvas) {
    AlbumBackdrop(canvas, kWarm);
    // The peg is centred on (256, 84), the coat's hook point, and is painted first so that the
    // coat hangs in front of it.
    canvas.Fill(Shape::RoundedRect({226, 78, 60, 12}, 4), Mix(kNight, kGrey, 0.4f));
    Coat(canvas, {256, 84}, 330);
    canvas.ClipTo(AlbumCard());
}

// A one-way ticket torn in two, both halves kept.
void TornTicket(Canvas& canvas) {
    AlbumBackdrop(canvas, kWarm);
    const Rect ticket{86, 176, 340, 160};
    // This polygon is everything left of the tear. Its zigzag alternates between x = 248 and 262
    // in ten steps of 16, which is exactly the ticket's height of 160; the outer points just have
    // to lie beyond the ticket.
    std::vector<Vec2> tear{{0, -100}, {0, 176}};
    for (int i = 0; i <= 10; ++i)
        tear.push_back({i % 2 ? 262.0f : 248.0f, 176.0f + 16.0f * static_cast<float>(i)});
    tear.push_back({0, 700});
    const Shape left = Shape::Polygon(tear);
    for (const bool first : {true, false}) {
        // One half is the intersection with `left`, the other the difference, so both share the
        // same torn edge and would fit together again.
        const Shape piece = first ? TicketShape(ticket, 12) & left : TicketShape(ticket, 12) - left;
        const Vec2 shift = first ? Vec2{-22, -18} : Vec2{24, 22};
        const float turn = first ? -0.12f : 0.1f;
        // The piece is moved first, so the pivot has to move with it: the ticket's centre (256,
        // 256) plus the shift. The halves turn in opposite directions.
        const Shape placed = piece.Moved(shift).Rotated({256 + shift.x, 256 + shift.y}, turn);
        Shadow(canvas, placed, 12, 16, 0.5f);
        canvas.Fill(placed, Paint::Linear({86, 176}, {426, 336},
                                          {{0.0f, Mix(kText, kWarm, 0.35f)},
                                           {1.0f, Mix(Mix(kText, kWarm, 0.35f), kWarm, 0.25f)}}));
        // The print is cut to the piece in the flat ticket's coordinates and then placed exactly
        // as the paper was. The same five bars are inked for both halves: those on the left end by
        // x = 244, those on the right start at 270, so each lands on one half and is empty on the
        // other.
        auto ink = [&](const Shape& s, float alpha) {
            canvas.Fill((s & piece).Moved(shift).Rotated({256 + shift.x, 256 + shift.y}, turn),
                        Fade(Mix(kPanel, kAccent, 0.2f), alpha));
        };
        ink(Shape::Capsule({114, 220}, {244, 220}, 6), 1.0f);
        ink(Shape::Capsule({114, 246}, {200, 246}, 4), 0.6f);
        ink(Shape::Capsule({270, 220}, {400, 220}, 5), 0.8f);
        ink(Shape::Capsule({270, 250}, {380, 250}, 5), 0.8f);
        ink(Shape::Capsule({270, 280}, {360, 280}, 5), 0.8f);
    }
    canvas.ClipTo(AlbumCard());
}

// --- Route badges (240 x 240)
// ----------------------------------------------------------------------

Shape Badge() { return Shape::RoundedRect({4, 4, 232, 232}, 44); }

void BadgeBase(Canvas& canvas, const Color& top, const Color& bottom) {
    canvas.Fill(Badge(), Paint::Linear({0, 0}, {0, 240}, {{0.0f, top}, {1.0f, bottom}}));
}

// Comes last in each route badge, because its clip trims all that was painted before to the
// rounded square. The outline is pulled in by 5 so that the clip can't shave it.
void BadgeFrame(Canvas& canvas, float alpha) {
    canvas.Fill(Badge().Grown(-5).Outline(2.0f), Fade(kText, alpha));
    canvas.ClipTo(Badge());
}

void RouteLockedDoor(Canvas& canvas) {
    BadgeBase(canvas, Mix(kPanel, kWarm, 0.15f), Mix(kNavy, kNight, 0.3f));
    canvas.Fill(
        Shape::Circle({120, 128}, 90),
        Paint::Radial({120, 128}, 90, {{0.0f, Fade(kWarm, 0.3f)}, {1.0f, Fade(kWarm, 0.0f)}}),
        {.blend = Blend::Add});
    DoorGlyph(canvas, {120, 126}, 92, Mix(kWarm, kPanel, 0.5f), Mix(kNight, kPanel, 0.2f));
    canvas.Fill(Shape::RoundedRect({20, 198, 200, 40}, 0), Mix(kNight, kPanel, 0.35f));
    BadgeFrame(canvas, 0.2f);
}

void RouteQuietPier(Canvas& canvas) {
    // The pier scene fills the whole square itself, so it takes the place of BadgeBase; the
    // corners are cut by BadgeFrame.
    Pier(canvas, {0, 0, 240, 240}, 0x7e1);
    BadgeFrame(canvas, 0.2f);
}

void RouteLocked(Canvas& canvas) {
    BadgeBase(canvas, Mix(kPanel, kGrey, 0.15f), Mix(kNavy, kNight, 0.3f));
    Padlock(canvas, {120, 126}, 70, kGrey, Mix(kGrey, kText, 0.3f));
    BadgeFrame(canvas, 0.12f);
}

// The keeper's peaked cap with its badge: the keeper's son.
void RouteKeepersSon(Canvas& canvas) {
    BadgeBase(canvas, Mix(kPanel, kAccent, 0.2f), Mix(kNavy, kNight, 0.3f));
    const Color cloth = Mix(kNavy, kNight, 0.2f);
    canvas.Fill(
        Shape::Ellipse({120, 120}, {70, 34}),
        Paint::Linear({50, 0}, {190, 0}, {{0.0f, Mix(cloth, kPanel, 0.6f)}, {1.0f, cloth}}));
    canvas.Fill(Shape::RoundedRect({66, 116, 108, 34}, 8), Mix(cloth, kPanel, 0.3f));
    canvas.Fill(Shape::RoundedRect({66, 132, 108, 10}, 3), Mix(kWarm, kPanel, 0.3f));
    // The peak is the part of an ellipse below y = 150, exactly where the cap's band ends (116 +
    // 34), so the two join without a gap.
    canvas.Fill(Shape::Ellipse({120, 154}, {62, 14}) & Shape::HalfPlane({0, 150}, {0, -1}),
                Mix(kNight, kPanel, 0.2f));
    canvas.Fill(Shape::Circle({120, 122}, 11), kWarm);
    canvas.Fill(Shape::Circle({120, 122}, 5), Mix(kWarm, kNight, 0.5f));
    BadgeFrame(canvas, 0.2f);
}

void RouteGrandmasPhoto(Canvas& canvas) {
    BadgeBase(canvas, Mix(kPanel, kWarm, 0.15f), Mix(kNavy, kNight, 0.3f));
    PhotoPrint(canvas, {52, 44, 136, 150}, -0.08f, 0.0f);
    BadgeFrame(canvas, 0.2f);
}

// Steps climbing to the lamp; `together` puts two climbers side by side, else one leads.
void RouteStairs(Canvas& canvas, bool together) {
    BadgeBase(canvas, Mix(kPanel, kAccent, 0.15f), Mix(kNavy, kNight, 0.3f));
    // The lamp rests on the top landing: 56 plus its radius of 12 is 68, the landing's height. The
    // stairs are filled after the glow and hide its lower part.
    const Vec2 lamp{176, 56};
    canvas.Fill(Shape::Circle(lamp, 80),
                Paint::Radial(lamp, 80, {{0.0f, Fade(kWarm, 0.55f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    canvas.Fill(Shape::Circle(lamp, 12), Mix(kWarm, kText, 0.4f));
    std::vector<Vec2> steps{{20, 236}, {20, 200}};
    // Each turn adds a tread 26 long and a riser 22 high. After six, the outline stands at (176,
    // 200 - 6 * 22 = 68), which is why the landing below is written as y = 68; changing the step
    // count or height changes that number too.
    for (int i = 0; i < 6; ++i) {
        const float x = 20.0f + 26.0f * static_cast<float>(i),
                    y = 200.0f - 22.0f * static_cast<float>(i);
        steps.push_back({x + 26, y});
        steps.push_back({x + 26, y - 22});
    }
    steps.push_back({240, 68});
    steps.push_back({240, 236});
    canvas.Fill(Shape::Polygon(steps), Paint::Linear({0, 60}, {0, 240},
                                                     {{0.0f, Mix(kGrey, kPanel, 0.3f)},
                                                      {1.0f, Mix(kPanel, kNight, 0.3f)}}));
    // `foot` is the point between the climber's feet, on a tread. The body rises 0.8 * size from
    // it and the head tops out at 1.36 * size.
    auto climber = [&](Vec2 foot, float size, const Color& color) {
        canvas.Fill(Shape::Circle({foot.x, foot.y - size * 1.1f}, size * 0.26f) |
                        Shape::RoundedRect({foot.x - size * 0.22f, foot.y - size * 0.8f,
                                            size * 0.44f, size * 0.8f},
                                           size * 0.2f),
                    color);
    };
    if (together) {
        // Both stand in the middle of neighbouring treads: the fourth spans x = 98 to 124 at y =
        // 134, the fifth 124 to 150 at y = 112.
        climber({111, 134}, 44, Mix(kWarm, kText, 0.3f));
        climber({137, 112}, 44, Mix(kAccent, kText, 0.3f));
    } else {
        // The leader is on the top landing at y = 68; the follower stands on the third tread (x =
        // 72 to 98, y = 156) and is faded to stay in the background.
        climber({200, 68}, 40, Mix(kAccent, kText, 0.3f));
        climber({85, 156}, 40, Fade(Mix(kWarm, kText, 0.3f), 0.6f));
    }
    BadgeFrame(canvas, 0.2f);
}

// --- Icons (128 x 128)
// -----------------------------------------------------------------------------

// A round icon plate with a thin ring.
void IconPlate(Canvas& canvas, const Color& tint) {
    canvas.Fill(Shape::Circle({64, 64}, 60),
                Paint::Linear({0, 0}, {0, 128}, {{0.0f, Mix(kPanel, tint, 0.3f)}, {1.0f, kPanel}}));
    canvas.Fill(Shape::Circle({64, 64}, 58).Outline(1.5f), Fade(tint, 0.6f));
}

void TicketIcon(Canvas& canvas) {
    IconPlate(canvas, kWarm);
    Ticket(canvas, {24, 44, 80, 40}, -0.2f, kWarm, Mix(kPanel, kNight, 0.2f));
}

void ChatIcon(Canvas& canvas) {
    IconPlate(canvas, kAccent);
    // The bubble's centre is (64, 59), and the three dots at x = 48, 64 and 80 share that height.
    canvas.Fill(BubbleShape({30, 36, 68, 46}, 18), kAccent);
    for (int i = 0; i < 3; ++i)
        canvas.Fill(Shape::Circle({48.0f + 16.0f * static_cast<float>(i), 59}, 4.5f), kText);
}

void NotificationIcon(Canvas& canvas) {
    // A rounded square like an app's own icon, with a bell.
    const Shape plate = Shape::RoundedRect({6, 6, 116, 116}, 28);
    canvas.Fill(plate, Paint::Linear({0, 0}, {128, 128},
                                     {{0.0f, Mix(kAccent, kText, 0.2f)},
                                      {1.0f, Mix(kAccent, kPanel, 0.45f)}}));
    const Shape bell = (Shape::Circle({64, 56}, 26) | Shape::RoundedRect({38, 56, 52, 24}, 2) |
                        Shape::RoundedRect({30, 76, 68, 10}, 5)) -
                       Shape::HalfPlane({0, 86}, {0, -1});
    canvas.Fill(bell, kText);
    // Cutting the clapper's circle off above y = 90 leaves a gap of 4 units under the bell's rim
    // at 86, so the two white shapes stay apart.
    canvas.Fill(Shape::Circle({64, 94}, 8) - Shape::HalfPlane({0, 90}, {0, 1}), kText);
    canvas.Fill(Shape::Circle({64, 28}, 5), kText);
    canvas.Fill(Shape::Circle({92, 34}, 11), kWarm);
}

// The lighthouse's lamp, for profile lines about the light.
void LightIcon(Canvas& canvas) {
    IconPlate(canvas, kWarm);
    canvas.Fill(Shape::Circle({64, 58}, 40),
                Paint::Radial({64, 58}, 40, {{0.0f, Fade(kWarm, 0.6f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    canvas.Fill(Shape::Polygon({{48, 44}, {64, 26}, {80, 44}}), Mix(kPanel, kAccent, 0.3f));
    canvas.Fill(Shape::RoundedRect({50, 46, 28, 26}, 3), Mix(kWarm, kText, 0.35f));
    canvas.Fill(Shape::RoundedRect({44, 72, 40, 7}, 2) |
                    Shape::Polygon({{50, 80}, {78, 80}, {82, 104}, {46, 104}}),
                kText);
    for (int i = 0; i < 5; ++i) {
        // Five rays over a half turn with both ends included, so they are 45 degrees apart, from
        // left over the top to right.
        const float a = kPi + kPi * static_cast<float>(i) / 4.0f;
        const Vec2 d{std::cos(a), std::sin(a)};
        canvas.Fill(Shape::Capsule(Vec2{64, 58} + d * 24.0f, Vec2{64, 58} + d * 32.0f, 2.2f),
                    Fade(kWarm, 0.8f));
    }
}

// --- A picture that could not be found (256 x 256)
// -------------------------------------------------

void ErrorPicture(Canvas& canvas) {
    const Shape plate = Shape::RoundedRect({8, 8, 240, 240}, 36);
    canvas.Fill(plate, Paint::Linear({0, 0}, {0, 256},
                                     {{0.0f, kPanel}, {1.0f, Mix(kPanel, kNight, 0.4f)}}));
    canvas.Fill(plate.Grown(-3).Outline(2), Fade(kGrey, 0.4f));
    // A landscape glyph broken along a zigzag.
    const Shape frame = Shape::RoundedRect({54, 66, 148, 112}, 14).Outline(5);
    const Shape hills = Shape::Polygon({{62, 170}, {104, 118}, {130, 146}, {152, 126}, {194, 170}});
    const Shape sun = Shape::Circle({168, 98}, 12);
    const Shape crack = Shape::Polyline({{118, 56}, {134, 96}, {116, 128}, {140, 188}}, 7);
    // The crack is subtracted from the glyph instead of being painted over it, so the plate's
    // gradient shows through unbroken. It runs from y = 56 to 188, past the frame's 66 and 178,
    // and so splits both the top and bottom edges.
    canvas.Fill((frame | hills | sun) - crack, kGrey);
    canvas.Fill(Shape::Circle({196, 188}, 22), kWarm);
    canvas.Fill(Shape::Capsule({196, 176}, {196, 190}, 3.5f) | Shape::Circle({196, 199}, 3.8f),
                Mix(kNight, kPanel, 0.3f));
}

}  // namespace

void AddEmblems(std::vector<ArtPiece>& pieces) {
    // Every emblem is stored at the window's scale; the larger album cards are dithered.
    struct Emblem {
        const char* atlas;
        const char* name;
        // Must match the units its draw function is written in: those use fixed coordinates, so
        // another size here would crop the picture or leave it off centre, not scale it.
        int size;  // square, drawing units
        std::function<void(Canvas&)> draw;
    };
    const Emblem emblems[] = {
        {"Achievement", "ach_first_light", 256, FirstLight},
        {"Achievement", "ach_locked_door", 256, LockedDoor},
        {"Achievement", "ach_salt_air", 256, SaltAir},
        {"Achievement", "ach_twenty_years", 256, TwentyYears},
        {"Achievement", "ach_toward_light", 256, TowardLight},
        {"Achievement", "ach_the_needle", 256, TheNeedle},
        {"Achievement", "ach_little_reader", 256, LittleReader},
        {"Achievement", "ach_keepers", 256, Keepers},
        {"Achievement", "ach_evening_ferry", 256, EveningFerryMedal},
        {"Achievement", "ach_breakfast", 256, Breakfast},
        {"Achievement", "ui_ic_locked_00", 256, AchievementLocked},
        {"Artifacts", "hs_ferry_ticket", 512, FerryTicket},
        {"Artifacts", "hs_keeper_key", 512, KeeperKey},
        {"Artifacts", "hs_morning_star", 512, MorningStar},
        {"Artifacts", "hs_old_photo", 512, OldPhotoObject},
        {"Artifacts", "hs_logbook", 512, Logbook},
        {"Artifacts", "hs_yellow_coat", 512, YellowCoatObject},
        {"Artifacts", "hs_torn_ticket", 512, TornTicket},
        {"Timeline", "rt_locked_door", 240, RouteLockedDoor},
        {"Timeline", "rt_quiet_pier", 240, RouteQuietPier},
        {"Timeline", "rt_keepers_son", 240, RouteKeepersSon},
        {"Timeline", "rt_grandmas_photo", 240, RouteGrandmasPhoto},
        {"Timeline", "rt_up_together", 240, [](Canvas& c) { RouteStairs(c, true); }},
        {"Timeline", "rt_theo_first", 240, [](Canvas& c) { RouteStairs(c, false); }},
        {"Timeline", "ui_ti_th_19", 240, RouteLocked},
        {"Icon", "ic_info_ticket", 128, TicketIcon},
        {"Icon", "ic_info_chat", 128, ChatIcon},
        {"Icon", "ic_noti_default", 128, NotificationIcon},
        {"Icon", "ic_info_light", 128, LightIcon},
        {"ImagesAlpha", "error", 256, ErrorPicture},
    };
    for (const Emblem& emblem : emblems) {
        // The string_view makes this a comparison of text; comparing the bare pointers would
        // compare addresses.
        const bool dither = std::string_view(emblem.atlas) == "Artifacts";
        // Nothing is painted yet: Piece keeps its own copy of the draw function and runs it when
        // the picture is asked for, so the local table may go away. A 256-unit medal is shown at
        // 256 * 0.5 = 128 window pixels.
        pieces.push_back(Piece(emblem.atlas, emblem.name, emblem.size, emblem.size, dither,
                               emblem.draw, kWindowScale));
    }
}

}  // namespace velmora::artgen
