/*
 * Teaches the template library to build three widget components. Each registered function adds its
 * component to the node it is given, fills it from the template's properties where it has any, and
 * returns it. Component defaults stand in for most absent properties, so a template needs to list
 * only what differs.
 */
#include "game/ui/widget_templates.h"

#include <string>

#include "engine/ui/template_library.h"
#include "game/ui/button.h"
#include "game/ui/button_alpha_fade_effect.h"
#include "game/ui/safe_area_component.h"

namespace velmora {
namespace {

// The transition flags from a list of names; `fallback` when the key is absent.
uint32_t TransitionFlags(const engine::TemplateValues& props, uint32_t fallback) {
    // A present key replaces the fallback instead of adding to it: "scale" and "sound" give just
    // those two flags, and an empty list gives none. An unknown name is reported and skipped, and
    // the remaining names still count.
    if (!props.Has("transition")) return fallback;
    uint32_t flags = 0;
    for (const std::string& name : props.Strings("transition")) {
        if (name == "scale")
            flags |= Button::Scale;
        else if (name == "colorFade")
            flags |= Button::ColorFade;
        else if (name == "sound")
            flags |= Button::Sound;
        else
            props.Report("'transition': unknown transition '" + name +
                         "' (scale, colorFade, sound)");
    }
    return flags;
}

}  // namespace

void RegisterWidgetComponents(engine::TemplateLibrary& library) {
    library.RegisterComponent(
        "Button", [](engine::Node& node, const engine::TemplateValues& p) -> engine::Component* {
            // Added before the properties are read, because the component's own initial values
            // serve as the fallbacks below.
            Button& c = node.AddComponent<Button>();
            c.target = p.RefAt("target", node);
            c.text = p.RefAt("text", node);
            c.transitionType = TransitionFlags(p, c.transitionType);
            c.transitionDuration = p.Number("transitionDuration", c.transitionDuration);
            c.scaleFactorOnPressed = p.Number("scaleFactorOnPressed", c.scaleFactorOnPressed);
            c.scaleFactorOnDisabled = p.Number("scaleFactorOnDisabled", c.scaleFactorOnDisabled);
            c.colorOnNormal = p.ColorValue("colorOnNormal", c.colorOnNormal);
            c.colorOnPressed = p.ColorValue("colorOnPressed", c.colorOnPressed);
            c.colorOnDisabled = p.ColorValue("colorOnDisabled", c.colorOnDisabled);
            c.SetInteractable(p.Bool("interactable", true));
            // Must stay after the properties and SetInteractable, since the look applied depends
            // on them.
            c.ApplyStateAtOnce();  // a template starts in its look, not on the way to it
            return &c;
        });
    library.RegisterComponent(
        "ButtonAlphaFadeEffect",
        [](engine::Node& node, const engine::TemplateValues& p) -> engine::Component* {
            auto& c = node.AddComponent<ButtonAlphaFadeEffect>();
            // The path is resolved from this node, so the button may be on another one.
            c.m_Button = p.RefAt("button", node);
            c.m_DelayTime = p.Number("delayTime", c.m_DelayTime);
            return &c;
        });
    library.RegisterComponent(
        "SafeAreaComponent",
        [](engine::Node& node, const engine::TemplateValues&) -> engine::Component* {
            return &node.AddComponent<SafeAreaComponent>();
        });
}

}  // namespace velmora
