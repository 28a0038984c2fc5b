// What the art's drawing files share: the palette, the motifs several pictures repeat (night
// sky, sea, cape, lighthouse and its beam, padlock, ticket, speech bubble) and the functions
// through which each file adds its pictures to the catalogue. Internal to tools/artgen.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/art.h"
#include "tools/artgen/raster.h"

namespace velmora::artgen {

constexpr Color Rgb(uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
            static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
            alpha};
}

// The game's palette; every other colour is mixed from these.
namespace palette {
inline constexpr Color kNavy = Rgb(0x1b2333);    // screens
inline constexpr Color kPanel = Rgb(0x26304a);   // panels, cards
inline constexpr Color kAccent = Rgb(0x6c8cff);  // highlights, the player's side
inline constexpr Color kWarm = Rgb(0xffb86b);    // the lighthouse light, lamps, warmth
inline constexpr Color kText = Rgb(0xe8ecf5);    // soft text, light surfaces
inline constexpr Color kGrey = Rgb(0x8a93a8);    // muted, locked
inline constexpr Color kNight = Rgb(0x0e131e);   // kNavy towards black: the deepest sky and land
}  // namespace palette

inline Color Fade(const Color& c, float alpha) { return c.WithAlpha(c.a * alpha); }

// Window pixels per drawing unit: pictures are laid out in the units of the 1080 x 1920
// reference canvas, which the 540 x 960 window shows at half. The content atlases' pictures are
// stored at this scale, the size they are shown at.
inline constexpr float kWindowScale = 0.5f;

// A picture laid out at width x height drawing units by `paint` and stored at `scale` pixels per
// unit, with dithering when `dither`; the game shows it at its layout size in the window.
template <typename Draw>
ArtPiece Piece(std::string atlas, std::string name, int width, int height, bool dither, Draw paint,
               float scale = 1.0f) {
    return {std::move(atlas), std::move(name),
            [=] {
                Canvas canvas(width, height, scale);
                paint(canvas);
                return canvas.ToImage(dither);
            },
            static_cast<int>(std::lround(static_cast<float>(width) * kWindowScale)),
            static_cast<int>(std::lround(static_cast<float>(height) * kWindowScale))};
}

// --- Motifs -------------------------------------------------------------------------------------

// A vertical night-sky gradient over `area`, darkest at the top; its horizon colour carries on
// below `area`, so water or land drawn over it leaves no seam.
void NightSky(Canvas& canvas, Rect area, float glow = 1.0f);
// `count` stars scattered over `area`, denser towards its top; `brightness` scales them all.
void Stars(Canvas& canvas, Rect area, int count, uint64_t seed, float brightness = 1.0f,
           float maxRadius = 2.6f);
// A crescent moon with its halo.
void Moon(Canvas& canvas, Vec2 centre, float radius);
// Water from `horizon` to the bottom of `area`, with ripples; when `light` is given, its warm
// reflection runs down the water from the horizon beneath its x.
void Sea(Canvas& canvas, Rect area, float horizon, uint64_t seed, const Vec2* light = nullptr);
// A distant headland: dark land from the left (or right, mirrored) edge, a plateau at
// `plateauY` ending near `tipX`, sloping down to the waterline at `waterY`.
void Cape(Canvas& canvas, float plateauY, float tipX, float waterY, bool fromRight = false);

struct Lighthouse {
    Vec2 base;     // centre of the tower's foot, on the ground
    float height;  // pixels from the foot to the tip of the roof
    Vec2 Lantern() const { return {base.x, base.y - height * 0.74f}; }
};
// A wedge of light from `from` along `angle` (radians, 0 = right, towards +y = down).
void Beam(Canvas& canvas, Vec2 from, float angle, float length, float halfSpread,
          float strength = 1.0f);
// The tower; `lit` sets how bright the lantern burns (0 dark .. 1 full, with its glow).
void DrawLighthouse(Canvas& canvas, const Lighthouse& house, float lit = 1.0f);

// Night over the sea with a pier running out to the horizon under its lamps, filling `area`.
void Pier(Canvas& canvas, Rect area, uint64_t seed);

// A bookcase filling `frame`: shelves `shelfPitch` apart, full of books in the palette's colours.
void BookShelf(Canvas& canvas, Rect frame, float shelfPitch, uint64_t seed);
// Banks of fog drifting over `area`; `density` 0..1.
void Fog(Canvas& canvas, Rect area, int banks, uint64_t seed, float density = 1.0f);
// The island ferry, `length` long, her waterline centred on `at`; `lit` 0..1 lights her windows.
void Ferry(Canvas& canvas, Vec2 at, float length, float lit = 1.0f);
// A small moored fishing boat seen side on, waterline centred on `at`.
void Boat(Canvas& canvas, Vec2 at, float length, const Color& hull);
// The keeper's yellow oilskin hanging from `hook`, `size` tall.
Shape CoatShape(Vec2 hook, float size);
void Coat(Canvas& canvas, Vec2 hook, float size);
// An open book, `width` across, centred on `centre`.
void OpenBook(Canvas& canvas, Vec2 centre, float width, const Color& paper, const Color& ink);

// The old photograph: Grandma and the keeper in his yellow coat before the lighthouse, in faded
// colours, on a white-bordered print turned by `tilt`; `grain` 0..1 adds film grain.
void PhotoPrint(Canvas& canvas, Rect print, float tilt, float grain);

// A padlock of body width `size` centred on `centre`.
void Padlock(Canvas& canvas, Vec2 centre, float size, const Color& body, const Color& shackle);
// A ticket with notched sides and a perforation: its outline, for fills and shadows.
Shape TicketShape(Rect rect, float radius);
void Ticket(Canvas& canvas, Rect rect, float rotation, const Color& paper, const Color& ink);
// A rounded speech bubble with a tail at its lower left.
Shape BubbleShape(Rect rect, float radius);
// A soft shadow of `shape`, offset down by `drop`.
void Shadow(Canvas& canvas, const Shape& shape, float drop, float softness, float opacity = 0.45f);

// --- The catalogue's pictures, one function per drawing file
// --------------------------------------

void AddPortraits(std::vector<ArtPiece>& pieces);  // portraits.cpp: avatars and wallpapers
void AddScenes(
    std::vector<ArtPiece>& pieces);  // scenes.cpp: title, backgrounds, animation, chapters
void AddPictures(std::vector<ArtPiece>& pieces);  // pictures.cpp: story panels, chat pictures
void AddEmblems(std::vector<ArtPiece>& pieces);   // emblems.cpp: achievements, album, routes, icons
void AddInterface(std::vector<ArtPiece>& pieces);  // interface.cpp: the interface atlas
void AddBanners(std::vector<ArtPiece>& pieces);    // banners.cpp: the notice's banners

}  // namespace velmora::artgen
