// Small pictures with one subject each: achievement medallions and their lock (Achievement),
// album objects (Artifacts), route badges and their lock (Timeline), the profile and toast icons
// (Icon) and the stand-in for a missing picture (ImagesAlpha).
#include <cmath>
#include <numbers>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// --- Achievement medallions (256 x 256) ------------------------------------------------------------

// The medal: a ring around a dark face, bright for an earned one and grey for a locked one.
void Medal(Canvas& canvas, bool earned) {
    const Vec2 c{128, 128};
    const Color ringLight = earned ? Mix(kAccent, kText, 0.45f) : Mix(kGrey, kText, 0.2f);
    const Color ringDark = earned ? Mix(kAccent, kPanel, 0.35f) : Mix(kGrey, kPanel, 0.55f);
    Shadow(canvas, Shape::Circle(c, 112), 6, 10, 0.5f);
    canvas.Fill(Shape::Circle(c, 118), Paint::Linear({40, 20}, {216, 236}, {{0.0f, ringLight}, {1.0f, ringDark}}));
    canvas.Fill(Shape::Circle(c, 100), Paint::Radial({100, 90}, 150, {{0.0f, earned ? Mix(kPanel, kAccent, 0.25f) : kPanel},
                                                                     {1.0f, Mix(kNavy, kNight, 0.3f)}}));
    canvas.Fill(Shape::Circle(c, 100).Outline(1.5f), Fade(kNight, 0.6f));
    // Small studs around the ring.
    for (int i = 0; i < 12; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 12.0f;
        canvas.Fill(Shape::Circle(c + Vec2{std::cos(a), std::sin(a)} * 109.0f, 2.6f), Fade(kText, earned ? 0.55f : 0.3f));
    }
}

// A shine across the medal's upper left.
void MedalShine(Canvas& canvas) {
    canvas.Fill(Shape::Arc({128, 128}, 92, kPi * 1.08f, kPi * 0.32f, 5), Fade(kText, 0.25f), {.feather = 3});
}

void FirstLight(Canvas& canvas) {
    Medal(canvas, true);
    // Rays behind a small lighthouse.
    const Vec2 lamp{128, 104};
    for (int i = 0; i < 9; ++i) {
        const float a = kPi + kPi * static_cast<float>(i) / 8.0f;
        canvas.Fill(Shape::Capsule(lamp + Vec2{std::cos(a), std::sin(a)} * 30.0f, lamp + Vec2{std::cos(a), std::sin(a)} * 70.0f, 3.5f),
                    Fade(kWarm, i % 2 ? 0.5f : 0.85f));
    }
    DrawLighthouse(canvas, {{128, 196}, 124});
    canvas.Fill(Shape::Circle({128, 128}, 100) & Shape::HalfPlane({128, 196}, {0, -1}), Mix(kNavy, kNight, 0.2f));
    canvas.Fill(Shape::Capsule({66, 196}, {190, 196}, 1.5f), Fade(kAccent, 0.6f));
    MedalShine(canvas);
}

// An arched door with a keyhole.
void DoorGlyph(Canvas& canvas, Vec2 c, float s, const Color& wood, const Color& hole) {
    const Shape door = Shape::RoundedRect({c.x - s * 0.5f, c.y - s * 0.75f, s, s * 1.6f}, s * 0.5f) & Shape::HalfPlane({0, c.y + s * 0.75f}, {0, 1});
    canvas.Fill(door, Paint::Linear({c.x - s * 0.5f, 0}, {c.x + s * 0.5f, 0}, {{0.0f, wood}, {1.0f, Mix(wood, kNight, 0.4f)}}));
    canvas.Fill(door.Outline(s * 0.04f), Mix(wood, kNight, 0.55f));
    for (const float dx : {-0.18f, 0.18f})
        canvas.Fill(Shape::Capsule({c.x + s * dx, c.y - s * 0.45f}, {c.x + s * dx, c.y + s * 0.6f}, s * 0.02f), Fade(kNight, 0.35f));
    const Vec2 k{c.x, c.y + s * 0.12f};
    canvas.Fill(Shape::Circle(k, s * 0.09f) |
                    Shape::Polygon({{k.x - s * 0.04f, k.y}, {k.x - s * 0.08f, k.y + s * 0.24f}, {k.x + s * 0.08f, k.y + s * 0.24f}, {k.x + s * 0.04f, k.y}}),
                hole);
}

