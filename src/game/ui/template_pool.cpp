/*
 * Keeps instances of one UI template for reuse and finds or makes the node that popups hang from.
 * A slot holds its node in `parked` while idle; Take moves it under a parent and leaves a
 * reference in `live`, and GiveBack detaches it again. Instances destroyed along with their parent
 * are noticed at the next Take, which rebuilds them.
 */
#include "game/ui/template_pool.h"

#include <algorithm>

#include "engine/core/diagnostics.h"
#include "engine/ui/template_library.h"
#include "engine/ui/ui_root.h"
#include "game/config/define.h"

namespace velmora {
namespace {

std::unique_ptr<engine::Node> Build(const std::string& path) {
    std::unique_ptr<engine::Node> node = engine::TemplateLibrary::Ins().Instantiate(path);
    if (node) node->SetActive(false);
    return node;
}

}  // namespace

engine::Node& PopUpRootNode() {
    engine::Node& canvas = engine::UiRoot::Ins().Root();
    if (engine::Node* tagged = canvas.FindWithTag(Define::TAG_POP_UP_ROOT)) {
        // One made here stays in front of screens that were added after it.
        if (tagged->Parent() == &canvas && tagged->Name() == Define::TAG_POP_UP_ROOT)
            tagged->SetAsLastSibling();
        return *tagged;
    }
    engine::Node& made = canvas.CreateChild(Define::TAG_POP_UP_ROOT);
    made.SetTag(Define::TAG_POP_UP_ROOT);
    made.SetAnchors({0, 0}, {1, 1});
    made.SetSizeDelta({0, 0});
    return made;
}

// The pool's name reads the member path_, so path_ must be declared before pool_ in the class.
TemplatePool::TemplatePool(std::string path, size_t prewarm)
    : path_(std::move(path)),
      pool_(
          "template " + path_, [this] { return MakeSlot(); }, prewarm) {}

std::unique_ptr<TemplatePool::Slot> TemplatePool::MakeSlot() {
    std::unique_ptr<engine::Node> node = Build(path_);
    if (!node) return nullptr;
    auto slot = std::make_unique<Slot>();
    slot->parked = std::move(node);
    // The returned pointer hands ownership to pool_; slots_ keeps plain pointers so that slots in
    // use can be searched too.
    slots_.push_back(slot.get());
    return slot;
}

void TemplatePool::ReclaimLost() {
    for (Slot* slot : slots_) {
        // A slot marked as handed out whose node no longer exists was never given back.
        if (!slot->handedOut || slot->live) continue;
        slot->handedOut = false;
        slot->parked = Build(path_);
        pool_.Release(slot);
    }
}

engine::Node* TemplatePool::Take(engine::Node& parent) {
    ReclaimLost();
    Slot* slot = pool_.Get();
    if (!slot) return nullptr;
    // A slot can come back empty when a rebuild failed or GiveBack got a node without a parent, so
    // building is tried once more.
    if (!slot->parked) slot->parked = Build(path_);
    if (!slot->parked) {
        // The slot is not marked as handed out yet, so ReclaimLost would not recover it; it has to
        // be released here.
        pool_.Release(slot);
        return nullptr;
    }
    engine::Node& node = parent.AddChild(std::move(slot->parked));
    node.SetAnchoredPosition({0, 0});
    node.SetScale({1, 1});
    node.SetActive(true);
    slot->live = node.Ref();
    slot->handedOut = true;
    return &node;
}

bool TemplatePool::GiveBack(engine::Node* node) {
    const auto it = std::find_if(slots_.begin(), slots_.end(), [node](const Slot* s) {
        // Asking for handedOut as well makes a second give-back of the same node fail and be
        // reported.
        return node && s->handedOut && s->live.Get() == node;
    });
    if (it == slots_.end()) {
        engine::DiagnosticsLog::Ins().Report("template pool " + path_ +
                                             ": give-back of a node it has not handed out");
        return false;
    }
    Slot& slot = **it;
    node->SetActive(false);  // first, so pressed buttons let go and effects stop
    slot.parked = node->Parent() ? node->Detach() : nullptr;
    slot.live = {};
    slot.handedOut = false;
    return pool_.Release(&slot);
}

bool TemplatePool::IsHandedOut(const engine::Node* node) const {
    return node && std::any_of(slots_.begin(), slots_.end(), [node](const Slot* s) {
               return s->handedOut && s->live.Get() == node;
           });
}

void TemplatePool::ForEachInstance(const std::function<void(engine::Node&)>& fn) const {
    for (const Slot* slot : slots_) {
        // A slot with neither a parked nor a live node is skipped.
        if (slot->parked)
            fn(*slot->parked);
        else if (engine::Node* live = slot->live.Get())
            fn(*live);
    }
}

}  // namespace velmora
