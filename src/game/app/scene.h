// The root of all screens and the moves between them: the title/loading screen (built from its
// template: the loading text cycle, the ready state, the tap that leaves the title), the root
// canvas with its two sub-canvases (loading screen and game screen) and the scene manager's
// moves with their fades: title to game, game to title, into the death screen and back.
// Owned by AppMain; the game screen itself is GameUIComponent (game/screens).
#pragma once

#include "engine/loop/task.h"
#include "engine/ui/node.h"

namespace velmora {

namespace engine {
class Text;
}

enum class eSubCanvas : int { LoadingUI = 0, GameUI = 1 };

// The title and loading screen. Interactive once the boot has finished.
class LoadingUIComponent {
public:
    static constexpr double LoadingTextUpdateDelay = 0.5;  // seconds per step of "Loading..."
    static constexpr float kMusicFadeOnTap = 1.0f;         // seconds
    static constexpr int kBrokenSaveButtonText = 22;       // Language row of the popup's button
    static constexpr const char* kBrokenSaveMessage = "데이터 파일이 손상되었습니다. 게임을 초기화합니다.";

    ~LoadingUIComponent();
    // Binds the screen's texts under `screen` (the LoadingUI template), takes taps on the
    // whole screen and starts the cycle.
    void Attach(engine::Node& screen);
    // The ready state: the loading text stops and hides, the description and continue texts
    // show TURN_ON_MUSIC and TAP_TO_CONTINUE in the current language; taps are accepted.
    void OnInitializeComplete();
    // Back on the title: the message texts show again (taps wait for OnInitializeComplete).
    void Ready();
    // A tap anywhere: once interactive, leaves the title (after the damaged-save notice when
    // the repair of the save files failed).
    void OnTap();
    bool Interactable() const { return interactable_; }
    engine::Node* Screen() const { return screen_.Get(); }

private:
    engine::Task CycleLoadingText();

    engine::NodeRef screen_;
    engine::Text* loadingText_ = nullptr;
    engine::Text* descriptionText_ = nullptr;
    engine::Text* continueText_ = nullptr;
    bool interactable_ = false;  // false until loading completes, and again after a tap
};

// The root of all screens ("MainCanvas"), holding the title/loading screen and the game screen.
class RootUIComponent {
public:
    static constexpr const char* LoadingTemplate = "Prefabs/UI/LoadingUI";

    // Creates the main canvas under the interface root with the loading screen and the hidden
    // game screen in it; the title is not interactive yet.
    void Init();
    bool IsInitialized() const { return initialized_; }
    LoadingUIComponent& LoadingUI() { return loadingUI_; }
    // Shows the chosen sub-canvas and hides the other.
    void ChangeSubCanvas(eSubCanvas canvas);

private:
    bool initialized_ = false;
    LoadingUIComponent loadingUI_;
};

// The scene manager: every move between the title, the game and the death screen.
class Scene {
public:
    static constexpr float kFadeSeconds = 1.0f;

    void Init() { initialized_ = true; }
    // Fade out; then AppMain starts the chapter, which ends in InitChatUI and
    // EndMoveTitleSceneToGameScene.
    void BeginMoveTitleSceneToGameScene();
    // Shows and initialises the game screen, which starts the chat runner at the current node.
    void InitChatUI();
    // Fade in; then the cross-promotion notice check.
    void EndMoveTitleSceneToGameScene();
    // Fade out, fonts re-applied, the title back and ready; fade in, then the play position is
    // reloaded and the title waits for a tap (after a language change).
    void MoveToTitleScene();
    // Fade out, the death panel for End row `value`, fade in, then its delayed start.
    void MoveToDeathScene(int value);
    // Fade out, then the game screen again at the current node.
    void MoveDeathToGameScene();

    bool IsInitialized() const { return initialized_; }
    bool GameScreenExists() const { return gameScreenOpenCount_ > 0; }
    int GameScreenOpenCount() const { return gameScreenOpenCount_; }  // InitChatUI calls so far
    bool GameScreenShown() const { return gameScreenShown_; }  // the fade-in onto it has ended

private:
    bool initialized_ = false;
    int gameScreenOpenCount_ = 0;
    bool gameScreenShown_ = false;
};

}  // namespace velmora
