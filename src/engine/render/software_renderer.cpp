#include "engine/render/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <unordered_map>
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

// Pixels are handled packed as uint32 R | G << 8 | B << 16 | A << 24 (the memory order of
// Rgba8), two 8-bit channels at a time in 16-bit lanes: "rb" holds R and B, "ga" holds G and A.
// Premultiplied values keep r, g, b <= a.
constexpr uint32_t kLanes = 0x00FF00FFu;

inline uint32_t Load(const Rgba8& p) {
    uint32_t v;
    std::memcpy(&v, &p, sizeof v);
    return v;
}
inline void Store(Rgba8& p, uint32_t v) { std::memcpy(static_cast<void*>(&p), &v, sizeof v); }
inline uint32_t Alpha(uint32_t v) { return v >> 24; }

inline uint32_t Div255(uint32_t v) { return (v + 127) / 255; }
// Div255 of both 16-bit lanes (each at most 255 * 255), rounded the same way.
inline uint32_t Div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

inline uint32_t Premultiply(uint32_t c) {
    const uint32_t a = Alpha(c);
    if (a == 255) return c;
    if (a == 0) return 0;
    return Div255Lanes((c & kLanes) * a) | (Div255Lanes(((c >> 8) & 0xFFu) * a) << 8) | (a << 24);
}

// Source-over of a premultiplied source onto a straight-alpha target pixel.
inline void Blend(Rgba8& pixel, uint32_t s) {
    const uint32_t sa = Alpha(s);
    if (sa == 0) return;
    if (sa == 255) {
        Store(pixel, s);
        return;
    }
    const uint32_t keep = 255 - sa;
    const uint32_t d = Load(pixel);
    const uint32_t da = Alpha(d);
    if (da == 255) {
        const uint32_t rb = (s & kLanes) + Div255Lanes((d & kLanes) * keep);
        const uint32_t g = ((s >> 8) & 0xFFu) + Div255(((d >> 8) & 0xFFu) * keep);
        Store(pixel, rb | (g << 8) | 0xFF000000u);
        return;
    }
    const uint32_t outA = sa + Div255(da * keep);
    auto channel = [&](int shift) {
        const uint32_t sc = (s >> shift) & 0xFFu, dc = (d >> shift) & 0xFFu;
        const uint32_t premul = sc + Div255(Div255(dc * da) * keep);
        return std::min<uint32_t>(255, (premul * 255 + outA / 2) / outA) << shift;
    };
    Store(pixel, channel(0) | channel(8) | channel(16) | (outA << 24));
}

// Multiplies a premultiplied sample by a tint (straight, 0..255).
inline uint32_t Tinted(uint32_t p, Rgba8 tint) {
    auto channel = [&](int shift, uint32_t t) {
        return Div255(Div255(((p >> shift) & 0xFFu) * t) * tint.a) << shift;
    };
    return channel(0, tint.r) | channel(8, tint.g) | channel(16, tint.b) |
           (Div255(Alpha(p) * tint.a) << 24);
}

// (a * (256 - w) + b * w) / 256 per channel; w is 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & kLanes) * v + (b & kLanes) * w) >> 8) & kLanes;
    const uint32_t ga = ((((a >> 8) & kLanes) * v + ((b >> 8) & kLanes) * w) >> 8) & kLanes;
    return rb | (ga << 8);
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

// The premultiplied bilinear sample between rows r0 and r1.
inline uint32_t Sample(const Rgba8* r0, const Rgba8* r1, const Tap& tx, uint32_t wy) {
    const uint32_t p00 = Premultiply(Load(r0[tx.i0]));
    if (tx.w == 0 && wy == 0) return p00;
    const uint32_t top = tx.w == 0 ? p00 : Lerp(p00, Premultiply(Load(r0[tx.i1])), tx.w);
    if (wy == 0) return top;
    const uint32_t p01 = Premultiply(Load(r1[tx.i0]));
    const uint32_t bottom = tx.w == 0 ? p01 : Lerp(p01, Premultiply(Load(r1[tx.i1])), tx.w);
    return Lerp(top, bottom, wy);
}

