#include "game/screens/tab_ui_component.h"

#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

void PlaceholderTabUIComponent::Initialize() {
    if (!header_) {
        header_ = &engine::Bind<engine::Text>(GetNode(), "Header");
        empty_ = &engine::Bind<engine::Text>(GetNode(), "List/Empty");
    }
    Refresh();
    GetNode().SetActive(false);
}

void PlaceholderTabUIComponent::OnComponentAppears() {
    TabUIComponent::OnComponentAppears();
    Refresh();
}

void PlaceholderTabUIComponent::Refresh() {
    if (!header_) return;
    header_->text = DataBaseManager::Ins().Lang(titleId_).content;
    // The list has no rows yet; a dash keeps the panel from looking broken.
    empty_->text = "—";
}

}  // namespace velmora
