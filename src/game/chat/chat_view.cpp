/*
 * Turns the chat log into recycled list cells and keeps the scroll position, bottom padding, "new
 * messages" marker and typing dots in step with it. A relayout reloads the list, which calls back
 * into CellAt and CellHeight; cells measure themselves as they are built, so the padding is
 * trimmed from entry heights only after a reload, and a second reload places the result. What the
 * player last did with the list decides whether new entries are followed to the end or announced
 * by the marker. Bind comes first, since most methods use the list view without checking it.
 */
#include "game/chat/chat_view.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "game/chat/chat_ui_component.h"
#include "game/config/define.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/storage/comfort_options.h"
#include "game/story/data_error.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

namespace {

const ChatData* FindNode(int id) { return DataBaseManager::Ins().GetChatData(id); }

// The cell class a node type's cell kind expects.
ChatCellClass ExpectedCellClass(NodeType type) {
    switch (type) {
        case NodeType::NormalDialog:
        case NodeType::NormalDialog_Focused:
        case NodeType::SystemMessage:
        case NodeType::SystemMessage2:
            return ChatCellClass::NormalDialogCell;
        case NodeType::Image:
        case NodeType::Image_ForcePopup:
        case NodeType::Artifact:
            return ChatCellClass::ImageCell;
        case NodeType::Select:
        case NodeType::Select3:
        case NodeType::Select4:
            return ChatCellClass::SelectCell;
        default:
            return ChatCellClass::ChatCellView;
    }
}

// Which template an entry is built from and the cell class it must have.
struct CellChoice {
    CellTemplate cell;
    ChatCellClass expected;
};

// One node can stand behind two entries, a speaker header and its content, so isNameCell is tested
// before the type. For a NormalDialog node the header entry needs only a ChatCellView, while the
// content entry must be a NormalDialogCell.
CellChoice ChooseCell(const SavedChatData& entry, const ChatData& node) {
    const NodeType type = ToNodeType(node.type);
    if (entry.isNameCell) return {SpeakerCellOf(type, node.position), ChatCellClass::ChatCellView};
    return {EntryCellOf(type, node.position), ExpectedCellClass(type)};
}

}  // namespace

// --- Lifecycle ----------------------------------------------------------------------------------

ChatView::ChatView(ChatUIComponent& screen, ChatLog& log) : screen_(screen), log_(log) {}

ChatView::~ChatView() {
    // The reference is empty before Bind and after the list's node has gone. In both cases
    // parts_.listView must not be touched, so there is nothing to unhook. The marker has its own
    // reference for the same reason.
    if (!listNode_) return;
    parts_.listView->onCellVisibilityChanged.Remove(visibilityHandler_);
    parts_.listView->onScrolled.Remove(scrollHandler_);
    parts_.listView->Scroller().onPlayerMoved.Remove(playerMoveHandler_);
    if (markerNode_) parts_.newMessagesMarker->onClick.Remove(markerHandler_);
    // Cleared only while this view is still the source, so a source set by someone else since then
    // stays in place.
    if (parts_.listView->DataSource() == this) parts_.listView->SetDataSource(nullptr);
    StopTypingPulse();
}

