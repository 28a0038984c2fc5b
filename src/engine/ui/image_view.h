// The image component ("Image" in templates): a sprite (a frame of an atlas or a whole picture) or,
// without one, a plain colour filling the node's rectangle; tinted, optionally keeping the sprite's
// aspect inside the rectangle, optionally nine-sliced so rounded bubbles stretch without distorting
// their corners. Takes hits by default (set raycastTarget false for decoration).
// Depends on the sprite type of engine/resources/atlas.h; drawn by the tree's draw pass.
#pragma once

#include "engine/gfx/color.h"
#include "engine/resources/atlas.h"
#include "engine/ui/component.h"

namespace velmora::engine {

class ImageView : public Component {
  public:
    static constexpr std::string_view kTypeName = "Image";
    std::string_view TypeName() const override { return kTypeName; }

    // Sprite pixels kept unstretched at each edge; all 0: the sprite stretches as a whole.
    struct Border {
        float left = 0, top = 0, right = 0, bottom = 0;  // sprite pixels = canvas units at scale 1
        bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
        bool operator==(const Border&) const = default;
    };

    SpriteRef sprite;              // none: a plain colour fill
    Color color = Color::White();  // tint of the sprite, or the fill colour
    bool preserveAspect = false;   // fit the sprite inside the rectangle, centred
    bool raycastTarget = true;     // the rectangle takes hits even where fully transparent
    Border border;                 // nine-slice borders

    // Sizes the node to the sprite's pixel size (nothing without a sprite).
    void SetNativeSize();
    // Where the picture lands on the canvas: the node's rectangle, or the centred fit of the
    // sprite when preserveAspect is set.
    Rect DrawRect() const;

    void Draw(DrawList& list, const DrawContext& ctx) override;
    bool IsRaycastTarget() const override { return raycastTarget; }
};

}  // namespace velmora::engine
