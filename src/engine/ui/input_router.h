// Delivers engine input events (canvas units) to a UI tree. A press goes to the top-most hit
// graphic and, from there upwards, to the nearest components that take down/up, click and
// drag; moving further than the drag threshold hands the gesture to the drag taker (a scroll
// view), which releases the pressed button without a click. A click needs the release over
// the same click taker. The wheel scrolls the nearest scroll taker under the pointer. Escape
// runs the back hook when released; any other known key runs the key hook when pressed (held
// keys repeating do not). While a text field has the focus, text, composition and the keys
// it uses go to it (Escape released lets it go instead of going back), and a press outside
// it takes the focus away. A throwing handler is reported to
// DiagnosticsLog. Owned by UiRoot; main thread only.
#pragma once

#include <functional>
#include <map>

#include "engine/platform/input_event.h"
#include "engine/ui/node.h"

namespace velmora::engine {

class TextInput;

class InputRouter {
  public:
    static constexpr float kDefaultDragThreshold =
        20.0f;  // canvas units (10 points in the default window)

    explicit InputRouter(Node& root) : root_(root) {}

    void Handle(const InputEvent& event);
    // Ends every gesture in progress: drags end, pressed buttons are released, no clicks.
    void CancelAll();

    float dragThreshold = kDefaultDragThreshold;
    std::function<void()> onBack;    // Escape (the platform's back key) released
    std::function<void(Key)> onKey;  // another known key pressed

    // The text field taking text and keys (nullptr: none). TextInput::Focus and Blur set it.
    void SetTextFocus(TextInput* field);
    TextInput* TextFocus() const { return textFocus_.node ? textFocusField_ : nullptr; }

    bool IsPointerDown(int64_t pointer) const { return pointers_.contains(pointer); }
    bool IsDragging(int64_t pointer) const;

  private:
    struct Target {
        NodeRef node;
        Component* component = nullptr;  // valid while `node` lives (components are never removed)
        Component* Get() const { return node ? component : nullptr; }
    };
    struct Gesture {
        Vec2 pressPosition;
        Vec2 lastPosition;
        Target press, click, drag;
        bool dragging = false;
    };

    Target FindHandler(Node* from, uint32_t bit) const;
    void Deliver(const Target& target, void (Component::*handler)(const PointerEvent&),
                 const PointerEvent& event, const char* what);
    void Call(const std::function<void()>& hook, const char* what);
    PointerEvent MakeEvent(int64_t pointer, const Gesture& gesture, Vec2 position,
                           Vec2 delta) const;
    void StartDrag(int64_t pointer, Gesture& gesture, Vec2 position);
    void OnDown(const InputEvent& event);
    void OnMove(const InputEvent& event);
    void OnUp(const InputEvent& event);
    void OnWheel(const InputEvent& event);
    void Cancel(int64_t pointer);

    bool ToTextField(const InputEvent& event);  // true when the focused field took it

    Node& root_;
    std::map<int64_t, Gesture> pointers_;  // pointers held down
    Target textFocus_;                     // the focused field's node
    TextInput* textFocusField_ = nullptr;  // valid while textFocus_.node lives
};

}  // namespace velmora::engine
