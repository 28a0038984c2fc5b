// The popup layer's template component types: "PopupMessage" (a message popup's root, see
// popup_message.h) and "UI_PopupMain" (a panel popup's root, see ui_popup_main.h).
// EnsurePopupComponents registers them, and the game's widget types they are built from, on
// the context's TemplateLibrary unless that was done already; the popup services call it
// before they make their first instance.
#pragma once

namespace velmora::engine {
class TemplateLibrary;
}

namespace velmora {

void RegisterPopupComponents(engine::TemplateLibrary& library);
void EnsurePopupComponents();

}  // namespace velmora
