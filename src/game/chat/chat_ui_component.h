// The chat tab of the game screen: the component the screens, cells, popovers and tests talk
// to. It joins the chat runner (runner/chat_runner.h: plays the script node by node, runs the
// commands, picks the next node) and the chat view (chat_view.h: the list and its cells, the
// popovers, the layout) over the chat log they share, and hands the tab's taps to the
// runner. Created by the game screen, tests and headless tools; main loop only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/listview/list_view.h"
#include "engine/loop/task.h"
#include "engine/ui/component.h"
#include "game/chat/chat_view.h"
#include "game/chat/runner/chat_log.h"
#include "game/chat/runner/chat_runner.h"
#include "game/storage/saved_chat_data.h"
#include "game/story/vocabulary.h"

namespace velmora {

// The parts of the chat tab, bound once when the tab is built: what the view shows the chat
// with (ChatViewParts) and the runner's partners (ChatRunnerLinks).
struct ChatViews : ChatViewParts, ChatRunnerLinks {};

class ChatUIComponent final : public engine::Component {
  public:
    using ePopoverUI = velmora::ePopoverUI;
    using eChatUIState = ChatRunner::eChatUIState;  // phase of the runner, for information only

    static constexpr std::string_view kTypeName = "ChatUIComponent";
    std::string_view TypeName() const override { return kTypeName; }

    ChatUIComponent();  // the runner registers the command handlers

    // Wires the tab's parts (see ChatViews); once, before Initialize.
    void Bind(const ChatViews& views);

    // --- Lifecycle (the game screen) ---------------------------------------------------------
    // Each time the game screen opens: becomes the list's data source, default paddings, an
    // empty chat list, a cleared background, running, popovers initialised, then the saved
    // background applied.
    void Initialize();
    // Plays the current node; skipDelay shows it without its delay (after a choice).
    engine::TaskHandle ProcessChatData(bool skipDelay) {
        return runner_.ProcessChatData(skipDelay);
    }
    // Runs the current node's commands and moves on (also when an animation popover ends).
    engine::TaskHandle ContinueToNextId() { return runner_.ContinueToNextId(); }
    // Takes option `selectIndex` (from 0) of the choice at the current node (the choice cell).
    engine::TaskHandle ContinueToNextId(int selectIndex) {
        return runner_.ContinueToNextId(selectIndex);
    }
    // Stops every task of the runner, the commands they await included (a chapter change, the
    // way back to the title); the chat rests where it is until played again.
    void StopPlaying() { runner_.StopPlaying(); }
    const void* TaskOwner() const { return runner_.TaskOwner(); }  // owner of the runner's tasks

    // --- Running and paused ------------------------------------------------------------------
    void OnComponentAppears() { runner_.OnComponentAppears(); }  // unless scrolled away
    // Pauses at the next continuation; nothing in progress is interrupted.
    void OnComponentDisappears() { runner_.OnComponentDisappears(); }
    void SetOnRunning() { runner_.SetOnRunning(); }  // resumes; a held-back continuation starts
    void Play_Pause_Toggle(bool play) { runner_.Play_Pause_Toggle(play); }
    // The "new messages" marker was tapped: back to the newest messages, playing on.
    void ReturnToLatest() { runner_.ReturnToLatest(); }
    bool NewMessagesMarkerShown() const { return view_.NewMessagesMarkerShown(); }
    int TypingIndicatorSide() const { return view_.TypingIndicatorSide(); }
    bool IsRunningOn() const { return runner_.IsRunningOn(); }
    bool ContinuationPending() const { return runner_.ContinuationPending(); }

    // A tap on the chat area. `endsDrag`: the release ends a drag.
    void OnChatAreaClick(bool endsDrag = false) { runner_.OnChatAreaClick(endsDrag); }
    // A key pressed over the chat: a waiting choice takes its option keys first; Space and
    // Enter otherwise hurry the chat as a tap does.
    void OnKey(engine::Key key) {
        if (ChatCellView* cell = view_.LastEntryCell(); cell && cell->OnKey(key)) return;
        if (key == engine::Key::Space || key == engine::Key::Enter) runner_.OnChatAreaClick(false);
    }

    // --- Front elements and layout -----------------------------------------------------------
    void SetPopoverUIComponent(ePopoverUI kind, int nodeId, bool snapToBottom, bool updateScroll) {
        runner_.SetPopoverUIComponent(kind, nodeId, snapToBottom, updateScroll);
    }
    ePopoverUI PopoverUI() const { return runner_.PopoverUI(); }
    // Relayouts the list: at its end when `snapToBottom` (also for a player reading back: the
    // screens and popovers ask it when the chat changes under them), else in place.
    void ResizeScrollRect(bool snapToBottom) {
        if (snapToBottom)
            view_.JumpToEnd();
        else
            view_.Relayout(false);
    }
    // Pads the bottom so the next messages start at the top of the view; with lastCell the
    // last message (and its header) stays in view unless the current node is Blank.
    void SnapToTop(bool lastCell) { runner_.SnapToTop(lastCell); }
    bool IsScrolled() const { return view_.IsScrolled(); }  // more than 25 units above the end
    void CellClear() { view_.CellClear(); }  // removes every cell from view; the list stays
    engine::ListView& GetScroller() { return view_.List(); }
    void SetBottomPadding(int padding) { view_.SetBottomPadding(padding); }
    // A snap to the top is in progress until the next node: its scrolling never pauses.
    void SetSnapToTopInProgress() { runner_.SetSnapToTopInProgress(); }

    // --- Chat list ---------------------------------------------------------------------------
    const std::vector<SavedChatData>& SaveChatDataList() const { return log_.Entries(); }
    // Replaces the list (restore at open); the next relayout reads every height again.
    void SetSaveChatDataList(std::vector<SavedChatData> list) {
        runner_.SetSaveChatDataList(std::move(list));
    }
    void AddSaveChatDataList(const SavedChatData& entry) { runner_.AddSaveChatDataList(entry); }
    int ChatDataLastIndex() const { return static_cast<int>(log_.Size()) - 1; }
    // Whether node `id` needs a speaker header above it now (the list's last entry decides).
    bool CheckNameCellIsRequired(int id) const { return runner_.CheckNameCellIsRequired(id); }
    // The cell kind of an entry, or nullopt when its node does not exist.
    static std::optional<eChatCellViewPrefab> CellKindOf(const SavedChatData& entry) {
        return ChatView::CellKindOf(entry);
    }

    void SetBackGroundImg(const std::string& name) { view_.ShowBackground(name); }  // "": no change
    eChatUIState State() const { return runner_.State(); }
    IChatGameScreen& GameScreen() { return runner_.GameScreen(); }  // what choice cells tell

    // --- Pointer input -----------------------------------------------------------------------
    uint32_t PointerHandlers() const override { return engine::kHandlesClick; }
    void OnPointerClick(const engine::PointerEvent& event) override {
        runner_.OnChatAreaClick(event.cancelled);
    }

  private:
    // The runner is destroyed first, so none of its tasks outlives the view it presents on.
    ChatLog log_;
    ChatView view_;
    ChatRunner runner_;
};

}  // namespace velmora
