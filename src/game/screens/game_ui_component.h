// The game screen: the title bar, the five tab panels side by side in one viewport (chat,
// achievements, history, characters, timeline) switched by the tab bar with a 0.4 s slide,
// the chat's play/pause pair, the over screens (settings, credits, the store) and the settings
// and store buttons, the detail panels of the collection tabs, the chapter-end panels with the
// ending credits, the back-key chain, the exit-game confirmation and saving when the
// application loses focus or quits. Built from the
// GameUI template under the main canvas by RootUIComponent (Attach); a context service reached as
// `GameUIComponent::Ins()`; the scene manager opens it (InitChatUI), AppMain routes the back
// key and the application's focus and quit notifications to it. Not an engine component on its
// screen: AppMain reaches it at any time of the run (focus, quit, stopping the chat), before the
// screen is built or when its template is missing, so it is a service that binds to the screen
// in Attach. Main loop only.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "engine/tween/tween.h"
#include "engine/ui/node.h"
#include "game/chat/chat_ui_component.h"
#include "game/chat/commands/command_context.h"
#include "game/collections/timeline/checkpoint_restart.h"
#include "game/collections/timeline/timeline_ui_component.h"
#include "game/screens/chapter_end_panels.h"
#include "game/ui/tab_ui_component.h"