// Whether every pixel of the run is opaque.
inline bool AllOpaque(const Rgba8* pixels, int count) {
    uint8_t alpha = 0xFF;
    for (int i = 0; i < count; ++i) alpha &= pixels[i].a;
    return alpha == 0xFF;
}

// Div255 of a product of two bytes in 16-bit arithmetic, so byte loops vectorise 8 lanes wide:
// (x + (x >> 8)) >> 8 with x = product + 128 is the high half of x * 257, one vector multiply.
inline uint8_t Div255Byte(uint16_t product) {
    const uint16_t x = product + 128;
    return static_cast<uint8_t>((static_cast<uint32_t>(x) * 257) >> 16);
}

// The byte-wise blends are built for wider vectors too, picked by the processor at load time;
// integer arithmetic, so every build gives the same bytes.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELMORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELMORA_VECTOR_CLONES
#endif

// Source-over of premultiplied texels onto opaque pixels, a channel byte at a time: each byte
// keeps keep/255 of itself and adds the texel's, so alpha comes out 255. Blend's opaque case
// with the same bytes; branch-free, so the compiler vectorises it.
VELMORA_VECTOR_CLONES void BlendOntoOpaque(uint8_t* __restrict out,
                                           const uint8_t* __restrict premultiplied,
                                           const uint8_t* __restrict keep, size_t bytes) {
    for (size_t j = 0; j < bytes; ++j)
        out[j] = static_cast<uint8_t>(premultiplied[j] +
                                      Div255Byte(static_cast<uint16_t>(out[j] * keep[j])));
}

// The same under a tint: Tinted's product per channel (alpha's factor being 255, its own
// alpha's stays as it is) and a keep from the tinted alpha.
VELMORA_VECTOR_CLONES void BlendTintedOntoOpaque(uint8_t* __restrict out,
                                                 const uint8_t* __restrict premultiplied,
                                                 const uint8_t* __restrict keep, size_t bytes,
                                                 Rgba8 tint) {
    const uint8_t factors[4] = {tint.r, tint.g, tint.b, 255};
    const uint8_t alpha = tint.a;
    for (size_t j = 0; j < bytes; ++j) {
        const uint8_t colour = Div255Byte(static_cast<uint16_t>(premultiplied[j] * factors[j & 3]));
        const uint8_t source = Div255Byte(static_cast<uint16_t>(colour * alpha));
        const uint8_t tintedAlpha =
            Div255Byte(static_cast<uint16_t>(static_cast<uint8_t>(255 - keep[j]) * alpha));
        out[j] = static_cast<uint8_t>(
            source + Div255Byte(static_cast<uint16_t>(out[j] * (255 - tintedAlpha))));
    }
}

// One row of an unturned image draw at its own size, pixel by pixel (onto pixels that need not
// be opaque); texels[x + dx] is the texel of target pixel x.
template <bool kTinted>
void ExactRow(Rgba8* out, int x0, int x1, const Rgba8* texels, int dx, Rgba8 tint) {
    for (int x = x0; x < x1; ++x) {
        uint32_t s = Load(texels[x + dx]);
        if (Alpha(s) == 0) continue;
        if (!kTinted && Alpha(s) == 255) {
            Store(out[x], s);
            continue;
        }
        s = Premultiply(s);
        if constexpr (kTinted) s = Tinted(s, tint);
        Blend(out[x], s);
    }
}

// Blends one row of premultiplied samples.
template <bool kTinted>
void BlendRow(Rgba8* out, int x0, int x1, const uint32_t* samples, Rgba8 tint) {
    for (int x = x0; x < x1; ++x) {
        uint32_t s = samples[x - x0];
        if constexpr (kTinted) s = Tinted(s, tint);
        Blend(out[x], s);
    }
}

// The source side of a scaled, unturned draw: which texels and weights each target pixel uses.
struct Resampling {
    const Image* image;
    int sx0, sy0, sx1, sy1;  // source pixels, clamped to the image
    double srcX, srcY;       // the source rectangle's origin as asked
    Rect dest;               // target pixels
    double scaleX, scaleY;   // source pixels per target pixel

