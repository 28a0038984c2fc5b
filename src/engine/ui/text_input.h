// A one-line text field: a click focuses it, and while focused it takes the typed text, the
// input method's composition (shown in place, so a Korean syllable appears while it is being
// built), Backspace (one character), Enter (submits and lets go) and Escape (lets go). Its
// label child shows the value (each character as a dot for a password), the composition and
// a caret, or the placeholder in a dimmer colour when empty. The InputRouter routes text and
// keys to the focused field; a press elsewhere takes the focus away. The window turns its text
// input on only while a field is focused.
#pragma once

#include <string>
#include <string_view>

#include "engine/gfx/color.h"
#include "engine/platform/input_event.h"
#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "engine/ui/signal.h"

namespace velmora::engine {

class TextInput final : public Component {
  public:
    static constexpr std::string_view kTypeName = "TextInput";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr size_t kDefaultMaxLength = 128;  // characters

    ~TextInput() override;

    Signal<const std::string&> onValueChanged;  // after each edit
    Signal<const std::string&> onEndEdit;       // when the field lets go of the focus
    NodeRef label;                              // node whose Text shows the field
    bool password = false;
    bool interactable = true;
    size_t maxLength = kDefaultMaxLength;
    Color textColor = Color::White();
    Color placeholderColor{1.0f, 1.0f, 1.0f, 0.45f};

    const std::string& Placeholder() const { return placeholder_; }
    void SetPlaceholder(std::string text);  // shown while the field is empty and let go
    const std::string& Value() const { return value_; }
    void SetValue(std::string value);  // cut to maxLength, invalid UTF-8 repaired; no signal
    const std::string& Composition() const { return composition_; }
    bool IsFocused() const;
    void Focus();
    void Blur();  // lets go of the focus (onEndEdit), the composition dropped

    // From the router while focused.
    void InsertText(std::string_view text);
    void SetComposition(std::string_view text);
    // Answers whether the field used the key.
    bool HandleKey(Key key);

    void Awake() override { Refresh(); }
    uint32_t PointerHandlers() const override { return kHandlesClick; }
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override { Blur(); }

  private:
    void Refresh();  // the label's text and colour

    std::string placeholder_;
    std::string value_;
    std::string composition_;
};

}  // namespace velmora::engine