namespace velmora {

namespace engine {
class Loop;
class Text;
}  // namespace engine

class AchievementInfoUI;
class AchievementUIComponent;
class Button;
class CharacterInfoUIComponent;
class CharacterListUIComponent;
class CreditUIComponent;
class EndingCreditUIComponent;
class GameUIComponent;
class HistoryDescriptionUIComponent;
class HistoryUIComponent;
class SettingUIComponent;
class TimeLineRouteInfoUI;
class TimeLineRoutePopUI;

// The store as the game screen sees it; the store module provides it (Attach there).
class IStoreScreen {
  public:
    virtual ~IStoreScreen() = default;
    // Parks the store above the view and sets up the store button.
    virtual void Initialize(GameUIComponent& game) = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;  // shown, sliding in, or waiting for a service
    // The store button shows the balance again (with its pop when `animate`).
    virtual void RefreshButton(bool animate) = 0;
};

class GameUIComponent final : public IChatGameScreen,
                              public IChapterEndPanels,
                              public ICheckpointScreen,
                              public ITimelinePanels {
  public:
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/GameUI";
    static constexpr double kTabSlideSeconds = 0.4;
    static constexpr int kExitMessageText = 67;  // Language row of the exit question
    static constexpr int kChatTabLabel = 10;     // Language row shown under the chat tab button
    // Language rows of the tab titles, by TabUIType; the chat tab has none.
    static constexpr std::array<int, 5> kTabTitles{2, 3, -1, 4, 5};

    GameUIComponent();
    ~GameUIComponent() override;
    GameUIComponent(const GameUIComponent&) = delete;
    GameUIComponent& operator=(const GameUIComponent&) = delete;

    static GameUIComponent& Ins();  // the current context's game screen

    // Takes the screen's root (an instance of kTemplatePath, hidden) and binds its parts; a
    // missing part is reported by the template library and replaced by a hidden stand-in.
    void Attach(engine::Node& screen);
    bool IsAttached() const { return screen_ != nullptr; }
    engine::Node* Screen() const { return screen_; }

    // Entering the game: visible, Initialize, the saved chat list, the music and background in
    // force at the current node, and the chat script started.
    void InitChatUI();
    // Stops the chat runner's tasks (a chapter change, the way back to the title).
    void StopChat() override;
    // Back to the chat tab without animation, every panel reset, interactive and focused.
    void Initialize();
    // Bound to the tab buttons (their TabUIType numbers); also the back key's way home.
    void SwitchTabView(int switchTargetId);
    // The settings and store screens take (false) and give back (true) the focus.
    void OnFocusChanged(bool focused);
    // The store module hands its screen over once (see IStoreScreen).
    void SetStore(IStoreScreen* store) { store_ = store; }
    IStoreScreen* Store() const { return store_; }
    // The choice cell's way to the store when the player lacks tickets.
    void OpenStore() override;
    // The ticket balance changed outside the store (a paid choice).
    void TicketsChanged() override;
    // The chat list and the panels take the stored text size.
    void ApplyTextSize();
    void OnPlayBtnClick();
    void OnPauseBtnClick();
    void SetPlayPauseBtn(bool onPlayBtn);
    void SetPlayPauseBtnEnable(bool flag) override;
    void ChatOverViewPanelClose();
    void DoShowGameExitWindow();
    void OnEscClick();
    // Any other key: given to the chat when its tab is in front, nothing covers it and the
    // screen is interactable.
    void OnKey(engine::Key key);
    void DoTryToSaveUserGameData();
    void OnApplicationFocus(bool focused);
    void OnApplicationQuit();

    // --- The chat runner's view of the screen ------------------------------------------------
    bool Interactable() const override { return interactable; }
    void SetInteractable(bool value) override { interactable = value; }

    // --- Checkpoint restarts and the timeline's panels ----------------------------------------
    void ReloadChat(int nodeId) override;
    void ShowRoutePopUp(int chapter) override;
    void ShowRouteInfo(const Route& route) override;

    // --- Chapter-end panels, opened by the chat's Show command -------------------------------
    void ShowEnd(int endId, Parameter type) override;
    void ShowDream2(int endId, Parameter type) override;
    void MoveToDeathScene(int endId) override;

    TabUIType CurrentTab() const { return currentSelectedTabUI; }
    bool Focused() const { return m_focused; }
    bool IsVisible() const;  // attached and shown in the tree
    bool TabSwitchRunning() const { return tabSwitchSequence_.IsActive(); }
    ChatUIComponent* ChatUI() const { return chatUIComponent; }
    engine::Node* TabPanel(TabUIType tab) const { return tabPanels_[Index(tab)]; }
    Button* TabButton(TabUIType tab) const { return tabButtons_[Index(tab)]; }
    engine::Node* PlayPauseRoot() const { return m_PlayPauseBtnRoot; }
    Button* PlayButton() const { return m_PlayBtn; }
    Button* PauseButton() const { return m_PauseBtn; }
    const std::string& TitleBarText() const;

    SettingUIComponent* settingUIComponent = nullptr;
    CreditUIComponent* creditUIComponent = nullptr;
    EndingCreditUIComponent* endCreditUIComponent = nullptr;
    EndUIComponent* endUIComponent = nullptr;
    DeathUIComponent* deathUIComponent = nullptr;
    Dream2UIComponent* dream2UIComponent = nullptr;
    PrologueUIComponent* prologueUIComponent = nullptr;
    AchievementUIComponent* achievementUIComponent = nullptr;
    HistoryUIComponent* historyUIComponent = nullptr;
    CharacterListUIComponent* characterListUIComponent = nullptr;
    AchievementInfoUI* achievementInfoUI = nullptr;
    HistoryDescriptionUIComponent* historyDescriptionUIComponent = nullptr;
    CharacterInfoUIComponent* characterInfoUIComponent = nullptr;
    TimelineUIComponent2* timelineUIComponent2 = nullptr;
    TimeLineRoutePopUI* timeLineRoutePopUI = nullptr;
    TimeLineRouteInfoUI* timeLineRouteInfoUI = nullptr;
    bool interactable = true;  // false during a checkpoint restart or a script fade-out

  private:
    // The chat runner's fades go through the scene's transition.
    struct SceneTransition final : IScreenTransition {
        float FadeOut(int presetId, float seconds, std::function<void()> onComplete) override;
        float FadeIn(int presetId, float seconds, std::function<void()> onComplete) override;
    };

    static size_t Index(TabUIType tab) { return static_cast<size_t>(tab); }
    void BindChatTab(engine::Node& chatTab);
    // The collection tabs on their panels.
    void BindCollectionTabs();
    // The collection tabs' detail panels handed to their tabs.
    void BindCollectionPanels();
    void TabAppears(TabUIType tab);
    void TabDisappears(TabUIType tab);
    void OnLateFrame();  // play/pause visibility
    void ScaleTexts();   // the stored text size on the chat tab, the panels and the credits

    engine::Loop& loop_;
    uint64_t hook_ = 0;
    engine::Node* screen_ = nullptr;
    ChatUIComponent* chatUIComponent = nullptr;
    std::array<engine::Node*, 5> tabPanels_{};
    std::array<TabUIComponent*, 5> tabComponents_{};  // null for the chat tab
    std::array<Button*, 5> tabButtons_{};
    engine::Text* titleBarText = nullptr;
    engine::Node* m_PlayPauseBtnRoot = nullptr;
    Button* m_PlayBtn = nullptr;
    Button* m_PauseBtn = nullptr;
    SceneTransition transition_;
    TabUIType currentSelectedTabUI = TabUIType::Chat;
    bool m_focused = true;  // no over screen covers the tabs
    engine::Sequence tabSwitchSequence_;
    IStoreScreen* store_ = nullptr;
};

}  // namespace velmora