    // Premultiplied samples of every pixel of `region` (inside the destination), row after row.
    void Run(const PixelBox& region, uint32_t* out, std::vector<Tap>& columns,
             std::vector<uint32_t>& mixed) const {
        columns.resize(static_cast<size_t>(region.x1 - region.x0));
        for (int x = region.x0; x < region.x1; ++x)
            columns[static_cast<size_t>(x - region.x0)] =
                TapAt(srcX + (x + 0.5 - dest.x) * scaleX, sx0, sx1);
        // The vertical blend of a row pair is made once for the columns the taps reach and
        // shared by every target row that samples the same pair.
        const int lo = columns.front().i0, hi = columns.back().i1 + 1;
        mixed.resize(static_cast<size_t>(hi - lo));
        Tap rows{-1, -1, 0};
        const size_t width = columns.size();
        for (int y = region.y0; y < region.y1; ++y, out += width) {
            const Tap ty = TapAt(srcY + (y + 0.5 - dest.y) * scaleY, sy0, sy1);
            if (ty.i0 != rows.i0 || ty.i1 != rows.i1 || ty.w != rows.w) {
                const Rgba8 *r0 = &image->At(0, ty.i0), *r1 = &image->At(0, ty.i1);
                for (int i = lo; i < hi; ++i) {
                    const uint32_t top = Premultiply(Load(r0[i]));
                    mixed[static_cast<size_t>(i - lo)] =
                        ty.w == 0 ? top : Lerp(top, Premultiply(Load(r1[i])), ty.w);
                }
                rows = ty;
            }
            const uint32_t* m = mixed.data() - lo;
            for (size_t x = 0; x < width; ++x) {
                const Tap& t = columns[x];
                out[x] = t.w == 0 ? m[t.i0] : Lerp(m[t.i0], m[t.i1], t.w);
            }
        }
    }
};

bool SameOwner(const std::weak_ptr<const Image>& a, const ImageRef& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// Scaled pictures, kept from frame to frame: a scaled draw depends only on the picture, its
// source rectangle, the destination size and the destination's offset within a pixel, so a
// picture that stays put (a background, an icon) is filtered once and then only blended.
// Entries not drawn in a frame are dropped after it.
struct SoftwareRenderer::Cache {
    struct Key {
        const Image* image;
        int sx0, sy0, sx1, sy1;
        float w, h, fx, fy;  // destination size and offset within a pixel, target pixels
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.image);
            for (const float v : {k.w, k.h, k.fx, k.fy}) h = h * 31 + std::hash<float>()(v);
            for (const int v : {k.sx0, k.sy0, k.sx1, k.sy1}) h = h * 31 + std::hash<int>()(v);
            return h;
        }
    };
    struct Entry {
        std::weak_ptr<const Image> owner;
        PixelBox box;  // the destination's pixels, relative to its whole-pixel origin
        std::vector<uint32_t> samples;  // premultiplied, box rows
        uint64_t frame = 0;             // last frame drawn
    };
    std::unordered_map<Key, Entry, KeyHash> entries;
    // Where the rows of a picture drawn at its own size hold anything: runs of texels with some
    // alpha, so a draw skips the transparent rest (most of a rasterised text), each with its
    // texels premultiplied and their keep (255 - alpha) beside them for the byte-wise blend; a
    // run of opaque texels is copied from the picture instead. Made on a picture's first draw and
    // kept while it lives, the least recently drawn dropped beyond kMaxRunBytes.
    struct Runs {
        static constexpr uint32_t kOpaque = UINT32_MAX;  // a run's `at` when every texel is opaque
        struct Span {
            int x0, x1;   // texel columns [x0, x1)
            uint32_t at;  // its first texel's byte in premultiplied and keep, or kOpaque
        };
        std::weak_ptr<const Image> owner;
        std::vector<uint32_t> rowStart;  // per row, its first span; then the total
        std::vector<Span> spans;
        std::vector<uint8_t> premultiplied, keep;
        uint64_t frame = 0;  // last frame drawn
        size_t Bytes() const {
            return rowStart.size() * sizeof(uint32_t) + spans.size() * sizeof(Span) +
                   premultiplied.size() + keep.size();
        }
    };
    static constexpr size_t kMaxRunBytes = size_t{32} << 20;
    std::unordered_map<const Image*, Runs> runs;
    size_t runBytes = 0;  // of every Runs kept
    uint64_t frame = 0;

    // Drops the runs of pictures gone, then the least recently drawn while over kMaxRunBytes
    // (never this frame's).
    void TrimRuns();
};

