// The tab panels of the game screen: the base every tab derives from (initialise, appear,
// disappear) and, until their own screens exist, the achievement, history, character and
// timeline tabs as panels that show their title over an empty list. The chat tab is the chat
// runner (game/chat), which the game screen drives directly. Created by GameUIComponent on the
// nodes of its template; main loop only.
#pragma once

#include <string_view>

#include "engine/ui/component.h"
#include "engine/ui/node.h"

namespace velmora {

namespace engine {
class Text;
}

// The five tabs; the tab buttons pass these numbers.
enum class TabUIType : int {
    Achievement = 0,
    History = 1,
    Chat = 2,
    CharacterList = 3,
    Timeline = 4
};

class TabUIComponent : public engine::Component {
  public:
    virtual void Initialize() {}
    // The tab comes into view or gets the focus back.
    virtual void OnComponentAppears() { GetNode().SetActive(true); }
    // The tab leaves the view or loses the focus.
    virtual void OnComponentDisappears() { GetNode().SetActive(false); }
};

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