void ChatView::Bind(const ChatViewParts& parts, std::function<void()> onScrolled) {
    assert(parts.listView && "ChatView::Bind: the chat list view is required");
    assert(!parts_.listView && "ChatView::Bind: bind once");
    parts_ = parts;
    engine::ListView& list = *parts_.listView;
    listNode_ = list.GetNode().Ref();
    // Kept so that Initialize can put the list back here each time the screen opens, wherever it
    // has been moved meanwhile.
    chatViewOrigin_ = list.GetNode().AnchoredPosition();
    visibilityHandler_ =
        list.onCellVisibilityChanged.Add([](int, engine::Node& cell, bool visible) {
            ChatCellView* view = cell.GetComponent<ChatCellView>();
            if (view && view->IsA(ChatCellClass::SelectCell)) view->OnVisibilityChanged(visible);
        });
    // The dots hang on the list view's node and not among its entries, so they don't scroll by
    // themselves and are placed again on every move.
    scrollHandler_ = list.onScrolled.Add([this, onScrolled = std::move(onScrolled)](float) {
        if (typingSide_ != 0) PlaceTypingIndicator();
        if (onScrolled) onScrolled();
    });
    // The entry count is taken only on the step from the end to away. A player who leaves at 40
    // entries and scrolls on at 43 keeps 40, so Relayout still sees three entries as new. A move
    // that ends within the threshold drops both the flag and the marker.
    playerMoveHandler_ = list.Scroller().onPlayerMoved.Add([this] {
        const bool away = IsScrolled();
        if (away && !readingBack_) entriesWhenLeft_ = log_.Size();
        readingBack_ = away;
        if (!away) ShowNewMessagesMarker(false);
    });
    if (engine::Button* marker = parts_.newMessagesMarker) {
        markerNode_ = marker->GetNode().Ref();
        markerHandler_ = marker->onClick.Add([this] { screen_.ReturnToLatest(); });
        marker->GetNode().SetActive(false);
    }
    if (engine::Node* typing = parts_.typingIndicator) {
        typingNode_ = typing->Ref();
        const char* sides[] = {"Left", "Right"};
        // Collects the dots that exist, each with the colour it has now, before any pulse has
        // dimmed it; StopTypingPulse restores that colour. A missing dot or image is skipped, and
        // the others still pulse.
        for (size_t side = 0; side < typingDots_.size(); ++side)
            for (const char* dot : {"Dot1", "Dot2", "Dot3"})
                if (engine::Node* node = typing->Find(std::string(sides[side]) + "/" + dot))
                    if (auto* image = node->GetComponent<engine::ImageView>())
                        typingDots_[side].push_back({image, image->color});
        typing->SetActive(false);
    }
}

// Undoes what the last session left on the view: position, unfinished entrances, marker, dots,
// paddings and picture. The log is not touched here, and nothing is reloaded explicitly.
void ChatView::Initialize() {
    assert(parts_.listView && "ChatView::Initialize: Bind the chat views first");
    engine::ListView& list = *parts_.listView;
    list.GetNode().SetAnchoredPosition(chatViewOrigin_);
    list.SetDataSource(this);
    list.FinishEntrances();
    readingBack_ = false;
    ShowNewMessagesMarker(false);
    SetTypingIndicator(0);
    list.SetBottomPadding(static_cast<float>(_defaultScrollerBottomPadding));
    list.SetTopPadding(static_cast<float>(m_defaultScrollerTopPadding));
    if (parts_.backgroundImage) {
        parts_.backgroundImage->sprite = {};
        // Fully transparent as well as without a sprite; ShowBackground sets both again when a
        // picture is found.
        parts_.backgroundImage->color = engine::Color::White().WithAlpha(0.0f);
    }
    for (PopoverUIComponent* popover : Popovers())
        if (popover) popover->Initialize(screen_);
}

// --- Front elements -----------------------------------------------------------------------------

std::array<PopoverUIComponent*, 4> ChatView::Popovers() const {
    // Entries may be null, since each popover is optional, so callers test every one.
    return {parts_.focusedChatPopover, parts_.animationPopover, parts_.imagePopover,
            parts_.monologPopover};
}

// A null `keep` hides all of them. ShowFront relies on this when the wanted popover was not bound:
// the others still go away.
void ChatView::HideAllPopoversBut(const PopoverUIComponent* keep) {
    for (PopoverUIComponent* popover : Popovers())
        if (popover && popover != keep) popover->Inactivate();
}