void LockedDoor(Canvas& canvas) {
    Medal(canvas, true);
    DoorGlyph(canvas, {128, 134}, 84, Mix(kWarm, kPanel, 0.45f), Mix(kNight, kPanel, 0.2f));
    canvas.Fill(Shape::Ellipse({128, 202}, {50, 6}), Fade(kWarm, 0.35f), {.feather = 6, .blend = Blend::Add});
    MedalShine(canvas);
}

void SaltAir(Canvas& canvas) {
    Medal(canvas, true);
    // Three waves under two gulls.
    for (int i = 0; i < 3; ++i) {
        const float y = 150.0f + 22.0f * static_cast<float>(i);
        std::vector<Vec2> wave;
        for (int k = 0; k <= 32; ++k) {
            const float x = 62.0f + 132.0f * static_cast<float>(k) / 32.0f;
            wave.push_back({x, y + 7.0f * std::sin((x - 62.0f) / 132.0f * 3 * kPi + static_cast<float>(i))});
        }
        canvas.Fill(Shape::Polyline(wave, 4.0f) & Shape::Circle({128, 128}, 96), Mix(kAccent, kText, 0.25f + 0.25f * static_cast<float>(i)));
    }
    canvas.Fill(Shape::Arc({106, 104}, 20, -kPi * 0.9f, kPi * 0.65f, 3.5f) | Shape::Arc({146, 104}, 20, -kPi * 0.75f, kPi * 0.65f, 3.5f),
                kText);
    MedalShine(canvas);
}

void AchievementLocked(Canvas& canvas) {
    Medal(canvas, false);
    Padlock(canvas, {128, 138}, 76, kGrey, Mix(kGrey, kText, 0.3f));
}

// --- Album objects (512 x 512 cards) ---------------------------------------------------------------

Shape AlbumCard() { return Shape::RoundedRect({0, 0, 512, 512}, 44); }

void AlbumBackdrop(Canvas& canvas, const Color& tint) {
    canvas.FillAll(Paint::Radial({256, 210}, 380, {{0.0f, Mix(kPanel, tint, 0.12f)}, {1.0f, Mix(kNavy, kNight, 0.4f)}}));
    canvas.Fill(Shape::Ellipse({256, 400}, {190, 26}), Fade(kNight, 0.5f), {.feather = 24});
}

void FerryTicket(Canvas& canvas) {
    AlbumBackdrop(canvas, kWarm);
    const Rect ticket{76, 170, 360, 170};
    const float tilt = -0.12f;
    Shadow(canvas, TicketShape(ticket, 14).Rotated({256, 255}, tilt), 14, 18, 0.55f);
    Ticket(canvas, ticket, tilt, Mix(kText, kWarm, 0.35f), Mix(kPanel, kAccent, 0.2f));
    canvas.ClipTo(AlbumCard());
}

