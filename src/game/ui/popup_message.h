// Message popups: a text with no, one or two buttons over a dimmed screen, the way every
// screen asks the player something. PopupMessageUtility (a context service, `Get()`) keeps one
// pooled template per message type and hands instances out under "PopUpRoot"; PopupMessage
// (the component on each instance) fills and sizes it and gives it back on Dispose. Depends on
// the template library, the game's Button and TemplatePool; used by the screens. Main thread.
//
// Template values of a message template: defaultMessageHeight, contentPadding, contentSpacing,
// mainTextMaxWidth, buttonTextMaxWidth, buttonPadding ([x, y]). Component properties (paths
// below the instance root): background (default "Background"), mainText (default
// "Background/MainText"), buttons (list of the buttons' nodes, in order).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"
#include "engine/ui/child_binding.h"
#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "game/resources/font_manager.h"
#include "game/ui/template_pool.h"

namespace velmora::engine {
class Text;
class TemplateValues;
}  // namespace velmora::engine

namespace velmora {

class Button;

class PopupMessage : public engine::Component, public IChangeFont {
  public:
    static constexpr std::string_view kTypeName = "PopupMessage";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Text* mainText = nullptr;    // the message
    std::vector<Button*> buttons;        // button 0 and, in the two-button template, button 1
    engine::Node* background = nullptr;  // the box sized around text and buttons
    float defaultMessageHeight = 0.0f;   // canvas units, the box's smallest height
    float contentPadding = 0.0f;         // canvas units, added once to the content's height
    float contentSpacing = 0.0f;         // canvas units between the text and the buttons
    float mainTextMaxWidth = 0.0f;       // canvas units
    float buttonTextMaxWidth = 0.0f;     // canvas units
    engine::Vec2 buttonPadding;          // canvas units added to a button text's size

    // Reads the part paths and the layout values of the template (the template factory calls
    // it); Awake then binds the parts, once every component of the template exists.
    void ReadTemplate(const engine::TemplateValues& props, const engine::TemplateValues& values);
    void Awake() override;
    // The parts it binds, in binding order (paths below the popup root); the buttons follow,
    // at the paths the template's "buttons" lists.
    static std::span<const engine::ChildBinding<PopupMessage>> Children();

    // No-button layout.
    void SetupElement(std::string_view mainString, std::function<void()> onClose = {});
    // One-button layout: the button shows `buttonString` and runs `buttonOnClick`.
    void SetupElement(std::string_view mainString, std::string_view buttonString,
                      std::function<void()> buttonOnClick, std::function<void()> onClose = {});
    // Two-button layout; button 1 is the first of the template's two buttons.
    void SetupElement(std::string_view mainString, std::string_view button1String,
                      std::function<void()> button1OnClick, std::string_view button2String,
                      std::function<void()> button2OnClick, std::function<void()> onClose = {});

    // Gives button `index` the accented look the template gives its first button, and the first
    // button the look of button `index` (a question whose safe answer is not the first). Every
    // SetupElement puts the accent back on button 0; an index past the buttons is reported and
    // leaves it there.
    void EmphasizeButton(size_t index);
    size_t EmphasizedButton() const { return emphasized_; }

    // Gives the instance back to its pool (hidden), then runs the on-close action once and
    // forgets it. A message already given back is left alone, so a second call does nothing.
    void Dispose();
    // Handed out and not yet disposed, and switched on.
    bool IsShown() const;

    void ChangeFont(FontManager& myFontManager) override;

  private:
    friend class PopupMessageUtility;
    struct ButtonSetup {
        std::string_view text;
        std::function<void()> onClick;
    };
    void Setup(std::string_view mainString, std::vector<ButtonSetup> setups,
               std::function<void()> onClose);
    // Sizes the text, the buttons used and the box (see the .cpp for the rule).
    void ApplyLayout(size_t buttonCount);

    struct ButtonLook {
        engine::Color normal, pressed, disabled;
    };
    void ApplyEmphasis();

    std::vector<ButtonLook> looks_;  // each button's colours as the template made them
    size_t emphasized_ = 0;
    std::vector<std::string> childPaths_;  // as the template names them
    std::vector<std::string> buttonPaths_;
    TemplatePool* pool_ = nullptr;  // set when the utility hands the instance out
    std::function<void()> onClose_;
};

class PopupMessageUtility : public IChangeFont {
  public:
    enum class MessageType : int { NoButton = 0, OneButton = 1, TwoButton = 2 };
    static constexpr std::array<std::string_view, 3> kTemplatePaths{
        "Prefabs/PopupMessage/Message_NoButton",
        "Prefabs/PopupMessage/Message_OneButton",
        "Prefabs/PopupMessage/Message_TwoButton",
    };

    // Registers the popup template types if needed and makes one hidden instance per type.
    PopupMessageUtility();
    static PopupMessageUtility& Get();  // the utility of the current context

    // An instance of the type's template placed under "PopUpRoot" (local position zero, scale
    // one), now the current message; nullptr for a value outside the three types or a
    // template that cannot be built.
    PopupMessage* CreateMessage(MessageType type);
    // When the current message is shown: disposes it, forgets it and answers true.
    bool Close();
    PopupMessage* CurrentMessage() const;

    // Re-applies the interface font to every instance, hidden ones included.
    void ChangeFont(FontManager& myFontManager) override;

    const TemplatePool& Pool(MessageType type) const { return *pools_[static_cast<size_t>(type)]; }

  private:
    std::array<std::unique_ptr<TemplatePool>, 3> pools_;
    engine::NodeRef current_;  // the root of the last message created
};

}  // namespace velmora
