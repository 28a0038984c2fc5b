// Screen flow between the title/loading screen and the game screen, first version: it keeps
// which screen is open and whether the loading screen takes taps. The window, the fades and
// the real screens replace the bodies; the boot chain and AppMain already call them in order.
// Owned by AppMain.
#pragma once

namespace velmora {

// The title and loading screen. Interactive once the boot has finished.
class LoadingUIComponent {
public:
    void OnInitializeComplete() { interactable_ = true; }
    bool Interactable() const { return interactable_; }

private:
    bool interactable_ = false;  // false until loading completes
};

// The root of all screens, holding the title/loading screen.
class RootUIComponent {
public:
    void Init() { initialized_ = true; }  // shows the loading screen
    bool IsInitialized() const { return initialized_; }
    LoadingUIComponent& LoadingUI() { return loadingUI_; }

private:
    bool initialized_ = false;
    LoadingUIComponent loadingUI_;
};

class Scene {
public:
    void Init() { initialized_ = true; }
    // Opens and initialises the game screen, which starts the chat runner at the current node.
    void InitChatUI();
    // Fades the game screen in after the move from the title.
    void EndMoveTitleSceneToGameScene() { gameScreenShown_ = true; }

    bool IsInitialized() const { return initialized_; }
    bool GameScreenExists() const { return gameScreenOpenCount_ > 0; }
    int GameScreenOpenCount() const { return gameScreenOpenCount_; }  // InitChatUI calls so far
    bool GameScreenShown() const { return gameScreenShown_; }

private:
    bool initialized_ = false;
    int gameScreenOpenCount_ = 0;
    bool gameScreenShown_ = false;
};

}  // namespace velmora