// The last-entry flag is read after the hides: hiding a popover that is showing relayouts the
// list, which may bring its last entry into view or out of it.
void ChatView::ShowFront(ePopoverUI kind, int nodeId, bool snapToBottom) {
    switch (kind) {
        // A choice is not a popover, so whatever popover is showing stays as it is.
        case ePopoverUI::SELECT:
            break;
        case ePopoverUI::focusedChatPopoverUIComponent:
            HideAllPopoversBut(parts_.focusedChatPopover);
            if (parts_.focusedChatPopover)
                parts_.focusedChatPopover->Activate(nodeId, ShowsLastEntry());
            break;
        case ePopoverUI::animationPopoverUIComponent:
            HideAllPopoversBut(parts_.animationPopover);
            if (parts_.animationPopover)
                parts_.animationPopover->Activate(nodeId, ShowsLastEntry());
            break;
        case ePopoverUI::imagePopoverUIComponent:
            HideAllPopoversBut(parts_.imagePopover);
            if (parts_.imagePopover) parts_.imagePopover->Activate(nodeId, snapToBottom);
            break;
        case ePopoverUI::monologPopoverUIComponent:
            HideAllPopoversBut(parts_.monologPopover);
            if (parts_.monologPopover) parts_.monologPopover->Activate(nodeId);
            break;
        case ePopoverUI::NONE:
        case ePopoverUI::BLANK:
        case ePopoverUI::CHAT_CELL:
            HideAllPopoversBut(nullptr);
            break;
    }
}

bool ChatView::FocusedPopoverShowing() const {
    return parts_.focusedChatPopover && parts_.focusedChatPopover->IsShowing();
}

void ChatView::PadBelowFocusedPopover() {
    const FocusedChatPopover* focused = parts_.focusedChatPopover;
    if (!focused) return;
    // Rounded up because the padding is a whole number: a height of 300.5 with a content padding
    // of 20 gives 321, so the last entry is not covered by a fraction of a unit.
    SetBottomPadding(
        static_cast<int>(std::ceil(focused->ImageFixedHeight() + focused->ContentPadding())));
}

void ChatView::SetScrollEnabled(bool enabled) { parts_.listView->SetScrollEnabled(enabled); }

// --- Layout -------------------------------------------------------------------------------------

bool ChatView::GlidingToEnd() const { return parts_.listView->IsScrollAnimating(); }

bool ChatView::ShowsLastEntry() const {
    // Sizes count from 1 and indices from 0: with 10 entries the last is in view when the last
    // visible index is 9. During a glide the position still lags behind, so the glide itself
    // counts as being there.
    return GlidingToEnd() ||
           static_cast<int>(log_.Size()) == parts_.listView->LastVisibleIndex() + 1;
}

bool ChatView::IsScrolled() const {
    const engine::ListView& list = *parts_.listView;
    // Exactly 25 units above the end still counts as the end: size 2000 at position 1975 is not
    // scrolled, at 1974 it is.
    return !GlidingToEnd() && list.ScrollSize() - list.ScrollPosition() > SCROLLED_THRESHOLD;
}

void ChatView::ReloadList(engine::ReloadPosition position, bool keepCells) {
    engine::ListView& list = *parts_.listView;
    // Appending is the usual change: then only the new entries' heights are read, so a
    // relayout costs the same with five thousand entries as with five.
    const size_t kept = std::min(static_cast<size_t>(list.Count()), log_.Size());
    // Only the entries that both the list and the log hold are compared. With 10 loaded and 12 in
    // the log, the first 10 must be unchanged for the cheaper scopes; otherwise everything is read
    // again.
    const engine::ReloadScope scope = !log_.Unchanged(kept) ? engine::ReloadScope::All
                                      : keepCells           ? engine::ReloadScope::Appended
                                                            : engine::ReloadScope::Tail;
    // Read before MarkRead tells the log that its changes have been taken in. The limit keeps the
    // unsigned subtraction below from wrapping if more entries were appended than the log now
    // holds.
    const size_t appended = std::min(log_.Appended(), log_.Size());
    log_.MarkRead();
    list.ReloadData(position, scope);
    // Only what has just come in enters; a restored list and rows scrolled back to never do.
    if (ComfortOptions::ReducedMotion()) return;
    // With 12 entries of which 2 are new, indices 10 and 11 enter.
    for (size_t i = log_.Size() - appended; i < log_.Size(); ++i)
        list.AnimateEntrance(static_cast<int>(i), kEntranceSeconds, kEntranceRise);
}

