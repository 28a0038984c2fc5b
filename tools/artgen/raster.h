// A small vector rasteriser for the generated placeholder art: shapes are signed distance fields
// (negative inside, in pixels) combined by union, intersection and subtraction; fills take a
// solid colour or a linear/radial gradient and are anti-aliased from the distance. The canvas
// keeps premultiplied float pixels and turns them into an engine::Image at the end.
// Depends on engine/gfx (Image, Color, geometry). Used by the art catalogue (art.cpp); CPU only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"
#include "engine/gfx/image.h"

namespace velmora::artgen {

using engine::Color;
using engine::Rect;
using engine::Vec2;

// "#rrggbb" with an alpha of its own; a malformed text is a programming error and gives magenta.
Color Hex(std::string_view text, float alpha = 1.0f);
// a..b by t (0..1), every channel including alpha.
Color Mix(const Color& a, const Color& b, float t);

// A closed region with its distance function and a rectangle that holds all of it.
class Shape {
  public:
    using Distance = std::function<float(Vec2)>;
    Shape(Distance distance, Rect bounds) : distance_(std::move(distance)), bounds_(bounds) {}

    static Shape Circle(Vec2 centre, float radius);
    static Shape Ellipse(Vec2 centre, Vec2 radii);  // distance approximate away from the edge
    static Shape RoundedRect(Rect rect, float radius);
    static Shape Capsule(Vec2 a, Vec2 b, float radius);  // a thick line with round ends
    static Shape Polyline(const std::vector<Vec2>& points, float radius);
    static Shape Polygon(std::vector<Vec2> points);  // any simple polygon, either winding
    // A stroked arc with round ends; angles in radians from +x towards +y (clockwise on screen),
    // from `start` through `start + sweep`.
    static Shape Arc(Vec2 centre, float radius, float start, float sweep, float halfWidth);
    static Shape HalfPlane(Vec2 point, Vec2 outwardNormal);  // the side away from the normal

    float At(Vec2 p) const { return distance_(p); }
    const Rect& Bounds() const { return bounds_; }

    Shape operator|(const Shape& other) const;  // union
    Shape operator&(const Shape& other) const;  // intersection
    Shape operator-(const Shape& other) const;  // this without other
    Shape Grown(float by) const;                // outline moved out by `by` (in when negative)
    Shape Outline(float halfWidth) const;       // a band of 2 x halfWidth along the edge
    Shape Rotated(Vec2 pivot, float radians) const;
    Shape Moved(Vec2 by) const;

  private:
    Distance distance_;
    Rect bounds_;
};

struct Stop {
    float t;  // 0..1 along the gradient
    Color color;
};

// Colour as a function of position.
class Paint {
  public:
    Paint(Color solid);  // implicit: a plain colour is a paint
    static Paint Linear(Vec2 from, Vec2 to, std::vector<Stop> stops);
    // Radial about `centre`; `radii` lets the circle stretch into an ellipse.
    static Paint Radial(Vec2 centre, Vec2 radii, std::vector<Stop> stops);
    static Paint Radial(Vec2 centre, float radius, std::vector<Stop> stops) {
        return Radial(centre, {radius, radius}, std::move(stops));
    }
    Color At(Vec2 p) const;

  private:
    enum class Kind { Solid, Linear, Radial };
    Paint() = default;
    Color ColorAt(float t) const;

    Kind kind_ = Kind::Solid;
    Color solid_;
    Vec2 a_, b_;               // linear: from, to; radial: centre, radii
    std::vector<Stop> stops_;  // sorted by t
};

enum class Blend {
    Normal,  // source over
    Add,     // light: colours add, for glows and beams
};

struct FillStyle {
    float opacity = 1.0f;
    float feather = 1.0f;  // width of the soft edge in drawing units, never under one pixel
    Blend blend = Blend::Normal;
};

// Shapes and paints are given in drawing units: a picture is laid out once at its design size
// and stored at `scale` pixels per unit (a background designed for the 1080 x 1920 canvas can be
// stored smaller and stretched back by the screen).
class Canvas {
  public:
    Canvas(int width, int height, float scale = 1.0f);  // design size; transparent

    int Width() const { return width_; }    // drawing units
    int Height() const { return height_; }  // drawing units
    Rect Frame() const { return {0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }

    void Fill(const Shape& shape, const Paint& paint, const FillStyle& style = {});
    void FillAll(const Paint& paint, const FillStyle& style = {});
    // Multiplies the alpha of everything drawn so far by the coverage of `shape` (rounded
    // cards, round avatars).
    void ClipTo(const Shape& shape);

    // Straight-alpha 8-bit pixels, (width x scale) by (height x scale). With `dither`, colour
    // channels get a fixed noise of up to half a step, so wide gradients show no bands; the
    // result is the same on every run.
    engine::Image ToImage(bool dither) const;

  private:
    struct Pixel {
        float r = 0, g = 0, b = 0, a = 0;  // premultiplied
    };
    // Blends `paint` over the pixels of `area` (drawing units), each weighted by cover(point) in
    // 0..1 at the pixel's centre.
    void Apply(Rect area, const Paint& paint, const FillStyle& style,
               const std::function<float(Vec2)>& cover);
    Pixel& At(int px, int py) {
        return pixels_[static_cast<size_t>(py) * static_cast<size_t>(pixelWidth_) +
                       static_cast<size_t>(px)];
    }

    int width_, height_;            // drawing units
    float scale_;                   // pixels per drawing unit
    int pixelWidth_, pixelHeight_;  // stored pixels
    std::vector<Pixel> pixels_;
};

// Deterministic random numbers (splitmix64) for stars, ripples and other scatter.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    float Unit() {
        return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24);
    }  // 0..1
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

  private:
    uint64_t state_;
};

}  // namespace velmora::artgen
