#include "game/app/prefabs.h"

#include "engine/ui/template_library.h"
#include "engine/ui/ui_root.h"

namespace velmora {

engine::Node* Prefabs::GetObject(std::string_view path, bool forceActive) {
    const std::string key(path);
    engine::Node* node = nullptr;
    if (auto it = cache_.find(key); it != cache_.end()) node = it->second.Get();
    if (!node) {  // first request, or the cached object was destroyed since
        std::unique_ptr<engine::Node> built = engine::TemplateLibrary::Ins().Instantiate(path);
        if (!built) return nullptr;  // the library reported why
        node = &engine::UiRoot::Ins().Root().AddChild(std::move(built));
        cache_.insert_or_assign(key, node->Ref());
    }
    if (forceActive) node->SetActive(true);
    return node;
}

}  // namespace velmora
