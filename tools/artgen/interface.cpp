// The interface atlas ("UI"): line icons for the tabs and title bar in soft text colour (96 x 96,
// 6.5-pixel strokes with round ends), and white shapes that templates tint and nine-slice:
//   ui_bubble_left / ui_bubble_right  80 x 80, corner radius 26, the top corner on the speaker's
//                                     side square; border 30 on every side
//   ui_bubble_center                  80 x 80, every corner round; border 30
//   ui_panel                          96 x 96, radius 32; border 40
//   ui_button                         144 x 96, a pill; border 48
//   ui_avatar_mask / ui_avatar_frame  256 x 256, a filled disc / a ring 8 pixels wide at its edge
//   ui_disc                           80 x 80, a filled disc; border 40 (the avatars' backdrop)
//   ui_dot                            16 x 16, a filled disc (the typing dots)
//   ui_picture_frame                  80 x 80, a rounded ring 6 wide, outer radius 26, inner 20;
//                                     border 30: laid over a picture it rounds its corners
// And two full-colour pictures, shown untinted: the unlock toasts' emblems (112 x 112, the
// banner's thumbnail size), a medal for an achievement (ui_toast_achievement) and a photo for an
// album entry (ui_toast_album).
// The title pictures live here too (scenes.cpp): the title screen shows before the content atlases
// load.
#include <cmath>
#include <numbers>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kIcon = 96;
constexpr float kStroke = 3.25f;  // half of the line icons' stroke width
constexpr Color kWhite = Rgb(0xffffff);

Shape Line(Vec2 a, Vec2 b) { return Shape::Capsule(a, b, kStroke); }
Shape Lines(std::vector<Vec2> points) { return Shape::Polyline(points, kStroke); }

void ChatTab(Canvas& c) { c.Fill(BubbleShape({14, 18, 68, 48}, 16).Outline(kStroke), kText); }

void AchievementTab(Canvas& c) {
    // A trophy: cup, handles, stem and base.
    const Shape cup =
        (Shape::RoundedRect({28, 16, 40, 26}, 2) | Shape::Ellipse({48, 42}, {20, 18})) &
        Shape::HalfPlane({0, 16}, {0, -1});
    c.Fill(cup.Outline(kStroke) & Shape::HalfPlane({0, 14}, {0, -1}), kText);
    c.Fill(Line({28, 17}, {68, 17}), kText);
    c.Fill(Shape::Arc({26, 32}, 9, kPi * 0.5f, kPi, kStroke) |
               Shape::Arc({70, 32}, 9, -kPi * 0.5f, kPi, kStroke),
           kText);
    c.Fill(Line({48, 60}, {48, 70}) | Line({34, 78}, {62, 78}) | Line({38, 70}, {58, 70}), kText);
}

void AlbumTab(Canvas& c) {
    c.Fill(Lines({{26, 20}, {80, 20}, {80, 62}}), Fade(kText, 0.7f));
    const Shape photo = Shape::RoundedRect({14, 30, 58, 46}, 8);
    c.Fill(photo.Outline(kStroke), kText);
    c.Fill(Lines({{22, 68}, {36, 52}, {46, 62}, {54, 55}, {64, 66}}) & photo, kText);
    c.Fill(Shape::Circle({57, 43}, 5), kText);
}

void CharacterTab(Canvas& c) {
    c.Fill(Shape::Circle({48, 33}, 14).Outline(kStroke), kText);
    c.Fill(Shape::Arc({48, 84}, 30, kPi * 1.08f, kPi * 0.84f, kStroke), kText);
}

void TimelineTab(Canvas& c) {
    // Three chapter nodes on a line, two routes branching from the middle one; the lines stop
    // short of the nodes.
    Shape nodes = Shape::Circle({30, 16}, 6);
    for (const float y : {48.0f, 80.0f}) nodes = nodes | Shape::Circle({30, y}, 6);
    const Shape gaps = nodes.Grown(3.5f);
    c.Fill(nodes, kText);
    c.Fill((Line({30, 16}, {30, 80}) | Lines({{30, 48}, {50, 32}, {78, 32}}) |
            Lines({{30, 48}, {50, 64}, {78, 64}})) -
               gaps,
           kText);
}

void Play(Canvas& c) { c.Fill(Shape::Polygon({{34, 22}, {74, 48}, {34, 74}}).Grown(4), kText); }

void Pause(Canvas& c) {
    c.Fill(Shape::RoundedRect({28, 22, 14, 52}, 5) | Shape::RoundedRect({54, 22, 14, 52}, 5),
           kText);
}

void Back(Canvas& c) { c.Fill(Shape::Polyline({{58, 22}, {32, 48}, {58, 74}}, 4.0f), kText); }

