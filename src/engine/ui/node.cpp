/*
 * Keeps a tree of owned nodes consistent while its shape, activity and geometry change. Adding,
 * detaching, destroying and switching nodes all go through RefreshHierarchy, which caches the
 * effective state and passes a change on to components and children. Transform edits go through
 * ChangeTransform, which marks the subtree dirty, and EnsureLayout recomputes rectangles from the
 * parent down at the next read. Destroy only marks a node and leaves a trail of pending flags,
 * which SweepDestroyed follows to free it.
 */
#include "engine/ui/node.h"

#include <algorithm>

namespace velmora::engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshLive();
}

// Compares the wanted state with the last one announced, so a hook runs only on a real change.
// live_ is stored before the hook, so a nested call that finds the same state returns at once.
void Component::RefreshLive() {
    const bool live = enabled_ && node_ && node_->ActiveInHierarchy();
    if (live == live_) return;
    live_ = live;
    if (live)
        OnEnable();
    else
        OnDisable();
}

Node::Node(std::string name) : name_(std::move(name)), handle_(std::make_shared<Node*>(this)) {}

// The handle is cleared before anything else, so a NodeRef read by a hook during teardown is
// already empty.
Node::~Node() {
    *handle_ = nullptr;
    // Children go first, out of the vector, so nothing they run can reach a half-cleared list.
    std::vector<std::unique_ptr<Node>> children = std::move(children_);
    children_.clear();
    while (!children.empty()) {
        // Cut the link first: the child's own teardown hooks must not climb into this
        // half-destroyed node.
        children.back()->parent_ = nullptr;
        children.pop_back();
    }
    for (auto& component : components_) {
        if (component->live_) {
            component->live_ = false;
            component->OnDisable();
        }
    }
}

std::string Node::Path() const {
    std::string path = name_;
    for (const Node* n = parent_; n; n = n->parent_) path = n->name_ + "/" + path;
    return path;
}

// For a node C at A/B/C, PathFrom(A) gives "B/C", the form that A.Find takes. Path() also includes
// the root's name, so it does not fit Root().Find. If `ancestor` is not above this node, the walk
// runs to the root.
std::string Node::PathFrom(const Node& ancestor) const {
    std::string path;
    for (const Node* n = this; n && n != &ancestor; n = n->parent_)
        path = path.empty() ? n->name_ : n->name_ + "/" + path;
    return path;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchy();
}

void Node::RefreshHierarchy() {
    // Reads the parent's cached flag, so a parent must store its new state before its children
    // refresh. A parentless node counts as being under an active parent.
    const bool now = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
    // An unchanged result ends the walk here, because everything below depends on this flag and
    // not on the ancestors directly.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Indices, not iterators: the hooks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshLive();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshHierarchy();
}

Node& Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return *n;
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    assert(child && !child->parent_ && "AddChild takes a parentless node");
    assert(child.get() != this && !IsDescendantOf(*child) && "a node cannot go under itself");
    Node& ref = *child;
    ref.parent_ = this;
    children_.push_back(std::move(child));
    // A subtree can arrive with destroyed nodes in it, so the new ancestors need the pending flag
    // or the sweep would never descend to them. The climb stops at the first flagged node, whose
    // ancestors are flagged already.
    if (ref.sweepPending_ || ref.destroyed_)
        for (Node* p = this; p && !p->sweepPending_; p = p->parent_) p->sweepPending_ = true;
    // Invalidated before the refresh, so an OnEnable hook that reads a size gets one computed
    // under the new parent.
    ref.InvalidateLayout();
    ref.RefreshHierarchy();
    return ref;
}

Node& Node::CreateChild(std::string name) {
    return AddChild(std::make_unique<Node>(std::move(name)));
}

std::unique_ptr<Node> Node::Detach() {
    assert(parent_ && "only a node with a parent can be detached");
    auto& siblings = parent_->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    InvalidateLayout();
    // With the parent gone, a node that was off only because of an ancestor becomes active here,
    // and its hooks run.
    RefreshHierarchy();
    return self;
}

void Node::SetParent(Node& parent) {
    // Staying under the same parent is just a reorder: no detaching, no activity hooks, no layout
    // invalidation.
    if (parent_ == &parent) {
        SetAsLastSibling();
        return;
    }
    assert(&parent != this && !parent.IsDescendantOf(*this) && "a node cannot go under itself");
    parent.AddChild(Detach());
}

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

size_t Node::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

void Node::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const size_t from = SiblingIndex();
    // The rotation shifts the siblings in between by one place and keeps their order: moving A
    // from 0 to 2 in A B C D gives B C A D.
    const size_t to = std::min(index, siblings.size() - 1);
    if (from < to)
        std::rotate(siblings.begin() + static_cast<long>(from),
                    siblings.begin() + static_cast<long>(from) + 1,
                    siblings.begin() + static_cast<long>(to) + 1);
    else if (to < from)
        std::rotate(siblings.begin() + static_cast<long>(to),
                    siblings.begin() + static_cast<long>(from),
                    siblings.begin() + static_cast<long>(from) + 1);
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size() - 1);
}

// Only this node is marked; its descendants turn inactive but keep destroyed_ false until the
// sweep frees them. The flags start at the parent, since a sweep looks for destroyed children.
void Node::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    RefreshHierarchy();
    for (Node* p = parent_; p && !p->sweepPending_; p = p->parent_) p->sweepPending_ = true;
}

