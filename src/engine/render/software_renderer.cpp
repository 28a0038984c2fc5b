#include "engine/render/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace velmora::engine {
namespace {

// A half-open span of whole target pixels.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    PixelBox Intersect(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// The pixels whose centres lie inside `r` (target pixels), matching Rect::Contains.
PixelBox PixelsOf(const Rect& r) {
    auto edge = [](float v) {
        const float e = std::ceil(v - 0.5f);
        return static_cast<int>(std::clamp(e, -1.0e8f, 1.0e8f));
    };
    return {edge(r.x), edge(r.y), edge(r.x + r.w), edge(r.y + r.h)};
}

// Premultiplied colour, 0..255 per channel, r, g, b <= a.
struct Premul {
    uint32_t r = 0, g = 0, b = 0, a = 0;
};

inline uint32_t Div255(uint32_t v) { return (v + 127) / 255; }

inline Premul Premultiply(Rgba8 c) { return {Div255(c.r * c.a), Div255(c.g * c.a), Div255(c.b * c.a), c.a}; }

// Source-over of a premultiplied source onto a straight-alpha target pixel.
inline void Blend(Rgba8& d, const Premul& s) {
    if (s.a == 0) return;
    if (s.a == 255) {
        d = {static_cast<uint8_t>(s.r), static_cast<uint8_t>(s.g), static_cast<uint8_t>(s.b), 255};
        return;
    }
    const uint32_t keep = 255 - s.a;
    if (d.a == 255) {
        d.r = static_cast<uint8_t>(s.r + Div255(d.r * keep));
        d.g = static_cast<uint8_t>(s.g + Div255(d.g * keep));
        d.b = static_cast<uint8_t>(s.b + Div255(d.b * keep));
        return;
    }
    const uint32_t outA = s.a + Div255(d.a * keep);
    auto channel = [&](uint32_t sc, uint8_t dc) {
        const uint32_t premul = sc + Div255(Div255(dc * d.a) * keep);
        return static_cast<uint8_t>(std::min<uint32_t>(255, (premul * 255 + outA / 2) / outA));
    };
    d = {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), static_cast<uint8_t>(outA)};
}

// Multiplies a premultiplied sample by a tint (straight, 0..255).
inline Premul Tinted(const Premul& p, Rgba8 tint) {
    return {Div255(Div255(p.r * tint.r) * tint.a), Div255(Div255(p.g * tint.g) * tint.a),
            Div255(Div255(p.b * tint.b) * tint.a), Div255(p.a * tint.a)};
}

// One axis of a bilinear lookup: the two texels and the weight of the second, 0..256.
struct Tap {
    int i0 = 0, i1 = 0;
    uint32_t w = 0;
};

// Texel coordinate `u` (texel centres at i + 0.5) clamped to [lo, hi).
inline Tap TapAt(double u, int lo, int hi) {
    const double f = u - 0.5;
    const double fl = std::floor(f);
    int i0 = static_cast<int>(fl);
    uint32_t w = static_cast<uint32_t>(std::lround((f - fl) * 256.0));
    if (w == 256) {
        ++i0;
        w = 0;
    }
    int i1 = i0 + 1;
    i0 = std::clamp(i0, lo, hi - 1);
    i1 = std::clamp(i1, lo, hi - 1);
    return {i0, i1, w};
}

inline Premul Sample(const Image& img, const Tap& tx, const Tap& ty) {
    const Premul p00 = Premultiply(img.At(tx.i0, ty.i0));
    if (tx.w == 0 && ty.w == 0) return p00;
    const Premul p10 = Premultiply(img.At(tx.i1, ty.i0));
    const Premul p01 = Premultiply(img.At(tx.i0, ty.i1));
    const Premul p11 = Premultiply(img.At(tx.i1, ty.i1));
    const uint32_t w11 = tx.w * ty.w, w10 = tx.w * (256 - ty.w), w01 = (256 - tx.w) * ty.w,
                   w00 = (256 - tx.w) * (256 - ty.w);
    auto mix = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return (a * w00 + b * w10 + c * w01 + d * w11 + 32768) >> 16;
    };
    return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
            mix(p00.a, p10.a, p01.a, p11.a)};
}

class Rasteriser {
public:
    Rasteriser(Image& target, const CanvasMapping& mapping) : target_(target), mapping_(mapping) {
        const PixelBox whole{0, 0, target.Width(), target.Height()};
        clips_.push_back(PixelsOf(mapping.Viewport()).Intersect(whole));
    }

    void operator()(const FillRectCommand& c) {
        const PixelBox box = PixelsOf(mapping_.ToTarget(c.rect)).Intersect(clips_.back());
        if (box.Empty()) return;
        const Premul src = Premultiply(ToRgba8(c.color));
        if (src.a == 0) return;
        for (int y = box.y0; y < box.y1; ++y) {
            Rgba8* row = &target_.At(0, y);
            for (int x = box.x0; x < box.x1; ++x) Blend(row[x], src);
        }
    }

