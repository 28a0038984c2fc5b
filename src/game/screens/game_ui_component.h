// The game screen with the chat and its tabs, first version: it only counts back-key presses
// so the back-key hook of AppMain can be shown to work. The game screen issue fills it.
#pragma once

namespace velmora {

class GameUIComponent {
public:
    static GameUIComponent& Ins();
    void OnEscClick() { ++escClicks_; }
    int EscClicks() const { return escClicks_; }

private:
    int escClicks_ = 0;
};

}  // namespace velmora
