// The game's widgets as template component types: "Button" becomes the game's button (the
// engine's properties plus its looks), and "ButtonAlphaFadeEffect" and "SafeAreaComponent"
// are added. Call once on the context's TemplateLibrary before templates are instantiated
// (the boot does it with the template cache). Properties (all optional):
//   Button                 interactable, target, text (paths), transition (list of "scale",
//                          "colorFade", "sound"), transitionDuration, scaleFactorOnPressed,
//                          scaleFactorOnDisabled, colorOnNormal, colorOnPressed, colorOnDisabled
//   ButtonAlphaFadeEffect  button (path of the button's node; default this node), delayTime
//   SafeAreaComponent      none
#pragma once

namespace velmora::engine {
class TemplateLibrary;
}

namespace velmora {

void RegisterWidgetComponents(engine::TemplateLibrary& library);

}  // namespace velmora
