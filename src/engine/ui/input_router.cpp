/*
 * Turns raw input into calls on components, keeping one Gesture per held pointer. Handle offers
 * each event to the focused text field first, then dispatches by type. OnDown fixes the press,
 * click and drag takers for the whole gesture; OnMove may promote it to a drag, and OnUp or Cancel
 * ends it. Handlers may destroy nodes or cancel gestures while they run, so targets are checked
 * again at each delivery and code that continues after a call works from copies or a fresh lookup.
 */
#include "engine/ui/input_router.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/diagnostics.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_tree.h"

namespace velmora::engine {

bool InputRouter::IsDragging(int64_t pointer) const {
    const auto it = pointers_.find(pointer);
    return it != pointers_.end() && it->second.dragging;
}

// Starts at `from` itself and climbs to the root; on one node, the earliest attached live
// component with the bit wins. Without a match the target is empty, which Deliver ignores.
InputRouter::Target InputRouter::FindHandler(Node* from, uint32_t bit) const {
    for (Node* n = from; n; n = n->Parent()) {
        for (size_t i = 0; i < n->ComponentCount(); ++i) {
            Component& c = n->ComponentAt(i);
            if (c.IsActiveAndEnabled() && (c.PointerHandlers() & bit)) return {n->Ref(), &c};
        }
    }
    return {};
}

// Checks the target at the moment of the call, since an earlier handler may have destroyed or
// disabled it. Exceptions end here, so the remaining steps of a gesture still run.
void InputRouter::Deliver(const Target& target, void (Component::*handler)(const PointerEvent&),
                          const PointerEvent& event, const char* what) {
    Component* c = target.Get();
    if (!c || !c->IsActiveAndEnabled()) return;
    try {
        (c->*handler)(event);
    } catch (const std::exception& e) {
        DiagnosticsLog::Ins().Report(std::string("ui: ") + what + " handler of '" +
                                     c->GetNode().Path() + "' failed: " + e.what());
    } catch (...) {
        DiagnosticsLog::Ins().Report(std::string("ui: ") + what + " handler of '" +
                                     c->GetNode().Path() + "' failed");
    }
}

void InputRouter::Call(const std::function<void()>& hook, const char* what) {
    if (!hook) return;
    try {
        hook();
    } catch (const std::exception& e) {
        DiagnosticsLog::Ins().Report(std::string("ui: ") + what + " hook failed: " + e.what());
    } catch (...) {
        DiagnosticsLog::Ins().Report(std::string("ui: ") + what + " hook failed");
    }
}

PointerEvent InputRouter::MakeEvent(int64_t pointer, const Gesture& gesture, Vec2 position,
                                    Vec2 delta) const {
    PointerEvent e;
    e.pointer = pointer;
    e.position = position;
    e.pressPosition = gesture.pressPosition;
    e.delta = delta;
    return e;
}

void InputRouter::SetTextFocus(TextInput* field) {
    textFocus_ = field ? Target{field->GetNode().Ref(), field} : Target{};
    textFocusField_ = field;
}

bool InputRouter::ToTextField(const InputEvent& event) {
    TextInput* field = TextFocus();
    if (!field) return false;
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::Text:
            Call([&] { field->InsertText(event.text); }, "text");
            return true;
        case Type::Composition:
            Call([&] { field->SetComposition(event.text); }, "composition");
            return true;
        // A key the field does not use returns false and goes on to the key hook. The same happens
        // if HandleKey throws, since `used` is then still false.
        case Type::KeyDown: {
            bool used = false;
            Call([&] { used = field->HandleKey(event.key); }, "text key");
            return used;
        }
        case Type::KeyUp:
            if (event.key != Key::Escape) return false;
            Call([&] { field->Blur(); }, "text key");
            return true;
        case Type::PointerDown: {
            // A press outside the field takes the focus away; the press goes on as usual.
            const Node* fieldNode = textFocus_.node.Get();
            // A hit on the field's node or on anything below it keeps the focus; hitting nothing
            // at all drops it.
            for (const Node* n = RaycastTree(root_, event.position); n; n = n->Parent())
                if (n == fieldNode) return false;
            Call([&] { field->Blur(); }, "text focus");
            return false;
        }
        default:
            return false;
    }
}

void InputRouter::Handle(const InputEvent& event) {
    using Type = InputEvent::Type;
    if (ToTextField(event)) return;
    switch (event.type) {
        case Type::PointerDown:
            OnDown(event);
            break;
        case Type::PointerMove:
            OnMove(event);
            break;
        case Type::PointerUp:
            OnUp(event);
            break;
        case Type::Wheel:
            OnWheel(event);
            break;
        case Type::KeyDown:  // the back key acts when released
            if (event.key != Key::Escape && event.key != Key::Unknown && !event.repeat && onKey)
                Call([&] { onKey(event.key); }, "key");
            break;
        case Type::KeyUp:
            if (event.key == Key::Escape) Call(onBack, "back");
            break;
        case Type::Text:
        case Type::Composition:
            break;  // no field to take it
    }
}

