// The art rasteriser: shapes cover the area their geometry gives (anti-aliased edges add no
// area), at any storage scale; gradients, light blending, clipping and the straight-alpha
// output with its dither.
#include "tools/artgen/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace velmora::artgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Sum of alpha over the picture, in pixels of full coverage.
double Coverage(const engine::Image& image) {
    // Partly covered edge pixels count by their fraction: two pixels at alpha 51 and 204 add 0.2
    // and 0.8, one full pixel together.
    double sum = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) sum += image.At(x, y).a / 255.0;
    return sum;
}

struct AreaCase {
    std::string name;
    Shape shape;
    double area;  // square drawing units
};

class ShapeAreaTest : public ::testing::TestWithParam<float> {};  // the storage scale

// Paints each shape alone in opaque white on a fresh canvas, so the summed alpha is the shape's
// area in pixels and can be held against the formula.
TEST_P(ShapeAreaTest, EachShapeCoversItsGeometricArea) {
    const float scale = GetParam();
    // A rounded corner loses its square less a quarter disc, so four of radius r lose (4 - pi) r
    // squared. The capsule is a 60 by 16 strip plus one disc of radius 8. The moved square spans x
    // 80 to 120 and the canvas ends at 100, leaving 20 by 40. The polyline is two 60 by 8 strips,
    // two half discs at the ends and a quarter disc outside the bend, less the 4 by 4 square where
    // the strips overlap. The half plane keeps y from 70 to 100, so its normal points away from
    // the filled side.
    const AreaCase cases[] = {
        {"circle", Shape::Circle({50, 50}, 20), kPi * 400},
        {"ellipse", Shape::Ellipse({50, 50}, {30, 15}), kPi * 450},
        {"rounded rect", Shape::RoundedRect({20, 30, 60, 40}, 10), 2400 - (4 - kPi) * 100},
        {"triangle", Shape::Polygon({{20, 20}, {80, 20}, {20, 60}}), 1200},
        {"triangle wound the other way", Shape::Polygon({{20, 20}, {20, 60}, {80, 20}}), 1200},
        {"capsule", Shape::Capsule({20, 50}, {80, 50}, 8), 60 * 16 + kPi * 64},
        {"half ring with round ends", Shape::Arc({50, 50}, 20, kPi, kPi, 3),
         kPi * 20 * 6 + kPi * 9},
        {"two circles apart", Shape::Circle({25, 50}, 10) | Shape::Circle({75, 50}, 10), kPi * 200},
        {"ring by subtraction", Shape::Circle({50, 50}, 20) - Shape::Circle({50, 50}, 10),
         kPi * 300},
        {"overlap of two squares",
         Shape::RoundedRect({20, 20, 40, 40}, 0) & Shape::RoundedRect({40, 40, 40, 40}, 0), 400},
        {"square turned", Shape::RoundedRect({30, 30, 40, 40}, 0).Rotated({50, 50}, 0.3f), 1600},
        {"square moved half out", Shape::RoundedRect({30, 30, 40, 40}, 0).Moved({50, 0}), 800},
        {"square grown", Shape::RoundedRect({40, 40, 20, 20}, 0).Grown(5), 900 - (4 - kPi) * 25},
        {"outline of a circle", Shape::Circle({50, 50}, 20).Outline(2), kPi * (22 * 22 - 18 * 18)},
        {"half plane inside a square",
         Shape::RoundedRect({0, 0, 100, 100}, 0) & Shape::HalfPlane({0, 70}, {0, -1}), 3000},
        {"polyline", Shape::Polyline({{20, 20}, {80, 20}, {80, 80}}, 4),
         120 * 8 + kPi * 16 - (4 - kPi) * 4},
    };
    for (const AreaCase& c : cases) {
        // The canvas size is in drawing units and the scale sets the pixels per unit, so areas
        // grow with its square: the circle's 1257 units become about 314 pixels at scale 0.5.
        Canvas canvas(100, 100, scale);
        canvas.Fill(c.shape, Color{1, 1, 1, 1});
        const double expected = c.area * scale * scale;
        // The allowance is one percent plus one pixel, so the smallest case, 400 units at scale
        // 0.5, may be off by 2 pixels in 100.
        EXPECT_NEAR(Coverage(canvas.ToImage(false)), expected, expected * 0.01 + 1.0)
            << c.name << " at scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ShapeAreaTest, ::testing::Values(1.0f, 0.5f, 2.0f));

TEST(RasterTest, SoftEdgesSpreadTheEdgeWithoutChangingTheArea) {
    Canvas crisp(100, 100), soft(100, 100);
    crisp.Fill(Shape::Circle({50, 50}, 25), Color{1, 1, 1, 1});
    soft.Fill(Shape::Circle({50, 50}, 25), Color{1, 1, 1, 1}, {.feather = 12});
    const engine::Image a = crisp.ToImage(false), b = soft.ToImage(false);
    // On a circle the outer part of the fade covers slightly more than the inner part gives up, so
    // the areas agree closely but not exactly.
    EXPECT_NEAR(Coverage(b), Coverage(a), Coverage(a) * 0.02);
    EXPECT_EQ(a.At(50, 79).a, 0);   // 4 units outside the edge: nothing when crisp
    EXPECT_GT(b.At(50, 79).a, 20);  // but some of the soft edge
    // The feather of 12 is well short of the radius of 25, so the centre stays fully opaque.
    EXPECT_EQ(b.At(50, 50).a, 255);
}

TEST(RasterTest, GradientsRunThroughTheirStops) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    const Paint linear =
        Paint::Linear({0, 0}, {100, 0}, {{1.0f, blue}, {0.0f, red}, {0.5f, green}});  // any order
    EXPECT_EQ(linear.At({-10, 5}), red);  // before the first stop: its colour
    EXPECT_EQ(linear.At({50, 90}), green);
    EXPECT_EQ(linear.At({150, 0}), blue);
    // A quarter along lies midway between red at 0 and green at 0.5, so both channels are one
    // half. Had the stops been used in the order given, the blend would be different.
    const Color quarter = linear.At({25, 0});
    EXPECT_NEAR(quarter.r, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.g, 0.5f, 1e-5f);
    // The two radii scale the axes separately: 10 of 20 units across and 5 of 10 down are both
    // position 0.5 on the gradient.
    const Paint radial = Paint::Radial({50, 50}, {20, 10}, {{0.0f, red}, {1.0f, blue}});
    EXPECT_EQ(radial.At({50, 50}), red);
    EXPECT_NEAR(radial.At({60, 50}).b, 0.5f, 1e-5f);  // halfway along the wide radius
    EXPECT_NEAR(radial.At({50, 55}).b, 0.5f, 1e-5f);  // and along the short one
    EXPECT_EQ(Paint(green).At({3, 4}), green);
}

TEST(RasterTest, LightAddsUpWhereNormalPaintCovers) {
    Canvas canvas(4, 1);
    // The opaque black base keeps alpha at 255 throughout, so the checks below see only how the
    // colour changes.
    canvas.FillAll(Color{0, 0, 0, 1});
    const Shape left = Shape::RoundedRect({0, 0, 2, 1}, 0);
    for (int i = 0; i < 2; ++i)
        canvas.Fill(left, Color{0.4f, 0.2f, 0.1f, 0.5f}, {.blend = Blend::Add});
    canvas.Fill(Shape::RoundedRect({2, 0, 2, 1}, 0), Color{1, 1, 1, 0.5f});
    canvas.Fill(Shape::RoundedRect({2, 0, 2, 1}, 0), Color{1, 1, 1, 0.5f});
    const engine::Image image = canvas.ToImage(false);
    // Two additions at half strength give the whole colour: 0.4, 0.2 and 0.1 of 255 are 102, 51
    // and 25.5, the last rounding up to 26.
    EXPECT_EQ(image.At(0, 0), (engine::Rgba8{102, 51, 26, 255}));  // 2 x 0.5 x colour
    EXPECT_EQ(image.At(3, 0),
              (engine::Rgba8{191, 191, 191, 255}));  // 1 - 0.5 x 0.5 of the way to white
}

TEST(RasterTest, OutputIsStraightAlphaAndClippingCutsEverythingOutside) {
    Canvas canvas(20, 20);
    canvas.FillAll(Color{1.0f, 0.5f, 0.0f, 0.5f});
    // Clipping comes after the fill, so it has to remove paint already on the canvas, not just
    // limit later drawing.
    canvas.ClipTo(Shape::RoundedRect({0, 0, 10, 20}, 0));
    const engine::Image image = canvas.ToImage(false);
    EXPECT_EQ(image.At(5, 5),
              (engine::Rgba8{255, 128, 0, 128}));  // colour kept though half transparent
    // A pixel cut away entirely loses its colour as well as its alpha.
    EXPECT_EQ(image.At(15, 5), (engine::Rgba8{0, 0, 0, 0}));
}

TEST(RasterTest, DitherStaysWithinHalfAStepAndLeavesAlphaAlone) {
    Canvas canvas(64, 64);
    // Half of 255 is 127.5, which no byte can hold, so dithering has to mix 127 and 128. Plain
    // rounding would give one flat value and fail the check that pixels vary.
    canvas.FillAll(Color{0.5f, 0.5f, 0.5f, 1});
    const engine::Image image = canvas.ToImage(true);
    double sum = 0;
    bool varied = false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const engine::Rgba8 p = image.At(x, y);
            EXPECT_GE(p.r, 127);
            EXPECT_LE(p.r, 128);
            EXPECT_EQ(p.a, 255);
            varied = varied || p.r != image.At(0, 0).r;
            sum += p.g;
        }
    EXPECT_TRUE(varied);
    EXPECT_NEAR(sum / (64 * 64), 127.5, 0.1);  // the average level is exact
    // A second conversion must give identical pixels, so the dither pattern may not depend on
    // state carried over from the first.
    const engine::Image again = canvas.ToImage(true);
    EXPECT_TRUE(std::equal(image.Data(), image.Data() + 64 * 64, again.Data()));
}

TEST(RasterTest, RandomNumbersRepeatForTheSameSeed) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float u = a.Unit();
        EXPECT_EQ(u, b.Unit());
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
        // One differing draw out of the hundred is enough, since single values of two seeds could
        // coincide.
        differs = differs || u != c.Unit();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace velmora::artgen
