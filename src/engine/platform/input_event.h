// The engine's input events: pointer (mouse or touch), key and text events as the window delivers
// them, with positions already in canvas units (1080 x 1920 reference), so the UI tree and scripted
// input never see window pixels. Plain values, header only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gfx/geometry.h"

namespace velmora::engine {

enum class Key {
    Unknown,
    Escape,  // also the platform's back key
    Space,
    Enter,  // either Return or the keypad's Enter
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Digit1,  // the number keys 1 to 4, of the main row or the keypad
    Digit2,
    Digit3,
    Digit4,
};

struct InputEvent {
    enum class Type {
        PointerDown,
        PointerUp,
        PointerMove,
        Wheel,  // mouse wheel at `position`; `wheel` holds the notches
        KeyDown,
        KeyUp,
        Text,         // typed text in `text` (UTF-8), committed
        Composition,  // the input method's text being composed in `text`; "" when it ends
    };
    static constexpr int64_t kMousePointer = 0;  // touches use their finger id + 1

    Type type = Type::PointerMove;
    Vec2 position;  // canvas units (pointer and wheel events)
    int64_t pointer = kMousePointer;
    Vec2 wheel;              // notches; y > 0 scrolls up (away from the user)
    Key key = Key::Unknown;  // key events
    bool repeat = false;     // a key held down repeating
    std::string text;        // text and composition events
};

}  // namespace velmora::engine