void InputRouter::OnDown(const InputEvent& event) {
    if (pointers_.contains(event.pointer)) Cancel(event.pointer);  // its release went missing
    Node* hit = RaycastTree(root_, event.position);
    Gesture g;
    g.pressPosition = g.lastPosition = event.position;
    // The three takers are searched separately and may differ: on a button inside a scroll view,
    // press and click can be the button while drag is the scroll view.
    g.press = FindHandler(hit, kHandlesDown);
    g.click = FindHandler(hit, kHandlesClick);
    g.drag = FindHandler(hit, kHandlesDrag);
    // Stored before any handler runs, so that one calling CancelAll finds this gesture and ends
    // it.
    pointers_[event.pointer] = g;
    const PointerEvent down = MakeEvent(event.pointer, g, event.position, {});
    Deliver(g.press, &Component::OnPointerDown, down, "pointer down");
    // The drag taker hears of the press too, so a touch on a button catches a gliding list.
    if (const Component* d = g.drag.Get();
        d && d != g.press.Get() && (d->PointerHandlers() & kHandlesDown))
        Deliver(g.drag, &Component::OnPointerDown, down, "pointer down");
    // Looked up afresh, because a handler may have erased the entry.
    const auto it = pointers_.find(event.pointer);
    if (it == pointers_.end()) return;  // the handler cancelled the gesture
    if (const Component* d = it->second.drag.Get(); d && (d->PointerHandlers() & kDragsAtOnce))
        StartDrag(event.pointer, it->second, event.position);
}

void InputRouter::StartDrag(int64_t pointer, Gesture& gesture, Vec2 position) {
    gesture.dragging = true;
    // Deliveries below use this copy, as a handler may cancel the gesture and so erase the entry
    // `gesture` refers to. All writes to `gesture` must therefore come before the first Deliver.
    const Gesture snapshot = gesture;
    // The drag taker owns the gesture now: nothing else gets a click, and a pressed button
    // that is not the drag taker is released.
    gesture.click = {};
    // Forgetting the press keeps OnUp from sending a second up after the cancelled one below. A
    // drag taker that also took the press keeps it and gets its up at the real release.
    if (snapshot.press.Get() && snapshot.press.Get() != snapshot.drag.Get()) gesture.press = {};
    Deliver(snapshot.drag, &Component::OnBeginDrag, MakeEvent(pointer, snapshot, position, {}),
            "begin drag");
    if (snapshot.press.Get() && snapshot.press.Get() != snapshot.drag.Get()) {
        PointerEvent up = MakeEvent(pointer, snapshot, position, {});
        up.cancelled = true;
        Deliver(snapshot.press, &Component::OnPointerUp, up, "pointer up");
    }
}

void InputRouter::OnMove(const InputEvent& event) {
    const auto it = pointers_.find(event.pointer);
    if (it == pointers_.end()) return;  // hovering: nothing takes it
    Gesture& g = it->second;
    const Vec2 delta = event.position - g.lastPosition;
    g.lastPosition = event.position;
    if (!g.dragging) {
        const Vec2 moved = event.position - g.pressPosition;
        // At the default threshold of 20, a move of 12 across and 16 down measures exactly 20 and
        // starts the drag. That move sends only begin drag, with zero delta; later deltas count
        // from here.
        if (g.drag.Get() && std::hypot(moved.x, moved.y) >= dragThreshold)
            StartDrag(event.pointer, g, event.position);
        return;
    }
    const Gesture snapshot = g;
    Deliver(snapshot.drag, &Component::OnDrag,
            MakeEvent(event.pointer, snapshot, event.position, delta), "drag");
}

void InputRouter::OnUp(const InputEvent& event) {
    const auto it = pointers_.find(event.pointer);
    if (it == pointers_.end()) return;
    // Copied and erased before delivery, so handlers already see the pointer as up and a CancelAll
    // from one of them cannot end this gesture twice.
    const Gesture g = it->second;
    pointers_.erase(it);
    const PointerEvent e =
        MakeEvent(event.pointer, g, event.position, event.position - g.lastPosition);
    Deliver(g.press, &Component::OnPointerUp, e, "pointer up");
    // Read after the up was delivered: if that handler destroyed the node, no click follows. A
    // gesture that became a drag has no click taker left, as StartDrag cleared it.
    if (const Component* clicked = g.click.Get()) {
        const Target over = FindHandler(RaycastTree(root_, event.position), kHandlesClick);
        if (over.Get() == clicked) Deliver(g.click, &Component::OnPointerClick, e, "click");
    }
    if (g.dragging) Deliver(g.drag, &Component::OnEndDrag, e, "end drag");
}

void InputRouter::OnWheel(const InputEvent& event) {
    const Target target = FindHandler(RaycastTree(root_, event.position), kHandlesScroll);
    PointerEvent e;
    e.pointer = event.pointer;
    e.position = e.pressPosition = event.position;
    e.wheel = event.wheel;
    Deliver(target, &Component::OnScroll, e, "scroll");
}

// There is no current event to draw on, so the last known position is sent with zero delta. Both
// the up and the end drag carry the cancelled flag.
void InputRouter::Cancel(int64_t pointer) {
    const auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    const Gesture g = it->second;
    pointers_.erase(it);
    PointerEvent e = MakeEvent(pointer, g, g.lastPosition, {});
    e.cancelled = true;
    Deliver(g.press, &Component::OnPointerUp, e, "pointer up");
    if (g.dragging) Deliver(g.drag, &Component::OnEndDrag, e, "end drag");
}

// Cancel erases the entry before calling handlers, so each round makes progress, and starting
// again from begin() stays valid if a handler removes others.
void InputRouter::CancelAll() {
    while (!pointers_.empty()) Cancel(pointers_.begin()->first);
}

}  // namespace velmora::engine