    void operator()(const DrawImageCommand& c) {
        if (!c.image || c.image->Empty()) return;
        const Image& img = *c.image;
        IntRect src = c.source;
        if (src.w <= 0 || src.h <= 0) src = {0, 0, img.Width(), img.Height()};
        const int sx0 = std::clamp(src.x, 0, img.Width()), sy0 = std::clamp(src.y, 0, img.Height());
        const int sx1 = std::clamp(src.x + src.w, 0, img.Width()), sy1 = std::clamp(src.y + src.h, 0, img.Height());
        if (sx0 >= sx1 || sy0 >= sy1) return;
        const Rect dest = mapping_.ToTarget(c.dest);
        if (dest.Empty()) return;
        const Rgba8 tint = ToRgba8(c.tint);
        if (tint.a == 0) return;
        const bool plainTint = tint == Rgba8{255, 255, 255, 255};
        // Texel coordinate of target position p along one axis (continuous).
        const double scaleX = static_cast<double>(src.w) / dest.w, scaleY = static_cast<double>(src.h) / dest.h;
        auto put = [&](Rgba8& pixel, Premul s) { Blend(pixel, plainTint ? s : Tinted(s, tint)); };

        const float angle = std::fmod(c.rotation, 360.0f);
        if (angle == 0.0f) {
            const PixelBox box = PixelsOf(dest).Intersect(clips_.back());
            if (box.Empty()) return;
            // Taps depend on the column or the row only: compute them once per draw.
            columns_.resize(static_cast<size_t>(box.x1 - box.x0));
            for (int x = box.x0; x < box.x1; ++x)
                columns_[static_cast<size_t>(x - box.x0)] = TapAt(src.x + (x + 0.5 - dest.x) * scaleX, sx0, sx1);
            for (int y = box.y0; y < box.y1; ++y) {
                const Tap ty = TapAt(src.y + (y + 0.5 - dest.y) * scaleY, sy0, sy1);
                Rgba8* row = &target_.At(0, y);
                for (int x = box.x0; x < box.x1; ++x) put(row[x], Sample(img, columns_[static_cast<size_t>(x - box.x0)], ty));
            }
            return;
        }
        // Rotated: visit the bounding box of the turned rectangle and map each pixel centre back
        // into the unturned one (clockwise on screen, since y grows downwards).
        const double rad = static_cast<double>(angle) * std::numbers::pi / 180.0;
        const double cs = std::cos(rad), sn = std::sin(rad);
        const double cx = dest.x + dest.w * 0.5, cy = dest.y + dest.h * 0.5;
        const double hw = dest.w * 0.5, hh = dest.h * 0.5;
        const double ex = std::abs(hw * cs) + std::abs(hh * sn), ey = std::abs(hw * sn) + std::abs(hh * cs);
        const Rect bounds{static_cast<float>(cx - ex), static_cast<float>(cy - ey), static_cast<float>(2 * ex),
                          static_cast<float>(2 * ey)};
        const PixelBox box = PixelsOf(bounds).Intersect(clips_.back());
        for (int y = box.y0; y < box.y1; ++y) {
            Rgba8* row = &target_.At(0, y);
            const double py = y + 0.5 - cy;
            for (int x = box.x0; x < box.x1; ++x) {
                const double px = x + 0.5 - cx;
                const double qx = px * cs + py * sn + hw, qy = -px * sn + py * cs + hh;  // inverse turn
                if (qx < 0 || qy < 0 || qx >= dest.w || qy >= dest.h) continue;
                put(row[x], Sample(img, TapAt(src.x + qx * scaleX, sx0, sx1), TapAt(src.y + qy * scaleY, sy0, sy1)));
            }
        }
    }

    void operator()(const PushClipCommand& c) {
        clips_.push_back(PixelsOf(mapping_.ToTarget(c.rect)).Intersect(clips_.back()));
    }

    void operator()(const PopClipCommand&) {
        if (clips_.size() > 1) clips_.pop_back();  // an unmatched pop keeps the canvas clip
    }

private:
    Image& target_;
    const CanvasMapping& mapping_;
    std::vector<PixelBox> clips_;  // [0]: the canvas viewport
    std::vector<Tap> columns_;     // scratch for unrotated image draws
};

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) { Resize(width, height); }

void SoftwareRenderer::Resize(int width, int height) {
    target_ = Image(width, height);
    mapping_ = CanvasMapping(width, height);
}

void SoftwareRenderer::Render(const DrawList& list) {
    const Rgba8 clear = ToRgba8(list.clearColor);
    std::fill(target_.Data(), target_.Data() + target_.ByteSize() / sizeof(Rgba8), clear);
    Rasteriser raster(target_, mapping_);
    for (const DrawCommand& command : list.Commands()) std::visit(raster, command);
}

}  // namespace velmora::engine
