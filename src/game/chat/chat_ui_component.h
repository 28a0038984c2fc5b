// The chat tab and interpreter of chapter scripts: plays the current node after its delay
// (scaled by the chat speed, cut short by a tap) in the chat list or a front element, runs its
// commands, picks the next node and goes on until a choice, an animation, a pause or the end.
// Owns the chat list and is the list view's data source; its tasks run under its own owner,
// so stopping them (a chapter change) stops the command tasks they await too.
// Created by the game screen, tests and headless tools; main loop only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/listview/list_view.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/loop/task.h"
#include "engine/ui/component.h"
#include "engine/ui/image_view.h"
#include "game/chat/chat_cells.h"
#include "game/chat/commands/command_context.h"
#include "game/chat/commands/command_dic.h"
#include "game/storage/saved_chat_data.h"
#include "game/story/vocabulary.h"
#include "game/tables/records.h"

namespace velmora {

// What the runner needs from the game screen around the chat tab.
class IChatGameScreen {
  public:
    virtual ~IChatGameScreen() = default;
    virtual bool Interactable() const = 0;  // false: taps on the chat are ignored
    virtual void SetInteractable(bool interactable) = 0;
    virtual void SetPlayPauseBtnEnable(bool enable) = 0;  // off while a choice waits
    // A choice costs more tickets than the player has: the store opens (nothing without one).
    virtual void OpenStore() {}
    // A choice spent tickets: the balance on screen follows.
    virtual void TicketsChanged() {}
};

// The parts of the chat tab the runner drives, bound once when the tab is built. Only the
// list view is required; a missing popover is never shown, a missing cell factory gives no
// cells, and without a game screen, panels or transition the runner keeps stand-ins of its
// own (always interactable, no panels, fades that only take their time).
struct ChatViews {
    engine::ListView* listView = nullptr;          // the chat view; its node is the visible area
    engine::ImageView* backgroundImage = nullptr;  // the chat background
    FocusedChatPopover* focusedChatPopover = nullptr;
    PopoverUIComponent* animationPopover = nullptr;
    PopoverUIComponent* imagePopover = nullptr;
    PopoverUIComponent* monologPopover = nullptr;
    IChatCellFactory* cells = nullptr;
    IChatGameScreen* gameScreen = nullptr;
    IChapterEndPanels* chapterEndPanels = nullptr;
    IScreenTransition* transition = nullptr;
    std::function<void()> releaseAnimationClips;  // frees the clips swapped into the animator
    // Takes the chat to a node of another chapter; the runner has stopped its tasks first.
    // Without it such a next id is reported and the chain ends.
    std::function<void(int nodeId)> changeChapter;
};

class ChatUIComponent final : public engine::Component,
                              public engine::IListViewDataSource,
                              public ICommandContext {
  public:
    using ePopoverUI = velmora::ePopoverUI;
    // Phase of the runner, for information only.
    enum class eChatUIState { NONE = 0, INIT = 1, ProcessChatData = 2, ContinueToNextId = 3 };

    static constexpr std::string_view kTypeName = "ChatUIComponent";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr float minimumTimeToSkip =
        0.5f;  // seconds: closer taps are ignored while running
    static constexpr float DOUBLE_CLICK_DELTA =
        0.3f;  // seconds: closer taps are a double tap while paused
    static constexpr float SCROLLED_THRESHOLD =
        25.0f;  // units above the end that count as scrolled away
    static constexpr int _defaultScrollerBottomPadding = 100;  // units below the last entry
    static constexpr int m_defaultScrollerTopPadding = 130;    // units above the first entry

    ChatUIComponent();  // registers the command handlers
    ~ChatUIComponent() override;

    // Wires the tab's parts (see ChatViews); once, before Initialize.
    void Bind(const ChatViews& views);

    // --- Lifecycle (the game screen) ---------------------------------------------------------
    // Each time the game screen opens: becomes the list's data source, default paddings, an
    // empty chat list, a cleared background, running, popovers initialised, then the saved
    // background applied.
    void Initialize();
    // Plays the current node; skipDelay shows it without its delay (after a choice).
    engine::TaskHandle ProcessChatData(bool skipDelay);
    // Runs the current node's commands and moves on (also when an animation popover ends).
    engine::TaskHandle ContinueToNextId();
    // Takes option `selectIndex` (from 0) of the choice at the current node (the choice cell).
    engine::TaskHandle ContinueToNextId(int selectIndex);
    // Stops every task of the runner, the commands they await included (a chapter change, the
    // way back to the title); the chat rests where it is until played again.
    void StopPlaying();
    const void* TaskOwner() const { return this; }  // the owner of the runner's tasks

    // --- Running and paused ------------------------------------------------------------------
    void OnComponentAppears();  // resumes unless the list is scrolled away from its end
    void OnComponentDisappears()
        override;         // pauses at the next continuation; nothing is interrupted
    void SetOnRunning();  // resumes; a held-back continuation starts once
    void Play_Pause_Toggle(bool play);
    bool IsRunningOn() const { return m_isRunningOn; }
    bool ContinuationPending() const { return _continuousChatDataProcessRequired; }

    // A tap on the chat area (also Space or Enter). `endsDrag`: the release ends a drag.
    void OnChatAreaClick(bool endsDrag = false);

    // --- Front elements and layout -----------------------------------------------------------
    void SetPopoverUIComponent(ePopoverUI kind, int nodeId, bool snapToBottom, bool updateScroll);
    ePopoverUI PopoverUI() const { return m_popoverUI; }
    void ResizeScrollRect(bool snapToBottom) override;
    void ResizeSCrollRect_T() { ResizeScrollRect(true); }
    // Pads the bottom so the next messages start at the top of the view; with lastCell the
    // last message (and its header) stays in view unless the current node is Blank.
    void SnapToTop(bool lastCell);
    bool IsScrolled() const;  // more than SCROLLED_THRESHOLD above the end
    void CellClear();         // removes every cell from view; the chat list stays
    engine::ListView& GetScroller() { return *views_.listView; }

    // --- Chat list ---------------------------------------------------------------------------
    const std::vector<SavedChatData>& SaveChatDataList() const override {
        return m_SaveChatDataList;
    }
    // Replaces the list (restore at open); the next relayout reads every height again.
    void SetSaveChatDataList(std::vector<SavedChatData> list);
    void AddSaveChatDataList(const SavedChatData& entry);
    int ChatDataLastIndex() const { return static_cast<int>(m_SaveChatDataList.size()) - 1; }
    // Whether node `id` needs a speaker header above it now (the list's last entry decides).
    bool CheckNameCellIsRequired(int id) const;

    void SetBackGroundImg(const std::string& name) override;  // "" changes nothing
    eChatUIState State() const { return m_state; }
    IChatGameScreen& GameScreen() { return *gameScreen_; }

    // --- List view data source ---------------------------------------------------------------
    int NumberOfCells() override { return static_cast<int>(m_SaveChatDataList.size()); }
    float CellHeight(int index) override;
    engine::Node* CellAt(engine::ListView& listView, int index) override;
    // The cell kind of an entry, or nullopt when its node does not exist.
    static std::optional<eChatCellViewPrefab> CellKindOf(const SavedChatData& entry);

    // --- Command context ---------------------------------------------------------------------
    void ClearSaveChatDataList() override;
    float ChatViewHeight() const override;
    void SetBottomPadding(int padding) override;
    void SetSnapToTopInProgress() override { _isSnaptoTopPoc = true; }
    float ChatSpeed() const override { return chatSpeed_; }
    engine::Task SkippableWait(float seconds) override;
    void SetFading(bool fading) override { _isFadding = fading; }
    void UpdateScrollPermission() override { LockScroll(); }
    void SetGameScreenInteractable(bool interactable) override;
    IScreenTransition& Transition() override { return *transition_; }
    void ReleaseAnimationClips() override;
    IChapterEndPanels& ChapterEndPanels() override { return *chapterEndPanels_; }

    // --- Pointer input -----------------------------------------------------------------------
    uint32_t PointerHandlers() const override { return engine::kHandlesClick; }
    void OnPointerClick(const engine::PointerEvent& event) override;

  private:
    // Stand-ins used when the tab is bound without these parts.
    struct StandInScreen final : IChatGameScreen {
        bool Interactable() const override { return interactable; }
        void SetInteractable(bool value) override { interactable = value; }
        void SetPlayPauseBtnEnable(bool enable) override { playPauseEnabled = enable; }
        bool interactable = true;
        bool playPauseEnabled = true;
    };
    struct StandInPanels final : IChapterEndPanels {
        void ShowEnd(int, Parameter) override {}
        void ShowDream2(int, Parameter) override {}
        void MoveToDeathScene(int) override {}
    };
    struct StandInTransition final : IScreenTransition {
        float FadeOut(int, float seconds, std::function<void()> onComplete) override;
        float FadeIn(int, float seconds, std::function<void()> onComplete) override;
    };

    engine::Task ProcessChatDataRoutine(bool skipDelay);
    engine::Task ContinueToNextIdRoutine();
    engine::Task ContinueAfterChoiceRoutine(int selectIndex);
    engine::Task RunCommandSlot(const ChatData& node, int slot);
    engine::TaskHandle StartTask(engine::Task task);

    // The next node of an ordinary or random node: evaluates its conditions or draws, then
    // chooses; 0 ends the chain (reported when the node has no usable next id).
    int NextIdOf(const ChatData& node) const;
    // Same chapter: becomes the current node and plays; another chapter: hands over.
    void MoveToNextNode(int nextId);
    // Stops the runner and hands the chat over (ChatViews::changeChapter).
    void HandOverToChapter(int nextId);
    std::array<PopoverUIComponent*, 4> Popovers() const;
    void AppendNode(const ChatData& node, bool withHeader);
    bool IsListAtEnd() const;  // the list shows its last entry
    void HideAllPopoversBut(const PopoverUIComponent* keep);
    void LockScroll();
    void TrimBottomPadding();
    void ReloadList(engine::ReloadPosition position);
    float ReadChatSpeed();

    engine::Scheduler& scheduler_;
    engine::Loop& loop_;
    ChatViews views_;
    engine::NodeRef listNode_;  // the list view's node, to let go of it only while it lives
    CommandDic CommandDic_;     // handlers by command code
    StandInScreen standInScreen_;
    StandInPanels standInPanels_;
    StandInTransition standInTransition_;
    IChatGameScreen* gameScreen_ = &standInScreen_;
    IChapterEndPanels* chapterEndPanels_ = &standInPanels_;
    IScreenTransition* transition_ = &standInTransition_;
    engine::Vec2 chatViewOrigin_;  // the chat view's anchored position when bound

    eChatUIState m_state = eChatUIState::NONE;
    ePopoverUI m_popoverUI = ePopoverUI::NONE;
    bool m_isRunningOn = true;
    bool _continuousChatDataProcessRequired = false;  // a continuation waits for the resume
    bool _click_skip = false;                         // a tap asked to cut the current wait short
    bool _isSnaptoTopPoc = false;  // a snap to the top is in progress: its scrolling never pauses
    bool _isFadding = false;       // a script fade is in progress: the list must not scroll
    float _timerOriginal = 0.0f;   // seconds, length of the current wait
    float _timer = 0.0f;           // seconds, elapsed in the current wait
    double m_last_click_time = -1.0e9;  // game seconds of the last counted tap (none yet)
    float chatSpeed_ = 1.0f;            // the chat speed read when the node in progress started
    std::vector<SavedChatData> m_SaveChatDataList;  // the chat list, oldest first
    bool speakerBreak_ = false;  // a monologue or an answered choice came after the last entry
    // Leading entries unchanged since the list view last read the heights (SIZE_MAX: all of
    // them; entries were at most appended).
    size_t unchangedEntries_ = 0;
    float badSpeedReported_ = 1.0f;  // the unusable chat speed last reported
    engine::Signal<int, engine::Node&, bool>::Id visibilityHandler_ = 0;
    engine::Signal<float>::Id scrollHandler_ = 0;
};

}  // namespace velmora
