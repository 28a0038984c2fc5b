// The base of the game screen's tab panels and the tab numbers: a tab is initialised with the
// screen, told when it comes into view (or gets the focus back) and when it leaves. The chat
// tab, the collection tabs and the game screen that switches them all build on it. Main loop
// only.
#pragma once

#include "engine/ui/component.h"
#include "engine/ui/node.h"

namespace velmora {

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

}  // namespace velmora
