// The chat cell templates: every template under "Prefabs/ChatCellPrefabs/" read once at
// start-up and filed under its object name (one per eChatCellViewPrefab member), and new cells
// built from them for the chat list, each initialised with the chat screen. A missing template
// is reported and gives no cell. Owned by AppMain (loaded by the boot chain after the tables);
// the chat runner builds its cells through it. Main loop only.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/ui/node.h"
#include "game/chat/chat_cells.h"
#include "game/story/vocabulary.h"

namespace velmora {

class PrefabManager final : public IChatCellFactory {
  public:
    // The scene's instance: the one its owner (AppMain) named, else one kept by the context.
    static PrefabManager& Ins();
    // Names the scene's instance for the current context; nullptr forgets it.
    static void SetSceneInstance(PrefabManager* instance);

    // Registers the chat view types if needed and reads every template of the folder
    // (Define::CHAT_CELL_VIEW_PREFAB_PATH), filed under the "name" each one gives itself. A
    // second call reads the folder again.
    void Load();
    bool IsLoaded() const { return loaded_; }

    // A new cell from the template of member `id` + `position`, its ChatCellView initialised
    // with `component`; nullptr with "ChatCellViewPrefab null!!  id:{0}/positon:{1}" reported
    // (the member `id` and `position`) when no template is filed under that name. Loads the
    // templates first if that has not been done.
    std::unique_ptr<engine::Node> GetChatCellView(ChatUIComponent& component,
                                                  eChatCellViewPrefab id, int position);
    std::unique_ptr<engine::Node> MakeChatCell(ChatUIComponent& component, eChatCellViewPrefab kind,
                                               int position) override {
        return GetChatCellView(component, kind, position);
    }

    // A new cell from the template filed under `name`, its ChatCellView not yet initialised and
    // its texts at the template's size; nullptr when there is no such template, or (reported)
    // when it does not build or has no chat cell component. Loads the templates first if that
    // has not been done.
    std::unique_ptr<engine::Node> BuildCell(std::string_view name);

    bool HasTemplate(std::string_view name) const { return m_ChatCellViewDic.contains(name); }
    size_t TemplateCount() const { return m_ChatCellViewDic.size(); }

  private:
    struct Template {
        std::string path;                                   // resource path, for reports
        std::shared_ptr<const nlohmann::json> description;  // parsed once by the template library
    };
    std::map<std::string, Template, std::less<>> m_ChatCellViewDic;  // by template name
    bool loaded_ = false;
};

}  // namespace velmora
