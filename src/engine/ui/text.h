// The text component: a string (with the <color>, <size> and <b> rich-text subset), font
// name, size, colour, alignment, wrapping and line spacing, drawn as the text layer's cached
// rasterised image inside the node's rectangle. It reports its preferred width (one line)
// and its preferred height at the rectangle's current width, which cells and popups use to
// size their boxes. Depends on engine/text/text_engine.h (the context's TextEngine).
#pragma once

#include <string>

#include "engine/text/text_engine.h"
#include "engine/ui/component.h"

namespace velmora::engine {

class Text : public Component {
  public:
    static constexpr std::string_view kTypeName = "Text";
    std::string_view TypeName() const override { return kTypeName; }

    std::string text;        // UTF-8
    std::string font;        // font name; "" = the default font
    float fontSize = 30.0f;  // canvas units
    Color color = Color::White();
    bool bold = false;
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    bool wrap = true;            // break lines at the rectangle's width
    bool richText = true;        // interpret the markup subset
    float lineSpacing = 1.0f;    // multiplier of each line's height
    bool raycastTarget = false;  // labels let hits through to what they label

    // Everything above as the text layer's description.
    TextParams Spec() const;
    // Width of the text on one line (line feeds still break), canvas units.
    float PreferredWidth() const;
    // Height when wrapped at the current width (unwrapped when `wrap` is off).
    float PreferredHeight() const;

    void Draw(DrawList& list, const DrawContext& ctx) override;
    bool IsRaycastTarget() const override { return raycastTarget; }
};

}  // namespace velmora::engine
