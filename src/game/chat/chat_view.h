// The chat tab's view: the recycling list of cells (it is the list view's data source and
// builds each entry's cell through the cell factory), the four popovers laid over it, the
// background, and the list's layout (the bottom padding that lets messages fill the view from
// the top, relayouts, scrolling, the entrance of new messages). It presents the chat for the runner
// (IChatPresenter) and reads the chat log the runner writes. Owned by ChatUIComponent, which cells
// and popovers know as their chat screen; main loop only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/listview/list_view.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node.h"
#include "game/chat/chat_cells.h"
#include "game/chat/runner/chat_log.h"
#include "game/chat/runner/chat_presenter.h"
#include "game/story/vocabulary.h"

namespace velmora {

class ChatUIComponent;

// The parts of the chat tab the view shows the chat with. Only the list view is required; a
// missing popover is never shown, a missing cell factory gives no cells.
struct ChatViewParts {
    engine::ListView* listView = nullptr;          // the chat view; its node is the visible area
    engine::ImageView* backgroundImage = nullptr;  // the chat background
    FocusedChatPopover* focusedChatPopover = nullptr;
    PopoverUIComponent* animationPopover = nullptr;
    PopoverUIComponent* imagePopover = nullptr;
    PopoverUIComponent* monologPopover = nullptr;
    IChatCellFactory* cells = nullptr;
    // "New messages": shown while the player reads back and new messages have come in below;
    // a tap goes back to them. Optional; its text is the child "Label".
    engine::Button* newMessagesMarker = nullptr;
    // Typing dots, a child of the list view's node: its children "Left" and "Right" are the
    // incoming and outgoing bubbles, each holding dots "Dot1".."Dot3". Optional.
    engine::Node* typingIndicator = nullptr;
};

class ChatView final : public IChatPresenter, public engine::IListViewDataSource {
  public:
    static constexpr float SCROLLED_THRESHOLD = 25.0f;         // units above the end: scrolled away
    static constexpr int _defaultScrollerBottomPadding = 100;  // units below the last entry
    static constexpr int m_defaultScrollerTopPadding = 130;    // units above the first entry
    // New messages fade in while rising this far into place, and the list glides after them,
    // unless motion is reduced.
    static constexpr double kEntranceSeconds = 0.18;
    static constexpr float kEntranceRise = 24.0f;
    static constexpr double kGlideSeconds = 0.2;

    // `screen` is what cells and popovers are given as their chat screen.
    ChatView(ChatUIComponent& screen, ChatLog& log);
    ~ChatView() override;
    ChatView(const ChatView&) = delete;
    ChatView& operator=(const ChatView&) = delete;

    // Once, before Initialize; `onScrolled` hears every move of the list.
    void Bind(const ChatViewParts& parts, std::function<void()> onScrolled);
    // Each time the game screen opens: the view back at its origin, the list's data source,
    // default paddings, a cleared background and the popovers initialised.
    void Initialize();

    engine::ListView& List() { return *parts_.listView; }
    void CellClear();                     // removes every cell from view; the log stays
    ChatCellView* LastEntryCell() const;  // the built cell of the log's last entry, if any
    // The cell kind of an entry, or nullopt when its node does not exist.
    static std::optional<eChatCellViewPrefab> CellKindOf(const SavedChatData& entry);

    // --- IChatPresenter ----------------------------------------------------------------------
    void ShowFront(ePopoverUI kind, int nodeId, bool snapToBottom) override;
    bool FocusedPopoverShowing() const override;
    void PadBelowFocusedPopover() override;
    void SetScrollEnabled(bool enabled) override;
    bool ShowsLastEntry() const override;
    bool IsScrolled() const override;
    void Relayout(bool snapToBottom) override;
    void JumpToEnd() override;
    bool NewMessagesMarkerShown() const;
    void ReloadAtEnd() override { ReloadList(engine::ReloadPosition::End, false); }
    float ViewHeight() const override;
    float BottomPadding() const override;
    void SetBottomPadding(int padding) override;
    void ShowBackground(const std::string& name) override;
    void SetTypingIndicator(int position) override;
    // The side the typing dots show on (1 left, 2 right), 0 while they are away.
    int TypingIndicatorSide() const { return typingSide_; }

    // --- List view data source ---------------------------------------------------------------
    int NumberOfCells() override { return static_cast<int>(log_.Size()); }
    float CellHeight(int index) override;
    engine::Node* CellAt(engine::ListView& listView, int index) override;

  private:
    std::array<PopoverUIComponent*, 4> Popovers() const;
    void HideAllPopoversBut(const PopoverUIComponent* keep);
    // Shrinks a bottom padding left by a popover to what the last entries need; answers
    // whether it changed.
    bool TrimBottomPadding();
    // The player scrolled away from the end and is still there, or holds the list in a drag.
    bool ReadingBack() const;
    void RelayoutInPlace();
    // Relayouts at the end, gliding there from where the list was.
    void FollowToEnd();
    // The list's animated scroll to its end is under way: it counts as being at the end.
    bool GlidingToEnd() const;
    void ShowNewMessagesMarker(bool show);
    // With `keepCells`, the cells shown are taken as current (nothing has changed how an
    // entry looks since they were built), so an append builds only the new entries' cells.
    void ReloadList(engine::ReloadPosition position, bool keepCells);
    // Puts the typing dots below the last entry, shown only while that place is in view.
    void PlaceTypingIndicator();
    void StopTypingPulse();

    ChatUIComponent& screen_;
    ChatLog& log_;
    ChatViewParts parts_;
    engine::NodeRef listNode_;     // the list view's node, to let go of it only while it lives
    engine::Vec2 chatViewOrigin_;  // the chat view's anchored position when bound
    engine::Signal<int, engine::Node&, bool>::Id visibilityHandler_ = 0;
    engine::Signal<float>::Id scrollHandler_ = 0;
    engine::Signal<>::Id playerMoveHandler_ = 0;
    bool readingBack_ = false;    // the player's last move left the list away from its end
    size_t entriesWhenLeft_ = 0;  // log entries when the player scrolled away from the end
    engine::NodeRef markerNode_;
    engine::Signal<>::Id markerHandler_ = 0;
    struct TypingDot {
        engine::ImageView* image;
        engine::Color color;  // as the template made it
    };
    engine::NodeRef typingNode_;
    std::array<std::vector<TypingDot>, 2> typingDots_;  // left, right
    std::vector<engine::Tween> typingPulse_;
    int typingSide_ = 0;
};

}  // namespace velmora