void KeeperKey(Canvas& canvas) {
    AlbumBackdrop(canvas, kAccent);
    const Vec2 pivot{256, 256};
    const float tilt = -0.55f;
    const Vec2 bow{150, 256};
    const Shape key = (Shape::Circle(bow, 62) - Shape::Circle(bow, 30)) | Shape::Capsule({200, 256}, {420, 256}, 13) |
                      Shape::RoundedRect({360, 262, 22, 50}, 4) | Shape::RoundedRect({392, 262, 22, 66}, 4) |
                      Shape::Circle({212, 256}, 20);
    const Shape turned = key.Rotated(pivot, tilt);
    Shadow(canvas, turned, 16, 18, 0.6f);
    const Color brass = Mix(kWarm, Rgb(0xa8743c), 0.5f);
    canvas.Fill(turned, Paint::Linear({140, 140}, {380, 380}, {{0.0f, Mix(brass, kText, 0.45f)}, {0.5f, brass}, {1.0f, Mix(brass, kNight, 0.4f)}}));
    canvas.Fill((Shape::Circle(bow, 46) - Shape::Circle(bow, 40)).Rotated(pivot, tilt), Fade(Mix(brass, kNight, 0.5f), 0.7f));
    canvas.Fill(Shape::Capsule({230, 249}, {410, 249}, 3).Rotated(pivot, tilt), Fade(kText, 0.35f));
    canvas.ClipTo(AlbumCard());
}

// --- Route badges (240 x 240) ----------------------------------------------------------------------

Shape Badge() { return Shape::RoundedRect({4, 4, 232, 232}, 44); }

void BadgeBase(Canvas& canvas, const Color& top, const Color& bottom) {
    canvas.Fill(Badge(), Paint::Linear({0, 0}, {0, 240}, {{0.0f, top}, {1.0f, bottom}}));
}

void BadgeFrame(Canvas& canvas, float alpha) {
    canvas.Fill(Badge().Grown(-5).Outline(2.0f), Fade(kText, alpha));
    canvas.ClipTo(Badge());
}

void RouteLockedDoor(Canvas& canvas) {
    BadgeBase(canvas, Mix(kPanel, kWarm, 0.15f), Mix(kNavy, kNight, 0.3f));
    canvas.Fill(Shape::Circle({120, 128}, 90), Paint::Radial({120, 128}, 90, {{0.0f, Fade(kWarm, 0.3f)}, {1.0f, Fade(kWarm, 0.0f)}}),
                {.blend = Blend::Add});
    DoorGlyph(canvas, {120, 126}, 92, Mix(kWarm, kPanel, 0.5f), Mix(kNight, kPanel, 0.2f));
    canvas.Fill(Shape::RoundedRect({20, 198, 200, 40}, 0), Mix(kNight, kPanel, 0.35f));
    BadgeFrame(canvas, 0.2f);
}

void RouteQuietPier(Canvas& canvas) {
    Pier(canvas, {0, 0, 240, 240}, 0x7e1);
    BadgeFrame(canvas, 0.2f);
}

void RouteLocked(Canvas& canvas) {
    BadgeBase(canvas, Mix(kPanel, kGrey, 0.15f), Mix(kNavy, kNight, 0.3f));
    Padlock(canvas, {120, 126}, 70, kGrey, Mix(kGrey, kText, 0.3f));
    BadgeFrame(canvas, 0.12f);
}

// --- Icons (128 x 128) -----------------------------------------------------------------------------

// A round icon plate with a thin ring.
void IconPlate(Canvas& canvas, const Color& tint) {
    canvas.Fill(Shape::Circle({64, 64}, 60), Paint::Linear({0, 0}, {0, 128}, {{0.0f, Mix(kPanel, tint, 0.3f)}, {1.0f, kPanel}}));
    canvas.Fill(Shape::Circle({64, 64}, 58).Outline(1.5f), Fade(tint, 0.6f));
}

void TicketIcon(Canvas& canvas) {
    IconPlate(canvas, kWarm);
    Ticket(canvas, {24, 44, 80, 40}, -0.2f, kWarm, Mix(kPanel, kNight, 0.2f));
}

void ChatIcon(Canvas& canvas) {
    IconPlate(canvas, kAccent);
    canvas.Fill(BubbleShape({30, 36, 68, 46}, 18), kAccent);
    for (int i = 0; i < 3; ++i) canvas.Fill(Shape::Circle({48.0f + 16.0f * static_cast<float>(i), 59}, 4.5f), kText);
}

