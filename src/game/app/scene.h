// The root of all screens, the title/loading screen and the screen flow, first versions: the
// loading screen is built from its template and shows the loading text cycle and then the
// ready state; the scene manager keeps which screen is open. The game screen, the fades and
// the title tap come with the screens. Owned by AppMain.
#pragma once

#include "engine/loop/task.h"
#include "engine/ui/node.h"

namespace velmora {

namespace engine {
class Text;
}

// The title and loading screen. Interactive once the boot has finished.
class LoadingUIComponent {
public:
    static constexpr double LoadingTextUpdateDelay = 0.5;  // seconds per step of "Loading..."

    ~LoadingUIComponent();
    // Binds the screen's texts under `screen` (the LoadingUI template) and starts the cycle.
    void Attach(engine::Node& screen);
    // The ready state: the loading text stops and hides, the description and continue texts
    // show TURN_ON_MUSIC and TAP_TO_CONTINUE in the current language.
    void OnInitializeComplete();
    bool Interactable() const { return interactable_; }

private:
    engine::Task CycleLoadingText();

    engine::Text* loadingText_ = nullptr;
    engine::Text* descriptionText_ = nullptr;
    engine::Text* continueText_ = nullptr;
    bool interactable_ = false;  // false until loading completes
};

// The root of all screens ("MainCanvas"), holding the title/loading screen.
class RootUIComponent {
public:
    static constexpr const char* LoadingTemplate = "Prefabs/UI/LoadingUI";

    // Creates the main canvas under the interface root and the loading screen in it.
    void Init();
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