namespace {

class Rasteriser {
  public:
    // `opaqueTarget`: the target was cleared to an opaque colour, so every pixel stays opaque
    // (source-over onto an opaque pixel gives one).
    Rasteriser(Image& target, const CanvasMapping& mapping, SoftwareRenderer::Cache& cache,
               bool opaqueTarget)
        : target_(target), mapping_(mapping), cache_(cache), opaqueTarget_(opaqueTarget) {
        const PixelBox whole{0, 0, target.Width(), target.Height()};
        clips_.push_back(PixelsOf(mapping.Viewport()).Intersect(whole));
    }

    void operator()(const FillRectCommand& c) {
        const PixelBox box = PixelsOf(mapping_.ToTarget(c.rect)).Intersect(clips_.back());
        if (box.Empty()) return;
        const uint32_t src = Premultiply(Load(ToRgba8(c.color)));
        if (Alpha(src) == 0) return;
        for (int y = box.y0; y < box.y1; ++y) {
            Rgba8* row = &target_.At(0, y);
            if (Alpha(src) == 255) {
                std::fill(row + box.x0, row + box.x1, ToRgba8(c.color));
                continue;
            }
            // Translucent over opaque, the usual case, with the source's part worked out once.
            const uint32_t keep = 255 - Alpha(src), srcRb = src & kLanes, srcG = (src >> 8) & 0xFFu;
            for (int x = box.x0; x < box.x1; ++x) {
                const uint32_t d = Load(row[x]);
                if (Alpha(d) != 255) {
                    Blend(row[x], src);
                    continue;
                }
                Store(row[x], (srcRb + Div255Lanes((d & kLanes) * keep)) |
                                  ((srcG + Div255(((d >> 8) & 0xFFu) * keep)) << 8) | 0xFF000000u);
            }
        }
    }

