/*
 * Describes a node's text to the shared TextEngine, for measuring and drawing alike. The
 * description is rebuilt from the fields on each call, so a changed field takes effect at the next
 * measurement or draw without any notification.
 */
#include "engine/ui/text.h"

#include "engine/ui/node.h"

namespace velmora::engine {

TextParams Text::Spec() const {
    TextParams spec;
    spec.text = text;
    spec.style.font = font;
    spec.style.size = fontSize;
    spec.style.color = color;
    spec.style.bold = bold;
    spec.richText = richText;
    spec.align = align;
    spec.verticalAlign = verticalAlign;
    spec.wrap = wrap;
    spec.lineSpacing = lineSpacing;
    return spec;
}

float Text::PreferredWidth() const { return TextEngine::Ins().PreferredWidth(Spec()); }

float Text::PreferredHeight() const {
    return TextEngine::Ins().PreferredHeight(Spec(), wrap ? GetNode().Size().x : 0.0f);
}

void Text::Draw(DrawList& list, const DrawContext& ctx) {
    if (text.empty() || ctx.alpha <= 0.0f) return;
    const Node& node = GetNode();
    const Rect world = node.WorldRect();
    // A rectangle without area is not skipped, since its text may still reach outside it; the
    // tiles are tested singly below.
    if (world.Intersect(ctx.clip).Empty() && !world.Empty()) return;
    // Laid out and rasterised at the unscaled size, so a scale animation reuses the cached
    // image; the draw command scales it.
    const Vec2 size = node.Size();
    const RenderedText rendered = TextEngine::Ins().Render(Spec(), size.x, size.y, ctx.pixelScale);
    const Vec2 scale = node.WorldScale();
    // White, because the text colour already went in through Spec; only the alpha is applied here.
    const Color tint = Color::White().WithAlpha(ctx.alpha);
    for (const TextTile& tile : rendered.tiles) {
        // With world.x 100 and scale 2, a tile at x 10 and 50 wide lands at x 120, 100 wide.
        const Rect dest{world.x + tile.rect.x * scale.x, world.y + tile.rect.y * scale.y,
                        tile.rect.w * scale.x, tile.rect.h * scale.y};
        if (!dest.Intersect(ctx.clip).Empty())
            list.DrawImage(tile.image, {}, dest, tint, -ctx.rotation);
    }
}

}  // namespace velmora::engine
