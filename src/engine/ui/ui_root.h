// The canvas: the root of the interface tree (1080 x 1920 reference canvas), the per-frame
// work on it (sweep destroyed nodes, update components; at render time lay out and draw into
// a DrawList) and the entry for input events, which go through the InputRouter. A context
// service (`UiRoot::Ins()`): it registers its update as a frame hook of the context's Loop;
// the window or the offscreen renderer calls Render from the loop's render hook, and the
// window's input handler (or scripted input) calls HandleInput. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/gfx/draw_list.h"
#include "engine/platform/input_event.h"
#include "engine/ui/input_router.h"
#include "engine/ui/node.h"

namespace velmora::engine {

class Loop;

class UiRoot {
  public:
    UiRoot();
    ~UiRoot();
    UiRoot(const UiRoot&) = delete;
    UiRoot& operator=(const UiRoot&) = delete;

    static UiRoot& Ins();  // the current context's canvas

    Node& Root() { return *root_; }  // named "Canvas", stretched over the whole canvas
    Vec2 CanvasSize() const { return canvasSize_; }
    void SetCanvasSize(Vec2 size);
    // Target pixels per canvas unit of the renderer in use; texts are rasterised at it.
    float PixelScale() const { return pixelScale_; }
    void SetPixelScale(float scale) { pixelScale_ = scale > 0.0f ? scale : 1.0f; }
    Color clearColor = Color::Black();  // behind everything

    // The frame hook: removes destroyed nodes, then updates the live components.
    void Update(double dt);
    void Layout();
    // Lays out, then appends the whole tree to `list`.
    void Draw(DrawList& list);
    // Builds this frame's list (kept until the next Render) and has `renderer` execute it.
    void Render(Renderer& renderer);
    const DrawList& LastDrawList() const { return list_; }

    void HandleInput(const InputEvent& event);
    // A press and release at `position` (scripted taps).
    void Tap(Vec2 position, int64_t pointer = InputEvent::kMousePointer);
    // The top-most hit target at `position`, or nullptr.
    Node* HitTest(Vec2 position);
    InputRouter& Input() { return router_; }
    void SetBackHandler(std::function<void()> handler) { router_.onBack = std::move(handler); }
    void SetKeyHandler(std::function<void(Key)> handler) { router_.onKey = std::move(handler); }

    Node* FindWithTag(std::string_view tag) { return root_->FindWithTag(tag); }

  private:
    std::unique_ptr<Node> root_;
    InputRouter router_;
    Loop* loop_;
    uint64_t hook_ = 0;  // the loop's frame hook
    Vec2 canvasSize_ = Node::kReferenceCanvas;
    float pixelScale_ = 1.0f;
    DrawList list_;
    int inputDepth_ = 0;  // HandleInput nesting (a handler that injects input)
};

}  // namespace velmora::engine
