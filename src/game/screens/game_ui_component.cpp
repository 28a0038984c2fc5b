/*
 * Builds the game screen and routes what happens on it to the right part. Attach binds the
 * screen's nodes and creates tabs and panels; InitChatUI then opens it, putting everything back to
 * the start through Initialize before the saved chat is loaded. After that currentSelectedTabUI,
 * m_focused and interactable decide who gets a click, a key or the back key, while a late-frame
 * hook keeps the play and pause buttons in line with the chat. Many calls test screen_ or the
 * pointer they use, as these are set in Attach.
 */
#include "game/screens/game_ui_component.h"

#include <string>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/tween/tween.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/chat/prefab_manager.h"
#include "game/collections/achievements/achievement_ui_component.h"
#include "game/collections/achievements/history_ui_component.h"
#include "game/collections/characters/character_list_ui_component.h"
#include "game/collections/timeline/route_panels.h"
#include "game/config/define.h"
#include "game/media/animation_utility.h"
#include "game/media/sound_manager.h"
#include "game/media/transition_component.h"
#include "game/screens/credit_ui_component.h"
#include "game/screens/ending_credit_ui_component.h"
#include "game/screens/screen_flow.h"
#include "game/screens/setting_ui_component.h"
#include "game/storage/comfort_options.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/notification_utility.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"
#include "game/ui/text_scale.h"

