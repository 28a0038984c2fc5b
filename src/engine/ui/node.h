// A node of the UI tree: name, tag, active flag, rect transform, components and children in
// draw order (later children draw on top and are hit first). A node owns its children; a
// destroyed node is switched off at once and removed at the next sweep, so callbacks may
// destroy nodes (their own included) safely. Layout rectangles are computed on demand and
// cached until a transform above them changes. Used by UiRoot, templates, screens and cells;
// main thread only.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/ui/component.h"
#include "engine/ui/rect_transform.h"

namespace velmora::engine {

class Node;

// A weak reference to a node: empty once the node is destroyed (swept or marked).
class NodeRef {
  public:
    NodeRef() = default;
    Node* Get() const;
    explicit operator bool() const { return Get() != nullptr; }

  private:
    friend class Node;
    explicit NodeRef(std::shared_ptr<Node* const> handle) : handle_(std::move(handle)) {}
    std::shared_ptr<Node* const> handle_;
};

class Node {
  public:
    static constexpr Vec2 kReferenceCanvas{1080.0f, 1920.0f};  // canvas units

    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- Identity -------------------------------------------------------------------------
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // Names from the tree's root down to this node, joined by '/'.
    std::string Path() const;
    // Names from below `ancestor` down to this node ("" for the ancestor itself).
    std::string PathFrom(const Node& ancestor) const;
    NodeRef Ref() const { return NodeRef(handle_); }

    // --- Activity -------------------------------------------------------------------------
    bool ActiveSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, not destroyed.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- Hierarchy ------------------------------------------------------------------------
    Node* Parent() const { return parent_; }
    Node& Root();
    size_t ChildCount() const { return children_.size(); }
    Node& ChildAt(size_t index) const { return *children_[index]; }
    // Takes a parentless node; it goes last (drawn on top of its siblings).
    Node& AddChild(std::unique_ptr<Node> child);
    Node& CreateChild(std::string name);
    // Takes this node out of its parent and hands it over; the node must have a parent.
    // Inside callbacks prefer Destroy: a detached node dropped at once may still be in use.
    std::unique_ptr<Node> Detach();
    // Moves this node (it must have a parent) under `parent`, last, keeping its local values.
    void SetParent(Node& parent);
    bool IsDescendantOf(const Node& ancestor) const;  // strictly below it

    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);  // clamped to the last place
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();  // "bring to front"

    // Switches the node off now and removes it (and its subtree) at the next SweepDestroyed of
    // an ancestor; UiRoot sweeps every frame. A parentless node is only switched off: whoever
    // holds it decides when it goes.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    void SweepDestroyed();

    // --- Finding --------------------------------------------------------------------------
    // The descendant at `path` ("Panel/Header/Title", names separated by '/', first match per
    // step, inactive nodes included); "" is this node. Destroyed nodes are never found.
    Node* Find(std::string_view path) const;
    // The first node of this subtree (this node included, tree order) with the tag; an empty
    // tag finds nothing.
    Node* FindWithTag(std::string_view tag) const;
    std::vector<Node*> FindAllWithTag(std::string_view tag) const;

    // --- Components -----------------------------------------------------------------------
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }
    // On this node or the nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* found = n->GetComponent<T>()) return found;
        return nullptr;
    }
    // Every T of this subtree in tree order (inactive nodes too unless told otherwise).
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(size_t index) const { return *components_[index]; }

    // --- Rect transform -------------------------------------------------------------------
    const RectTransform& Transform() const { return transform_; }
    void SetTransform(const RectTransform& transform);
    Vec2 AnchorMin() const { return transform_.anchorMin; }
    Vec2 AnchorMax() const { return transform_.anchorMax; }
    Vec2 Pivot() const { return transform_.pivot; }
    Vec2 AnchoredPosition() const { return transform_.anchoredPosition; }
    Vec2 SizeDelta() const { return transform_.sizeDelta; }
    Vec2 Scale() const { return transform_.scale; }
    float Rotation() const { return transform_.rotation; }
    Vec2 OffsetMin() const { return transform_.OffsetMin(); }
    Vec2 OffsetMax() const { return transform_.OffsetMax(); }
    void SetAnchorMin(Vec2 v) { SetField(&RectTransform::anchorMin, v); }
    void SetAnchorMax(Vec2 v) { SetField(&RectTransform::anchorMax, v); }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v) { SetField(&RectTransform::pivot, v); }
    void SetAnchoredPosition(Vec2 v) { SetField(&RectTransform::anchoredPosition, v); }
    void SetSizeDelta(Vec2 v) { SetField(&RectTransform::sizeDelta, v); }
    void SetScale(Vec2 v) { SetField(&RectTransform::scale, v); }
    void SetRotation(float degrees) { SetField(&RectTransform::rotation, degrees); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The layout rectangle (scale of this node not applied) in the parent's local space.
    Rect LocalRect() const;
    Vec2 Size() const {
        const Rect r = LocalRect();
        return {r.w, r.h};
    }
    // Sets the size whatever the anchors (the size delta absorbs the anchors' span).
    void SetSize(Vec2 size);
    void SetWidth(float width) { SetSize({width, Size().y}); }
    void SetHeight(float height) { SetSize({Size().x, height}); }
    // The rectangle on the canvas, every scale above and here applied.
    Rect WorldRect() const;
    // Scale from this node's local space to the canvas (every scale above and here).
    Vec2 WorldScale() const;
    // A canvas point in this node's local space (where its LocalRect lies).
    Vec2 WorldToLocal(Vec2 canvasPoint) const;
    // The rectangle a parentless node lays out in (default: the reference canvas).
    void SetReferenceSize(Vec2 size);

  private:
    void Attach(std::unique_ptr<Component> component);
    void RefreshHierarchy();
    void InvalidateLayout();
    void EnsureLayout() const;
    void ChangeTransform(const RectTransform& t);
    template <typename V>
    void SetField(V RectTransform::*field, V value) {
        RectTransform t = transform_;
        t.*field = value;
        ChangeTransform(t);
    }
    Node* FindChild(std::string_view name) const;

    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool sweepPending_ = false;  // a destroyed node waits somewhere below
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;  // draw order
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform transform_;
    Vec2 referenceSize_ = kReferenceCanvas;
    std::shared_ptr<Node*> handle_;  // NodeRef target; nulled when the node dies

    // Layout cache; dirty nodes have only dirty descendants.
    mutable bool layoutDirty_ = true;
    mutable Rect localRect_;
    mutable Rect worldRect_;
    mutable ScaleTransform toWorld_;
};

inline Node* NodeRef::Get() const {
    Node* node = handle_ ? *handle_ : nullptr;
    return node && !node->IsDestroyed() ? node : nullptr;
}

}  // namespace velmora::engine
