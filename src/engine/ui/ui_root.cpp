/*
 * Connects the node tree to the loop, the input and the renderer. The frame hook sweeps destroyed
 * nodes and updates components, while Render clears the list and goes through Draw, which lays out
 * first so that drawing sees current geometry. Input handlers may destroy nodes, so a sweep also
 * follows the outermost event.
 */
#include "engine/ui/ui_root.h"

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/ui/ui_tree.h"

namespace velmora::engine {

UiRoot::UiRoot() : root_(std::make_unique<Node>("Canvas")), router_(*root_), loop_(&Loop::Ins()) {
    RectTransform stretched;
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    stretched.sizeDelta = {0, 0};
    root_->SetTransform(stretched);
    root_->SetReferenceSize(canvasSize_);
    hook_ = loop_->AddFrameHook([this] { Update(loop_->DeltaTime()); }, this);
}

// The hook captures this and touches root_, so it must be gone before the members are destroyed.
UiRoot::~UiRoot() { loop_->RemoveHook(hook_); }

UiRoot& UiRoot::Ins() { return Context::Current().Service<UiRoot>(); }

void UiRoot::SetCanvasSize(Vec2 size) {
    canvasSize_ = size;
    root_->SetReferenceSize(size);
}

void UiRoot::Update(double dt) {
    root_->SweepDestroyed();
    UpdateTree(*root_, dt);
}

void UiRoot::Layout() {
    root_->SweepDestroyed();
    LayoutTree(*root_);
}

void UiRoot::Draw(DrawList& list) {
    Layout();
    DrawContext ctx;
    ctx.pixelScale = pixelScale_;
    ctx.clip = {0, 0, canvasSize_.x, canvasSize_.y};
    DrawTree(*root_, list, ctx);
}

void UiRoot::Render(Renderer& renderer) {
    list_.Clear();
    list_.clearColor = clearColor;
    Draw(list_);
    renderer.Render(list_);
}

void UiRoot::HandleInput(const InputEvent& event) {
    ++inputDepth_;
    router_.Handle(event);
    --inputDepth_;
    // When a handler calls Tap, the inner HandleInput returns at depth 1 and skips the sweep,
    // because the outer router_.Handle is still running and may hold the marked nodes.
    if (inputDepth_ == 0) root_->SweepDestroyed();
}

void UiRoot::Tap(Vec2 position, int64_t pointer) {
    InputEvent e;
    e.pointer = pointer;
    e.position = position;
    e.type = InputEvent::Type::PointerDown;
    HandleInput(e);
    e.type = InputEvent::Type::PointerUp;
    HandleInput(e);
}

Node* UiRoot::HitTest(Vec2 position) { return RaycastTree(*root_, position); }

}  // namespace velmora::engine
