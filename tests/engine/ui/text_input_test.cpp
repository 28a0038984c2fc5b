/*
 * Drives a text field through the UI root with taps, key presses and typed or composed text, and
 * checks its value, its label and who has the focus. Events go in through HandleInput as a
 * player's would; the fixture records what comes out, both the field's callbacks and the back and
 * key hooks of the input system. A field takes text only while focused, so the tests tap it before
 * typing.
 */
#include "engine/ui/text_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_test_support.h"

namespace velmora::engine {
namespace {

using testing::Child;
using testing::KeyEvent;
using testing::TopLeft;

class TextInputTest : public ::testing::Test {
  protected:
    TextInputTest() {
        Node& node = Child(root_.Root(), "Field", TopLeft(100, 100, 400, 80));
        node.AddComponent<ImageView>();
        Node& label = Child(node, "Label", testing::Stretch());
        text_ = &label.AddComponent<Text>();
        field_ = &node.AddComponent<TextInput>();
        field_->label = label.Ref();
        field_->SetPlaceholder("E-mail");
        field_->onValueChanged.Add([this](const std::string& v) { changes_.push_back(v); });
        field_->onEndEdit.Add([this](const std::string& v) { ends_.push_back(v); });
        // These hooks count what the field lets through to the game, so a key it consumes must
        // leave both counts alone.
        root_.Input().onBack = [this] { ++backs_; };
        root_.Input().onKey = [this](Key) { ++keys_; };
        // A target away from the field, for the press that takes the focus elsewhere.
        Node& other = Child(root_.Root(), "Other", TopLeft(100, 400, 400, 80));
        other.AddComponent<ImageView>();
        // No frame has run yet, so the rectangles are laid out here, ahead of the first tap.
        root_.Layout();
    }
    // Sends the whole string as one event, which is why "ab" later gives a single change and not
    // two.
    void Type(const std::string& text, InputEvent::Type type = InputEvent::Type::Text) {
        InputEvent event;
        event.type = type;
        event.text = text;
        root_.HandleInput(event);
    }
    void Press(Key key) {
        root_.HandleInput(KeyEvent(InputEvent::Type::KeyDown, key));
        root_.HandleInput(KeyEvent(InputEvent::Type::KeyUp, key));
    }

    Context ctx_;
    UiRoot& root_ = UiRoot::Ins();
    Text* text_ = nullptr;
    TextInput* field_ = nullptr;
    std::vector<std::string> changes_, ends_;
    int backs_ = 0, keys_ = 0;
};

TEST_F(TextInputTest, ATapFocusesAndTypedTextCompositionAndBackspaceEditIt) {
    EXPECT_EQ(text_->text, "E-mail");  // the placeholder while empty and unfocused
    Type("ignored");                   // no field has the focus
    EXPECT_EQ(field_->Value(), "");
    // The centre of the field: 100 + 400 / 2 and 100 + 80 / 2.
    root_.Tap({300, 140});
    ASSERT_TRUE(field_->IsFocused());
    EXPECT_EQ(root_.Input().TextFocus(), field_);
    EXPECT_EQ(text_->text, "|");

    Type("ab\n\t\x01");                                   // control characters are dropped
    Type("\xED\x95", InputEvent::Type::Composition);      // broken bytes are repaired
    // Replaces the composition before it rather than adding to it, so the label shows one
    // syllable.
    Type("\xED\x95\x9C", InputEvent::Type::Composition);  // a syllable being composed
    EXPECT_EQ(text_->text, "ab\xED\x95\x9C|");
    Press(Key::Backspace);  // the input method edits its own composition
    EXPECT_EQ(field_->Value(), "ab");
    Type("\xED\x95\x9C");  // committed
    EXPECT_EQ(field_->Value(), "ab\xED\x95\x9C");
    EXPECT_EQ(field_->Composition(), "");
    Press(Key::Backspace);  // one character, three bytes
    EXPECT_EQ(field_->Value(), "ab");
    Press(Key::Space);  // keys the field uses never reach the game's key hook
    EXPECT_EQ(keys_, 0);
    // Only changes of the value are announced: the composition events, the Backspace during
    // composition and Space add no entry.
    EXPECT_EQ(changes_, (std::vector<std::string>{"ab", "ab\xED\x95\x9C", "ab"}));
}

TEST_F(TextInputTest, EnterEscapeAndAPressElsewhereLetGoAndEndTheEdit) {
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"enter", [this] { Press(Key::Enter); }},
        {"escape, not the back key", [this] { Press(Key::Escape); }},
        {"a press elsewhere",
         [this] {
             root_.Tap({300, 440});
         }},
    };
    // The value is not reset between cases and grows by an "x" each time, so the label is compared
    // with Value() and not with a fixed text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends_.clear();
        backs_ = 0;
        root_.Tap({300, 140});
        Type("x");
        c.leave();
        EXPECT_FALSE(field_->IsFocused());
        EXPECT_EQ(ends_.size(), 1u);
        EXPECT_EQ(backs_, 0);
        EXPECT_EQ(text_->text, field_->Value());  // no caret
    }
    Press(Key::Escape);  // unfocused: the back key again
    EXPECT_EQ(backs_, 1);
}

TEST_F(TextInputTest, APasswordShowsDotsAndTheLengthIsCappedInCharacters) {
    field_->password = true;
    field_->maxLength = 4;
    root_.Tap({300, 140});
    // Six characters in eight bytes; the cap of 4 keeps the syllable and "bcd". The literal is
    // split because a hex escape would otherwise swallow the letters after it as more digits.
    Type(
        "\xED\x95\x9C"
        "bcdef");
    EXPECT_EQ(field_->Value(),
              "\xED\x95\x9C"
              "bcd");
    // Four three-byte dots, one for each character and not for each byte, then the caret.
    EXPECT_EQ(text_->text, "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2|");
    // The cap holds for values set by code as well.
    field_->SetValue("long value");
    EXPECT_EQ(field_->Value(), "long");
}

TEST_F(TextInputTest, AFieldDestroyedWhileFocusedLeavesNoFocusBehind) {
    root_.Tap({300, 140});
    ASSERT_TRUE(field_->IsFocused());
    field_->GetNode().Destroy();
    // Runs one frame of zero length after Destroy. From here on field_ and text_ must not be used,
    // so the check goes through the root.
    root_.Update(0.0);
    EXPECT_EQ(root_.Input().TextFocus(), nullptr);
    Type("x");  // nothing to take it, nothing breaks
}

}  // namespace
}  // namespace velmora::engine
