// The credits panel reached from the settings screen: the credit text of the Credit table in a
// scroll view that slides down over the settings (0.3 s) and back up; the back key closes it
// first. Built from Prefabs/UI/CreditUI by the game screen. Main loop only.
#pragma once

#include <string_view>

#include "engine/ui/canvas_group.h"
#include "engine/ui/component.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace velmora {

class Button;

class CreditUIComponent final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "CreditUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/CreditUI";
    static constexpr double kSlideSeconds = 0.3;
    static constexpr int kTitleText = 16;  // Language row of the title

    // Parts: Header/Title, Header/Close, Scroll (ScrollView), Scroll/Content (Text); template
    // value contentPadding (extra height under the text, default 200).
    void Awake() override;
    void Initialize();  // hidden
    // true: slides in from above with the title and the credit text; false: slides out and
    // hides.
    void OnVisibilityChanged(bool isVisible);
    // Closes the panel when it is open and answers whether it was.
    bool OnEscClick();
    bool IsVisible() const { return m_IsVisible; }

    engine::Text* titleText = nullptr;
    engine::Text* contentText = nullptr;
    engine::ScrollView* scrollRect = nullptr;
    float contentPadding = 200.0f;

  private:
    engine::CanvasGroup* group_ = nullptr;
    bool m_IsVisible = false;
};

}  // namespace velmora