namespace velmora {

namespace {

// Paths of the parts below the screen's root, by TabUIType.
constexpr std::array<const char*, 5> kTabNames{"Achievement", "History", "Chat", "CharacterList",
                                               "Timeline"};

// Builds the panel of `path` under `parent` as component T; a template that cannot be built
// is reported and replaced by an empty node, whose parts then stand in hidden.
template <typename T>
T& AddPanel(engine::Node& parent, std::string_view path, const char* name) {
    std::unique_ptr<engine::Node> built = engine::TemplateLibrary::Ins().Instantiate(path);
    if (!built) {
        PopupManager::Error("Cannot build " + std::string(name) + " from " + std::string(path));
        built = std::make_unique<engine::Node>(name);
    }
    // The node joins the tree before the component is added, and Awake is called here by hand, so
    // the caller gets a panel whose parts are already bound and can wire it at once.
    T& panel = parent.AddChild(std::move(built)).template AddComponent<T>();
    panel.Awake();
    return panel;
}

// Puts tab component T on its panel and lets it bind its parts.
template <typename T, typename... Args>
T& AddTab(engine::Node& panel, Args&... args) {
    T& tab = panel.AddComponent<T>(args...);
    tab.Awake();
    return tab;
}

// Null means either no node at the path or a node without a T; the callers pass it on as a part
// that is not there.
template <typename T>
T* Optional(engine::Node& from, const char* path) {
    engine::Node* node = from.Find(path);
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

float GameUIComponent::SceneTransition::FadeOut(int presetId, float seconds,
                                                std::function<void()> onComplete) {
    return TransitionComponent::Get().FadeOut(presetId, seconds, std::move(onComplete));
}

float GameUIComponent::SceneTransition::FadeIn(int presetId, float seconds,
                                               std::function<void()> onComplete) {
    return TransitionComponent::Get().FadeIn(presetId, seconds, std::move(onComplete));
}

GameUIComponent::GameUIComponent() : loop_(engine::Loop::Ins()) {
    engine::TweenManager::Ins();  // created first, so it outlives the screen's tweens
    // The hook runs from construction on, so OnLateFrame has to cope with a screen that is not
    // attached yet.
    hook_ = loop_.AddLateHook([this] { OnLateFrame(); }, this);
}

GameUIComponent::~GameUIComponent() {
    // The hook's function holds `this`, so it must go before the object does. Find is used for the
    // tweens because the manager may already be gone, and Ins could create it again.
    loop_.RemoveHook(hook_);
    if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillAll(this);
}

GameUIComponent& GameUIComponent::Ins() {
    return engine::Context::Current().Service<GameUIComponent>();
}

// Order matters here. The tabs are bound before BindCollectionPanels writes into them, and panels
// added later to the same parent lie over earlier ones. Click handlers and components are added,
// not replaced, so a second call on the same screen would double them.
void GameUIComponent::Attach(engine::Node& screen) {
    screen_ = &screen;
    titleBarText = &engine::Bind<engine::Text>(screen, "TitleBar/Title");
    m_PlayPauseBtnRoot = &engine::BindNode(screen, "TitleBar/PlayPause");
    m_PlayBtn = &engine::Bind<Button>(screen, "TitleBar/PlayPause/Play");
    m_PauseBtn = &engine::Bind<Button>(screen, "TitleBar/PlayPause/Pause");
    m_PlayBtn->onClick.Add([this] { OnPlayBtnClick(); });
    m_PauseBtn->onClick.Add([this] { OnPauseBtnClick(); });

    // One index serves as panel, button and switch id, so kTabNames has to keep the order of
    // TabUIType: the Chat button, at i = 2, calls SwitchTabView(2).
    for (size_t i = 0; i < kTabNames.size(); ++i) {
        tabPanels_[i] = &engine::BindNode(screen, std::string("Viewport/") + kTabNames[i]);
        tabButtons_[i] = &engine::Bind<Button>(screen, std::string("TabBar/") + kTabNames[i]);
        tabButtons_[i]->onClick.Add([this, i] { SwitchTabView(static_cast<int>(i)); });
    }
    BindChatTab(*tabPanels_[Index(TabUIType::Chat)]);
    BindCollectionTabs();

    const engine::TemplateValues& values = engine::TemplateInstance::ValuesOf(screen);
    prologueUIComponent =
        &engine::BindNode(screen, "Panels/Prologue").AddComponent<PrologueUIComponent>();
    deathUIComponent = &engine::BindNode(screen, "Panels/Death").AddComponent<DeathUIComponent>();
    endUIComponent = &engine::BindNode(screen, "Panels/End").AddComponent<EndUIComponent>();
    dream2UIComponent =
        &engine::BindNode(screen, "Panels/Dream2").AddComponent<Dream2UIComponent>();
    deathUIComponent->Awake();
    endUIComponent->Awake();
    dream2UIComponent->Awake();
    endUIComponent->delayToEnableInteraction = values.Number("endDelayToEnableInteraction", 2.0f);
    deathUIComponent->delayToEnableInteraction =
        values.Number("deathDelayToEnableInteraction", 1.5f);

    // The ending credits lie over the ending panel; the over screens over everything else, the
    // credits panel over the settings.
    endCreditUIComponent = &AddPanel<EndingCreditUIComponent>(
        engine::BindNode(screen, "Panels"), EndingCreditUIComponent::kTemplatePath, "EndingCredit");
    endUIComponent->endingCredits = endCreditUIComponent;
    // The tabs' detail panels lie over the tabs and the chapter-end panels, under the over
    // screens.
    achievementInfoUI =
        &AddPanel<AchievementInfoUI>(screen, AchievementInfoUI::kTemplatePath, "AchievementInfo");
    historyDescriptionUIComponent = &AddPanel<HistoryDescriptionUIComponent>(
        screen, HistoryDescriptionUIComponent::kTemplatePath, "HistoryDescription");
    characterInfoUIComponent = &AddPanel<CharacterInfoUIComponent>(
        screen, CharacterInfoUIComponent::kTemplatePath, "CharacterInfo");
    // Only now do both sides exist: the tabs from BindCollectionTabs and the three detail panels
    // just built. Called earlier, it would copy pointers that are not set yet.
    BindCollectionPanels();
    timeLineRoutePopUI = &AddPanel<TimeLineRoutePopUI>(screen, TimeLineRoutePopUI::kTemplatePath,
                                                       "TimeLineRoutePopUI");
    timeLineRouteInfoUI = &AddPanel<TimeLineRouteInfoUI>(screen, TimeLineRouteInfoUI::kTemplatePath,
                                                         "TimeLineRouteInfoUI");
    settingUIComponent =
        &AddPanel<SettingUIComponent>(screen, SettingUIComponent::kTemplatePath, "SettingUI");
    creditUIComponent =
        &AddPanel<CreditUIComponent>(screen, CreditUIComponent::kTemplatePath, "CreditUI");
    engine::Bind<Button>(screen, "TitleBar/Settings").onClick.Add([this] {
        settingUIComponent->Show();
    });
}

// Collects everything the chat needs from outside in one ChatViews and hands it over with Bind.
// The screen itself fills two of the roles, as gameScreen and as chapterEndPanels.
void GameUIComponent::BindChatTab(engine::Node& chatTab) {
    chatUIComponent = &chatTab.AddComponent<ChatUIComponent>();
    ChatViews views;
    views.listView = &engine::Bind<engine::ListView>(chatTab, "ChatView");
    views.backgroundImage = &engine::Bind<engine::ImageView>(chatTab, "Background");
    // The front elements are optional: a chat tab without one never shows it.
    views.focusedChatPopover = Optional<FocusedChatPopover>(chatTab, "FocusedChatPopover");
    views.animationPopover = Optional<PopoverUIComponent>(chatTab, "AnimationPopover");
    views.imagePopover = Optional<PopoverUIComponent>(chatTab, "ImagePopover");
    views.monologPopover = Optional<PopoverUIComponent>(chatTab, "MonologPopover");
    views.newMessagesMarker = Optional<Button>(chatTab, "NewMessages");
    views.typingIndicator = chatTab.Find("ChatView/TypingIndicator");
    views.cells = &PrefabManager::Ins();
    views.gameScreen = this;
    views.chapterEndPanels = this;
    views.transition = &transition_;
    views.releaseAnimationClips = [] { AnimationUtility::UnloadClips(); };
    views.changeChapter = [](int nodeId) { ScreenFlow::Ins().ResetChatData(nodeId); };
    chatUIComponent->Bind(views);
}

void GameUIComponent::BindCollectionTabs() {
    achievementUIComponent = &AddTab<AchievementUIComponent>(*TabPanel(TabUIType::Achievement));
    historyUIComponent = &AddTab<HistoryUIComponent>(*TabPanel(TabUIType::History));
    characterListUIComponent =
        &AddTab<CharacterListUIComponent>(*TabPanel(TabUIType::CharacterList));
    // The Chat slot gets no entry: Initialize, TabAppears and TabDisappears call the chat
    // component directly for that tab. Any other tab without an entry would make Initialize set up
    // the chat a second time.
    tabComponents_[Index(TabUIType::Achievement)] = achievementUIComponent;
    tabComponents_[Index(TabUIType::History)] = historyUIComponent;
    tabComponents_[Index(TabUIType::CharacterList)] = characterListUIComponent;
    // The cast makes AddTab deduce the interface, so the timeline tab knows the screen only as
    // ITimelinePanels.
    timelineUIComponent2 = &AddTab<TimelineUIComponent2>(*TabPanel(TabUIType::Timeline),
                                                         static_cast<ITimelinePanels&>(*this));
    tabComponents_[Index(TabUIType::Timeline)] = timelineUIComponent2;
}

void GameUIComponent::BindCollectionPanels() {
    achievementUIComponent->infoPanel = achievementInfoUI;
    historyUIComponent->descriptionPanel = historyDescriptionUIComponent;
    characterListUIComponent->infoPanel = characterInfoUIComponent;
    // Goes through SwitchTabView like a click on the tab bar, so the lock, the sound and the slide
    // apply here too.
    characterListUIComponent->switchToAchievementTab = [this] {
        SwitchTabView(static_cast<int>(TabUIType::Achievement));
    };
}

void GameUIComponent::StopChat() {
    if (chatUIComponent) chatUIComponent->StopPlaying();
}

bool GameUIComponent::IsVisible() const { return screen_ && screen_->ActiveInHierarchy(); }

const std::string& GameUIComponent::TitleBarText() const {
    // A reference is returned, so the empty string must outlive the call; a temporary would leave
    // it dangling.
    static const std::string none;
    return titleBarText ? titleBarText->text : none;
}

// --- Opening and resetting ---------------------------------------------------------------------

void GameUIComponent::InitChatUI() {
    if (!screen_) {
        PopupManager::Error("GameUIComponent: the game screen is not built");
        return;
    }
    // Nothing of an earlier run of the chat may go on against this one.
    StopChat();
    screen_->SetActive(true);
    Initialize();

    chatUIComponent->SetSaveChatDataList(DataManager::LoadChatData());
    chatUIComponent->ResizeScrollRect(true);

    std::string music = DataManager::GetBackgroundMusicHistory();
    // The music last recorded in the save data wins. Without one the table's music for the current
    // id is played and recorded, so the next opening finds it in the history. If both are empty,
    // nothing is started or written.
    if (music.empty()) music = DataBaseManager::Ins().GetBgm(DataManager::Id());
    if (!music.empty()) {
        SoundManager::Music_Play(music);
        DataManager::SetBackgroundMusicHistory(music);
    }

    chatUIComponent->ProcessChatData(false);

    const std::string background = DataBaseManager::Ins().GetBgImage(DataManager::Id());
    DataManager::SetBackGroundImg(background);
    chatUIComponent->SetBackGroundImg(background);
}

void GameUIComponent::Initialize() {
    if (!screen_) return;
    // A switch still sliding is dropped, not finished; the chat tab gets its place and state again
    // below.
    tabSwitchSequence_.Kill();
    // While this is false SwitchTabView ignores every request, so a lock from an earlier run must
    // not survive the reset.
    interactable = true;
    settingUIComponent->Initialize(*this, creditUIComponent);
    if (store_) store_->Initialize(*this);
    ScaleTexts();

    for (size_t i = 0; i < tabPanels_.size(); ++i) {
        if (tabComponents_[i])
            tabComponents_[i]->Initialize();
        else
            chatUIComponent->Initialize();
    }
    engine::Node& chatTab = *tabPanels_[Index(TabUIType::Chat)];
    chatTab.SetActive(true);
    chatTab.SetAnchoredPosition({0.0f, 0.0f});

    achievementInfoUI->Initialize();
    historyDescriptionUIComponent->Initialize();
    characterInfoUIComponent->Initialize();
    timeLineRouteInfoUI->Initialize();
    timeLineRoutePopUI->Initialize(*this);
    prologueUIComponent->Initialize();
    deathUIComponent->Initialize();
    endUIComponent->Initialize();
    creditUIComponent->Initialize();
    endCreditUIComponent->Initialize(*this);
    dream2UIComponent->Initialize();

    titleBarText->text.clear();
    currentSelectedTabUI = TabUIType::Chat;
    for (size_t i = 0; i < tabButtons_.size(); ++i) {
        // The open tab's button is the one that cannot be pressed. SwitchTabView keeps to this by
        // enabling the old button and disabling the new one.
        tabButtons_[i]->SetInteractable(i != Index(TabUIType::Chat));
        if (engine::Text* label = tabButtons_[i]->Label())
            label->text = LangText(i == Index(TabUIType::Chat) ? kChatTabLabel : kTabTitles[i]);
    }
    m_focused = true;
}

// --- Tabs --------------------------------------------------------------------------------------

void GameUIComponent::TabAppears(TabUIType tab) {
    if (tab == TabUIType::Chat)
        chatUIComponent->OnComponentAppears();
    else
        tabComponents_[Index(tab)]->OnComponentAppears();
}

void GameUIComponent::TabDisappears(TabUIType tab) {
    if (tab == TabUIType::Chat)
        chatUIComponent->OnComponentDisappears();
    else
        tabComponents_[Index(tab)]->OnComponentDisappears();
}

void GameUIComponent::SwitchTabView(int switchTargetId) {
    if (!interactable || !screen_) return;
    // The click sounds even on the tab that is already open; nothing else happens then.
    SoundManager::EFM_Play(Define::UI_CLICK_EFM);
    const int current = static_cast<int>(currentSelectedTabUI);
    if (switchTargetId == current) return;
    // Higher tabs come in from the right. With panels 1000 wide, going from 2 to 4 gives -1: the
    // old panel leaves to -1000 and the new one starts at +1000. Going from 2 to 0 gives +1 and
    // mirrors both.
    const float direction = current < switchTargetId ? -1.0f : 1.0f;
    tabButtons_[Index(currentSelectedTabUI)]->SetInteractable(true);
    if (switchTargetId < 0 || switchTargetId > 4) return;

    const TabUIType from = currentSelectedTabUI;
    const auto target = static_cast<TabUIType>(switchTargetId);
    tabButtons_[Index(target)]->SetInteractable(false);
    const int title = kTabTitles[Index(target)];
    // A negative title number means that the tab shows an empty title bar.
    titleBarText->text = title < 0 ? std::string() : LangText(title);

    // A switch still sliding ends first, so its old tab hears that it left.
    tabSwitchSequence_.Kill(true);
    engine::Node& out = *tabPanels_[Index(from)];
    engine::Node& in = *tabPanels_[Index(target)];
    const float outX = out.Size().x * direction;
    tabSwitchSequence_ = engine::TweenManager::Ins().CreateSequence();
    // The two slides are linear and the sequence as a whole is eased, so panels of equal width
    // follow one curve and stay edge to edge.
    tabSwitchSequence_
        .Append(engine::TweenAnchoredX(out, outX, kTabSlideSeconds).SetEase(engine::Ease::Linear))
        .Join(engine::TweenAnchoredX(in, 0.0f, kTabSlideSeconds).SetEase(engine::Ease::Linear))
        .SetEase(engine::Ease::OutCubic)
        .SetOwner(this)
        .OnStart([this, &out, &in, target, direction] {
            // Runs as the slide begins. The start position is set after TabAppears, so it holds
            // whatever that call does to the panel.
            out.SetAnchoredPosition({0.0f, 0.0f});
            TabAppears(target);
            in.SetAnchoredPosition({-(in.Size().x * direction), 0.0f});
        })
        .OnComplete([this, &out, &in, from, outX] {
            // `from` was copied before the switch, because currentSelectedTabUI already names the
            // new tab by now. The old tab hears that it left only once it is out of view.
            out.SetAnchoredPosition({outX, 0.0f});
            in.SetAnchoredPosition({0.0f, 0.0f});
            TabDisappears(from);
        });
    // Changes at once and not when the slide ends, so play, pause and the back key already follow
    // the new tab while it moves in. OnKey waits for the slide through TabSwitchRunning.
    currentSelectedTabUI = target;
}

void GameUIComponent::OnFocusChanged(bool focused) {
    // Recorded even without a screen. The open tab is then told that it appears or disappears,
    // just as in a tab switch, though currentSelectedTabUI stays as it is.
    m_focused = focused;
    if (!screen_) return;
    if (focused)
        TabAppears(currentSelectedTabUI);
    else
        TabDisappears(currentSelectedTabUI);
}

// --- Play and pause ----------------------------------------------------------------------------

void GameUIComponent::OnLateFrame() {
    if (!screen_) return;
    m_PlayPauseBtnRoot->SetActive(currentSelectedTabUI == TabUIType::Chat);
    // Asked every frame, so the chat need not report its changes: a running chat shows Pause, a
    // stopped one Play. A state set by another call to SetPlayPauseBtn lasts until the next late
    // frame.
    SetPlayPauseBtn(!chatUIComponent->IsRunningOn());
}

void GameUIComponent::OnPlayBtnClick() {
    if (m_focused && currentSelectedTabUI == TabUIType::Chat && chatUIComponent)
        chatUIComponent->Play_Pause_Toggle(true);
}

void GameUIComponent::OnPauseBtnClick() {
    // This test matters beyond the button, as OnApplicationFocus calls the method too: with
    // another tab open or the focus elsewhere, the chat is left alone.
    if (m_focused && currentSelectedTabUI == TabUIType::Chat && chatUIComponent)
        chatUIComponent->Play_Pause_Toggle(false);
}

void GameUIComponent::SetPlayPauseBtn(bool onPlayBtn) {
    if (!m_PlayBtn) return;
    m_PlayBtn->GetNode().SetActive(onPlayBtn);
    m_PauseBtn->GetNode().SetActive(!onPlayBtn);
}

void GameUIComponent::SetPlayPauseBtnEnable(bool flag) {
    if (!m_PlayBtn) return;
    m_PlayBtn->SetInteractable(flag);
    m_PauseBtn->SetInteractable(flag);
}

// --- Chapter-end panels ------------------------------------------------------------------------

void GameUIComponent::ChatOverViewPanelClose() {
    if (prologueUIComponent) prologueUIComponent->Close();
    if (deathUIComponent) deathUIComponent->Close();
    if (endUIComponent) endUIComponent->Close();
    if (endCreditUIComponent) endCreditUIComponent->Close();
    if (dream2UIComponent) dream2UIComponent->Close();
}

void GameUIComponent::ApplyTextSize() {
    if (!screen_) return;
    ScaleTexts();
    chatUIComponent->ResizeScrollRect(false);
}

void GameUIComponent::ScaleTexts() {
    const float factor = ComfortOptions::TextScale();
    // The chat's cells each keep their own template sizes; the rest of the chat tab, the
    // chapter-end panels and the credits panel scale as one.
    std::vector<ChatCellView*> cells;
    tabPanels_[Index(TabUIType::Chat)]->GetComponentsInChildren(cells);
    for (ChatCellView* cell : cells) TextScale::Apply(cell->GetNode(), factor);
    // These are the popovers BindChatTab treats as optional, so a missing one is skipped. A new
    // one has to be named in both places.
    for (const char* popover :
         {"FocusedChatPopover", "AnimationPopover", "ImagePopover", "MonologPopover"})
        if (engine::Node* node = tabPanels_[Index(TabUIType::Chat)]->Find(popover))
            TextScale::Apply(*node, factor);
    // Reaches the ending credits too, since they were added below Panels. The credits panel hangs
    // directly on the screen and needs its own call.
    if (engine::Node* panels = screen_->Find("Panels")) TextScale::Apply(*panels, factor);
    TextScale::Apply(creditUIComponent->GetNode(), factor);
}

void GameUIComponent::OpenStore() {
    if (store_) store_->Show();
}

void GameUIComponent::TicketsChanged() {
    if (store_) store_->RefreshButton(true);
}

void GameUIComponent::ReloadChat(int nodeId) { ScreenFlow::Ins().ResetChatData(nodeId); }

void GameUIComponent::ShowRoutePopUp(int chapter) { timeLineRoutePopUI->Show(chapter); }

void GameUIComponent::ShowRouteInfo(const Route& route) { timeLineRouteInfoUI->Show(route); }

void GameUIComponent::ShowEnd(int endId, Parameter type) {
    if (endUIComponent) endUIComponent->Show(endId, static_cast<int>(type));
}

void GameUIComponent::ShowDream2(int endId, Parameter type) {
    if (dream2UIComponent) dream2UIComponent->Show(endId, static_cast<int>(type), chatUIComponent);
}

void GameUIComponent::MoveToDeathScene(int endId) { ScreenFlow::Ins().MoveToDeathScene(endId); }

// --- Back key, exit and saving -----------------------------------------------------------------

void GameUIComponent::OnEscClick() {
    // Popups first: the manager's last panel popup, else the open message box.
    if (PopupManager::Ins().HandleBackKey()) return;
    // Every path in here returns, so a key pressed without focus never reaches the tabs or the
    // exit window. With the credits open over the settings, the first press closes the credits and
    // the second goes to the settings.
    if (!m_focused) {
        // The credits panel lies over the settings; the store, when it holds the focus,
        // closes like the settings do.
        if (creditUIComponent->OnEscClick()) return;
        if (store_ && store_->IsOpen())
            store_->Close();
        else
            settingUIComponent->OnEscClick();
        return;
    }
    if (currentSelectedTabUI == TabUIType::Chat) {
        // One step per press: with a toast up and the chat running, the first press closes the
        // toast, the second pauses the chat and the third asks about leaving.
        NotificationUtility* toast = NotificationUtility::Ins();
        if (toast && toast->IsRunning())
            toast->Close();
        else if (chatUIComponent->IsRunningOn())
            chatUIComponent->Play_Pause_Toggle(false);
        else
            DoShowGameExitWindow();
        return;
    }
    // Another tab: its detail panels close first, in this order, then the key goes home.
    if (achievementInfoUI->OnEscClick() || historyDescriptionUIComponent->OnEscClick() ||
        characterInfoUIComponent->OnEscClick() || timeLineRouteInfoUI->OnEscClick() ||
        timeLineRoutePopUI->OnEscClick())
        return;
    SwitchTabView(static_cast<int>(TabUIType::Chat));
}

void GameUIComponent::OnKey(engine::Key key) {
    // A slide in progress blocks keys, because currentSelectedTabUI names Chat before the chat tab
    // has arrived.
    const bool chatInFront =
        m_focused && interactable && currentSelectedTabUI == TabUIType::Chat && !TabSwitchRunning();
    const auto showing = [](const auto* panel) {
        return panel && panel->GetNode().ActiveInHierarchy();
    };
    const bool covered = PopupManager::Ins().IsShowAnyPopup() ||
                         showing(PopupMessageUtility::Get().CurrentMessage()) ||
                         showing(endUIComponent) || showing(dream2UIComponent) ||
                         showing(deathUIComponent) || showing(prologueUIComponent);
    if (chatInFront && !covered && chatUIComponent) chatUIComponent->OnKey(key);
}

void GameUIComponent::DoShowGameExitWindow() {
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::TwoButton);
    if (!message) return;
    // Each button disposes of the message itself through the captured pointer. Yes does so before
    // it asks the loop to quit.
    message->SetupElement(
        LangText(kExitMessageText), LangText(Define::BTN_TXT_YES),
        [message] {
            message->Dispose();
            engine::Loop::Ins().RequestQuit();
        },
        LangText(Define::BTN_TXT_NO), [message] { message->Dispose(); });
    message->EmphasizeButton(1);  // staying is the safe answer
}

void GameUIComponent::DoTryToSaveUserGameData() {
    DataManager::TryToSaveUserGameData(chatUIComponent ? &chatUIComponent->SaveChatDataList()
                                                       : nullptr);
}

void GameUIComponent::OnApplicationFocus(bool focused) {
    if (focused || !DataManager::EnableSaveGameData() || !IsVisible()) return;
    DoTryToSaveUserGameData();
    // Through the button's handler, so the chat is paused only if its tab is open and holds the
    // focus.
    OnPauseBtnClick();
}

void GameUIComponent::OnApplicationQuit() {
    // With the screen hidden no save is made on quitting.
    if (IsVisible()) DoTryToSaveUserGameData();
}

}  // namespace velmora
