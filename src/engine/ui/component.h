// The base of everything attached to a UI node: images, texts, buttons, scroll views, layout
// groups and the game's own screen and cell classes. A component gets lifecycle hooks
// (Awake after a template is built, OnEnable/OnDisable as it becomes live or stops being),
// the per-frame Update, a layout step, drawing into the frame's DrawList, and pointer events
// routed by the UiRoot's input router. Depends on the gfx types; owned by Node.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/geometry.h"

namespace velmora::engine {

class Node;

// Which pointer events a component takes; the router sends each kind to the nearest node,
// from the one hit upwards, that has a live component taking it.
enum PointerHandlerBits : uint32_t {
    kHandlesDown = 1u << 0,
    kHandlesUp = 1u << 1,
    kHandlesClick = 1u << 2,
    kHandlesDrag = 1u << 3,    // begin drag, drag, end drag
    kHandlesScroll = 1u << 4,  // mouse wheel
    kDragsAtOnce = 1u << 5,    // with kHandlesDrag: the drag starts at the press, no threshold
};

struct PointerEvent {
    int64_t pointer = 0;     // InputEvent::pointer
    Vec2 position;           // canvas units
    Vec2 pressPosition;      // where the pointer went down
    Vec2 delta;              // movement since the previous event of this pointer
    Vec2 wheel;              // notches, y > 0 away from the user (scroll events)
    bool cancelled = false;  // an up sent because a drag took the gesture over: no click follows
};

// What drawing passes down the tree.
struct DrawContext {
    static constexpr float kUnbounded = std::numeric_limits<float>::max() / 4;
    float alpha = 1.0f;       // product of the canvas groups above, 0..1
    float pixelScale = 1.0f;  // target pixels per canvas unit, so text is rasterised crisply
    float rotation = 0.0f;    // degrees counter-clockwise, summed down the tree
    Rect clip{-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded};  // canvas units
};

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its node active in the hierarchy: the component updates, draws and gets input.
    bool IsActiveAndEnabled() const { return live_; }

    // The name used in templates and messages ("Image", "Text", ...).
    virtual std::string_view TypeName() const = 0;

    // Called once when the template that declared the component has been built completely:
    // the place to bind named children (Bind<T>, or BindChildren for a child list) and read
    // template values.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update(double /*dt seconds*/) {}
    // After every update, children before parents: arrange children, clamp positions.
    virtual void Layout() {}
    // Appends what this component shows; the node's rectangle is GetNode().WorldRect().
    virtual void Draw(DrawList& /*list*/, const DrawContext& /*ctx*/) {}

    // Whether the node's rectangle takes hits (graphics: images, texts).
    virtual bool IsRaycastTarget() const { return false; }
    // Whether children are drawn and hit only inside the node's rectangle.
    virtual bool ClipsChildren() const { return false; }

    virtual uint32_t PointerHandlers() const { return 0; }  // PointerHandlerBits
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(const PointerEvent&) {}

  private:
    friend class Node;
    void RefreshLive();  // calls OnEnable / OnDisable when liveness changes

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
};

}  // namespace velmora::engine