    void operator()(const DrawImageCommand& c) {
        if (!c.image || c.image->Empty()) return;
        const Image& img = *c.image;
        IntRect src = c.source;
        if (src.w <= 0 || src.h <= 0) src = {0, 0, img.Width(), img.Height()};
        const int sx0 = std::clamp(src.x, 0, img.Width()), sy0 = std::clamp(src.y, 0, img.Height());
        const int sx1 = std::clamp(src.x + src.w, 0, img.Width()),
                  sy1 = std::clamp(src.y + src.h, 0, img.Height());
        if (sx0 >= sx1 || sy0 >= sy1) return;
        Rect dest = mapping_.ToTarget(c.dest);
        if (dest.Empty()) return;
        const float angle = std::fmod(c.rotation, 360.0f);
        // A picture drawn at its own pixel size (rasterised text, icons made for the target) lands
        // on whole pixels, so it stays sharp instead of being filtered half a pixel off.
        if (angle == 0.0f && std::abs(dest.w - static_cast<float>(src.w)) < 0.01f &&
            std::abs(dest.h - static_cast<float>(src.h)) < 0.01f)
            dest = {std::round(dest.x), std::round(dest.y), static_cast<float>(src.w),
                    static_cast<float>(src.h)};
        const Rgba8 tint = ToRgba8(c.tint);
        if (tint.a == 0) return;
        const bool plainTint = tint == Rgba8{255, 255, 255, 255};
        // Source pixels per target pixel.
        const double scaleX = static_cast<double>(src.w) / dest.w,
                     scaleY = static_cast<double>(src.h) / dest.h;
        auto put = [&](Rgba8& pixel, uint32_t s) { Blend(pixel, plainTint ? s : Tinted(s, tint)); };
        auto row = [&](int y) { return &img.At(0, y); };

        if (angle == 0.0f) {
            const PixelBox box = PixelsOf(dest).Intersect(clips_.back());
            if (box.Empty()) return;
            if (dest.w == static_cast<float>(src.w) && dest.h == static_cast<float>(src.h) &&
                dest.x == std::floor(dest.x) && dest.y == std::floor(dest.y)) {
                // At its own size on whole pixels: every target pixel is one texel (pixels whose
                // texel would lie outside the picture stay untouched).
                const int dx = src.x - static_cast<int>(dest.x),
                          dy = src.y - static_cast<int>(dest.y);
                const PixelBox inside = box.Intersect({sx0 - dx, sy0 - dy, sx1 - dx, sy1 - dy});
                const SoftwareRenderer::Cache::Runs& runs = RunsOf(c.image);
                for (int y = inside.y0; y < inside.y1; ++y) {
                    const Rgba8* texels = &img.At(0, y + dy);
                    Rgba8* out = &target_.At(0, y);
                    const auto texelRow = static_cast<size_t>(y + dy);
                    for (uint32_t k = runs.rowStart[texelRow]; k < runs.rowStart[texelRow + 1];
                         ++k) {
                        const SoftwareRenderer::Cache::Runs::Span& span = runs.spans[k];
                        const int from = std::max(inside.x0, span.x0 - dx),
                                  to = std::min(inside.x1, span.x1 - dx);
                        if (from >= to) continue;
                        if (span.at == SoftwareRenderer::Cache::Runs::kOpaque && plainTint) {
                            std::copy(texels + from + dx, texels + to + dx, out + from);
                            continue;
                        }
                        if (span.at == SoftwareRenderer::Cache::Runs::kOpaque ||
                            !(opaqueTarget_ || AllOpaque(out + from, to - from))) {
                            if (plainTint)
                                ExactRow<false>(out, from, to, texels, dx, tint);
                            else
                                ExactRow<true>(out, from, to, texels, dx, tint);
                            continue;
                        }
                        const size_t at = span.at + 4 * static_cast<size_t>(from + dx - span.x0);
                        auto* bytes = reinterpret_cast<uint8_t*>(out + from);
                        // Drawn to the run's end, the blend goes on into its padding to a whole
                        // number of vector steps instead of finishing a byte at a time.
                        int end = to;
                        if (to + dx == span.x1)
                            end = std::min(from + RoundUpToStep(to - from), target_.Width());
                        const size_t count = 4 * static_cast<size_t>(std::max(end, to) - from);
                        if (plainTint)
                            BlendOntoOpaque(bytes, &runs.premultiplied[at], &runs.keep[at], count);
                        else
                            BlendTintedOntoOpaque(bytes, &runs.premultiplied[at], &runs.keep[at],
                                                  count, tint);
                    }
                }
                return;
            }
            DrawScaled(c.image,
                       Resampling{&img, sx0, sy0, sx1, sy1, static_cast<double>(src.x),
                                  static_cast<double>(src.y), dest, scaleX, scaleY},
                       box, plainTint, tint);
            return;
        }
        // Rotated: visit the bounding box of the turned rectangle and map each pixel centre back
        // into the unturned one (clockwise on screen, since y grows downwards).
        const double rad = static_cast<double>(angle) * std::numbers::pi / 180.0;
        const double cs = std::cos(rad), sn = std::sin(rad);
        const double cx = dest.x + dest.w * 0.5, cy = dest.y + dest.h * 0.5;
        const double hw = dest.w * 0.5, hh = dest.h * 0.5;
        const double ex = std::abs(hw * cs) + std::abs(hh * sn),
                     ey = std::abs(hw * sn) + std::abs(hh * cs);
        const Rect bounds{static_cast<float>(cx - ex), static_cast<float>(cy - ey),
                          static_cast<float>(2 * ex), static_cast<float>(2 * ey)};
        const PixelBox box = PixelsOf(bounds).Intersect(clips_.back());
        for (int y = box.y0; y < box.y1; ++y) {
            Rgba8* out = &target_.At(0, y);
            const double py = y + 0.5 - cy;
            for (int x = box.x0; x < box.x1; ++x) {
                const double px = x + 0.5 - cx;
                const double qx = px * cs + py * sn + hw,
                             qy = -px * sn + py * cs + hh;  // inverse turn
                if (qx < 0 || qy < 0 || qx >= dest.w || qy >= dest.h) continue;
                const Tap ty = TapAt(src.y + qy * scaleY, sy0, sy1);
                put(out[x],
                    Sample(row(ty.i0), row(ty.i1), TapAt(src.x + qx * scaleX, sx0, sx1), ty.w));
            }
        }
    }

