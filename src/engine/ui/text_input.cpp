/*
 * Edits a single line of text and mirrors it into the label's Text component. value_ holds the
 * accepted text and composition_ what the input method is still composing; Refresh rebuilds the
 * label from both, so each change to them ends there. Focus is kept by the UiRoot's input object,
 * not here, which is why IsFocused asks it.
 */
#include "engine/ui/text_input.h"

#include "engine/text/utf8.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"

namespace velmora::engine {

namespace {

constexpr std::string_view kPasswordDot = "\xE2\x80\xA2";  // U+2022
constexpr std::string_view kCaret = "|";

// `text` as valid UTF-8 without control characters (a one-line field has no line breaks).
std::string Printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = utf8::Next(text, i);
        if (cp < 0x20 || cp == 0x7F) continue;
        utf8::Append(out, cp);
    }
    return out;
}

// The first `count` characters of `text`.
std::string FirstCharacters(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n) utf8::Next(text, i);
    return std::string(text.substr(0, i));
}

}  // namespace

// Clears the focus directly instead of through Blur, so onEndEdit does not run during destruction.
TextInput::~TextInput() {
    if (IsFocused()) UiRoot::Ins().Input().SetTextFocus(nullptr);
}

void TextInput::SetPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    Refresh();
}

void TextInput::SetValue(std::string value) {
    // Control characters go first, so they do not use up maxLength. onValueChanged is not invoked
    // for values set from code.
    value_ = FirstCharacters(Printable(value), maxLength);
    Refresh();
}

bool TextInput::IsFocused() const { return UiRoot::Ins().Input().TextFocus() == this; }

void TextInput::Focus() {
    if (!interactable || IsFocused()) return;
    UiRoot::Ins().Input().SetTextFocus(this);
    Refresh();
}

void TextInput::Blur() {
    if (!IsFocused()) return;
    // Focus goes before Refresh so that the caret disappears, and onEndEdit comes last so handlers
    // see the finished state. Unfinished composition is dropped, not added to the value.
    UiRoot::Ins().Input().SetTextFocus(nullptr);
    composition_.clear();
    Refresh();
    onEndEdit.Invoke(value_);
}

void TextInput::OnPointerClick(const PointerEvent&) { Focus(); }

void TextInput::InsertText(std::string_view text) {
    composition_.clear();
    const std::string added = Printable(text);
    // The min keeps the unsigned subtraction from wrapping when value_ is already longer than
    // maxLength. With maxLength 10 and 8 characters present, inserting 5 adds the first 2.
    const size_t room = maxLength - std::min(maxLength, utf8::CountCodePoints(value_));
    const std::string fitting = FirstCharacters(added, room);
    if (!fitting.empty()) {
        value_ += fitting;
        onValueChanged.Invoke(value_);
    }
    Refresh();
}

void TextInput::SetComposition(std::string_view text) {
    composition_ = Printable(text);
    Refresh();
}

bool TextInput::HandleKey(Key key) {
    switch (key) {
        case Key::Backspace:
            // While composing, the input method edits its own text.
            if (composition_.empty() && !value_.empty()) {
                size_t start = value_.size() - 1;
                // Steps back over UTF-8 continuation bytes (10xxxxxx) to remove a whole code
                // point: in "a€", bytes 61 E2 82 AC, start moves from 3 to 1 and "a" remains.
                while (start > 0 && (static_cast<unsigned char>(value_[start]) & 0xC0) == 0x80)
                    --start;
                value_.erase(start);
                onValueChanged.Invoke(value_);
                Refresh();
            }
            return true;
        case Key::Enter:
            Blur();
            return true;
        case Key::Escape:  // lets go when released, see the router
        case Key::Left:
        case Key::Right:
        case Key::Home:
        case Key::End:
        case Key::Space:  // typed as text
        case Key::Tab:
        case Key::Digit1:
        case Key::Digit2:
        case Key::Digit3:
        case Key::Digit4:
            return true;
        default:
            return false;
    }
}

void TextInput::Refresh() {
    // Without a label or its Text nothing is shown, but the value and its events still work.
    Node* node = label.Get();
    Text* text = node ? node->GetComponent<Text>() : nullptr;
    if (!text) return;
    std::string shown;
    if (password) {
        for (size_t n = utf8::CountCodePoints(value_); n > 0; --n) shown += kPasswordDot;
    } else {
        shown = value_;
    }
    const bool focused = IsFocused();
    if (focused) shown += composition_ + std::string(kCaret);
    // A focused field shows the caret instead of the placeholder, even while it is empty.
    const bool empty = value_.empty() && composition_.empty() && !focused;
    text->richText = false;  // typed text is shown as typed
    text->text = empty ? placeholder_ : shown;
    text->color = empty ? placeholderColor : textColor;
}

}  // namespace velmora::engine