// Lets new messages use up the empty space below them. With padding 600, spacing 10, a last entry
// of 80 and a header of 30 above it, 600 - 90 - 40 leaves 470. Each call subtracts again while the
// padding is above the default, so a relayout calls it once, after the reload that measured the
// cells.
bool ChatView::TrimBottomPadding() {
    engine::ListView& list = *parts_.listView;
    const float padding = list.BottomPadding();
    const size_t count = log_.Size();
    if (padding <= static_cast<float>(_defaultScrollerBottomPadding) || count == 0) return false;
    const float spacing = list.Spacing();
    float excess = padding - log_.At(count - 1).height - spacing;
    // The count test comes first because count - 2 would wrap around for a single entry.
    if (count >= 2 && log_.At(count - 2).isNameCell) excess -= log_.At(count - 2).height + spacing;
    // Never goes below the default: padding 150 less 90 would be 60, and becomes 100.
    list.SetBottomPadding(
        std::ceil(std::max(excess, static_cast<float>(_defaultScrollerBottomPadding))));
    return list.BottomPadding() != padding;
}

// Both tests are needed. The flag alone would outlast a list that came back to the end without a
// player's move, and the distance alone would also count new content or padding that the player
// never scrolled away from. A drag counts even at the end, so the list is not pulled from under
// the finger.
bool ChatView::ReadingBack() const {
    return (readingBack_ && IsScrolled()) || parts_.listView->Scroller().IsDragging();
}

void ChatView::Relayout(bool snapToBottom) {
    if (snapToBottom && !ReadingBack()) {
        FollowToEnd();
        return;
    }
    // Reached for an in-place request and for a snap held back by ReadingBack. Only the second may
    // show the marker: a player who left at 40 entries sees it at 41, but not when only the
    // padding changed.
    RelayoutInPlace();
    // What came in below the player's reading place is announced, not scrolled to.
    if (snapToBottom && log_.Size() > entriesWhenLeft_) ShowNewMessagesMarker(true);
}

bool ChatView::NewMessagesMarkerShown() const {
    const engine::Node* marker = markerNode_.Get();
    return marker && marker->ActiveSelf();
}

void ChatView::ShowNewMessagesMarker(bool show) {
    engine::Node* marker = markerNode_.Get();
    // Besides saving work, this leaves the label alone while the marker is up; its text is fetched
    // in the current language each time the marker appears.
    if (!marker || marker->ActiveSelf() == show) return;
    if (show)
        if (engine::Node* label = marker->Find("Label"))
            if (auto* text = label->GetComponent<engine::Text>())
                text->text = DataBaseManager::Ins().Lang(Define::NEW_MESSAGES).content;
    marker->SetActive(show);
}

// --- Typing dots ---------------------------------------------------------------------------------

void ChatView::SetTypingIndicator(int position) {
    engine::Node* typing = typingNode_.Get();
    if (!typing) return;
    // Ends the old pulse before the side changes, so no two tweens drive the same dot and each new
    // one starts from the template's colour.
    StopTypingPulse();
    // Any position other than 1 or 2 means no dots, which also keeps the index typingSide_ - 1
    // below within the two sides.
    typingSide_ = position == 1 || position == 2 ? position : 0;
    if (engine::Node* left = typing->Find("Left")) left->SetActive(typingSide_ == 1);
    if (engine::Node* right = typing->Find("Right")) right->SetActive(typingSide_ == 2);
    PlaceTypingIndicator();
    if (typingSide_ == 0 || ComfortOptions::ReducedMotion()) return;  // still under reduced motion
    // Each dot fades out and back in turn, a beat behind the one before it.
    constexpr double kPulseSeconds = 0.45;
    constexpr double kStaggerSeconds = 0.15;
    constexpr float kDimmedAlpha = 0.3f;
    double delay = 0.0;
    for (const TypingDot& dot : typingDots_[static_cast<size_t>(typingSide_ - 1)]) {
        // Runs until StopTypingPulse kills it, hence the kept handles. The three dots start at 0,
        // 0.15 and 0.3 seconds, and a dot of alpha 1 fades to 0.3.
        typingPulse_.push_back(engine::TweenColor(*dot.image,
                                                  dot.color.WithAlpha(dot.color.a * kDimmedAlpha),
                                                  kPulseSeconds)
                                   .SetDelay(delay)
                                   .SetEase(engine::Ease::InOutQuad)
                                   .SetLoops(-1, engine::LoopType::Yoyo));
        delay += kStaggerSeconds;
    }
}

