// Pooled instances of one popup template and the layer they are shown on. A TemplatePool
// makes its instances ahead from the TemplateLibrary, keeps the free ones hidden and out of
// the tree, hands one out under a parent and takes it back when its popup closes (built on
// engine::ObjectPool). PopUpRootNode() is the node tagged "PopUpRoot" that popups go under.
// Used by the message popups, the popup manager and their tests. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/pool/object_pool.h"
#include "engine/ui/node.h"

namespace velmora {

// The node tagged "PopUpRoot" below the canvas. When the screens provide none, one is made:
// a full-canvas node named "PopUpRoot", brought in front of every screen each time it is
// asked for, so popups always cover what is open.
engine::Node& PopUpRootNode();

class TemplatePool {
  public:
    // `path` is a template path of the TemplateLibrary; `prewarm` instances are made at once.
    explicit TemplatePool(std::string path, size_t prewarm = 1);
    TemplatePool(const TemplatePool&) = delete;
    TemplatePool& operator=(const TemplatePool&) = delete;

    const std::string& Path() const { return path_; }

    // A free instance (a new one when none is free) placed last under `parent`, at local
    // position zero and scale one, switched on; nullptr when the template cannot be built.
    engine::Node* Take(engine::Node& parent);
    // Switches the instance off and takes it out of the tree for the next Take; false (and a
    // report) for a node this pool did not hand out or already took back.
    bool GiveBack(engine::Node* node);
    // Whether `node` is an instance of this pool that is handed out now.
    bool IsHandedOut(const engine::Node* node) const;

    // Every instance, free ones included (fonts are re-applied to all of them).
    void ForEachInstance(const std::function<void(engine::Node&)>& fn) const;

    size_t FreeCount() const { return pool_.FreeCount(); }
    size_t UsedCount() const { return pool_.UsedCount(); }
    size_t TotalCount() const { return pool_.TotalCount(); }

  private:
    struct Slot {
        std::unique_ptr<engine::Node> parked;  // the instance while free
        engine::NodeRef live;                  // the instance while handed out
        bool handedOut = false;
    };
    std::unique_ptr<Slot> MakeSlot();
    // Takes back slots whose instance was destroyed while handed out (its screen went away).
    void ReclaimLost();

    std::string path_;
    std::vector<Slot*> slots_;  // every slot the pool made, in making order
    engine::ObjectPool<Slot> pool_;
};

}  // namespace velmora
