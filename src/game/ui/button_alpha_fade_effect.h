// A pulse that invites a tap: while it is live on an interactable button, the button's graphic
// fades to half opacity and back without end, after a first delay; when it stops, the colour
// the graphic had when the effect started is put back. Depends on the game's Button and the
// tween manager; placed next to buttons in templates (title, choices, store).
#pragma once

#include "engine/gfx/color.h"
#include "engine/tween/tween.h"
#include "engine/ui/component.h"
#include "engine/ui/node.h"

namespace velmora {

class Button;

class ButtonAlphaFadeEffect : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "ButtonAlphaFadeEffect";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr float kFadedAlpha = 0.5f;   // opacity at the bottom of the pulse
    static constexpr double kFadeSeconds = 0.3;  // one way of the pulse

    engine::NodeRef m_Button;  // the node of the button; empty: this node
    float m_DelayTime = 1.0f;  // seconds before the first fade

    void OnEnable() override;
    void OnDisable() override;

    bool IsPulsing() const { return pulse_.IsActive(); }

  private:
    Button* TheButton() const;

    engine::Color m_InitColor;  // the graphic's colour when the effect first went live
    bool initColorTaken_ = false;
    engine::Tween pulse_;
};

}  // namespace velmora