void ChatView::PlaceTypingIndicator() {
    engine::Node* typing = typingNode_.Get();
    if (!typing) return;
    const engine::ListView& list = *parts_.listView;
    const int count = list.Count();
    // An empty list has no last entry to measure from, so the dots go where the first one would
    // start.
    const float end = count == 0
                          ? list.TopPadding()
                          : list.EntryTop(count - 1) + list.EntryHeight(count - 1) + list.Spacing();
    // From content units to view units: a last entry at 900, 60 high, with spacing 10 ends at 970;
    // scrolled to 700, the dots go 270 below the top. The y is negated because anchored positions
    // grow upwards.
    const float top = end - list.ScrollPosition();
    typing->SetAnchoredPosition({typing->AnchoredPosition().x, -top});
    // The dots must fit whole; partly cut off at either edge, they are hidden until a scroll
    // brings them back.
    const bool inView = top >= 0.0f && top + typing->Size().y <= list.ViewportHeight();
    typing->SetActive(typingSide_ != 0 && inView);
}

// Ends the pulse with every dot back at its own colour.
void ChatView::StopTypingPulse() {
    // A killed tween leaves its dot wherever the fade had got to, so the colours are written back
    // below.
    for (engine::Tween& pulse : typingPulse_) pulse.Kill();
    typingPulse_.clear();
    // The image pointers belong to nodes under the typing node, so they are not used once it is
    // gone.
    if (!typingNode_) return;
    for (const auto& dots : typingDots_)
        for (const TypingDot& dot : dots) dot.image->color = dot.color;
}

// Goes to the end even for a player reading back, so the flag and the marker are dropped first.
// Relayout is the one that respects the reading place.
void ChatView::JumpToEnd() {
    readingBack_ = false;
    ShowNewMessagesMarker(false);
    // The first reload builds the new cells, which measure themselves; a second one places
    // them when the padding was trimmed. The cells already shown stay: the entries they show
    // are unchanged, and a text size change relayouts in place, rebuilding them.
    ReloadList(engine::ReloadPosition::End, true);
    if (TrimBottomPadding()) ReloadList(engine::ReloadPosition::End, true);
}

void ChatView::FollowToEnd() {
    engine::ListView& list = *parts_.listView;
    // This and the appended count are read first, because JumpToEnd moves the list and marks the
    // log as read.
    const float from = list.ScrollPosition();
    const bool arrived = log_.Appended() > 0;  // a padding change alone jumps
    JumpToEnd();  // measures the new cells and settles the padding, so the end is known
    // If the end did not move down, there is nothing to glide over and the jump stands. Otherwise
    // a list that was at 1200 and now ends at 1290 is set back and glides those 90 units.
    if (!arrived || ComfortOptions::ReducedMotion() || list.ScrollPosition() <= from) return;
    list.GlideToEndFrom(from, kGlideSeconds);
}

void ChatView::RelayoutInPlace() {
    // Cells measure themselves whenever they are built, so reloading in place re-reads every
    // height without building the cells out of view.
    engine::ListView& list = *parts_.listView;
    const float position = list.ScrollPosition();
    ReloadList(engine::ReloadPosition::Keep, false);
    if (TrimBottomPadding()) ReloadList(engine::ReloadPosition::Keep, false);
    // The reloads and a smaller padding may shift the list, so the position from before them is
    // put back last.
    list.SetScrollPosition(position);
}

float ChatView::ViewHeight() const { return parts_.listView->ViewportHeight(); }

float ChatView::BottomPadding() const { return parts_.listView->BottomPadding(); }

