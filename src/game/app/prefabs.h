// The cache of screen objects built from templates, owned by AppMain: the first request for a
// resource path instantiates the template under the interface root and keeps it; later
// requests answer the same object. Screens ask it for their component by type.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/node.h"

namespace velmora {

class Prefabs {
  public:
    // The T on the root of the cached object for `path` (built on first use), or nullptr when
    // the template cannot be built or its root has no T. With `forceActive` the object is
    // switched on.
    template <typename T>
    T* GetPrefab(std::string_view path, bool forceActive) {
        engine::Node* node = GetObject(path, forceActive);
        return node ? node->GetComponent<T>() : nullptr;
    }
    // The cached object itself.
    engine::Node* GetObject(std::string_view path, bool forceActive);
    size_t CachedCount() const { return cache_.size(); }

  private:
    std::unordered_map<std::string, engine::NodeRef> cache_;  // path -> the instance in the tree
};

}  // namespace velmora
