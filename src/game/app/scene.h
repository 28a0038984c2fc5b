// The root of all screens and the moves between them: the title/loading screen (built from its
// template: the title music, the title picture sized to cover, the busy icon, the loading text
// cycle, the ready state, the tap that leaves the title), the root canvas with its two
// sub-canvases (loading screen and game screen) and the scene manager's moves with their fades:
// title to game, game to title, into the death screen and back.
// Owned by AppMain; the game screen itself is GameUIComponent (game/screens).
#pragma once

#include <string>
#include <string_view>

#include "engine/gfx/geometry.h"
#include "engine/loop/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "game/story/languages.h"

namespace velmora {

namespace engine {
class ImageView;
class Text;
}  // namespace engine

enum class eSubCanvas : int { LoadingUI = 0, GameUI = 1 };

// The full-screen title picture: "velmora_title", or its Korean version under a Korean
// interface, from the sprite atlases, sized to cover its screen (kept in proportion, centred)
// and refitted when the screen changes size. Without the sprite the picture stays hidden.
class TitleImage final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TitleImage";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kSpriteName = "velmora_title";

    // "velmora_title_KOR" for KOR, "velmora_title" for every other language.
    static std::string SpriteName(Languages language);
    // The size that covers a `screen` with a picture of `sprite` pixels, keeping its proportions:
    // as high as the screen, or as wide when that is not wide enough.
    static engine::Vec2 CoverSize(engine::Vec2 sprite, engine::Vec2 screen);

    explicit TitleImage(engine::ImageView& image) : image_(&image) {}
    // Takes the sprite for the interface language and fits it to the screen (the parent node).
    void Init();
    void FitToScreen();
    void Update(double dt) override;  // refits when the screen's size has changed

  private:
    engine::ImageView* image_;
    engine::Vec2 fittedTo_{-1.0f, -1.0f};  // screen size of the last fit, canvas units
};

// The busy icon: Begin turns it round and round, End stops the turning and lets it breathe
// (white at half opacity and back); Stop puts it back still and opaque. Its tweens end with it.
class SandGlass final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "SandGlass";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr double kTurnSeconds = 1.0;   // one full turn
    static constexpr double kPulseSeconds = 1.0;  // opaque to half opacity
    static constexpr float kPulseAlpha = 0.5f;

    explicit SandGlass(engine::ImageView& image) : image_(&image) {}
    ~SandGlass() override;

    // 360 degrees added in 1 s, in-out cubic, repeated without end.
    void Begin();
    // The turn runs to its end and the rotation resets; then the colour goes to white at half
    // opacity in 1 s, in-cubic, and back, without end.
    void End();
    // Stops both: rotation 0, opaque white.
    void Stop();
    bool Turning() const { return turn_.IsActive(); }
    bool Pulsing() const { return pulse_.IsActive(); }

  private:
    engine::ImageView* image_;
    engine::Tween turn_;
    engine::Tween pulse_;
};

// The title and loading screen. Interactive once the boot has finished. Not an engine component:
// the boot drives it (title music, readiness, the tap) even when the LoadingUI template could not
// be built, so it is a plain member of RootUIComponent that binds to the screen when there is one.
class LoadingUIComponent {
  public:
    static constexpr double LoadingTextUpdateDelay = 0.5;  // seconds per step of "Loading..."
    static constexpr float kMusicFadeOnTap = 1.0f;         // seconds
    static constexpr int kBrokenSaveButtonText = 22;       // Language row of the popup's button
    static constexpr const char* kBrokenSaveMessage =
        "데이터 파일이 손상되었습니다. 게임을 초기화합니다.";
    static constexpr std::string_view kTitleMusic = "bgm_title";  // audio ID
    static constexpr std::string_view kBusyIconSprite = "ui_loading";

    ~LoadingUIComponent();
    // The title music player: starts the title music as the current track.
    void PlayTitleMusic();
    // Switches the title music off at once (a chapter starts); other music is left alone.
    void StopTitleMusic();
    bool TitleMusicOn() const { return titleMusicOn_; }
    // Binds the screen's parts under `screen` (the LoadingUI template), chooses and fits the
    // title picture, takes taps on the whole screen and shows the loading state: the busy icon
    // turning and the text cycling.
    void Attach(engine::Node& screen);
    // The ready state: the loading text stops and hides, the description and continue texts
    // show TURN_ON_MUSIC and TAP_TO_CONTINUE in the current language; taps are accepted.
    void OnInitializeComplete();
    // Back on the title: the message texts show again (taps wait for OnInitializeComplete).
    void Ready();
    // The loading text shows `text` instead of its "Loading..." cycle (the bundle download).
    void ShowProgressText(std::string_view text);
    // A tap anywhere: once interactive, leaves the title (after the damaged-save notice when
    // the repair of the save files failed).
    void OnTap();
    bool Interactable() const { return interactable_; }
    engine::Node* Screen() const { return screen_.Get(); }
    TitleImage* Title() const { return titleImage_; }
    SandGlass* BusyIcon() const { return busyIcon_; }

  private:
    engine::Task CycleLoadingText();

    engine::NodeRef screen_;
    TitleImage* titleImage_ = nullptr;
    SandGlass* busyIcon_ = nullptr;
    bool titleMusicOn_ = false;
    engine::Text* loadingText_ = nullptr;
    engine::Text* descriptionText_ = nullptr;
    engine::Text* continueText_ = nullptr;
    bool interactable_ = false;   // false until loading completes, and again after a tap
    bool showsProgress_ = false;  // the loading text shows the bundle download
};

// The root of all screens ("MainCanvas"), holding the title/loading screen and the game screen.
// Not an engine component: it creates the canvas it would otherwise live on.
class RootUIComponent {
  public:
    static constexpr const char* LoadingTemplate = "Prefabs/UI/LoadingUI";

    // Creates the main canvas under the interface root with the loading screen and the hidden
    // game screen in it; the title is not interactive yet.
    void Init();
    bool IsInitialized() const { return initialized_; }
    LoadingUIComponent& LoadingUI() { return loadingUI_; }
    const LoadingUIComponent& LoadingUI() const { return loadingUI_; }
    // Shows the chosen sub-canvas and hides the other.
    void ChangeSubCanvas(eSubCanvas canvas);
    // Refits every safe-area panel below the root, its bottom raised by `bottomPadding` pixels.
    void UpdateSafeAreaController(float bottomPadding);

  private:
    bool initialized_ = false;
    engine::NodeRef canvas_;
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
