/*
 * Turns the node's rectangle into draw commands: a flat fill without a sprite, up to nine pieces
 * with a border, otherwise one image. Draw takes its rectangle from DrawRect, so the aspect fit
 * applies before slicing. The tint is a local copy, leaving the component's own colour untouched
 * by the inherited alpha.
 */
#include "engine/ui/image_view.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/node.h"

namespace velmora::engine {

void ImageView::SetNativeSize() {
    if (sprite)
        GetNode().SetSize(
            {static_cast<float>(sprite.Width()), static_cast<float>(sprite.Height())});
}

Rect ImageView::DrawRect() const {
    const Rect rect = GetNode().WorldRect();
    if (!preserveAspect || !sprite || sprite.Width() <= 0 || sprite.Height() <= 0 || rect.Empty())
        return rect;
    // A 200 by 100 sprite has aspect 2. In a 300 by 100 rectangle the full width would need height
    // 150, so it becomes 200 by 100, moved 50 right.
    const float aspect = static_cast<float>(sprite.Width()) / static_cast<float>(sprite.Height());
    float w = rect.w, h = rect.w / aspect;
    if (h > rect.h) h = rect.h, w = rect.h * aspect;
    return {rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
}

namespace {

// Nine pieces: destination and source cut at the borders; borders that do not fit the
// destination shrink in proportion.
void DrawSliced(DrawList& list, const SpriteRef& sprite, const ImageView::Border& b,
                const Rect& dest, Vec2 scale, const Color& tint) {
    float left = b.left * scale.x, right = b.right * scale.x, top = b.top * scale.y,
          bottom = b.bottom * scale.y;
    // Borders of 30 and 30 in a width of 40 shrink by 2/3 to 20 each, leaving no middle column;
    // the empty pieces are skipped below.
    if (left + right > dest.w && left + right > 0) {
        const float k = dest.w / (left + right);
        left *= k, right *= k;
    }
    if (top + bottom > dest.h && top + bottom > 0) {
        const float k = dest.h / (top + bottom);
        top *= k, bottom *= k;
    }
    const IntRect& s = sprite.rect;
    // Source cuts stay in sprite pixels, unscaled. The left cut is served first and the right gets
    // what remains, so the middle is never negative: borders 8 and 8 on a 10 pixel sprite give 8
    // and 2.
    const int sl = std::clamp(static_cast<int>(std::lround(b.left)), 0, s.w);
    const int sr = std::clamp(static_cast<int>(std::lround(b.right)), 0, s.w - sl);
    const int st = std::clamp(static_cast<int>(std::lround(b.top)), 0, s.h);
    const int sb = std::clamp(static_cast<int>(std::lround(b.bottom)), 0, s.h - st);
    const float dx[4] = {dest.x, dest.x + left, dest.Right() - right, dest.Right()};
    const float dy[4] = {dest.y, dest.y + top, dest.Bottom() - bottom, dest.Bottom()};
    const int sx[4] = {s.x, s.x + sl, s.x + s.w - sr, s.x + s.w};
    const int sy[4] = {s.y, s.y + st, s.y + s.h - sb, s.y + s.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            const IntRect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            if (d.Empty() || src.w <= 0 || src.h <= 0) continue;
            list.DrawImage(sprite.image, src, d, tint);
        }
    }
}

}  // namespace

void ImageView::Draw(DrawList& list, const DrawContext& ctx) {
    const Rect rect = DrawRect();
    if (rect.Empty() || rect.Intersect(ctx.clip).Empty()) return;
    Color tint = color;
    tint.a *= ctx.alpha;
    if (tint.a <= 0.0f) return;
    if (!sprite) {
        list.FillRect(rect, tint);
    } else if (!border.IsZero()) {
        DrawSliced(list, sprite, border, rect, GetNode().WorldScale(), tint);
    } else {
        // The context counts degrees counter-clockwise; the sign is turned for this call.
        list.DrawImage(sprite.image, sprite.rect, rect, tint, -ctx.rotation);
    }
}

}  // namespace velmora::engine
