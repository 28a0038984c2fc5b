#include "game/ui/popup_templates.h"

#include "engine/ui/template_library.h"
#include "game/ui/game_link_notice.h"
#include "game/ui/popup_message.h"
#include "game/ui/ui_popup_main.h"
#include "game/ui/widget_templates.h"

namespace velmora {
namespace {

// The values of the template being built: they sit on its root, which exists before any
// component is made.
const engine::TemplateValues& TemplateValuesOf(const engine::Node& node) {
    static const engine::TemplateValues none;
    const auto* instance = node.GetComponentInParent<engine::TemplateInstance>();
    return instance ? instance->Values() : none;
}

}  // namespace

void RegisterPopupComponents(engine::TemplateLibrary& library) {
    library.RegisterComponent(
        std::string(PopupMessage::kTypeName),
        [](engine::Node& node, const engine::TemplateValues& p) -> engine::Component* {
            auto& c = node.AddComponent<PopupMessage>();
            c.ReadTemplate(p, TemplateValuesOf(node));
            return &c;
        });
    library.RegisterComponent(
        std::string(UI_PopupMain::kTypeName),
        [](engine::Node& node, const engine::TemplateValues& p) -> engine::Component* {
            auto& c = node.AddComponent<UI_PopupMain>();
            c.ReadTemplate(p);
            return &c;
        });
    RegisterGameLinkComponents(library);
}

void EnsurePopupComponents() {
    engine::TemplateLibrary& library = engine::TemplateLibrary::Ins();
    // The widget types replace the engine's plain "Button", so they go first.
    if (!library.HasComponentType("ButtonAlphaFadeEffect")) RegisterWidgetComponents(library);
    if (!library.HasComponentType(PopupMessage::kTypeName)) RegisterPopupComponents(library);
}

}  // namespace velmora