void ChatView::SetBottomPadding(int padding) {
    parts_.listView->SetBottomPadding(static_cast<float>(padding));
}

void ChatView::CellClear() { parts_.listView->ClearCells(); }

ChatCellView* ChatView::LastEntryCell() const {
    if (log_.Empty()) return nullptr;
    // Null when the last entry has no built cell, for instance when it is scrolled out of view;
    // callers must test the result.
    engine::Node* cell = parts_.listView->CellForIndex(static_cast<int>(log_.Size()) - 1);
    return cell ? cell->GetComponent<ChatCellView>() : nullptr;
}

// --- Cells --------------------------------------------------------------------------------------

std::optional<eChatCellViewPrefab> ChatView::CellKindOf(const SavedChatData& entry) {
    const ChatData* node = FindNode(entry.id);
    if (!node) return std::nullopt;
    // Uses the same choice as CellAt, so the kind reported here is the one the list builds.
    return ChooseCell(entry, *node).cell.Kind();
}

// Only reports the height stored in the log and measures nothing, so the list can lay out
// thousands of entries without building their cells.
float ChatView::CellHeight(int index) {
    if (index < 0 || static_cast<size_t>(index) >= log_.Size()) return 0.0f;
    return log_.At(static_cast<size_t>(index)).height;
}

engine::Node* ChatView::CellAt(engine::ListView& listView, int index) {
    if (index < 0 || static_cast<size_t>(index) >= log_.Size()) return nullptr;
    SavedChatData& entry = log_.At(static_cast<size_t>(index));
    const ChatData* node = FindNode(entry.id);
    if (!node || !parts_.cells) return nullptr;
    const CellChoice choice = ChooseCell(entry, *node);
    const std::string_view identifier = ChatCellViewPrefabName(choice.cell.Kind());
    // Cells are recycled by kind, so one taken from the pool was built from the same template and
    // needs only new data.
    engine::Node* cellNode = listView.DequeueCell(identifier);
    if (!cellNode) {
        std::unique_ptr<engine::Node> made =
            parts_.cells->MakeChatCell(screen_, choice.cell.base, choice.cell.position);
        if (!made) return nullptr;
        // The list takes ownership of the new cell; from here on only a plain pointer is held.
        cellNode = listView.AddCell(std::move(made), std::string(identifier));
        if (!cellNode) return nullptr;
    }
    ChatCellView* cell = cellNode->GetComponent<ChatCellView>();
    // A template whose cell class doesn't fit the node type gives no cell, so SetData is not
    // called on the wrong kind.
    if (!cell || !cell->IsA(choice.expected)) return nullptr;
    // The language's font goes on before the cell measures itself: a cell measured in the
    // template's font and drawn in another (Thai, Japanese) would wrap differently. A recycled
    // cell keeps the font it was given; its texts are walked again only when the interface
    // font has changed since.
    if (SpriteAndFontService* service = SpriteAndFontService::Find()) {
        FontManager& fonts = service->Fonts();
        if (cell->appliedFont != fonts.CurrentFontName()) {
            fonts.ChangeFont(cellNode);
            cell->appliedFont = fonts.CurrentFontName();
        }
    }
    // Runs for new and recycled cells alike, with the entry's height in the log, the same one
    // CellHeight and TrimBottomPadding read.
    cell->SetData(entry.id, entry.height);
    cell->SetEventCallBack([](int, int) {});
    return cellNode;
}

// --- Background ---------------------------------------------------------------------------------

void ChatView::ShowBackground(const std::string& name) {
    // An empty name means no change, and an unknown one is reported; in both cases the present
    // picture stays.
    if (name.empty() || !parts_.backgroundImage) return;
    engine::SpriteRef sprite = FindSprite(name);
    if (!sprite) {
        ReportDataError("Background image is none !! / name:" + name);
        return;
    }
    parts_.backgroundImage->sprite = std::move(sprite);
    // Opaque again, since Initialize left the image transparent and a sprite alone would not show.
    parts_.backgroundImage->color = engine::Color::White();
}

}  // namespace velmora
