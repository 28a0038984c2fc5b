// Small helpers shared by the UI tests: rect transforms in one line, pointer and key events,
// and a printer for rectangles in failure messages.
#pragma once

#include <ostream>

#include "engine/platform/input_event.h"
#include "engine/ui/node.h"

namespace velmora::engine {

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
inline std::ostream& operator<<(std::ostream& os, const Vec2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}

}  // namespace velmora::engine

namespace velmora::engine::testing {

// A point-anchored rectangle whose top-left corner sits at (x, y) of its parent, y down,
// as screens are usually sketched.
inline RectTransform TopLeft(float x, float y, float w, float h) {
    RectTransform t;
    t.anchorMin = t.anchorMax = {0, 1};
    t.pivot = {0, 1};
    t.anchoredPosition = {x, -y};
    t.sizeDelta = {w, h};
    return t;
}

inline RectTransform Stretch() {
    RectTransform t;
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 1};
    t.sizeDelta = {0, 0};
    return t;
}

inline Node& Child(Node& parent, const char* name, const RectTransform& t) {
    Node& n = parent.CreateChild(name);
    n.SetTransform(t);
    return n;
}

inline InputEvent Pointer(InputEvent::Type type, Vec2 at,
                          int64_t pointer = InputEvent::kMousePointer) {
    InputEvent e;
    e.type = type;
    e.position = at;
    e.pointer = pointer;
    return e;
}
inline InputEvent Down(Vec2 at, int64_t pointer = InputEvent::kMousePointer) {
    return Pointer(InputEvent::Type::PointerDown, at, pointer);
}
inline InputEvent Move(Vec2 at, int64_t pointer = InputEvent::kMousePointer) {
    return Pointer(InputEvent::Type::PointerMove, at, pointer);
}
inline InputEvent Up(Vec2 at, int64_t pointer = InputEvent::kMousePointer) {
    return Pointer(InputEvent::Type::PointerUp, at, pointer);
}
inline InputEvent KeyEvent(InputEvent::Type type, Key key, bool repeat = false) {
    InputEvent e;
    e.type = type;
    e.key = key;
    e.repeat = repeat;
    return e;
}

}  // namespace velmora::engine::testing
