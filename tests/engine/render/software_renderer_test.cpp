// Pixel checks of the offscreen renderer on small targets. A 108 x 192 target maps the canvas at
// scale 0.1, so 10 canvas units are one pixel.
#include "engine/render/software_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/render/null_renderer.h"
#include "engine/render/png.h"

namespace velmora::engine {
namespace {

constexpr Rgba8 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kWhite{255, 255, 255, 255};

ImageRef MakeImage(int w, int h, std::initializer_list<Rgba8> pixels) {
    auto image = std::make_shared<Image>(w, h);
    auto it = pixels.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->At(x, y) = *it++;
    return image;
}

::testing::AssertionResult Near(Rgba8 got, Rgba8 want, int tolerance = 0) {
    const int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g),
                            std::abs(got.b - want.b), std::abs(got.a - want.a)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ")";
}

class SoftwareRendererTest : public ::testing::Test {
  protected:
    const Rgba8& Px(int x, int y) const { return renderer_.Target().At(x, y); }
    SoftwareRenderer renderer_{108, 192};
    DrawList list_;
};

TEST_F(SoftwareRendererTest, FillsCoverThePixelsWhoseCentresTheyContainExactlyOnce) {
    list_.clearColor = Color::Black();
    list_.FillRect({100, 200, 200, 300}, Color::White());  // pixels x 10..29, y 20..49
    // Two half-transparent strips meeting at a fractional edge: a pixel covered twice or not at
    // all would show as a different grey.
    list_.FillRect({505, 0, 10, 10}, Color{1, 1, 1, 0.5f});
    list_.FillRect({515, 0, 10, 10}, Color{1, 1, 1, 0.5f});
    renderer_.Render(list_);
    EXPECT_TRUE(Near(Px(10, 20), kWhite));
    EXPECT_TRUE(Near(Px(29, 49), kWhite));
    EXPECT_TRUE(Near(Px(9, 20), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(30, 49), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(10, 50), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(50, 0), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(Px(51, 0), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(Px(49, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(52, 0), {0, 0, 0, 255}));
}

TEST_F(SoftwareRendererTest, BlendsSourceOverOntoOpaqueAndTransparentTargets) {
    list_.clearColor = Color::White();
    list_.FillRect({0, 0, 100, 100}, Color{1, 0, 0, 0.5f});
    renderer_.Render(list_);
    EXPECT_TRUE(Near(Px(5, 5), {255, 127, 127, 255}, 1));

    // On a transparent target the result keeps straight colour and the summed coverage,
    // as a float reference of source-over gives it.
    list_.Clear();
    list_.clearColor = Color::Clear();
    list_.FillRect({0, 0, 100, 100}, Color{1, 0, 0, 0.5f});
    list_.FillRect({0, 0, 50, 50}, Color{0, 0, 1, 0.5f});
    list_.FillRect({0, 0, 100, 100}, Color{0, 1, 0, 0.0f});  // fully transparent: no change
    renderer_.Render(list_);
    EXPECT_TRUE(Near(Px(8, 8), {255, 0, 0, 128}));
    const double a1 = 128 / 255.0, a2 = 128 / 255.0;
    const double outA = a2 + a1 * (1 - a2);
    const Rgba8 want{static_cast<uint8_t>(std::lround(a1 * (1 - a2) / outA * 255)), 0,
                     static_cast<uint8_t>(std::lround(a2 / outA * 255)),
                     static_cast<uint8_t>(std::lround(outA * 255))};
    EXPECT_TRUE(Near(Px(2, 2), want, 1));
}

TEST_F(SoftwareRendererTest, ClipsNestAsIntersectionsAndPopBack) {
    list_.clearColor = Color::Black();
    list_.PushClip({0, 0, 540, 960});        // pixels [0,54) x [0,96)
    list_.PushClip({270, 480, 1080, 1920});  // with the outer: [27,54) x [48,96)
    list_.FillRect({0, 0, 1080, 1920}, Color{1, 0, 0, 1});
    list_.PopClip();
    list_.FillRect({0, 0, 100, 100}, Color{0, 0, 1, 1});  // inside the outer clip only
    list_.PushClip({2000, 2000, 10, 10});                 // outside: nothing until popped
    list_.FillRect({0, 0, 1080, 1920}, Color{0, 1, 0, 1});
    list_.PopClip();
    list_.PopClip();
    list_.PopClip();                                           // one too many: harmless
    list_.FillRect({1000, 1800, 80, 120}, Color{1, 1, 1, 1});  // no clip left but the canvas
    renderer_.Render(list_);
    EXPECT_TRUE(Near(Px(27, 48), kRed));
    EXPECT_TRUE(Near(Px(53, 95), kRed));
    EXPECT_TRUE(Near(Px(26, 48), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(54, 95), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(53, 96), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(5, 5), kBlue));
    EXPECT_TRUE(Near(Px(107, 191), kWhite));
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 108; ++x) ASSERT_NE(Px(x, y), kGreen) << x << "," << y;
}

TEST(SoftwareRenderer, LetterboxKeepsTheClearColourOutsideTheCanvas) {
    SoftwareRenderer renderer(216, 192);  // twice as wide as the canvas at scale 0.1
    DrawList list;
    list.clearColor = Color{0, 1, 0, 1};
    list.FillRect({-500, 0, 3000, 1920}, Color{1, 0, 0, 1});  // wider than the canvas
    renderer.Render(list);
    EXPECT_EQ(renderer.Mapping().Offset().x, 54.0f);
    EXPECT_EQ(renderer.Target().At(53, 100), kGreen);
    EXPECT_EQ(renderer.Target().At(54, 100), kRed);
    EXPECT_EQ(renderer.Target().At(161, 100), kRed);
    EXPECT_EQ(renderer.Target().At(162, 100), kGreen);
}

TEST_F(SoftwareRendererTest, ImagesAtTheirOwnSizeAreCopiedExactly) {
    auto image = std::make_shared<Image>(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image->At(x, y) = {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(70 * y), 9, 255};
    // Off the pixel grid by a fraction: snapped rather than filtered into a blur.
    list_.DrawImage(image, {}, {101, 203, 50, 30});
    renderer_.Render(list_);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Px(10 + x, 20 + y), image->At(x, y)) << x << "," << y;
}

// A large picture at its own size is drawn through the runs of its visible texels: gaps of every
// length, a visible texel at each row's end, clipped on both sides, the same over two frames.
TEST_F(SoftwareRendererTest, LargeMostlyTransparentPicturesKeepEveryVisibleTexel) {
    constexpr int w = 200, h = 100;
    auto image = std::make_shared<Image>(w, h);
    auto visible = [](int x, int y) { return (x * 7 + y * 3) % 41 < 4 || x == w - 1 || x == y; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (visible(x, y))
                image->At(x, y) = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 77, 255};
    const Rgba8 clear{0, 0, 0, 255};
    list_.clearColor = Color::Black();
    list_.DrawImage(image, {}, {-500, 300, w * 10.0f, h * 10.0f});  // 50 texels left of the target
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        renderer_.Render(list_);
        int wrong = 0;
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 108; ++x) {
                const int tx = x + 50, ty = y - 30;
                const bool inside = ty >= 0 && ty < h;
                const Rgba8 want = inside && visible(tx, ty) ? image->At(tx, ty) : clear;
                wrong += Px(x, y) == want ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SoftwareRendererTest, ScalingIsBilinearAndNeverSamplesOutsideTheSourceRectangle) {
    list_.DrawImage(MakeImage(2, 2, {kRed, kGreen, kBlue, kWhite}), {},
                    {0, 0, 400, 400});  // 40 x 40 px
    // An atlas-like sheet: the source rectangle is the red half; the blue half must not bleed in.
    list_.DrawImage(MakeImage(4, 1, {kRed, kRed, kBlue, kBlue}), {0, 0, 2, 1},
                    {0, 1000, 1080, 100});
    renderer_.Render(list_);
    EXPECT_EQ(Px(0, 0), kRed);  // corners clamp to their texel
    EXPECT_EQ(Px(39, 0), kGreen);
    EXPECT_EQ(Px(0, 39), kBlue);
    EXPECT_EQ(Px(39, 39), kWhite);
    for (int x = 1; x < 40; ++x) {  // red fades into green along the top row
        EXPECT_LE(Px(x, 0).r, Px(x - 1, 0).r);
        EXPECT_GE(Px(x, 0).g, Px(x - 1, 0).g);
    }
    EXPECT_TRUE(Near(Px(20, 0), {122, 133, 0, 255}, 3));  // just past the middle
    const Rgba8 centre = Px(20, 20);                      // all four texels contribute
    EXPECT_GT(centre.r, 100);
    EXPECT_GT(centre.g, 100);
    EXPECT_GT(centre.b, 100);
    for (int x = 0; x < 108; ++x)
        for (int y = 100; y < 110; ++y) ASSERT_EQ(Px(x, y), kRed) << x << "," << y;
}

TEST_F(SoftwareRendererTest, TintMultipliesColourAndAlpha) {
    const ImageRef white = MakeImage(1, 1, {kWhite});
    list_.clearColor = Color::Black();
    list_.DrawImage(white, {}, {0, 0, 100, 100}, Color{0.5f, 1, 0, 1});
    list_.DrawImage(white, {}, {200, 0, 100, 100}, Color{1, 1, 1, 0.5f});
    list_.DrawImage(white, {}, {400, 0, 100, 100}, Color{1, 1, 1, 0});
    renderer_.Render(list_);
    EXPECT_TRUE(Near(Px(5, 5), {128, 255, 0, 255}));
    EXPECT_TRUE(Near(Px(25, 5), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(Px(45, 5), {0, 0, 0, 255}));
}

TEST_F(SoftwareRendererTest, RotationTurnsClockwiseAboutTheDestinationCentre) {
    const ImageRef topRedBottomBlue = MakeImage(2, 2, {kRed, kRed, kBlue, kBlue});
    list_.clearColor = Color::Black();
    list_.DrawImage(topRedBottomBlue, {}, {400, 800, 200, 200}, Color::White(),
                    90.0f);  // px 40..59, 80..99
    renderer_.Render(list_);
    EXPECT_EQ(Px(58, 90), kRed);  // the top edge is now on the right
    EXPECT_EQ(Px(41, 90), kBlue);

    list_.Clear();
    list_.DrawImage(topRedBottomBlue, {}, {400, 800, 200, 200}, Color::White(), 45.0f);
    renderer_.Render(list_);
    EXPECT_EQ(Px(50, 77), kRed) << "a turned corner reaches beyond the unturned rectangle";
    EXPECT_EQ(Px(41, 81), (Rgba8{0, 0, 0, 255})) << "and leaves the unturned corner empty";

    list_.Clear();
    list_.DrawImage(topRedBottomBlue, {}, {400, 800, 200, 200}, Color::White(), 360.0f + 180.0f);
    renderer_.Render(list_);
    EXPECT_EQ(Px(50, 98), kRed);
    EXPECT_EQ(Px(50, 81), kBlue);
}

// A frame with every kind of command; also written to the build folder for a person to look at.
DrawList SampleFrame() {
    auto gradient = std::make_shared<Image>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            gradient->At(x, y) = {
                static_cast<uint8_t>(x * 17), static_cast<uint8_t>(y * 17), 200,
                static_cast<uint8_t>(x == 0 || y == 0 || x == 15 || y == 15 ? 0 : 255)};
    DrawList list;
    list.clearColor = Color{0.1f, 0.1f, 0.12f, 1};
    list.FillRect({0, 0, 1080, 1920}, Color{0.93f, 0.91f, 0.86f, 1});
    list.FillRect({60, 60, 960, 220}, Color{0.2f, 0.45f, 0.8f, 1});
    list.DrawImage(gradient, {}, {90, 360, 600, 600});
    list.DrawImage(gradient, {4, 4, 8, 8}, {700, 360, 300, 300}, Color{1, 0.6f, 0.6f, 1}, 30.0f);
    list.PushClip({90, 1060, 900, 400});
    for (int i = 0; i < 8; ++i)
        list.FillRect({static_cast<float>(40 + i * 140), 1000, 120, 520},
                      Color{0.9f, 0.3f + 0.08f * i, 0.2f, 0.6f});
    list.PopClip();
    list.FillRect({140, 1600, 800, 160}, Color{0, 0, 0, 0.35f});
    return list;
}

TEST(SoftwareRenderer, SameListSameBytesAndASampleFrameForPeople) {
    const DrawList list = SampleFrame();
    SoftwareRenderer a(540, 1000), b(540, 1000);  // taller than the canvas: bars top and bottom
    a.Render(list);
    b.Render(list);
    a.Render(list);  // a second frame on the same target changes nothing
    ASSERT_EQ(a.Target().ByteSize(), b.Target().ByteSize());
    EXPECT_EQ(0, std::memcmp(a.Target().Data(), b.Target().Data(), a.Target().ByteSize()));

    const auto out = std::filesystem::path(VELMORA_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(out);
    std::string error;
    EXPECT_TRUE(SavePng(a.Target(), out / "software_renderer_sample.png", &error)) << error;
}

TEST(SoftwareRenderer, ScaledPicturesKeptBetweenFramesGiveTheSameBytesAsFreshOnes) {
    const DrawList full = SampleFrame();
    DrawList clipped;  // the same scaled pictures, first seen only in part
    clipped.PushClip({0, 0, 540, 700});
    for (const DrawCommand& c : full.Commands())
        if (const auto* d = std::get_if<DrawImageCommand>(&c))
            clipped.DrawImage(d->image, d->source, d->dest, d->tint, d->rotation);
    clipped.PopClip();

    SoftwareRenderer kept(540, 1000), fresh(540, 1000);
    kept.Render(clipped);
    EXPECT_EQ(kept.CachedPictures(), 1u);  // the scaled one; the turned one is filtered each frame
    kept.Render(full);
    fresh.Render(full);
    EXPECT_EQ(0,
              std::memcmp(kept.Target().Data(), fresh.Target().Data(), fresh.Target().ByteSize()));
    kept.Render(DrawList{});
    EXPECT_EQ(kept.CachedPictures(), 0u);  // not drawn in a frame: let go
}

TEST_F(SoftwareRendererTest, ASourceRectanglePartlyOutsideThePictureDrawsOnlyThePicture) {
    list_.clearColor = Color::Black();
    list_.DrawImage(MakeImage(2, 1, {kRed, kBlue}), {-1, 0, 2, 1}, {100, 100, 20, 10});  // own size
    renderer_.Render(list_);
    EXPECT_EQ(Px(10, 10), (Rgba8{0, 0, 0, 255}));  // texel -1: nothing there
    EXPECT_EQ(Px(11, 10), kRed);
    EXPECT_EQ(Px(12, 10), (Rgba8{0, 0, 0, 255}));
}

// Translucent texels over a row of opaque pixels take the row-at-a-time path, over a row with
// one see-through pixel the pixel-by-pixel one: both give the same bytes, and source-over's.
TEST_F(SoftwareRendererTest, TranslucentTexelsBlendTheSameOverOpaqueAndMixedRows) {
    constexpr int w = 100;
    auto image = std::make_shared<Image>(w, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x)
            image->At(x, y) = {static_cast<uint8_t>(x * 37 % 256),
                               static_cast<uint8_t>(x * 91 % 256), static_cast<uint8_t>(255 - x),
                               static_cast<uint8_t>(x * 255 / (w - 1))};
    list_.clearColor = Color::Clear();
    list_.FillRect({0, 0, 1080, 10}, Color{0.2f, 0.6f, 0.9f, 1});    // row 0, opaque
    list_.FillRect({10, 10, 1070, 10}, Color{0.2f, 0.6f, 0.9f, 1});  // row 1 but its pixel 0
    list_.DrawImage(image, {}, {0, 0, w * 10.0f, 20});
    renderer_.Render(list_);
    const Rgba8 under = ToRgba8(Color{0.2f, 0.6f, 0.9f, 1});
    for (int x = 1; x < w; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(Px(x, 0), Px(x, 1));
        const Rgba8 s = image->At(x, 0);
        auto over = [&](uint8_t sc, uint8_t dc) {
            return static_cast<uint8_t>(std::lround((sc * s.a + dc * (255.0 - s.a)) / 255.0));
        };
        EXPECT_TRUE(
            Near(Px(x, 0), {over(s.r, under.r), over(s.g, under.g), over(s.b, under.b), 255}, 1));
    }
    EXPECT_EQ(Px(0, 1), (Rgba8{0, 0, 0, 0}));  // a transparent texel leaves the pixel alone
}

// Every source alpha, source channel and destination channel, plain and under a tint: a large
// picture's texels over opaque rows (blended a row at a time) and over rows whose first pixel is
// see-through (blended pixel by pixel) give the same bytes. Column 0 is the see-through pixel's;
// texel column x + 1 holds source value x in its red channel (the inverse in green).
TEST(SoftwareRenderer, LargePicturesBlendEveryValueTheSameOverOpaqueAndMixedRows) {
    constexpr int kW = 257, kH = 256;
    SoftwareRenderer renderer(kW, 2 * kH, {kW, 2 * kH});  // one canvas unit a pixel
    auto image = std::make_shared<Image>(kW, kH);         // row: source alpha
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image->At(x, y) = {static_cast<uint8_t>(x - 1), static_cast<uint8_t>(256 - x),
                               static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y)};
    for (const Color tint : {Color::White(), Color{0.9f, 0.5f, 0.2f, 0.7f}}) {
        SCOPED_TRACE(tint.r);
        int differing = 0;
        for (int d = 0; d < 256; ++d) {
            const Color under{d / 255.0f, (255 - d) / 255.0f, (d * 13 % 256) / 255.0f, 1};
            DrawList list;
            list.clearColor = Color::Clear();
            list.FillRect({0, 0, kW, kH}, under);
            list.FillRect({1, kH, kW - 1, kH}, under);
            list.DrawImage(image, {}, {0, 0, kW, kH}, tint);
            list.DrawImage(image, {}, {0, kH, kW, kH}, tint);
            renderer.Render(list);
            const Image& out = renderer.Target();
            for (int y = 0; y < kH; ++y)
                for (int x = 1; x < kW; ++x) differing += out.At(x, y) == out.At(x, y + kH) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0);
    }
}

// A translucent run ending short of the target's edge, at it, or cut by a clip: the pixels past
// what it covers (see-through ones of every kind) stay as they were, and the run blends the same
// over an opaque row as pixel by pixel over a row with a see-through pixel under its start.
TEST(SoftwareRenderer, TranslucentRunsLeaveEveryPixelPastTheirEndAsItWas) {
    constexpr int kW = 40;
    SoftwareRenderer renderer(kW, 2, {kW, 2});  // one canvas unit a pixel
    for (const int length : {1, 7, 8, 9, 20})
        for (const int gap : {0, 1, 7, 8})
            for (const bool clipped : {false, true})
                for (const Color tint : {Color::White(), Color{0.9f, 0.5f, 0.2f, 0.7f}}) {
                    SCOPED_TRACE(::testing::Message()
                                 << length << " texels " << gap << " from the edge, clipped "
                                 << clipped << ", tint " << tint.r);
                    const int x0 = kW - gap - length, end = x0 + length;
                    // Opaque under the run, see-through of many kinds past it; row 0 is
                    // see-through under the run's first texel (the last row blends row-wise, up to
                    // the end of the target's pixels).
                    auto under = std::make_shared<Image>(kW, 2);
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < kW; ++x)
                            under->At(x, y) = {static_cast<uint8_t>(x * 41), 200,
                                               static_cast<uint8_t>(255 - x * 5),
                                               static_cast<uint8_t>(x < end ? 255 : x * 29 % 255)};
                    under->At(x0, 0).a = 0;
                    auto run = std::make_shared<Image>(length, 2);
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < length; ++x)
                            run->At(x, y) = {static_cast<uint8_t>(x * 67), 90,
                                             static_cast<uint8_t>(x * 13),
                                             static_cast<uint8_t>(1 + x * 37 % 254)};
                    const int shown = clipped ? end - 2 : end;
                    auto frame = [&](bool withRun) {
                        DrawList list;
                        list.clearColor = Color::Clear();
                        list.DrawImage(under, {}, {0, 0, kW, 2});
                        list.PushClip({0, 0, static_cast<float>(shown), 2});
                        if (withRun)
                            list.DrawImage(
                                run, {}, {static_cast<float>(x0), 0, static_cast<float>(length), 2},
                                tint);
                        list.PopClip();
                        renderer.Render(list);
                        return renderer.Target();
                    };
                    const Image before = frame(false), after = frame(true);
                    int changedPast = 0, differing = 0;
                    for (int x = 0; x < kW; ++x) {
                        const bool covered = x >= x0 && x < shown;
                        for (int y = 0; y < 2; ++y)
                            changedPast += !covered && after.At(x, y) != before.At(x, y) ? 1 : 0;
                        differing += covered && x != x0 && after.At(x, 0) != after.At(x, 1) ? 1 : 0;
                    }
                    EXPECT_EQ(changedPast, 0);
                    EXPECT_EQ(differing, 0);
                }
}

// A rasterised credit text stand-in: lines of anti-aliased glyph strokes (every alpha, runs and
// gaps of many lengths), coloured per line the way styled rows are, transparent between lines.
ImageRef CreditLikeText(int width, int height) {
    auto image = std::make_shared<Image>(width, height);
    const Rgba8 colours[] = {{255, 255, 255, 0}, {242, 196, 80, 0}, {160, 190, 255, 0}};
    for (int y = 0; y < height; ++y) {
        const int line = y / 30, inLine = y % 30;
        if (inLine >= 20) continue;
        const int margin = 20 + (line * 37) % 120;  // centred lines of different lengths
        for (int x = margin; x < width - margin; ++x) {
            const int glyph = (x - margin) % (9 + line % 5),
                      stroke = (glyph * 53 + inLine * 29) % 256;
            if (glyph >= 7 || (x + y * 3) % 23 == 0) continue;  // the gaps between glyphs
            Rgba8 texel = colours[line % 3];
            texel.a = static_cast<uint8_t>(inLine < 2 || inLine > 17 ? stroke / 3 : stroke);
            image->At(x, y) = texel;
        }
    }
    return image;
}

// Frames of a credits roll as the ending screen draws them: a backdrop, a fading logo, the tall
// text at its own size in a masked view scrolling past both edges, a scaled picture, once on an
// opaque and once on a see-through target. The digest pins the bytes players see: faster paths
// through the renderer must give exactly these.
TEST(SoftwareRenderer, ACreditsRollDrawsTheSameBytesFrameAfterFrame) {
    SoftwareRenderer renderer(540, 960);
    const ImageRef text = CreditLikeText(466, 1500);
    const ImageRef small = CreditLikeText(120, 60);
    const ImageRef logo = MakeImage(2, 2, {kRed, kGreen, kBlue, kWhite});
    uint64_t digest = 1469598103934665603ull;
    for (int frame = 0; frame < 40; ++frame) {
        DrawList list;
        list.clearColor = frame % 20 == 19 ? Color::Clear() : Color{0.05f, 0.05f, 0.08f, 1};
        list.FillRect({0, 0, 1080, 1920}, Color{0.12f, 0.1f, 0.16f, frame % 20 == 19 ? 0.6f : 1});
        list.FillRect({100, 300, 880, 900}, Color{0.3f, 0.2f, 0.4f, 0.35f});
        list.DrawImage(logo, {}, {340, 80, 400, 200}, Color{1, 1, 1, 0.1f + 0.02f * frame});
        list.PushClip({60, 200, 960, 1600});
        const float top = 1900.0f - static_cast<float>(frame) * 97.5f;
        list.DrawImage(text, {}, {60.3f, top, 932, 3000});
        list.DrawImage(text, {}, {60, top + 3100, 932, 3000}, Color{1, 1, 1, 0.5f});
        list.PopClip();
        list.DrawImage(small, {}, {800, 1700, 240, 120});
        list.DrawImage(small, {}, {40, 1700, 300, 150});  // scaled
        renderer.Render(list);
        const Image& out = renderer.Target();
        const auto* bytes = reinterpret_cast<const uint8_t*>(out.Data());
        for (size_t i = 0; i < out.ByteSize(); ++i) digest = (digest ^ bytes[i]) * 1099511628211ull;
    }
    EXPECT_EQ(digest, 6218504214057071493ull);
}

TEST(NullRenderer, CountsCommandsPerFrameAndInTotal) {
    NullRenderer renderer;
    DrawList list = SampleFrame();
    renderer.Render(list);
    renderer.Render(list);
    EXPECT_EQ(renderer.Frames(), 2u);
    EXPECT_EQ(renderer.LastFrame().fills, 11u);
    EXPECT_EQ(renderer.LastFrame().images, 2u);
    EXPECT_EQ(renderer.LastFrame().clips, 1u);
    EXPECT_EQ(renderer.Total().commands(), 28u);
}

}  // namespace
}  // namespace velmora::engine
