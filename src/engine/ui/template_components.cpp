// The built-in component types of templates and their properties (all optional):
//   Image       sprite (name for the sprite resolver), color, preserveAspect, raycastTarget,
//               border (one number or [left, top, right, bottom], sprite pixels)
//   Text        text, font, fontSize, color, bold, alignment (upperLeft ... lowerRight),
//               wrap, richText, lineSpacing, raycastTarget
//   Button      interactable, target (path of the node whose image transitions act on)
//   Slider      min, max, wholeNumbers, value, fill, handle (paths), interactable
//   Dropdown    options, value, caption (path; default "Label" when present), itemHeight,
//               maxListHeight, textInset, listColor, itemColor, selectedColor, interactable
//   ScrollView  content (path, default "Content"), movement (elastic, clamped), elasticity,
//               inertia, decelerationRate, clip, wheelStep
//   LayoutGroup direction (horizontal, vertical), spacing, padding (one number or
//               [left, right, top, bottom]), childAlignment (upperLeft ... lowerRight),
//               expandChildren, stretchCross, fitContent
//   TextInput   label (path; default "Label"), placeholder, password, maxLength, textColor,
//               placeholderColor, interactable
//   CanvasGroup alpha, blocksRaycasts
//   RectMask    none (clips the node's children to its rectangle)
// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b, a] from 0 to 1; paths are relative to the
// component's node.
#include <algorithm>
#include <iterator>

#include "engine/core/json_numbers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"

