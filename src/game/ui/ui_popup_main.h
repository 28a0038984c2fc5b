// One numbered panel popup of the PopupManager: a panel with a title bar, a content area and a
// row of buttons over a dimmed screen, plus its content option and button descriptions.
// UI_PopupMain is the component on the root of the base panel template; `Create` is virtual
// so a custom panel (the cross-promotion notice) can add its own set-up. Depends on the game's
// Button and the engine UI; made by the template library, driven by PopupManager.
//
// Component properties (paths below the instance root, defaults in brackets): background
// ["Dim"], panel ["Panel"], panelImage (the panel's picture) [the panel], title ["Panel/Title"],
// content ["Panel/Content"], buttons ["Panel/ButtonPanel"], close ["Panel/CloseButton"].
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/resources/atlas.h"
#include "engine/ui/child_binding.h"
#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "game/resources/font_manager.h"

namespace velmora::engine {
class Button;
class ImageView;
class LayoutGroup;
class Text;
class TemplateValues;
}  // namespace velmora::engine

namespace velmora {

class Button;

enum class EPopupContentType : int { ONLY_TEXT = 0, ONLY_IMAGE = 1, CUSTOM = 2 };

// Where a text sits in its box, in reading order.
enum class TextAnchor : int {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class UI_PopupContentOption {
  public:
    virtual ~UI_PopupContentOption() = default;
    int m_width = 0;   // canvas units
    int m_height = 0;  // canvas units
};

class UI_PopupContentOptionText : public UI_PopupContentOption {
  public:
    std::string m_text;
    int m_fontSize = 30;  // canvas units
    TextAnchor m_alignment = TextAnchor::MiddleCenter;
};

class UI_PopupContentOptionImage : public UI_PopupContentOption {
  public:
    engine::SpriteRef m_sprite;
};

// An object that already exists, placed as the content. It goes with the popup: closing the
// popup destroys it.
class UI_PopupContentOptionCustom : public UI_PopupContentOption {
  public:
    engine::Node* m_instance = nullptr;  // must sit in a tree (it is moved, not copied)
};

// Carried for completeness; no popup shows it.
class UI_PopupContentOptionTextWithImage : public UI_PopupContentOption {
  public:
    std::string m_text;
    int m_fontSize = 30;  // canvas units
    engine::SpriteRef m_sprite;
};

struct ButtonInfo {
    std::string text;
    std::function<void()> eventAction;  // runs on click, before the click sound
    engine::SpriteRef sprite;           // replaces the button's picture when given
    bool isEnable = true;               // false: shown but not clickable
};

class UI_PopupMain : public engine::Component, public IChangeFont {
  public:
    static constexpr std::string_view kTypeName = "UI_PopupMain";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Node* m_popupPanel = nullptr;       // the panel; sized by Create
    engine::ImageView* m_panelImage = nullptr;  // the panel's background picture
    engine::Text* m_title = nullptr;
    engine::Node* m_contentPanel = nullptr;
    engine::LayoutGroup* m_buttonPanel = nullptr;  // the button row
    Button* m_closeButton = nullptr;
    int m_id = -1;  // -1 until created
    bool m_isCloseByBackgroundTouch = true;
    engine::NodeRef m_contentObject;  // custom content, if any
    std::string m_scene;              // the scene named at creation

    // Reads the part paths (the template factory calls it; so does a derived panel's). Awake
    // binds the parts once every component of the template exists and remembers their
    // template look, which every Create starts from.
    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    // The parts it binds, in binding order (paths below the popup root).
    static std::span<const engine::ChildBinding<UI_PopupMain>> Children();

    // Scale one, the id and flags stored, the title (an empty one hides the title bar; otherwise
    // the bar is `titleHeight` high and the content area spans the rest), the close button
    // shown or hidden, the panel sized popupWidth x popupHeight. The force-close flag is for
    // panels that have such a control; the base panel has none.
    virtual void Create(std::string_view scene, int id, std::string_view title,
                        bool isShowCloseButton, bool isCloseByBackgroundTouch, int popupWidth,
                        int popupHeight, int titleHeight, bool isShowForceClose);

    // A touch on the dimmed background: closes the popup when the flag allows it.
    void OnBackgroundTouch();
    // The close button: always closes the popup (a custom panel may add its own step).
    virtual void OnClickClose();

    void ChangeFont(FontManager& myFontManager) override;

  private:
    std::vector<std::string> childPaths_;        // as the template names them
    engine::Button* backgroundTouch_ = nullptr;  // the dimmed background
    engine::RectTransform titleLook_;            // the template's title and content rectangles
    engine::RectTransform contentLook_;
    engine::RectTransform buttonsLook_;
    engine::SpriteRef panelSprite_;  // and the panel's picture
    engine::Color panelColor_;
};

}  // namespace velmora
