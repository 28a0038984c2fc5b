/*
 * Joins view and runner over one log; Initialize applies the saved background last because the
 * view's own Initialize has just cleared the picture.
 */
#include "game/chat/chat_ui_component.h"

#include "game/storage/data_manager.h"

namespace velmora {

ChatUIComponent::ChatUIComponent() : view_(*this, log_), runner_(view_, log_) {}

void ChatUIComponent::Bind(const ChatViews& views) {
    view_.Bind(views, [this] { runner_.OnListScrolled(); });
    runner_.Bind(views);
}

void ChatUIComponent::Initialize() {
    runner_.Initialize();
    view_.Initialize();
    SetBackGroundImg(DataManager::BackGroundImg());
}

}  // namespace velmora
