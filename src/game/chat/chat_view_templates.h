// The chat views as template component types: "ChatCellView" (the blank cell),
// "NormalDialogCell", "ImageCell", "AnimationCell", "ThumbnailCell", "SelectCell",
// "SelectCellCost" and the four popovers, each named like its class; their properties and
// values are listed with the classes. EnsureChatViewComponents registers them, and the game
// widget and animator types they are built from, unless that was done already; PrefabManager
// calls it before it reads the cell templates, the chat tab's builder before its template.
#pragma once

namespace velmora::engine {
class TemplateLibrary;
}

namespace velmora {

void RegisterChatViewComponents(engine::TemplateLibrary& library);
void EnsureChatViewComponents();

}  // namespace velmora
