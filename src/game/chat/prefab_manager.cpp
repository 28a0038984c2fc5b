/*
 * Turns template files into chat cells. Load files each template under the name written in it;
 * GetChatCellView turns a member plus an offset into such a name, has BuildCell make the node,
 * then initialises it and scales its text. Both load on first use, so a cell can be asked for
 * before Load was called.
 */
#include "game/chat/prefab_manager.h"

#include <string>

#include "engine/core/context.h"
#include "engine/ui/template_library.h"
#include "game/chat/chat_view_templates.h"
#include "game/config/define.h"
#include "game/storage/comfort_options.h"
#include "game/story/data_error.h"
#include "game/ui/text_scale.h"

namespace velmora {

namespace {
// Held as a service of the current context, so naming an instance in one context does not affect
// another.
struct SceneInstanceSlot {
    PrefabManager* instance = nullptr;  // owned by AppMain
};
SceneInstanceSlot& Slot() { return engine::Context::Current().Service<SceneInstanceSlot>(); }
}  // namespace

PrefabManager& PrefabManager::Ins() {
    if (PrefabManager* scene = Slot().instance) return *scene;
    return engine::Context::Current().Service<PrefabManager>();
}

void PrefabManager::SetSceneInstance(PrefabManager* instance) { Slot().instance = instance; }

void PrefabManager::Load() {
    // The component types have to be registered before Build can create the ones a template names.
    EnsureChatViewComponents();
    engine::TemplateLibrary& library = engine::TemplateLibrary::Ins();
    // Emptied first, so a template gone from the folder does not linger after a second load.
    m_ChatCellViewDic.clear();
    for (const std::string& path : library.List(Define::CHAT_CELL_VIEW_PREFAB_PATH)) {
        std::shared_ptr<const nlohmann::json> description = library.Load(path);
        if (!description) continue;  // the library reported why
        const auto name = description->find("name");
        if (name == description->end() || !name->is_string()) {
            ReportDataError("template " + path + ": a cell template needs a \"name\"");
            continue;
        }
        // When two templates carry the same name, the one listed later wins.
        m_ChatCellViewDic.insert_or_assign(name->get<std::string>(),
                                           Template{path, std::move(description)});
    }
    // Set even if templates were skipped, so a missing one does not cause the folder to be read
    // again at each request.
    loaded_ = true;
}

std::unique_ptr<engine::Node> PrefabManager::GetChatCellView(ChatUIComponent& component,
                                                             eChatCellViewPrefab id, int position) {
    const std::string_view name =
        ChatCellViewPrefabName(static_cast<eChatCellViewPrefab>(static_cast<int>(id) + position));
    if (!loaded_) Load();
    if (name.empty() || !HasTemplate(name)) {
        ReportDataError("ChatCellViewPrefab null!!  id:" + std::string(ChatCellViewPrefabName(id)) +
                        "/positon:" + std::to_string(position));
        return nullptr;
    }
    std::unique_ptr<engine::Node> cell = BuildCell(name);
    if (!cell) return nullptr;
    // BuildCell returns only cells whose root has a ChatCellView, so the pointer needs no check.
    cell->GetComponent<ChatCellView>()->Initialize(component);
    TextScale::Apply(*cell, ComfortOptions::TextScale());
    return cell;
}

std::unique_ptr<engine::Node> PrefabManager::BuildCell(std::string_view name) {
    if (!loaded_) Load();
    const auto found = m_ChatCellViewDic.find(name);
    // Silent, because GetChatCellView has already reported a missing name by this point.
    if (found == m_ChatCellViewDic.end()) return nullptr;
    std::unique_ptr<engine::Node> cell =
        engine::TemplateLibrary::Ins().Build(*found->second.description, found->second.path);
    if (!cell) return nullptr;  // reported by the library
    if (!cell->GetComponent<ChatCellView>()) {
        ReportDataError("template " + found->second.path + ": the root has no chat cell component");
        return nullptr;
    }
    return cell;
}

}  // namespace velmora
