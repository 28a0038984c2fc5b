// The interpreter of chapter scripts: plays the current node (DataManager::Id) after its
// delay, scaled by the chat speed and cut short by a tap, appends it to the chat log and
// brings its front element forward through the presenter, then evaluates the conditions,
// chooses the next node, runs the node's commands and moves on, until a choice, an
// animation, a pause or the end of the chain stops it. It is the commands' context. Its
// tasks run under its own owner, so stopping them stops the command tasks they await too;
// a next node in another chapter is handed over through a callback. Owned by
// ChatUIComponent; main loop only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/loop/task.h"
#include "game/chat/commands/command_context.h"
#include "game/chat/commands/command_dic.h"
#include "game/chat/runner/chat_log.h"
#include "game/chat/runner/chat_presenter.h"
#include "game/story/vocabulary.h"
#include "game/tables/records.h"

namespace velmora {

// The runner's partners outside the chat view, bound once. Without a game screen, panels or
// transition the runner keeps stand-ins of its own (always interactable, no panels, fades
// that only take their time).
struct ChatRunnerLinks {
    IChatGameScreen* gameScreen = nullptr;
    IChapterEndPanels* chapterEndPanels = nullptr;
    IScreenTransition* transition = nullptr;
    std::function<void()> releaseAnimationClips;  // frees the clips swapped into the animator
    // Takes the chat to a node of another chapter; the runner has stopped its tasks first.
    // Without it such a next id is reported and the chain ends.
    std::function<void(int nodeId)> changeChapter;
};

class ChatRunner final : public ICommandContext {
  public:
    // Phase of the runner, for information only.
    enum class eChatUIState { NONE = 0, INIT = 1, ProcessChatData = 2, ContinueToNextId = 3 };

    static constexpr float minimumTimeToSkip = 0.5f;   // s: closer taps are ignored while running
    static constexpr float DOUBLE_CLICK_DELTA = 0.3f;  // s: closer taps are a double tap if paused

    ChatRunner(IChatPresenter& presenter, ChatLog& log);  // registers the command handlers
    ~ChatRunner() override;                               // stops its tasks
    ChatRunner(const ChatRunner&) = delete;
    ChatRunner& operator=(const ChatRunner&) = delete;

    void Bind(const ChatRunnerLinks& links);
    // Each time the game screen opens: an empty log, running, nothing in front, no leftovers
    // of a chain that was stopped half-way.
    void Initialize();

    engine::TaskHandle ProcessChatData(bool skipDelay);
    engine::TaskHandle ContinueToNextId();
    engine::TaskHandle ContinueToNextId(int selectIndex);
    void StopPlaying();
    const void* TaskOwner() const { return this; }

    // --- Running and paused ------------------------------------------------------------------
    void OnComponentAppears();
    void OnComponentDisappears() override;
    void SetOnRunning();
    void Play_Pause_Toggle(bool play);
    // The "new messages" marker: back to the end of the list, and on if paused.
    void ReturnToLatest();
    bool IsRunningOn() const { return m_isRunningOn; }
    bool ContinuationPending() const { return _continuousChatDataProcessRequired; }

    // --- Input -------------------------------------------------------------------------------
    // A tap on the chat area: ignored, a skip or a resume, by the front element and the run
    // state. `endsDrag`: the release ends a drag.
    void OnChatAreaClick(bool endsDrag);
    void OnListScrolled();  // the list moved; the player scrolling away pauses

    // --- Front element and the list ----------------------------------------------------------
    void SetPopoverUIComponent(ePopoverUI kind, int nodeId, bool snapToBottom, bool updateScroll);
    ePopoverUI PopoverUI() const { return m_popoverUI; }
    void SnapToTop(bool lastCell);
    void SetSaveChatDataList(std::vector<SavedChatData> list);
    void AddSaveChatDataList(const SavedChatData& entry) { log_.Append(entry); }
    bool CheckNameCellIsRequired(int id) const;

    eChatUIState State() const { return m_state; }
    IChatGameScreen& GameScreen() { return *gameScreen_; }

    // --- Command context ---------------------------------------------------------------------
    const std::vector<SavedChatData>& SaveChatDataList() const override { return log_.Entries(); }
    void ClearSaveChatDataList() override { log_.Clear(); }
    float ChatViewHeight() const override { return presenter_.ViewHeight(); }
    void SetBottomPadding(int padding) override { presenter_.SetBottomPadding(padding); }
    void ResizeScrollRect(bool snapToBottom) override { presenter_.Relayout(snapToBottom); }
    void SetSnapToTopInProgress() override { _isSnaptoTopPoc = true; }
    float ChatSpeed() const override { return chatSpeed_; }
    engine::Task SkippableWait(float seconds) override;
    void SetFading(bool fading) override { _isFadding = fading; }
    void UpdateScrollPermission() override;
    void SetGameScreenInteractable(bool interactable) override;
    IScreenTransition& Transition() override { return *transition_; }
    void SetBackGroundImg(const std::string& name) override { presenter_.ShowBackground(name); }
    void ReleaseAnimationClips() override;
    IChapterEndPanels& ChapterEndPanels() override { return *chapterEndPanels_; }

  private:
    // Stand-ins used when the runner is bound without these partners.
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

    // One node being played: its row, whether its delay is skipped (after a choice) and the
    // wait, game seconds (its delay over the chat speed).
    struct NodePlay {
        int id;
        const ChatData* node;  // rows stay in memory for the process
        bool skipDelay;
        float wait;
    };
    using NodeHandler = engine::Task (ChatRunner::*)(NodePlay);
    // How each node type is played, indexed by NodeType.
    static const std::array<NodeHandler, 15> kNodeHandlers;

    engine::Task PlayBlank(NodePlay play);
    engine::Task PlayMessage(NodePlay play);  // a plain cell: dialogue, system line, picture
    engine::Task PlayMonolog(NodePlay play);
    engine::Task PlayAnimation(NodePlay play);
    engine::Task PlayChoice(NodePlay play);
    engine::Task PlayForcedImage(NodePlay play);
    engine::Task PlaySoundOnly(NodePlay play);
    engine::Task PlayFocused(NodePlay play);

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
    // Stops the runner and hands the chat over (ChatRunnerLinks::changeChapter).
    void HandOverToChapter(int nextId);
    // The answered choice leaves the log; its space stays as padding, so nothing above moves.
    void RemoveAnsweredChoice();
    void AppendNode(const ChatData& node, bool withHeader);
    float ReadChatSpeed();

    IChatPresenter& presenter_;
    ChatLog& log_;
    engine::Scheduler& scheduler_;
    engine::Loop& loop_;
    CommandDic CommandDic_;  // handlers by command code
    StandInScreen standInScreen_;
    StandInPanels standInPanels_;
    StandInTransition standInTransition_;
    IChatGameScreen* gameScreen_ = &standInScreen_;
    IChapterEndPanels* chapterEndPanels_ = &standInPanels_;
    IScreenTransition* transition_ = &standInTransition_;
    std::function<void()> releaseAnimationClips_;
    std::function<void(int)> changeChapter_;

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
    bool speakerBreak_ = false;      // a monologue or an answered choice came after the last entry
    float badSpeedReported_ = 1.0f;  // the unusable chat speed last reported
};

}  // namespace velmora