void Node::SweepDestroyed() {
    if (!sweepPending_) return;
    // Cleared before the loop, so a Destroy called by a hook during the sweep can raise it again
    // for the next one.
    sweepPending_ = false;
    for (size_t i = 0; i < children_.size();) {
        if (children_[i]->destroyed_) {
            // Taken out of the list before it dies at the end of this block, so its teardown hooks
            // never meet it among the children. The index stays put because the next sibling has
            // moved into this slot.
            std::unique_ptr<Node> dead = std::move(children_[i]);
            children_.erase(children_.begin() + static_cast<long>(i));
            dead->parent_ = nullptr;
        } else {
            children_[i]->SweepDestroyed();
            ++i;
        }
    }
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : children_)
        if (!child->destroyed_ && child->name_ == name) return child.get();
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        const size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty pieces are skipped, so "Panel//Title" equals "Panel/Title". There is no
        // backtracking: if the first "Panel" lacks a "Title", a second "Panel" is not tried.
        if (!piece.empty()) n = n->FindChild(piece);
    }
    return const_cast<Node*>(n);
}

Node* Node::FindWithTag(std::string_view tag) const {
    if (destroyed_ || tag.empty()) return nullptr;
    if (tag_ == tag) return const_cast<Node*>(this);
    for (const auto& child : children_)
        if (Node* found = child->FindWithTag(tag)) return found;
    return nullptr;
}

std::vector<Node*> Node::FindAllWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    if (tag.empty()) return out;
    std::vector<const Node*> stack{this};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (n->destroyed_) continue;
        if (n->tag_ == tag) out.push_back(const_cast<Node*>(n));
        // Pushed in reverse so that the first child is popped first, which keeps the results in
        // tree order.
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    // The node link and the list entry come before the refresh, so OnEnable can already use its
    // node and be found by GetComponent. On an inactive node the hook waits until the node becomes
    // active.
    ref.node_ = this;
    components_.push_back(std::move(component));
    ref.RefreshLive();
}

// --- Rect transform ---------------------------------------------------------------------------

void Node::ChangeTransform(const RectTransform& t) {
    // Writing the same values again keeps the cached layout of the whole subtree.
    if (t == transform_) return;
    transform_ = t;
    InvalidateLayout();
}

void Node::SetTransform(const RectTransform& transform) { ChangeTransform(transform); }

void Node::SetAnchors(Vec2 min, Vec2 max) {
    RectTransform t = transform_;
    t.anchorMin = min;
    t.anchorMax = max;
    ChangeTransform(t);
}

void Node::SetOffsetMin(Vec2 v) {
    RectTransform t = transform_;
    t.SetOffsetMin(v);
    ChangeTransform(t);
}

void Node::SetOffsetMax(Vec2 v) {
    RectTransform t = transform_;
    t.SetOffsetMax(v);
    ChangeTransform(t);
}

void Node::SetSize(Vec2 size) {
    Vec2 parentSize = referenceSize_;
    if (parent_) {
        const Rect p = parent_->LocalRect();
        parentSize = {p.w, p.h};
    }
    // Anchors from 0 to 1 in a 1080-wide parent span 1080, so a width of 1000 is stored as a delta
    // of -80. With stretched anchors the size follows later changes of the parent's size.
    const Vec2 span{(transform_.anchorMax.x - transform_.anchorMin.x) * parentSize.x,
                    (transform_.anchorMax.y - transform_.anchorMin.y) * parentSize.y};
    SetSizeDelta(size - span);
}

void Node::SetReferenceSize(Vec2 size) {
    if (referenceSize_ == size) return;
    referenceSize_ = size;
    InvalidateLayout();
}

void Node::InvalidateLayout() {
    // Stopping here relies on a dirty node having only dirty descendants; EnsureLayout keeps that
    // true by cleaning the parent before the node itself.
    if (layoutDirty_) return;
    layoutDirty_ = true;
    for (const auto& child : children_) child->InvalidateLayout();
}

void Node::EnsureLayout() const {
    if (!layoutDirty_) return;
    Rect parentRect{0, 0, referenceSize_.x, referenceSize_.y};
    ScaleTransform parentToWorld;
    if (parent_) {
        parent_->EnsureLayout();
        parentRect = parent_->localRect_;
        parentToWorld = parent_->toWorld_;
    }
    localRect_ = LayoutRect(parentRect, transform_);
    // Local rectangles ignore scale, so it is gathered here: this node's scale about its pivot is
    // applied first, then the parent's mapping. A scale of 2 about x = 100 takes 110 to 120.
    toWorld_ = parentToWorld.ScaledAbout(PivotPoint(localRect_, transform_), transform_.scale);
    worldRect_ = toWorld_.Apply(localRect_);
    layoutDirty_ = false;
}

Rect Node::LocalRect() const {
    EnsureLayout();
    return localRect_;
}

Rect Node::WorldRect() const {
    EnsureLayout();
    return worldRect_;
}

Vec2 Node::WorldScale() const {
    EnsureLayout();
    return toWorld_.scale;
}

Vec2 Node::WorldToLocal(Vec2 canvasPoint) const {
    EnsureLayout();
    return toWorld_.Inverse(canvasPoint);
}

}  // namespace velmora::engine
