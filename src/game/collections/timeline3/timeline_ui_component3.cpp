/*
 * Draws a laid-out graph inside the node's rectangle. Start must succeed first, since Draw does
 * nothing before that or while the view reports an error. Each Draw reads positions straight from
 * the view, so a changed alignment or direction shows up on the next one. Links come before nodes,
 * so the boxes cover the line ends that reach under them.
 */
#include "game/collections/timeline3/timeline_ui_component3.h"

#include <cmath>
#include <memory>

#include "engine/gfx/image.h"
#include "engine/text/text_engine.h"
#include "engine/ui/node.h"

namespace velmora {

namespace {

// A white pixel, drawn tinted and stretched for the turned pieces of straight links.
const engine::ImageRef& WhitePixel() {
    static const engine::ImageRef pixel =
        std::make_shared<const engine::Image>(1, 1, engine::Rgba8{255, 255, 255, 255});
    return pixel;
}

}  // namespace

// Neighbouring node centres end up 300 + 200 = 500 apart. Three levels running sideways need 3 *
// 300 + 2 * 200 + 2 * 100 = 1500 units of width.
Timeline3::Configuration TimelineUIComponent3::PanelConfiguration() {
    Timeline3::Configuration c;
    c.UnitWidth = 300;
    c.UnitHeight = 300;
    c.UnitMarginWidth = 200;
    c.UnitMarginHeight = 200;
    c.CanvasMarginWidth = 100;
    c.CanvasMarginHeight = 100;
    return c;
}

bool TimelineUIComponent3::Start() {
    started_ = view_.Build(configuration ? *configuration : PanelConfiguration());
    return started_;
}

void TimelineUIComponent3::Draw(engine::DrawList& list, const engine::DrawContext& ctx) {
    if (!started_ || view_.Error()) return;
    const engine::Rect rect = GetNode().WorldRect();
    const engine::Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    // Graph points are relative to the centre with y up. In a 1000 x 600 rectangle at the origin,
    // (100, 50) lands on (600, 250).
    auto toCanvas = [&](engine::Vec2 p) { return engine::Vec2{centre.x + p.x, centre.y - p.y}; };
    engine::Color line = lineColor;
    line.a *= ctx.alpha;
    engine::TextEngine& text = engine::TextEngine::Ins();
    auto label = [&](const std::string& words, engine::Rect box, engine::Color color,
                     engine::HAlign align) {
        if (words.empty()) return;
        engine::TextParams params;
        params.text = words;
        params.richText = false;
        params.style.size = textSize;
        params.style.color = color;
        params.align = align;
        const engine::RenderedText rendered = text.Render(params, box.w, box.h, ctx.pixelScale);
        for (const engine::TextTile& tile : rendered.tiles)
            list.DrawImage(tile.image, {},
                           {box.x + tile.rect.x, box.y + tile.rect.y, tile.rect.w, tile.rect.h},
                           engine::Color::White().WithAlpha(ctx.alpha), 0.0f);
    };

    for (const Timeline3::Link& link : view_.Links()) {
        for (const Timeline3::LinePiece& piece : link.pieces) {
            // Piece positions are offsets from the link's centre and mark the middle of the piece,
            // hence the half sizes taken off below.
            const engine::Vec2 at = toCanvas(link.centre + piece.position);
            const engine::Rect dest{at.x - piece.size.x / 2, at.y - piece.size.y / 2, piece.size.x,
                                    piece.size.y};
            if (piece.rotation == 0.0f)
                list.FillRect(dest, line);
            else
                list.DrawImage(WhitePixel(), {0, 0, 1, 1}, dest, line, piece.rotation);
        }
        for (const Timeline3::Corner& corner : link.corners) {
            const engine::Vec2 at = toCanvas(link.centre + corner.position);
            list.FillRect({at.x - cornerSize / 2, at.y - cornerSize / 2, cornerSize, cornerSize},
                          line);
        }
        if (linkLabel) {
            // Just before the child's port, where the link's own last stretch runs.
            const engine::Vec2 to = toCanvas(link.end);
            // At the default text size the box is 36.4 high and its bottom edge lies at the height
            // of the link's end. Sideways it finishes at that end; downwards it starts 8 to its
            // right.
            const float height = textSize * 1.4f;
            const engine::Rect box = view_.Config()->IsHorizon
                                         ? engine::Rect{to.x - 300, to.y - height, 300, height}
                                         : engine::Rect{to.x + 8, to.y - height, 420, height};
            label(linkLabel(link), box, line, engine::HAlign::Left);
        }
    }
    for (const Timeline3::Node& node : view_.NodeViews()) {
        BoxStyle style = boxStyle ? boxStyle(node) : BoxStyle{};
        // The view's label is used only when there is no host callback, so an empty label from the
        // host leaves the box blank.
        if (style.label.empty() && !boxStyle) style.label = node.label;
        const engine::Vec2 at = toCanvas(node.anchoredPosition);
        const engine::Rect box{at.x - node.size.x / 2, at.y - node.size.y / 2, node.size.x,
                               node.size.y};
        style.border.a *= ctx.alpha;
        style.fill.a *= ctx.alpha;
        list.FillRect(box, style.border);
        // The fill covers all but a 4-unit rim of the border rectangle. A 300 x 300 box keeps a
        // 292 x 292 fill and a 272 x 276 text area.
        list.FillRect({box.x + 4, box.y + 4, box.w - 8, box.h - 8}, style.fill);
        label(style.label, {box.x + 14, box.y + 12, box.w - 28, box.h - 24}, style.text,
              engine::HAlign::Left);
    }
}

}  // namespace velmora
