/*
 * Draws antialiased vector shapes into a pixel buffer and turns the result into an 8-bit image. A
 * Shape pairs a signed distance function, negative inside, with bounds that limit which pixels are
 * visited; the operators wrap the functions of their operands in new ones. Canvas::Fill turns
 * distance into coverage, Paint supplies the colour at the same point, and Apply blends both into
 * floating-point pixels whose colour is already multiplied by alpha. Coordinates are in layout
 * units and become pixels through the canvas scale. ToImage comes last: it divides the alpha out
 * again, optionally dithers, and rounds.
 */
#include "tools/artgen/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::artgen {
namespace {

constexpr float kFar = 1.0e6f;  // bounds of shapes without an edge on some side
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 v) { return std::sqrt(Dot(v, v)); }

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = Dot(ba, ba);
    // Clamping the projection to 0..1 makes points beyond an end measure to that end: from (0,0)
    // to (10,0), the point (13,4) gives h = 1 and distance 5. A segment of zero length counts as
    // the point `a`.
    const float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(pa - ba * h);
}

Rect Grow(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

Rect Union(const Rect& a, const Rect& b) {
    const float l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    return {l, t, std::max(a.Right(), b.Right()) - l, std::max(a.Bottom(), b.Bottom()) - t};
}

Rect BoundsOf(const std::vector<Vec2>& points, float margin) {
    float l = kFar, t = kFar, r = -kFar, b = -kFar;
    for (const Vec2& p : points) {
        l = std::min(l, p.x), t = std::min(t, p.y);
        r = std::max(r, p.x), b = std::max(b, p.y);
    }
    return Grow({l, t, r - l, b - t}, margin);
}

// With y pointing down, a positive angle turns clockwise on screen: (1,0) by a quarter turn
// becomes (0,1).
Vec2 Rotate(Vec2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A well-mixed 0..1 value per pixel and channel, for dithering.
float Hash01(uint32_t x, uint32_t y, uint32_t channel) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ channel * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeping 24 bits lets the float hold the value exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

// Text that can't be parsed gives bright magenta, which stands out in the picture. `alpha`
// replaces the parsed alpha in either case.
Color Hex(std::string_view text, float alpha) {
    const auto parsed = Color::FromHex(text);
    return (parsed ? *parsed : Color{1, 0, 1, 1}).WithAlpha(alpha);
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// --- Shapes -------------------------------------------------------------------------------------

Shape Shape::Circle(Vec2 centre, float radius) {
    return {[=](Vec2 p) { return Length(p - centre) - radius; },
            {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}};
}

Shape Shape::Ellipse(Vec2 centre, Vec2 radii) {
    return {[=](Vec2 p) {
                const Vec2 d = p - centre;
                // k0 is 1 on the edge, and dividing by k1 scales it to an approximate distance.
                // With radii (20,10), a point 30 to the right has k0 = 1.5 and k1 = 0.075, giving
                // 1.5 * 0.5 / 0.075 = 10. At the centre k1 is 0, hence the separate result. Both
                // radii must be nonzero.
                const float k0 = Length({d.x / radii.x, d.y / radii.y});
                const float k1 = Length({d.x / (radii.x * radii.x), d.y / (radii.y * radii.y)});
                return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
            },
            {centre.x - radii.x, centre.y - radii.y, 2 * radii.x, 2 * radii.y}};
}

Shape Shape::RoundedRect(Rect rect, float radius) {
    const Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    const Vec2 half{rect.w / 2, rect.h / 2};
    // A radius above half the shorter side is reduced to it, so 100 x 40 with radius 30 gets 20
    // and becomes a pill.
    radius = std::min({radius, half.x, half.y});
    return {[=](Vec2 p) {
                const float qx = std::abs(p.x - centre.x) - half.x + radius;
                const float qy = std::abs(p.y - centre.y) - half.y + radius;
                const float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
                return outside + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            rect};
}

Shape Shape::Capsule(Vec2 a, Vec2 b, float radius) {
    return {[=](Vec2 p) { return SegmentDistance(p, a, b) - radius; }, BoundsOf({a, b}, radius)};
}

Shape Shape::Polyline(const std::vector<Vec2>& points, float radius) {
    // The capture copies the points, so the shape doesn't depend on the caller's vector. With
    // fewer than two points there is no segment, and the distance stays huge, which paints
    // nothing.
    return {[=](Vec2 p) {
                float d = kFar;
                for (size_t i = 1; i < points.size(); ++i)
                    d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
                return d - radius;
            },
            BoundsOf(points, radius)};
}

Shape Shape::Polygon(std::vector<Vec2> points) {
    // The bounds must be taken before the capture below moves the points away.
    const Rect bounds = BoundsOf(points, 0);
    return {[points = std::move(points)](Vec2 p) {
                // Distance to the nearest edge; the sign from the crossing rule.
                float d = kFar;
                bool inside = false;
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const Vec2 a = points[j], b = points[i];
                    d = std::min(d, SegmentDistance(p, a, b));
                    // Counts edges crossed by a ray to the right. The strict comparison on both
                    // ends counts a shared corner once and skips horizontal edges, which also
                    // avoids a division by zero. For the edge (0,0) to (10,10) and p = (2,4) the
                    // crossing is at x = 4, so `inside` flips.
                    if ((b.y > p.y) != (a.y > p.y) &&
                        p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            bounds};
}

Shape Shape::Arc(Vec2 centre, float radius, float start, float sweep, float halfWidth) {
    // Rewrites a backward arc as the same arc run forward, as the test on `rel` needs: start 1.0
    // with sweep -0.5 becomes start 0.5 with sweep 0.5.
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    const Vec2 a = centre + Vec2{std::cos(start), std::sin(start)} * radius;
    const Vec2 b = centre + Vec2{std::cos(start + sweep), std::sin(start + sweep)} * radius;
    return {[=](Vec2 p) {
                const Vec2 d = p - centre;
                // std::fmod keeps the sign of its argument, so a negative remainder is lifted by a
                // full turn and `rel` measures forward from the start. Beyond the sweep, the
                // nearer end point decides, which gives round caps.
                float rel = std::fmod(std::atan2(d.y, d.x) - start, kTwoPi);
                if (rel < 0) rel += kTwoPi;
                if (rel <= sweep) return std::abs(Length(d) - radius) - halfWidth;
                return std::min(Length(p - a), Length(p - b)) - halfWidth;
            },
            Grow({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, halfWidth)};
}

Shape Shape::HalfPlane(Vec2 point, Vec2 outwardNormal) {
    // Scaling the normal to length 1 makes the dot product a true distance; the normal must not be
    // zero.
    const Vec2 n = outwardNormal * (1.0f / Length(outwardNormal));
    return {[=](Vec2 p) { return Dot(p - point, n); }, {-kFar, -kFar, 2 * kFar, 2 * kFar}};
}

// The minimum is exact outside both shapes, but where they overlap it can understate the depth, so
// an Outline or a wide feather on a union may differ from one on a single merged contour.
Shape Shape::operator|(const Shape& other) const {
    return {[a = distance_, b = other.distance_](Vec2 p) { return std::min(a(p), b(p)); },
            Union(bounds_, other.bounds_)};
}

Shape Shape::operator&(const Shape& other) const {
    return {[a = distance_, b = other.distance_](Vec2 p) { return std::max(a(p), b(p)); },
            bounds_.Intersect(other.bounds_)};
}

Shape Shape::operator-(const Shape& other) const {
    return {[a = distance_, b = other.distance_](Vec2 p) { return std::max(a(p), -b(p)); },
            bounds_};
}

Shape Shape::Grown(float by) const {
    // A positive `by` also rounds outer corners. A negative one shrinks the shape but keeps the
    // old bounds, which are then merely larger than needed.
    return {[a = distance_, by](Vec2 p) { return a(p) - by; }, Grow(bounds_, std::max(by, 0.0f))};
}

// Covers `halfWidth` on both sides of the edge: a circle of radius 100 with halfWidth 3 becomes a
// ring from 97 to 103.
Shape Shape::Outline(float halfWidth) const {
    return {[a = distance_, halfWidth](Vec2 p) { return std::abs(a(p)) - halfWidth; },
            Grow(bounds_, halfWidth)};
}

Shape Shape::Rotated(Vec2 pivot, float radians) const {
    const Rect& r = bounds_;
    std::vector<Vec2> corners;
    for (const Vec2 c :
         {Vec2{r.x, r.y}, Vec2{r.Right(), r.y}, Vec2{r.x, r.Bottom()}, Vec2{r.Right(), r.Bottom()}})
        corners.push_back(pivot + Rotate(c - pivot, radians));
    return {
        [a = distance_, pivot, radians](Vec2 p) { return a(pivot + Rotate(p - pivot, -radians)); },
        BoundsOf(corners, 0)};
}

Shape Shape::Moved(Vec2 by) const {
    return {[a = distance_, by](Vec2 p) { return a(p - by); },
            {bounds_.x + by.x, bounds_.y + by.y, bounds_.w, bounds_.h}};
}

// --- Paint --------------------------------------------------------------------------------------

Paint::Paint(Color solid) : solid_(solid) {}

Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<Stop> stops) {
    Paint paint;
    paint.kind_ = Kind::Linear;
    paint.a_ = from;
    paint.b_ = to;
    paint.stops_ = std::move(stops);
    // ColorAt relies on ascending stops. The stable sort keeps the given order of stops with equal
    // t, which produce a hard colour change.
    std::stable_sort(paint.stops_.begin(), paint.stops_.end(),
                     [](const Stop& x, const Stop& y) { return x.t < y.t; });
    return paint;
}

Paint Paint::Radial(Vec2 centre, Vec2 radii, std::vector<Stop> stops) {
    // Reuses Linear for storing and sorting; in a radial paint `b_` therefore holds the two radii,
    // not an end point.
    Paint paint = Linear(centre, radii, std::move(stops));
    paint.kind_ = Kind::Radial;
    return paint;
}

Color Paint::ColorAt(float t) const {
    if (stops_.empty()) return solid_;
    if (t <= stops_.front().t) return stops_.front().color;
    // Finds the first stop at or after `t`. With stops at 0, 0.4 and 1, t = 0.7 lies halfway
    // between the last two. Values outside the stops take the nearest end colour.
    for (size_t i = 1; i < stops_.size(); ++i)
        if (t <= stops_[i].t) {
            const Stop &lo = stops_[i - 1], &hi = stops_[i];
            const float span = hi.t - lo.t;
            return Mix(lo.color, hi.color, span > 0 ? (t - lo.t) / span : 1.0f);
        }
    return stops_.back().color;
}

Color Paint::At(Vec2 p) const {
    switch (kind_) {
        case Kind::Solid:
            return solid_;
        case Kind::Linear: {
            const Vec2 axis = b_ - a_;
            const float len2 = Dot(axis, axis);
            return ColorAt(len2 > 0 ? Dot(p - a_, axis) / len2 : 0.0f);
        }
        case Kind::Radial: {
            const Vec2 d = p - a_;
            return ColorAt(Length({d.x / b_.x, d.y / b_.y}));
        }
    }
    return solid_;
}

// --- Canvas -------------------------------------------------------------------------------------

Canvas::Canvas(int width, int height, float scale)
    : width_(width),
      height_(height),
      scale_(scale),
      pixelWidth_(static_cast<int>(std::lround(static_cast<float>(width) * scale))),
      pixelHeight_(static_cast<int>(std::lround(static_cast<float>(height) * scale))),
      pixels_(static_cast<size_t>(pixelWidth_) * static_cast<size_t>(pixelHeight_)) {}

void Canvas::Apply(Rect area, const Paint& paint, const FillStyle& style,
                   const std::function<float(Vec2)>& cover) {
    area = area.Intersect(Frame());
    // Rounding outward keeps pixels that are only partly covered, and the limits keep the indices
    // inside the buffer.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x * scale_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.y * scale_)));
    const int x1 = std::min(pixelWidth_, static_cast<int>(std::ceil(area.Right() * scale_)));
    const int y1 = std::min(pixelHeight_, static_cast<int>(std::ceil(area.Bottom() * scale_)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f) / scale_,
                         (static_cast<float>(y) + 0.5f) / scale_};
            const float c = cover(p) * style.opacity;
            if (c <= 0) continue;
            const Color col = paint.At(p);
            const float sa = std::clamp(col.a * c, 0.0f, 1.0f);
            Pixel& d = At(x, y);
            // Add leaves the colour below at full strength, so sums may exceed 1 until ToImage
            // clamps them. Alpha grows the same way in both modes.
            if (style.blend == Blend::Add) {
                d.r += col.r * sa, d.g += col.g * sa, d.b += col.b * sa;
            } else {
                d.r = col.r * sa + d.r * (1 - sa);
                d.g = col.g * sa + d.g * (1 - sa);
                d.b = col.b * sa + d.b * (1 - sa);
            }
            d.a = sa + d.a * (1 - sa);
        }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, const FillStyle& style) {
    // Coverage falls from 1 to 0 across the feather width, centred on the edge. At scale 1 a
    // feather of 70 gives 1 at 35 inside, 0.5 on the edge and 0 at 35 outside. The minimum of one
    // pixel is the normal antialiasing.
    const float featherPx = std::max(style.feather * scale_, 1.0f);
    Apply(Grow(shape.Bounds(), (featherPx + 1) / scale_), paint, style,
          [&](Vec2 p) { return std::clamp(0.5f - shape.At(p) * scale_ / featherPx, 0.0f, 1.0f); });
}

void Canvas::FillAll(const Paint& paint, const FillStyle& style) {
    Apply(Frame(), paint, style, [](Vec2) { return 1.0f; });
}

// Visits the whole buffer, since pixels outside the shape are the ones to clear. All four channels
// shrink together to keep colour and alpha consistent; later fills aren't clipped.
void Canvas::ClipTo(const Shape& shape) {
    for (int y = 0; y < pixelHeight_; ++y)
        for (int x = 0; x < pixelWidth_; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f) / scale_,
                         (static_cast<float>(y) + 0.5f) / scale_};
            const float c = std::clamp(0.5f - shape.At(p) * scale_, 0.0f, 1.0f);
            Pixel& d = At(x, y);
            d.r *= c, d.g *= c, d.b *= c, d.a *= c;
        }
}

engine::Image Canvas::ToImage(bool dither) const {
    engine::Image image(pixelWidth_, pixelHeight_);
    auto channel = [](float v) {
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (int y = 0; y < pixelHeight_; ++y)
        for (int x = 0; x < pixelWidth_; ++x) {
            const Pixel& s = pixels_[static_cast<size_t>(y) * static_cast<size_t>(pixelWidth_) +
                                     static_cast<size_t>(x)];
            const uint8_t alpha = channel(s.a);
            // Skipping here also keeps the division below away from zero alpha.
            if (alpha == 0) continue;
            float rgb[3] = {s.r / s.a, s.g / s.a, s.b / s.a};
            // Shifts each colour by up to half an 8-bit step, so smooth gradients don't band: a
            // level of 100.3 becomes 101 in about 30% of pixels and 100 in the rest. Alpha isn't
            // dithered.
            if (dither)
                for (uint32_t c = 0; c < 3; ++c)
                    rgb[c] +=
                        (Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c) - 0.5f) /
                        255.0f;
            image.At(x, y) = {channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), alpha};
        }
    return image;
}

uint64_t Random::Next() {
    // The state advances by an odd constant and wraps modulo 2^64, so it passes through every
    // value before repeating, and any seed works. The mixing steps leave the state untouched.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace velmora::artgen