void Close(Canvas& c) { c.Fill(Line({26, 26}, {70, 70}) | Line({70, 26}, {26, 70}), kText); }

void Check(Canvas& c) { c.Fill(Shape::Polyline({{22, 50}, {40, 68}, {74, 30}}, 4.0f), kText); }

void Settings(Canvas& c) {
    const Vec2 centre{48, 48};
    Shape gear = Shape::Circle(centre, 24);
    for (int i = 0; i < 8; ++i)
        gear = gear | Shape::RoundedRect({42, 12, 12, 20}, 3)
                          .Rotated(centre, kPi * static_cast<float>(i) / 4.0f);
    c.Fill(gear - Shape::Circle(centre, 11), kText);
}

void Lock(Canvas& c) {
    const Shape body = Shape::RoundedRect({24, 42, 48, 38}, 8);
    const Shape keyhole = Shape::Circle({48, 57}, 5) | Shape::Capsule({48, 58}, {48, 68}, 2.5f);
    c.Fill(Shape::Arc({48, 42}, 14, kPi, kPi, kStroke) | Line({34, 42}, {34, 46}) |
               Line({62, 42}, {62, 46}),
           kText);
    c.Fill(body - keyhole, kText);
}

void TicketGlyph(Canvas& c) {
    c.Fill(TicketShape({14, 28, 68, 40}, 6).Outline(kStroke), kText);
    for (const float y : {40.0f, 48.0f, 56.0f}) c.Fill(Shape::Circle({63, y}, 2.2f), kText);
}

void Loading(Canvas& c) {
    const Vec2 centre{64, 64};
    c.Fill(Shape::Circle(centre, 44).Outline(5), Fade(kText, 0.18f));
    c.Fill(
        Shape::Arc(centre, 44, -kPi * 0.5f, kPi * 1.2f, 5),
        Paint::Linear({20, 20}, {108, 108}, {{0.0f, kAccent}, {1.0f, Mix(kAccent, kText, 0.5f)}}));
    c.Fill(Shape::Circle(centre + Vec2{std::cos(kPi * 0.7f), std::sin(kPi * 0.7f)} * 44.0f, 7),
           Mix(kAccent, kText, 0.5f));
}

// The toast emblems' plate: a rounded square shaded from `tint` into the panel colour.
void EmblemPlate(Canvas& c, const Color& tint) {
    const Shape plate = Shape::RoundedRect({4, 4, 104, 104}, 26);
    c.Fill(plate,
           Paint::Linear({0, 0}, {112, 112},
                         {{0.0f, Mix(tint, kPanel, 0.35f)}, {1.0f, Mix(tint, kPanel, 0.75f)}}));
    c.Fill(plate.Grown(-1.5f).Outline(1.2f), Fade(Mix(tint, kText, 0.5f), 0.6f));
}

// A five-pointed star about `centre`, its points `outer` from it.
Shape Star(Vec2 centre, float outer, float inner) {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi * 0.5f + kPi * static_cast<float>(i) / 5.0f;
        const float r = i % 2 ? inner : outer;
        points.push_back(centre + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return Shape::Polygon(points);
}

void AchievementEmblem(Canvas& c) {
    EmblemPlate(c, kWarm);
    // Two ribbon tails under a gold medal with a star.
    const Color gold = Mix(kWarm, Rgb(0xffe08a), 0.6f);
    c.Fill(Shape::Polygon({{40, 18}, {54, 18}, {62, 56}, {48, 60}}), kAccent);
    c.Fill(Shape::Polygon({{72, 18}, {58, 18}, {50, 56}, {64, 60}}), Mix(kAccent, kPanel, 0.35f));
    const Vec2 centre{56, 66};
    Shadow(c, Shape::Circle(centre, 28), 2, 4, 0.5f);
    c.Fill(Shape::Circle(centre, 29),
           Paint::Linear({30, 40}, {82, 94}, {{0.0f, Mix(gold, kText, 0.4f)}, {1.0f, kWarm}}));
    c.Fill(Shape::Circle(centre, 22), Mix(kWarm, kPanel, 0.25f));
    c.Fill(Star(centre + Vec2{0, 1}, 17, 7), Mix(gold, kText, 0.3f));
    c.Fill(Shape::Arc(centre, 25.5f, kPi * 1.1f, kPi * 0.35f, 1.6f), Fade(kText, 0.6f));
}

void AlbumEmblem(Canvas& c) {
    EmblemPlate(c, Rgb(0x5fd3b4));
    // A photo, a little turned, of a sunlit hill under a sky.
    const Vec2 pivot{56, 56};
    const float turn = -0.14f;
    const Shape card = Shape::RoundedRect({22, 24, 68, 62}, 5).Rotated(pivot, turn);
    Shadow(c, card, 2, 4, 0.5f);
    c.Fill(card, kText);
    const Shape photo = Shape::RoundedRect({28, 30, 56, 40}, 2).Rotated(pivot, turn);
    c.Fill(photo,
           Paint::Linear({0, 30}, {0, 70},
                         {{0.0f, Mix(kAccent, kText, 0.35f)}, {1.0f, Mix(kWarm, kText, 0.4f)}}));
    c.Fill(Shape::Circle({68, 42}, 6).Rotated(pivot, turn) & photo, Mix(kWarm, kText, 0.2f));
    c.Fill(Shape::Polygon({{24, 74}, {44, 50}, {58, 62}, {66, 56}, {88, 74}}).Rotated(pivot, turn) &
               photo,
           Mix(Rgb(0x5fd3b4), kPanel, 0.45f));
}

// The speech bubble: round corners except the top one on the speaker's side.
void Bubble(Canvas& c, int squareCorner) {  // -1 left, 1 right, 0 none
    Shape bubble = Shape::RoundedRect({0, 0, 80, 80}, 26);
    if (squareCorner < 0) bubble = bubble | Shape::RoundedRect({0, 0, 40, 40}, 0);
    if (squareCorner > 0) bubble = bubble | Shape::RoundedRect({40, 0, 40, 40}, 0);
    c.Fill(bubble, kWhite);
}

}  // namespace