    // Blends a scaled draw over `box` (the visible part of its destination), filtering through
    // the cache when the whole destination is small enough to keep.
    void DrawScaled(const ImageRef& image, const Resampling& r, const PixelBox& box, bool plainTint,
                    Rgba8 tint) {
        const float baseX = std::floor(r.dest.x), baseY = std::floor(r.dest.y);
        Resampling local = r;
        local.dest.x -= baseX;
        local.dest.y -= baseY;
        const PixelBox whole = PixelsOf(local.dest);
        const long long area = static_cast<long long>(whole.x1 - whole.x0) * (whole.y1 - whole.y0);
        const uint32_t* samples = nullptr;
        size_t stride = 0;
        int originX = 0, originY = 0;  // target pixel of samples[0]
        if (area <= kMaxCachedPixels) {
            const SoftwareRenderer::Cache::Key key{r.image,  r.sx0,        r.sy0,
                                                   r.sx1,    r.sy1,        r.dest.w,
                                                   r.dest.h, local.dest.x, local.dest.y};
            auto [it, fresh] = cache_.entries.try_emplace(key);
            auto& entry = it->second;
            if (!fresh && !SameOwner(entry.owner, image))
                fresh = true;  // a new picture at a freed one's address
            if (fresh) {
                entry.owner = image;
                entry.box = whole;
                entry.samples.resize(static_cast<size_t>(area));
                local.Run(whole, entry.samples.data(), columns_, mixed_);
            }
            entry.frame = cache_.frame;
            samples = entry.samples.data();
            stride = static_cast<size_t>(whole.x1 - whole.x0);
            originX = static_cast<int>(baseX) + whole.x0;
            originY = static_cast<int>(baseY) + whole.y0;
        } else {
            scratch_.resize(static_cast<size_t>(box.x1 - box.x0) *
                            static_cast<size_t>(box.y1 - box.y0));
            r.Run(box, scratch_.data(), columns_, mixed_);
            samples = scratch_.data();
            stride = static_cast<size_t>(box.x1 - box.x0);
            originX = box.x0;
            originY = box.y0;
        }
        for (int y = box.y0; y < box.y1; ++y) {
            const uint32_t* row =
                samples + static_cast<size_t>(y - originY) * stride + (box.x0 - originX);
            if (plainTint)
                BlendRow<false>(&target_.At(0, y), box.x0, box.x1, row, tint);
            else
                BlendRow<true>(&target_.At(0, y), box.x0, box.x1, row, tint);
        }
    }

    void operator()(const PushClipCommand& c) {
        clips_.push_back(PixelsOf(mapping_.ToTarget(c.rect)).Intersect(clips_.back()));
    }

    void operator()(const PopClipCommand&) {
        if (clips_.size() > 1) clips_.pop_back();  // an unmatched pop keeps the canvas clip
    }

  private:
    static constexpr long long kMaxCachedPixels =
        4 << 20;                        // larger scaled draws are filtered each frame
    static constexpr int kRunGap = 16;  // transparent gaps shorter than this stay in a run
    // Texels of a blend step (32 bytes, the widest vectors the blends are built for), and the
    // transparent texels after each blended run that let a draw to its end take whole steps.
    static constexpr int kBlendStep = 8, kRunPadding = kBlendStep - 1;
    static int RoundUpToStep(int texels) {
        return (texels + kRunPadding) / kBlendStep * kBlendStep;
    }

