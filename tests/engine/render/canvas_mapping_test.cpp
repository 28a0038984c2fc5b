/*
 * Checks how a 1080 x 1920 canvas is fitted into targets of other sizes and shapes. A table of
 * target sizes gives the expected scale and viewport for the parameterised test. A second test
 * takes one square target and converts points and a rectangle through its mapping, including a
 * point in a side bar and a mapping that has no target.
 */
#include "engine/render/canvas_mapping.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

struct MappingCase {
    const char* what;
    int width, height;  // target pixels
    float scale;        // expected
    Rect viewport;      // expected, target pixels
};

class CanvasMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(CanvasMappingTest, FitsTheCanvasUniformlyCentredWithWholePixelOffsets) {
    const MappingCase& c = GetParam();
    const CanvasMapping m(c.width, c.height);
    EXPECT_FLOAT_EQ(m.Scale(), c.scale) << c.what;
    const Rect v = m.Viewport();
    EXPECT_FLOAT_EQ(v.x, c.viewport.x) << c.what;
    EXPECT_FLOAT_EQ(v.y, c.viewport.y) << c.what;
    EXPECT_NEAR(v.w, c.viewport.w, 1e-3) << c.what;
    EXPECT_NEAR(v.h, c.viewport.h, 1e-3) << c.what;
}

// The scale is the smaller of width / 1080 and height / 1920. For 1000 x 1000 that is about
// 0.5208, so the canvas is 562.5 wide, 437.5 is left over, and half of it, 218.75, is floored to
// 218. At 541 x 960 the half is 0.5 and the offset becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Targets, CanvasMappingTest,
    ::testing::Values(MappingCase{"reference size", 1080, 1920, 1.0f, {0, 0, 1080, 1920}},
                      MappingCase{"default window", 540, 960, 0.5f, {0, 0, 540, 960}},
                      MappingCase{
                          "taller: bars top and bottom", 540, 1200, 0.5f, {0, 120, 540, 960}},
                      MappingCase{"square: bars left and right, offset floored",
                                  1000,
                                  1000,
                                  1000.0f / 1920.0f,
                                  {218, 0, 562.5f, 1000}},
                      MappingCase{"landscape monitor", 1920, 1080, 0.5625f, {656, 0, 607.5f, 1080}},
                      MappingCase{"odd leftover pixel", 541, 960, 0.5f, {0, 0, 540, 960}},
                      MappingCase{"empty target", 0, 0, 0.0f, {0, 0, 0, 0}}));

TEST(CanvasMapping, CanvasAndTargetPointsConvertBothWays) {
    const CanvasMapping m(1000, 1000);  // canvas at x 218, scale 1000/1920
    const Vec2 centre = m.ToTarget(Vec2{540, 960});
    EXPECT_FLOAT_EQ(centre.x, 218 + 540 * m.Scale());
    EXPECT_FLOAT_EQ(centre.y, 500);
    // Offset and scale must cancel out, up to float rounding, at two opposite canvas corners and
    // at a fractional point.
    for (const Vec2 p : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{123.5f, 1500.25f}}) {
        const Vec2 back = m.ToCanvas(m.ToTarget(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // A pointer over the left bar lies left of the canvas, not clamped onto it.
    const Vec2 inBar = m.ToCanvas({100, 500});
    // (100 - 218) / 0.5208 is about -226.6 canvas units.
    EXPECT_LT(inBar.x, 0.0f);
    EXPECT_FALSE(m.InCanvas(inBar));
    EXPECT_TRUE(m.InCanvas(m.ToCanvas({500, 500})));
    const Rect r = m.ToTarget(Rect{0, 0, 1080, 1920});
    EXPECT_EQ(r, m.Viewport());
    EXPECT_EQ(CanvasMapping().ToCanvas({5, 5}), (Vec2{0, 0}));  // no target: no division by zero
}

}  // namespace
}  // namespace velmora::engine