void AddInterface(std::vector<ArtPiece>& pieces) {
    const struct {
        const char* name;
        void (*draw)(Canvas&);
    } icons[] = {{"ui_tab_chat", ChatTab},
                 {"ui_tab_achievement", AchievementTab},
                 {"ui_tab_album", AlbumTab},
                 {"ui_tab_character", CharacterTab},
                 {"ui_tab_timeline", TimelineTab},
                 {"ui_play", Play},
                 {"ui_pause", Pause},
                 {"ui_back", Back},
                 {"ui_close", Close},
                 {"ui_check", Check},
                 {"ui_settings", Settings},
                 {"ui_lock", Lock},
                 {"ui_ticket", TicketGlyph}};
    for (const auto& icon : icons)
        pieces.push_back(Piece("UI", icon.name, kIcon, kIcon, false, icon.draw));
    pieces.push_back(Piece("UI", "ui_loading", 128, 128, false, Loading));
    pieces.push_back(
        Piece("UI", "ui_bubble_left", 80, 80, false, [](Canvas& c) { Bubble(c, -1); }));
    pieces.push_back(
        Piece("UI", "ui_bubble_right", 80, 80, false, [](Canvas& c) { Bubble(c, 1); }));
    pieces.push_back(
        Piece("UI", "ui_bubble_center", 80, 80, false, [](Canvas& c) { Bubble(c, 0); }));
    pieces.push_back(Piece("UI", "ui_panel", 96, 96, false, [](Canvas& c) {
        c.Fill(Shape::RoundedRect({0, 0, 96, 96}, 32), kWhite);
    }));
    pieces.push_back(Piece("UI", "ui_button", 144, 96, false, [](Canvas& c) {
        c.Fill(Shape::RoundedRect({0, 0, 144, 96}, 48), kWhite);
    }));
    pieces.push_back(Piece("UI", "ui_avatar_mask", 256, 256, false, [](Canvas& c) {
        c.Fill(Shape::Circle({128, 128}, 127), kWhite);
    }));
    pieces.push_back(Piece("UI", "ui_avatar_frame", 256, 256, false, [](Canvas& c) {
        c.Fill(Shape::Circle({128, 128}, 123).Outline(4), kWhite);
    }));
    pieces.push_back(Piece("UI", "ui_disc", 80, 80, false, [](Canvas& c) {
        c.Fill(Shape::Circle({40, 40}, 39.5f), kWhite);
    }));
    pieces.push_back(Piece("UI", "ui_dot", 16, 16, false, [](Canvas& c) {
        c.Fill(Shape::Circle({8, 8}, 7.5f), kWhite);
    }));
    pieces.push_back(Piece("UI", "ui_toast_achievement", 112, 112, false, AchievementEmblem));
    pieces.push_back(Piece("UI", "ui_toast_album", 112, 112, false, AlbumEmblem));
    pieces.push_back(Piece("UI", "ui_picture_frame", 80, 80, false, [](Canvas& c) {
        c.Fill(Shape::RoundedRect({0, 0, 80, 80}, 26) - Shape::RoundedRect({6, 6, 68, 68}, 20),
               kWhite);
    }));
}

}  // namespace velmora::artgen
