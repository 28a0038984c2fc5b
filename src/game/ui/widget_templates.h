// The game's widgets as template component types: "Button" becomes the game's button, and
// "ButtonAlphaFadeEffect" and "SafeAreaComponent" are added. Depends on the engine's template
// library; the boot registers them once, before the first template is instantiated.
#pragma once

namespace velmora::engine {
class TemplateLibrary;
}

namespace velmora {

// Properties (all optional; paths are relative to the component's node):
//   Button                 interactable, target, text (paths), transition (list of "scale",
//                          "colorFade", "sound"), transitionDuration, scaleFactorOnPressed,
//                          scaleFactorOnDisabled, colorOnNormal, colorOnPressed, colorOnDisabled
//   ButtonAlphaFadeEffect  button (path of the button's node; default this node), delayTime
//   SafeAreaComponent      none
void RegisterWidgetComponents(engine::TemplateLibrary& library);

}  // namespace velmora