    // The runs of `image`, made when first asked for.
    const SoftwareRenderer::Cache::Runs& RunsOf(const ImageRef& image) {
        using Runs = SoftwareRenderer::Cache::Runs;
        const Image& img = *image;
        auto [it, fresh] = cache_.runs.try_emplace(image.get());
        Runs& runs = it->second;
        if (!fresh && !SameOwner(runs.owner, image)) {  // another picture, same place
            fresh = true;
            cache_.runBytes -= runs.Bytes();
            runs = Runs{};
        }
        runs.frame = cache_.frame;
        if (!fresh) return runs;
        runs.owner = image;
        for (int y = 0; y < img.Height(); ++y) {
            runs.rowStart.push_back(static_cast<uint32_t>(runs.spans.size()));
            const Rgba8* texels = &img.At(0, y);
            for (int x = 0; x < img.Width();) {
                if (texels[x].a == 0) {
                    ++x;
                    continue;
                }
                int end = x + 1;
                for (int gap = 0; end < img.Width() && gap < kRunGap; ++end)
                    gap = texels[end].a == 0 ? gap + 1 : 0;
                while (texels[end - 1].a == 0) --end;  // back to its last visible texel
                if (AllOpaque(texels + x, end - x)) {
                    runs.spans.push_back({x, end, Runs::kOpaque});
                } else {
                    runs.spans.push_back({x, end, static_cast<uint32_t>(runs.keep.size())});
                    for (int i = x; i < end; ++i) {
                        const uint32_t p = Premultiply(Load(texels[i]));
                        for (int shift = 0; shift < 32; shift += 8) {
                            runs.premultiplied.push_back(static_cast<uint8_t>(p >> shift));
                            runs.keep.push_back(static_cast<uint8_t>(255 - Alpha(p)));
                        }
                    }
                    // Transparent texels keep every byte they are blended onto as it is.
                    runs.premultiplied.insert(runs.premultiplied.end(), 4 * kRunPadding, 0);
                    runs.keep.insert(runs.keep.end(), 4 * kRunPadding, 255);
                }
                x = end;
            }
        }
        runs.rowStart.push_back(static_cast<uint32_t>(runs.spans.size()));
        runs.premultiplied.shrink_to_fit();
        runs.keep.shrink_to_fit();
        cache_.runBytes += runs.Bytes();
        return runs;
    }

    Image& target_;
    const CanvasMapping& mapping_;
    SoftwareRenderer::Cache& cache_;
    const bool opaqueTarget_;
    std::vector<PixelBox> clips_;    // [0]: the canvas viewport
    std::vector<Tap> columns_;       // scratch for scaled draws: the taps of each column,
    std::vector<uint32_t> mixed_;    // the vertically blended source row
    std::vector<uint32_t> scratch_;  // and the samples of an uncached draw
};

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height, Vec2 canvasSize)
    : mapping_(width, height, canvasSize), cache_(std::make_unique<Cache>()) {
    Resize(width, height);
}

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::Resize(int width, int height) {
    target_ = Image(width, height);
    mapping_ = CanvasMapping(width, height, mapping_.CanvasSize());
}

void SoftwareRenderer::Render(const DrawList& list) {
    const Rgba8 clear = ToRgba8(list.clearColor);
    std::fill(target_.Data(), target_.Data() + target_.ByteSize() / sizeof(Rgba8), clear);
    ++cache_->frame;
    Rasteriser raster(target_, mapping_, *cache_, clear.a == 255);
    for (const DrawCommand& command : list.Commands()) std::visit(raster, command);
    std::erase_if(cache_->entries,
                  [&](const auto& item) { return item.second.frame != cache_->frame; });
    cache_->TrimRuns();
}

void SoftwareRenderer::Cache::TrimRuns() {
    auto drop = [&](auto where) {
        runBytes -= where->second.Bytes();
        return runs.erase(where);
    };
    for (auto it = runs.begin(); it != runs.end();)
        it = it->second.owner.expired() ? drop(it) : std::next(it);
    while (runBytes > kMaxRunBytes) {
        auto oldest = std::min_element(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
            return a.second.frame < b.second.frame;
        });
        if (oldest == runs.end() || oldest->second.frame == frame) break;
        drop(oldest);
    }
}

size_t SoftwareRenderer::CachedPictures() const { return cache_->entries.size(); }

}  // namespace velmora::engine
