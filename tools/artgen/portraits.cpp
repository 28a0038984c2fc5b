// The characters: round profile portraits (Thumbnail) and the large wallpapers of the character
// screen (ImagesNotAlpha). Mira has copper hair and a warm scarf, Theo short dark hair and
// glasses, the player is a plain silhouette, the unknown sender a dark one with a question mark.
#include <cmath>
#include <numbers>

#include "tools/artgen/drawing.h"

namespace velmora::artgen {

using namespace palette;

namespace {

// Angles are in radians and, because y grows downward, increase clockwise on screen: 0 points
// right, 0.5 kPi down and 1.5 kPi up.
constexpr float kPi = std::numbers::pi_v<float>;

// Selects both the colours in LookOf and the drawing path in Figure: Mira and Theo go through
// Person, the other values through Silhouette.
enum class Who { You, Mira, Theo, Unknown, Stranger, Default };

struct Look {
    Color backdropLight, backdropDark;  // the portrait's gradient disc
    // Person reads all three colours, whereas Silhouette paints the whole figure from `skin`
    // alone, so changing `hair` or `clothes` of a silhouette has no visible effect.
    Color skin, hair, clothes;
};

// Builds each colour from the shared palette with Mix(a, b, t), where t = 0 gives a and t = 1
// gives b; a larger t therefore moves the colour towards the second argument.
Look LookOf(Who who) {
    switch (who) {
        case Who::Mira:
            return {Mix(kWarm, kPanel, 0.55f), Mix(kPanel, kNavy, 0.4f), Mix(kText, kWarm, 0.32f),
                    Mix(kWarm, Rgb(0x7a2e1e), 0.55f), Mix(kPanel, kAccent, 0.35f)};
        case Who::Theo:
            return {Mix(kAccent, kPanel, 0.35f), Mix(kPanel, kNavy, 0.5f), Mix(kText, kWarm, 0.22f),
                    Mix(kNight, kPanel, 0.45f), Mix(kGrey, kPanel, 0.35f)};
        case Who::You:
            return {Mix(kAccent, kText, 0.25f), Mix(kAccent, kPanel, 0.55f),
                    Mix(kText, kAccent, 0.3f), kText, kText};
        case Who::Unknown:
            return {Mix(kPanel, kAccent, 0.25f), kNight, Mix(kNight, kNavy, 0.5f),
                    Mix(kNight, kNavy, 0.5f), Mix(kNight, kNavy, 0.5f)};
        case Who::Stranger:
            return {Mix(kGrey, kPanel, 0.5f), Mix(kPanel, kNavy, 0.6f), Mix(kPanel, kNavy, 0.3f),
                    Mix(kPanel, kNavy, 0.3f), Mix(kPanel, kNavy, 0.3f)};
        // Leaves the switch for the neutral grey return below, which also serves any value outside
        // the enumerators, so the function has a result on every path.
        case Who::Default:
            break;
    }
    return {Mix(kGrey, kText, 0.3f), Mix(kGrey, kPanel, 0.6f), Mix(kText, kGrey, 0.35f),
            Mix(kText, kGrey, 0.35f), Mix(kText, kGrey, 0.35f)};
}

// A question mark of height about 2.2 x `u` centred on `c`.
void QuestionMark(Canvas& canvas, Vec2 c, float u, const Color& color) {
    // The stroke is a half width, so lines come out 0.34u thick. The mark reaches from 1.10u above
    // `c` (0.45 + 0.48 + 0.17) to about 1.07u below it.
    const float stroke = u * 0.17f;
    const Vec2 bowl{c.x, c.y - u * 0.45f};
    // The arc starts just below the left end of the bowl, runs over the top and stops at 0.37 kPi
    // on the lower right, about (0.19u, 0.44u) from the bowl's centre. The stem starts at (0.1u,
    // 0.46u), within the stroke width of that end, so the union has no gap.
    canvas.Fill(
        Shape::Arc(bowl, u * 0.48f, -kPi * 1.08f, kPi * 1.45f, stroke) |
            Shape::Capsule(bowl + Vec2{u * 0.1f, u * 0.46f}, {c.x, c.y + u * 0.38f}, stroke),
        color);
    canvas.Fill(Shape::Circle({c.x, c.y + u * 0.86f}, stroke * 1.25f), color);
}

// Head, neck and shoulders of a figure whose head is centred on `c` with radius `u`; the
// shoulders run down past c.y + 6u, so callers clip or frame them.
struct Bust {
    Shape head, neck, torso;
    Bust(Vec2 c, float u)
        : head(Shape::Ellipse(c, {u * 0.84f, u})),
          neck(Shape::RoundedRect({c.x - u * 0.34f, c.y + u * 0.55f, u * 0.68f, u * 1.0f},
                                  u * 0.3f)),
          torso(Shape::Polygon({{c.x - u * 1.3f, c.y + u * 2.05f},
                                {c.x + u * 1.3f, c.y + u * 2.05f},
                                {c.x + u * 1.75f, c.y + u * 6.5f},
                                {c.x - u * 1.75f, c.y + u * 6.5f}})
                    .Grown(u * 0.7f)) {}
};

// The player, the default thumbnail and the unknown ones: one shape from head to shoulders.
// The unknown wear a hood; the unknown sender is lit from behind.
void Silhouette(Canvas& canvas, Who who, Vec2 c, float u) {
    const Look look = LookOf(who);
    const Bust bust(c, u);
    const bool hooded = who == Who::Unknown || who == Who::Stranger;
    // The glow has to come before the figure: it is added to the backdrop only, and the opaque
    // outline then covers its middle and leaves a rim of light around the hood.
    if (who == Who::Unknown)
        canvas.Fill(
            Shape::Circle(c, u * 2.2f),
            Paint::Radial(c, u * 2.2f, {{0.0f, Fade(kAccent, 0.55f)}, {1.0f, Fade(kAccent, 0.0f)}}),
            {.blend = Blend::Add});
    // The parts are merged into one shape before filling, so a single gradient runs from head to
    // shoulders without seams where they overlap. The hood replaces the head in the union and is
    // larger than it, 1.12u by 1.28u against 0.84u by 1.0u.
    const Shape outline =
        (hooded ? Shape::Ellipse({c.x, c.y + u * 0.1f}, {u * 1.12f, u * 1.28f}) : bust.head) |
        bust.neck | bust.torso;
    canvas.Fill(outline, Paint::Linear({c.x, c.y - u}, {c.x, c.y + u * 4.5f},
                                       {{0.0f, look.skin}, {1.0f, Mix(look.skin, kNight, 0.3f)}}));
    if (!hooded) return;
    // The plain head ellipse is reused as the dark opening of the hood; its smaller radii leave a
    // lighter border of hood around it. The question mark, about 1.35u high, fits inside its
    // height of 2u.
    canvas.Fill(bust.head, Mix(look.skin, kNight, 0.35f));
    QuestionMark(canvas, {c.x, c.y + u * 0.05f}, u * 0.62f,
                 who == Who::Unknown ? Mix(kAccent, kText, 0.35f) : kGrey);
}

// Mira or Theo, drawn like Silhouette but dressed and with a face.
void Person(Canvas& canvas, Who who, Vec2 c, float u) {
    const Look look = LookOf(who);
    const Bust bust(c, u);
    const Color skinShade = Mix(look.skin, Rgb(0x7a4a3a), 0.25f);
    // The hair reaches down to 2.0u while the torso starts at 1.35u, so the torso, filled next,
    // hides the lower middle part.
    if (who == Who::Mira) {  // long hair falls behind the shoulders
        canvas.Fill(Shape::Ellipse({c.x, c.y - u * 0.05f}, {u * 1.08f, u * 1.14f}) |
                        Shape::RoundedRect({c.x - u * 1.12f, c.y - u * 0.2f, u * 2.24f, u * 2.2f},
                                           u * 0.8f),
                    Paint::Linear({c.x, c.y - u}, {c.x, c.y + u * 2},
                                  {{0.0f, look.hair}, {1.0f, Mix(look.hair, kNight, 0.35f)}}));
    }
    canvas.Fill(bust.torso,
                Paint::Linear({c.x, c.y + u * 1.3f}, {c.x, c.y + u * 4},
                              {{0.0f, look.clothes}, {1.0f, Mix(look.clothes, kNight, 0.35f)}}));
    canvas.Fill(bust.neck, skinShade);
    if (who == Who::Theo) {  // a collar over his sweater
        // `side` mirrors the x offsets, so one set of coordinates gives both halves, which meet at
        // (c.x, c.y + 1.62u). The ears excepted, the paired features below use the same scheme.
        for (const float side : {-1.0f, 1.0f})
            canvas.Fill(Shape::Polygon({{c.x + side * u * 0.55f, c.y + u * 1.25f},
                                        {c.x, c.y + u * 1.62f},
                                        {c.x + side * u * 0.18f, c.y + u * 1.95f},
                                        {c.x + side * u * 0.72f, c.y + u * 1.45f}}),
                        Mix(kText, kAccent, 0.1f));
    }
    // Ears and face.
    canvas.Fill(Shape::Ellipse({c.x - u * 0.84f, c.y + u * 0.12f}, {u * 0.16f, u * 0.22f}) |
                    Shape::Ellipse({c.x + u * 0.84f, c.y + u * 0.12f}, {u * 0.16f, u * 0.22f}),
                skinShade);
    // The head goes over the inner halves of the ears, whose centres lie on its left and right
    // edges, and over the top of the neck.
    canvas.Fill(bust.head,
                Paint::Linear({c.x - u, c.y - u}, {c.x + u, c.y + u},
                              {{0.0f, look.skin}, {1.0f, Mix(look.skin, skinShade, 0.6f)}}));

    if (who == Who::Mira) {
        // A side-swept fringe over the forehead and a warm scarf.
        const Shape cap =
            bust.head.Grown(u * 0.07f) &
            (Shape::Ellipse({c.x + u * 0.5f, c.y - u * 1.05f}, {u * 1.55f, u * 0.92f}) |
             Shape::Ellipse({c.x - u * 0.95f, c.y - u * 0.1f}, {u * 0.42f, u * 0.95f}));
        canvas.Fill(cap, Paint::Linear({c.x - u, c.y - u}, {c.x + u, c.y},
                                       {{0.0f, Mix(look.hair, kWarm, 0.25f)}, {1.0f, look.hair}}));
        const Color scarf = kWarm, scarfShade = Mix(kWarm, Rgb(0xb05a3a), 0.45f);
        // The scarf spans 1.02u to 1.52u and must follow the neck and torso, since it covers the
        // place where they join. The tail starts at 1.3u, inside the scarf, so the two stay
        // connected.
        canvas.Fill(
            Shape::RoundedRect({c.x - u * 0.78f, c.y + u * 1.02f, u * 1.56f, u * 0.5f}, u * 0.25f),
            Paint::Linear({c.x, c.y + u}, {c.x, c.y + u * 1.55f},
                          {{0.0f, scarf}, {1.0f, scarfShade}}));
        const Shape tail = Shape::Polygon({{c.x + u * 0.2f, c.y + u * 1.3f},
                                           {c.x + u * 0.62f, c.y + u * 1.3f},
                                           {c.x + u * 0.78f, c.y + u * 2.45f},
                                           {c.x + u * 0.36f, c.y + u * 2.5f}});
        canvas.Fill(tail, Paint::Linear({c.x, c.y + u * 1.3f}, {c.x, c.y + u * 2.5f},
                                        {{0.0f, scarfShade}, {1.0f, scarf}}));
        // The stripes are intersected with the tail, which cuts their round ends at its slanted
        // sides. At 1.85u, for instance, the right side is near 0.70u while the stripe would run
        // to 0.72u plus its cap.
        for (const float y : {1.85f, 2.15f})
            canvas.Fill(Shape::Capsule({c.x + u * 0.30f, c.y + u * y},
                                       {c.x + u * 0.72f, c.y + u * (y - 0.03f)}, u * 0.035f) &
                            tail,
                        Mix(scarf, kText, 0.45f));
    } else {
        // Theo: short hair with a side part.
        const Shape hair =
            bust.head.Grown(u * 0.09f) &
            (Shape::HalfPlane({c.x, c.y - u * 0.32f}, {0.18f, 1.0f}) |
             Shape::Ellipse({c.x - u * 0.86f, c.y - u * 0.15f}, {u * 0.2f, u * 0.5f}) |
             Shape::Ellipse({c.x + u * 0.86f, c.y - u * 0.15f}, {u * 0.2f, u * 0.5f}));
        canvas.Fill(hair, Paint::Linear({c.x, c.y - u}, {c.x, c.y},
                                        {{0.0f, Mix(look.hair, kPanel, 0.3f)}, {1.0f, look.hair}}));
    }
    // Eyes, a small smile, a touch of colour on the cheeks.
    const Color ink = Mix(kNight, kPanel, 0.3f);
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Fill(
            Shape::Ellipse({c.x + side * u * 0.32f, c.y + u * 0.12f}, {u * 0.075f, u * 0.1f}), ink);
        canvas.Fill(Shape::Circle({c.x + side * u * 0.45f, c.y + u * 0.42f}, u * 0.14f),
                    Fade(kWarm, who == Who::Mira ? 0.35f : 0.18f), {.feather = u * 0.12f});
    }
    // The sweep from 0.25 kPi to 0.75 kPi is the bottom quarter of the circle, so the ends turn
    // upward; a start of 1.25 kPi would turn the smile into a frown.
    canvas.Fill(Shape::Arc({c.x, c.y + u * 0.36f}, u * 0.2f, kPi * 0.25f, kPi * 0.5f, u * 0.035f),
                Mix(skinShade, kNight, 0.3f));
    if (who == Who::Theo) {
        // Round-cornered glasses with a bridge; a little glint on the lenses.
        const Color frame = Mix(kNight, kPanel, 0.2f);
        for (const float side : {-1.0f, 1.0f}) {
            // The lens is centred on the eye in x and at 0.14u in y, close to the eye's 0.12u. The
            // eyes are already painted, so the lens tint has to stay nearly transparent for them
            // to show through.
            const Rect lens{c.x + side * u * 0.32f - u * 0.25f, c.y - u * 0.04f, u * 0.5f,
                            u * 0.36f};
            canvas.Fill(Shape::RoundedRect(lens, u * 0.12f), Fade(kAccent, 0.12f));
            canvas.Fill(Shape::RoundedRect(lens, u * 0.12f).Outline(u * 0.04f), frame);
            canvas.Fill(Shape::Capsule({lens.x + u * 0.08f, lens.y + u * 0.1f},
                                       {lens.x + u * 0.18f, lens.y + u * 0.05f}, u * 0.02f),
                        Fade(kText, 0.7f));
        }
        // The bridge is the top of a small circle, from 1.15 kPi to 1.85 kPi. Its ends lie at
        // about 0.09u on either side, just past the inner lens edges at 0.07u, so it joins both
        // frames.
        canvas.Fill(
            Shape::Arc({c.x, c.y + u * 0.1f}, u * 0.1f, kPi * 1.15f, kPi * 0.7f, u * 0.035f),
            frame);
    }
}

void Figure(Canvas& canvas, Who who, Vec2 c, float u) {
    if (who == Who::Mira || who == Who::Theo)
        Person(canvas, who, c, u);
    else
        Silhouette(canvas, who, c, u);
}

// A round portrait: the figure on a soft gradient disc, transparent outside the disc.
void Portrait(Canvas& canvas, Who who) {
    // Only the width is read, so the canvas must be square. At 256 the disc has radius 127, which
    // leaves one unit for its smooth edge, and the head has radius 46 and its centre at y = 110.
    const float size = static_cast<float>(canvas.Width());
    const Vec2 centre{size / 2, size / 2};
    const Look look = LookOf(who);
    const Shape disc = Shape::Circle(centre, size / 2 - 1);
    canvas.Fill(disc, Paint::Radial({size * 0.35f, size * 0.28f}, size * 0.85f,
                                    {{0.0f, look.backdropLight}, {1.0f, look.backdropDark}}));
    Figure(canvas, who, {size / 2, size * 0.43f}, size * 0.18f);
    // The shoulders run far below the disc, to about y = 442 on a canvas of 256, so the clip must
    // follow the figure. The ring after it needs no clip: it covers radii of about 120 to 123,
    // within the disc's 127.
    canvas.ClipTo(disc);
    canvas.Fill(Shape::Circle(centre, size / 2 - size * 0.025f).Outline(size * 0.006f),
                Fade(kText, 0.18f));
}

// The wallpaper scene behind each character (laid out at 720 x 960, stored at 600 x 800), opaque.
void Wallpaper(Canvas& canvas, Who who) {
    const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    const Vec2 head{w / 2, h * 0.5f};
    // Every scene starts with a FillAll, which gives the picture its opaque base; the additive
    // lights and translucent shapes that follow depend on it. The figure comes after the switch
    // and covers the middle of the scene.
    switch (who) {
        case Who::Mira: {  // her grandmother's bookshop after closing, the lamp still on
            canvas.FillAll(Paint::Linear(
                {0, 0}, {0, h},
                {{0.0f, Mix(kNavy, kNight, 0.2f)}, {1.0f, Mix(kPanel, kNight, 0.3f)}}));
            BookShelf(canvas, {-30, 40, 260, h}, 150, 0x3121);
            BookShelf(canvas, {w - 230, 40, 260, h}, 150, 0x3122);
            const Vec2 lamp{w * 0.5f, h * 0.12f};
            canvas.Fill(Shape::Capsule({lamp.x, 0}, lamp, 2), Mix(kNight, kGrey, 0.3f));
            canvas.Fill(Shape::Polygon({{lamp.x - 40, lamp.y + 30},
                                        {lamp.x - 22, lamp.y},
                                        {lamp.x + 22, lamp.y},
                                        {lamp.x + 40, lamp.y + 30}}),
                        Mix(kWarm, kPanel, 0.5f));
            canvas.Fill(Shape::Circle(lamp, w * 0.75f),
                        Paint::Radial(lamp, w * 0.75f,
                                      {{0.0f, Fade(kWarm, 0.5f)},
                                       {0.4f, Fade(kWarm, 0.18f)},
                                       {1.0f, Fade(kWarm, 0.0f)}}),
                        {.blend = Blend::Add});
            break;
        }
        case Who::Theo: {  // the ferry's wheelhouse at night, the sea through the windows
            canvas.FillAll(
                Paint::Linear({0, 0}, {0, h}, {{0.0f, Mix(kNavy, kPanel, 0.5f)}, {1.0f, kNight}}));
            // The pane sticks out 20 units on each side, so its left and right frame bars, 10
            // either way from the edge, fall outside the picture and only the top and bottom ones
            // show. At 720 x 960 it spans y = 96 to 499, with the horizon at 346.
            const Rect glass{-20, h * 0.1f, w + 40, h * 0.42f};
            const float horizon = glass.y + glass.h * 0.62f;
            canvas.Fill(Shape::RoundedRect(glass, 0),
                        Paint::Linear({0, glass.y}, {0, horizon},
                                      {{0.0f, kNight}, {1.0f, Mix(kNavy, kAccent, 0.3f)}}));
            Stars(canvas, {0, glass.y, w, horizon - glass.y - 10}, 60, 0x7e0, 0.9f, 2.2f);
            const Lighthouse far{{w * 0.8f, horizon}, 70};
            Beam(canvas, far.Lantern(), kPi + 0.05f, 300, 0.06f, 0.6f);
            DrawLighthouse(canvas, far);
            // Painting the sea after the stars, beam and lighthouse hides whatever of them reaches
            // below the horizon within the pane.
            canvas.Fill(
                Shape::RoundedRect({glass.x, horizon, glass.w, glass.Bottom() - horizon}, 0),
                Paint::Linear({0, horizon}, {0, glass.Bottom()},
                              {{0.0f, Mix(kPanel, kAccent, 0.15f)}, {1.0f, kNight}}));
            const Color frame = Mix(kPanel, kNight, 0.35f);
            canvas.Fill(Shape::RoundedRect(glass, 0).Outline(10), frame);
            for (const float x : {w * 0.33f, w * 0.66f})
                canvas.Fill(Shape::Capsule({x, glass.y}, {x, glass.Bottom()}, 7), frame);
            // The ship's wheel at the lower right.
            const Vec2 hub{w * 0.88f, h * 0.86f};
            const Color brass = Mix(kWarm, Rgb(0x8a5a2a), 0.45f);
            canvas.Fill(Shape::Circle(hub, 150).Outline(12), brass);
            // Eight spokes, 45 degrees apart and turned by 0.2 radians. They run from 20 to 190,
            // past the rim at 150, to form the handles; the hub disc of radius 28 then covers
            // their inner ends.
            for (int k = 0; k < 8; ++k) {
                const float a = kPi * static_cast<float>(k) / 4.0f + 0.2f;
                const Vec2 d{std::cos(a), std::sin(a)};
                canvas.Fill(Shape::Capsule(hub + d * 20.0f, hub + d * 190.0f, 7), brass);
            }
            canvas.Fill(Shape::Circle(hub, 28), Mix(brass, kNight, 0.3f));
            break;
        }
        case Who::Unknown: {  // fog and a few stars
            canvas.FillAll(
                Paint::Linear({0, 0}, {0, h}, {{0.0f, kNight}, {1.0f, Mix(kNight, kPanel, 0.4f)}}));
            Stars(canvas, {0, 0, w, h * 0.5f}, 40, 0x0fa, 0.6f, 2.0f);
            // A fixed seed repeats the same fog on every run. The braced lists evaluate their
            // Range calls from left to right, so adding, removing or reordering a call changes all
            // the later banks.
            Random fog(0xf09);
            for (int i = 0; i < 9; ++i) {
                const Vec2 at{fog.Range(-100, w + 100), fog.Range(h * 0.3f, h)};
                canvas.Fill(Shape::Ellipse(at, {fog.Range(220, 420), fog.Range(40, 80)}),
                            Fade(Mix(kPanel, kAccent, 0.3f), 0.12f), {.feather = 70});
            }
            break;
        }
        default: {  // the player: the soft shapes of a conversation behind them
            canvas.FillAll(
                Paint::Linear({0, 0}, {0, h}, {{0.0f, Mix(kNavy, kAccent, 0.2f)}, {1.0f, kNavy}}));
            Random random(0x40u);
            for (int i = 0; i < 9; ++i) {
                const bool mine = i % 2 == 1;
                const float bw = random.Range(w * 0.25f, w * 0.5f), bh = random.Range(50, 80);
                // Rows are 0.1h apart, 96 units at a height of 960, while bubbles are drawn from a
                // range of 50 to 80 high, so neighbours don't overlap. Odd rows sit against the
                // right margin, even rows against the left.
                const float y = h * 0.05f + static_cast<float>(i) * h * 0.1f;
                const Rect bubble{mine ? w - bw - w * 0.06f : w * 0.06f, y, bw, bh};
                canvas.Fill(Shape::RoundedRect(bubble, bh / 2),
                            Fade(mine ? kAccent : kText, mine ? 0.18f : 0.08f));
            }
            break;
        }
    }
    // The character, lit by a soft halo, fading into the dark at the bottom.
    canvas.Fill(
        Shape::Circle(head, w * 0.55f),
        Paint::Radial(head, w * 0.55f, {{0.0f, Fade(kText, 0.12f)}, {1.0f, Fade(kText, 0.0f)}}),
        {.blend = Blend::Add});
    // With a width of 720 the head radius is about 122, so the torso runs past the bottom edge and
    // the canvas cuts it off; no clip is needed.
    Figure(canvas, who, head, w * 0.17f);
    // Above 0.78h the gradient holds its first stop, which is fully transparent, so the fill
    // leaves that part unchanged. It must stay last to darken the figure together with the scene.
    canvas.FillAll(Paint::Linear({0, h * 0.78f}, {0, h},
                                 {{0.0f, Fade(kNight, 0.0f)}, {1.0f, Fade(kNight, 0.75f)}}));
}

}  // namespace