void NotificationIcon(Canvas& canvas) {
    // A rounded square like an app's own icon, with a bell.
    const Shape plate = Shape::RoundedRect({6, 6, 116, 116}, 28);
    canvas.Fill(plate, Paint::Linear({0, 0}, {128, 128}, {{0.0f, Mix(kAccent, kText, 0.2f)}, {1.0f, Mix(kAccent, kPanel, 0.45f)}}));
    const Shape bell = (Shape::Circle({64, 56}, 26) | Shape::RoundedRect({38, 56, 52, 24}, 2) |
                        Shape::RoundedRect({30, 76, 68, 10}, 5)) -
                       Shape::HalfPlane({0, 86}, {0, -1});
    canvas.Fill(bell, kText);
    canvas.Fill(Shape::Circle({64, 94}, 8) - Shape::HalfPlane({0, 90}, {0, 1}), kText);
    canvas.Fill(Shape::Circle({64, 28}, 5), kText);
    canvas.Fill(Shape::Circle({92, 34}, 11), kWarm);
}

// --- A picture that could not be found (256 x 256) -------------------------------------------------

void ErrorPicture(Canvas& canvas) {
    const Shape plate = Shape::RoundedRect({8, 8, 240, 240}, 36);
    canvas.Fill(plate, Paint::Linear({0, 0}, {0, 256}, {{0.0f, kPanel}, {1.0f, Mix(kPanel, kNight, 0.4f)}}));
    canvas.Fill(plate.Grown(-3).Outline(2), Fade(kGrey, 0.4f));
    // A landscape glyph broken along a zigzag.
    const Shape frame = Shape::RoundedRect({54, 66, 148, 112}, 14).Outline(5);
    const Shape hills = Shape::Polygon({{62, 170}, {104, 118}, {130, 146}, {152, 126}, {194, 170}});
    const Shape sun = Shape::Circle({168, 98}, 12);
    const Shape crack = Shape::Polyline({{118, 56}, {134, 96}, {116, 128}, {140, 188}}, 7);
    canvas.Fill((frame | hills | sun) - crack, kGrey);
    canvas.Fill(Shape::Circle({196, 188}, 22), kWarm);
    canvas.Fill(Shape::Capsule({196, 176}, {196, 190}, 3.5f) | Shape::Circle({196, 199}, 3.8f), Mix(kNight, kPanel, 0.3f));
}

}  // namespace

void AddEmblems(std::vector<ArtPiece>& pieces) {
    pieces.push_back(Piece("Achievement", "ach_first_light", 256, 256, false, FirstLight));
    pieces.push_back(Piece("Achievement", "ach_locked_door", 256, 256, false, LockedDoor));
    pieces.push_back(Piece("Achievement", "ach_salt_air", 256, 256, false, SaltAir));
    pieces.push_back(Piece("Achievement", "ui_ic_locked_00", 256, 256, false, AchievementLocked));
    pieces.push_back(Piece("Artifacts", "hs_ferry_ticket", 512, 512, true, FerryTicket));
    pieces.push_back(Piece("Artifacts", "hs_keeper_key", 512, 512, true, KeeperKey));
    pieces.push_back(Piece("Timeline", "rt_locked_door", 240, 240, false, RouteLockedDoor));
    pieces.push_back(Piece("Timeline", "rt_quiet_pier", 240, 240, false, RouteQuietPier));
    pieces.push_back(Piece("Timeline", "ui_ti_th_19", 240, 240, false, RouteLocked));
    pieces.push_back(Piece("Icon", "ic_info_ticket", 128, 128, false, TicketIcon));
    pieces.push_back(Piece("Icon", "ic_info_chat", 128, 128, false, ChatIcon));
    pieces.push_back(Piece("Icon", "ic_noti_default", 128, 128, false, NotificationIcon));
    pieces.push_back(Piece("ImagesAlpha", "error", 256, 256, false, ErrorPicture));
}

}  // namespace velmora::artgen
