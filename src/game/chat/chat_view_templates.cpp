/*
 * Maps type names to factories, so that a template naming a chat view type gets the matching
 * component. A factory adds the component to the node it is given, lets it read its settings where
 * it has some, and returns a pointer to it. EnsureChatViewComponents is the guarded way in: it
 * tests one type name per group and runs that group's registration when the name is missing.
 * RegisterChatViewComponents has no such guard.
 */
#include "game/chat/chat_view_templates.h"

#include <string>

#include "engine/ui/template_library.h"
#include "game/chat/chat_cell_views.h"
#include "game/chat/chat_popovers.h"
#include "game/chat/select_cell.h"
#include "game/media/animator.h"
#include "game/ui/widget_templates.h"

namespace velmora {
namespace {

using Factory = engine::TemplateLibrary::ComponentFactory;

// A type whose component reads only its own properties.
template <typename T>
Factory WithProperties() {
    return [](engine::Node& node, const engine::TemplateValues& props) -> engine::Component* {
        // AddComponent creates the object on the node, so the factory only passes on its address
        // and has nothing to free.
        T& c = node.AddComponent<T>();
        c.ReadTemplate(props);
        return &c;
    };
}

// A cell type that also reads the values of the template it belongs to.
template <typename T>
Factory WithTemplateValues() {
    return [](engine::Node& node, const engine::TemplateValues& props) -> engine::Component* {
        T& c = node.AddComponent<T>();
        // The values are looked up through the node while the factory runs, so the node must
        // already be tied to its template instance at this point.
        c.ReadTemplate(props, engine::TemplateInstance::ValuesOf(node));
        return &c;
    };
}

}  // namespace

void RegisterChatViewComponents(engine::TemplateLibrary& library) {
    library.RegisterComponent(
        std::string(ChatCellView::kTypeName),
        [](engine::Node& node, const engine::TemplateValues&) -> engine::Component* {
            // The blank cell reads no settings, so the properties are ignored and neither helper
            // is used.
            return &node.AddComponent<ChatCellView>();
        });
    // The helper chosen must fit the class's ReadTemplate: WithTemplateValues passes two
    // arguments, WithProperties one.
    library.RegisterComponent(std::string(NormalDialogCell::kTypeName),
                              WithTemplateValues<NormalDialogCell>());
    library.RegisterComponent(std::string(ImageCell::kTypeName), WithTemplateValues<ImageCell>());
    library.RegisterComponent(std::string(AnimationCell::kTypeName),
                              WithTemplateValues<AnimationCell>());
    library.RegisterComponent(std::string(ThumbnailCell::kTypeName),
                              WithProperties<ThumbnailCell>());
    library.RegisterComponent(std::string(SelectCell::kTypeName), WithTemplateValues<SelectCell>());
    library.RegisterComponent(std::string(SelectCellCost::kTypeName),
                              WithProperties<SelectCellCost>());
    library.RegisterComponent(std::string(MonologPopoverUIComponent::kTypeName),
                              WithProperties<MonologPopoverUIComponent>());
    library.RegisterComponent(std::string(AnimationPopoverUIComponent::kTypeName),
                              WithProperties<AnimationPopoverUIComponent>());
    library.RegisterComponent(std::string(ImagePopoverUIComponent::kTypeName),
                              WithProperties<ImagePopoverUIComponent>());
    library.RegisterComponent(std::string(FocusedChatPopoverUIComponent::kTypeName),
                              WithProperties<FocusedChatPopoverUIComponent>());
}

void EnsureChatViewComponents() {
    engine::TemplateLibrary& library = engine::TemplateLibrary::Ins();
    // The game's button replaces the engine's plain "Button", so the widget types go first.
    if (!library.HasComponentType("ButtonAlphaFadeEffect")) RegisterWidgetComponents(library);
    if (!library.HasComponentType(Animator::kTypeName)) RegisterAnimatorComponent(library);
    // ChatCellView stands for its whole group. Registering it alone elsewhere would make this test
    // skip the cells and popovers as well.
    if (!library.HasComponentType(ChatCellView::kTypeName)) RegisterChatViewComponents(library);
}

}  // namespace velmora