void AddPortraits(std::vector<ArtPiece>& pieces) {
    const struct {
        const char* name;
        Who who;
    } portraits[] = {{"pf_you", Who::You},         {"pf_mira", Who::Mira},
                     {"pf_theo", Who::Theo},       {"pf_unknown", Who::Unknown},
                     {"default_01", Who::Default}, {"unknown", Who::Stranger}};
    // Each drawing function keeps its own copy of `who`. A captured reference to `p` would dangle
    // once this function returns, because the table is local.
    for (const auto& p : portraits)
        pieces.push_back(Piece(
            "Thumbnail", p.name, 256, 256, false, [who = p.who](Canvas& c) { Portrait(c, who); },
            kWindowScale));
    const struct {
        const char* name;
        Who who;
    } wallpapers[] = {{"wp_you", Who::You},
                      {"wp_mira", Who::Mira},
                      {"wp_theo", Who::Theo},
                      {"wp_unknown", Who::Unknown}};
    // The default and stranger figures exist as thumbnails only; an entry added here for either
    // would get the conversation scene from the default case of Wallpaper.
    for (const auto& p : wallpapers)
        pieces.push_back(Piece(
            "ImagesNotAlpha", p.name, 720, 960, true,
            [who = p.who](Canvas& c) { Wallpaper(c, who); }, kWindowScale));
}

}  // namespace velmora::artgen
