// Tabs whose screens do not exist yet: panels that show their title over an empty list (the
// base and the tab numbers are in game/ui/tab_ui_component.h). Created by GameUIComponent on
// the nodes of its template; main loop only.
#pragma once

#include <string_view>

#include "game/ui/tab_ui_component.h"

namespace velmora {

namespace engine {
class Text;
}

// A tab whose content comes later: its header shows the tab's title over an empty list with a
// dash in it. Parts (paths below the panel): Header (Text), List/Empty (Text).
class PlaceholderTabUIComponent final : public TabUIComponent {
  public:
    static constexpr std::string_view kTypeName = "PlaceholderTabUIComponent";
    std::string_view TypeName() const override { return kTypeName; }

    // `titleId` is the Language row of the tab's title.
    explicit PlaceholderTabUIComponent(int titleId) : titleId_(titleId) {}

    void Initialize() override;
    void OnComponentAppears() override;  // shows the panel and refreshes its texts

  private:
    void Refresh();

    int titleId_;
    engine::Text* header_ = nullptr;
    engine::Text* empty_ = nullptr;
};

}  // namespace velmora