namespace velmora::engine {
namespace {

// The nine placements of a text or a layout group's block, in reading order.
int Alignment(const TemplateValues& props, std::string_view key) {
    return props.Choice(key,
                        {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                         "middleRight", "lowerLeft", "lowerCenter", "lowerRight"},
                        0);
}

// One number for every side, or a list of four.
bool ReadFour(const TemplateValues& props, std::string_view key, float (&out)[4]) {
    const nlohmann::json* v = props.Raw(key);
    if (!v) return false;
    if (const std::optional<float> all = JsonFloat(*v)) {
        for (float& side : out) side = *all;
        return true;
    }
    if (v->is_array() && v->size() == 4) {
        float sides[4];
        bool ok = true;
        for (size_t i = 0; ok && i < 4; ++i) {
            const std::optional<float> side = JsonFloat((*v)[i]);
            ok = side.has_value();
            if (ok) sides[i] = *side;
        }
        if (ok) {
            std::copy(std::begin(sides), std::end(sides), std::begin(out));
            return true;
        }
    }
    props.Report("'" + std::string(key) + "' should be a number or a list of four numbers");
    return false;
}

}  // namespace

void TemplateLibrary::RegisterBuiltins() {
    RegisterComponent("Image", [this](Node& node, const TemplateValues& p) -> Component* {
        ImageView& c = node.AddComponent<ImageView>();
        if (p.Has("sprite")) {
            const std::string name = p.String("sprite");
            c.sprite = ResolveSprite(name);
            if (!c.sprite) p.Report("'sprite': no sprite called '" + name + "'");
        }
        c.color = p.ColorValue("color", c.color);
        c.preserveAspect = p.Bool("preserveAspect", c.preserveAspect);
        c.raycastTarget = p.Bool("raycastTarget", c.raycastTarget);
        if (float b[4]; ReadFour(p, "border", b)) c.border = {b[0], b[1], b[2], b[3]};
        return &c;
    });
    RegisterComponent("Text", [](Node& node, const TemplateValues& p) -> Component* {
        Text& c = node.AddComponent<Text>();
        c.text = p.String("text", c.text);
        c.font = p.String("font", c.font);
        c.fontSize = p.Number("fontSize", c.fontSize);
        c.color = p.ColorValue("color", c.color);
        c.bold = p.Bool("bold", c.bold);
        const int alignment = Alignment(p, "alignment");
        c.align = static_cast<HAlign>(alignment % 3);
        c.verticalAlign = static_cast<VAlign>(alignment / 3);
        c.wrap = p.Bool("wrap", c.wrap);
        c.richText = p.Bool("richText", c.richText);
        c.lineSpacing = p.Number("lineSpacing", c.lineSpacing);
        c.raycastTarget = p.Bool("raycastTarget", c.raycastTarget);
        return &c;
    });
    RegisterComponent("Button", [](Node& node, const TemplateValues& p) -> Component* {
        Button& c = node.AddComponent<Button>();
        c.SetInteractable(p.Bool("interactable", true));
        c.target = p.RefAt("target", node);
        return &c;
    });
    RegisterComponent("Slider", [](Node& node, const TemplateValues& p) -> Component* {
        Slider& c = node.AddComponent<Slider>();
        c.fill = p.RefAt("fill", node);
        c.handle = p.RefAt("handle", node);
        c.SetRange(p.Number("min", 0.0f), p.Number("max", 1.0f), p.Bool("wholeNumbers", false));
        c.SetValueWithoutNotify(p.Number("value", c.MinValue()));
        c.interactable = p.Bool("interactable", c.interactable);
        return &c;
    });
    RegisterComponent("Dropdown", [](Node& node, const TemplateValues& p) -> Component* {
        Dropdown& c = node.AddComponent<Dropdown>();
        const Node* label = node.Find("Label");
        c.caption =
            p.Has("caption") ? p.RefAt("caption", node) : (label ? label->Ref() : NodeRef{});
        c.itemHeight = p.Number("itemHeight", c.itemHeight);
        c.maxListHeight = p.Number("maxListHeight", c.maxListHeight);
        c.textInset = p.Number("textInset", c.textInset);
        c.listColor = p.ColorValue("listColor", c.listColor);
        c.itemColor = p.ColorValue("itemColor", c.itemColor);
        c.selectedColor = p.ColorValue("selectedColor", c.selectedColor);
        c.interactable = p.Bool("interactable", c.interactable);
        c.SetOptions(p.Strings("options"));
        c.SetValueWithoutNotify(p.Int("value", 0));
        return &c;
    });
    RegisterComponent("TextInput", [](Node& node, const TemplateValues& p) -> Component* {
        TextInput& c = node.AddComponent<TextInput>();
        const Node* label = node.Find("Label");
        c.label = p.Has("label") ? p.RefAt("label", node) : (label ? label->Ref() : NodeRef{});
        c.password = p.Bool("password", false);
        c.maxLength = static_cast<size_t>(
            std::max(1, p.Int("maxLength", static_cast<int>(TextInput::kDefaultMaxLength))));
        c.textColor = p.ColorValue("textColor", c.textColor);
        c.placeholderColor = p.ColorValue("placeholderColor", c.placeholderColor);
        c.interactable = p.Bool("interactable", c.interactable);
        c.SetPlaceholder(p.String("placeholder"));  // shows the label with the values above
        return &c;
    });
    RegisterComponent("ScrollView", [](Node& node, const TemplateValues& p) -> Component* {
        ScrollView& c = node.AddComponent<ScrollView>();
        if (const Node* content = p.NodeAt("content", node, "Content")) c.content = content->Ref();
        c.movement =
            static_cast<ScrollView::Movement>(p.Choice("movement", {"elastic", "clamped"}, 0));
        c.elasticity = p.Number("elasticity", c.elasticity);
        c.inertia = p.Bool("inertia", c.inertia);
        c.decelerationRate = p.Number("decelerationRate", c.decelerationRate);
        c.clip = p.Bool("clip", c.clip);
        c.wheelStep = p.Number("wheelStep", c.wheelStep);
        return &c;
    });
    RegisterComponent("LayoutGroup", [](Node& node, const TemplateValues& p) -> Component* {
        LayoutGroup& c = node.AddComponent<LayoutGroup>();
        c.direction = static_cast<LayoutGroup::Direction>(
            p.Choice("direction", {"horizontal", "vertical"}, 0));
        c.spacing = p.Number("spacing", c.spacing);
        if (float pad[4]; ReadFour(p, "padding", pad)) c.padding = {pad[0], pad[1], pad[2], pad[3]};
        const int alignment = Alignment(p, "childAlignment");
        c.alignX = static_cast<LayoutGroup::Align>(alignment % 3);
        c.alignY = static_cast<LayoutGroup::Align>(alignment / 3);
        c.expandChildren = p.Bool("expandChildren", c.expandChildren);
        c.stretchCross = p.Bool("stretchCross", c.stretchCross);
        c.fitContent = p.Bool("fitContent", c.fitContent);
        return &c;
    });
    RegisterComponent("CanvasGroup", [](Node& node, const TemplateValues& p) -> Component* {
        CanvasGroup& c = node.AddComponent<CanvasGroup>();
        c.alpha = p.Number("alpha", c.alpha);
        c.blocksRaycasts = p.Bool("blocksRaycasts", c.blocksRaycasts);
        return &c;
    });
    RegisterComponent("RectMask", [](Node& node, const TemplateValues&) -> Component* {
        return &node.AddComponent<RectMask>();
    });
}

}  // namespace velmora::engine
