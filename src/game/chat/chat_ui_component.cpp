#include "game/chat/chat_ui_component.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/loop/loop.h"
#include "engine/loop/random.h"
#include "game/app/app_main.h"
#include "game/chat/runner/next_node.h"
#include "game/storage/data_manager.h"
#include "game/story/data_error.h"
#include "game/story/node_id.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

namespace {

const ChatData* FindNode(int id) { return DataBaseManager::Ins().GetChatData(id); }

bool IsNodeType(int type) { return type >= 0 && type <= static_cast<int>(NodeType::Select4); }

bool IsChoice(NodeType type) {
    return type == NodeType::Select || type == NodeType::Select3 || type == NodeType::Select4;
}

// Node types that may carry a speaker header.
bool TakesSpeakerHeader(NodeType type) {
    switch (type) {
        case NodeType::NormalDialog:
        case NodeType::Monolog:
        case NodeType::Image:
        case NodeType::Artifact:
        case NodeType::Stat:
        case NodeType::Image_ForcePopup:
        case NodeType::NormalDialog_Focused:
            return true;
        default:
            return false;
    }
}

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

// Which template an entry is built from: the kind's first member, the side added to it, and
// the cell class it must have.
struct CellChoice {
    eChatCellViewPrefab base;
    int position;  // 0 for kinds without sides
    ChatCellClass expected;
    eChatCellViewPrefab Kind() const {
        return static_cast<eChatCellViewPrefab>(static_cast<int>(base) + position);
    }
};

CellChoice ChooseCell(const SavedChatData& entry, const ChatData& node) {
    const NodeType type = ToNodeType(node.type);
    if (entry.isNameCell) {
        if (type == NodeType::Monolog)
            return {eChatCellViewPrefab::ChatCell_Blank, 0, ChatCellClass::ChatCellView};
        return {eChatCellViewPrefab::ChatCell_Thumbnail_Center, node.position,
                ChatCellClass::ChatCellView};
    }
    const NodeDisplay display = DisplayOf(type);
    return {display.cell, display.cellByPosition ? node.position : 0, ExpectedCellClass(type)};
}

std::string IdText(int id) { return std::to_string(id); }

}  // namespace

// --- Stand-ins ----------------------------------------------------------------------------------

float ChatUIComponent::StandInTransition::FadeOut(int, float seconds,
                                                  std::function<void()> onComplete) {
    const float duration = std::max(0.0f, seconds);
    if (onComplete) engine::Scheduler::Ins().CallAfter(duration, std::move(onComplete), this);
    return duration;
}

float ChatUIComponent::StandInTransition::FadeIn(int presetId, float seconds,
                                                 std::function<void()> onComplete) {
    return FadeOut(presetId, seconds, std::move(onComplete));
}

// --- Lifecycle ----------------------------------------------------------------------------------

ChatUIComponent::ChatUIComponent()
    : scheduler_(engine::Scheduler::Ins()), loop_(engine::Loop::Ins()) {}

ChatUIComponent::~ChatUIComponent() {
    // Nothing of this runner may run once it is gone; a runner that replaced it keeps its own.
    StopPlaying();
    scheduler_.CancelCalls(&standInTransition_);
    if (listNode_) {
        views_.listView->onCellVisibilityChanged.Remove(visibilityHandler_);
        views_.listView->onScrolled.Remove(scrollHandler_);
        if (views_.listView->DataSource() == this) views_.listView->SetDataSource(nullptr);
    }
}

void ChatUIComponent::Bind(const ChatViews& views) {
    assert(views.listView && "ChatUIComponent::Bind: the chat list view is required");
    assert(!views_.listView && "ChatUIComponent::Bind: bind once");
    views_ = views;
    if (views_.gameScreen) gameScreen_ = views_.gameScreen;
    if (views_.chapterEndPanels) chapterEndPanels_ = views_.chapterEndPanels;
    if (views_.transition) transition_ = views_.transition;
    engine::ListView& list = *views_.listView;
    listNode_ = list.GetNode().Ref();
    chatViewOrigin_ = list.GetNode().AnchoredPosition();
    visibilityHandler_ =
        list.onCellVisibilityChanged.Add([](int, engine::Node& cell, bool visible) {
            ChatCellView* view = cell.GetComponent<ChatCellView>();
            if (view && view->IsA(ChatCellClass::SelectCell)) view->OnVisibilityChanged(visible);
        });
    scrollHandler_ = list.onScrolled.Add([this](float) {
        if (!_isSnaptoTopPoc && m_isRunningOn && IsScrolled()) OnComponentDisappears();
    });
}

void ChatUIComponent::Initialize() {
    assert(views_.listView && "ChatUIComponent::Initialize: Bind the chat views first");
    engine::ListView& list = *views_.listView;
    m_state = eChatUIState::INIT;
    list.GetNode().SetAnchoredPosition(chatViewOrigin_);
    list.SetDataSource(this);
    list.SetBottomPadding(static_cast<float>(_defaultScrollerBottomPadding));
    list.SetTopPadding(static_cast<float>(m_defaultScrollerTopPadding));
    m_SaveChatDataList.clear();
    unchangedEntries_ = 0;
    if (views_.backgroundImage) {
        views_.backgroundImage->sprite = {};
        views_.backgroundImage->color = engine::Color::White().WithAlpha(0.0f);
    }
    _continuousChatDataProcessRequired = false;
    m_isRunningOn = true;
    // A new screen starts without leftovers of a chain that was stopped half-way.
    _click_skip = false;
    _isSnaptoTopPoc = false;
    _isFadding = false;
    speakerBreak_ = false;
    m_popoverUI = ePopoverUI::NONE;
    for (PopoverUIComponent* popover : Popovers())
        if (popover) popover->Initialize(*this);
    SetBackGroundImg(DataManager::BackGroundImg());
}

engine::TaskHandle ChatUIComponent::StartTask(engine::Task task) {
    return scheduler_.Start(std::move(task), TaskOwner());
}

void ChatUIComponent::StopPlaying() { scheduler_.StopAll(TaskOwner()); }

engine::TaskHandle ChatUIComponent::ProcessChatData(bool skipDelay) {
    return StartTask(ProcessChatDataRoutine(skipDelay));
}

engine::TaskHandle ChatUIComponent::ContinueToNextId() {
    return StartTask(ContinueToNextIdRoutine());
}

engine::TaskHandle ChatUIComponent::ContinueToNextId(int selectIndex) {
    return StartTask(ContinueAfterChoiceRoutine(selectIndex));
}

// --- Playing a node -----------------------------------------------------------------------------

float ChatUIComponent::ReadChatSpeed() {
    const float speed = DataManager::ChatAppearingSpeed();
    if (std::isfinite(speed) && speed > 0.0f) return speed;
    if (!(badSpeedReported_ == speed))  // once per stored value, not at every node
        ReportDataError("ChatAppearingSpeed:" + std::to_string(speed) + " is wrong !! 1 is used");
    badSpeedReported_ = speed;
    return 1.0f;
}

engine::Task ChatUIComponent::SkippableWait(float seconds) {
    _timerOriginal = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    _timer = 0.0f;
    for (;;) {
        if (_timer > _timerOriginal || _click_skip) {
            _click_skip = false;
            co_return;
        }
        _timer += static_cast<float>(loop_.DeltaTime());
        co_await engine::NextFrame();
    }
}

engine::Task ChatUIComponent::ProcessChatDataRoutine(bool skipDelay) {
    _click_skip = false;
    m_state = eChatUIState::ProcessChatData;
    _isSnaptoTopPoc = false;
    const int id = DataManager::Id();
    const ChatData* node = FindNode(id);
    chatSpeed_ = ReadChatSpeed();
    co_await engine::EndOfFrame();
    if (!node) {
        ReportDataError("id:" + IdText(id) + " / Table.ChatData is none !!");
        co_return;
    }
    if (!IsNodeType(node->type)) {
        ReportDataError("ID:" + IdText(id) + "/type:" + std::to_string(node->type) +
                        " is not a node type, the chat stops !!");
        co_return;
    }
    const float wait = std::max(0.0f, node->delay) / chatSpeed_;
    switch (static_cast<NodeType>(node->type)) {
        case NodeType::Blank:
            SetPopoverUIComponent(ePopoverUI::BLANK, id, true, true);
            if (!skipDelay) co_await SkippableWait(wait);
            ContinueToNextId();
            break;

        case NodeType::Monolog:
            if (!skipDelay) co_await SkippableWait(wait);
            if (!m_isRunningOn) SetOnRunning();
            SetPopoverUIComponent(ePopoverUI::monologPopoverUIComponent, id, true, true);
            co_await SkippableWait(wait);
            speakerBreak_ = true;
            ReloadList(engine::ReloadPosition::End);
            ContinueToNextId();
            break;

        case NodeType::Animation:
            if (!skipDelay) co_await SkippableWait(wait);
            SetPopoverUIComponent(ePopoverUI::animationPopoverUIComponent, id, true, true);
            AppendNode(*node, true);
            ResizeScrollRect(true);
            break;  // the animation popover continues when its animation ends

        case NodeType::Select:
        case NodeType::Select3:
        case NodeType::Select4: {
            if (!skipDelay) co_await SkippableWait(wait);
            const bool atEnd = IsListAtEnd();
            SetPopoverUIComponent(ePopoverUI::NONE, id, false, true);
            AppendNode(*node, false);
            ResizeScrollRect(atEnd);
            gameScreen_->SetPlayPauseBtnEnable(false);
            break;  // the choice cell continues
        }

        case NodeType::Image_ForcePopup: {
            if (!skipDelay) co_await SkippableWait(wait);
            const bool atEnd = IsListAtEnd();
            SetPopoverUIComponent(ePopoverUI::imagePopoverUIComponent, id, atEnd, true);
            if (views_.imagePopover) views_.imagePopover->Activate(id, atEnd);
            co_await SkippableWait(wait);
            AppendNode(*node, true);
            ContinueToNextId();
            break;
        }

        case NodeType::Blank_Playsound:
            ContinueToNextId();
            break;

        case NodeType::NormalDialog_Focused: {
            FocusedChatPopover* focused = views_.focusedChatPopover;
            const bool skipping = skipDelay || (focused && focused->IsShowing());
            if (!skipping) co_await SkippableWait(wait);
            if (focused)
                SetBottomPadding(static_cast<int>(
                    std::ceil(focused->ImageFixedHeight() + focused->ContentPadding())));
            const bool atEnd = IsListAtEnd();
            ResizeScrollRect(atEnd);
            SetPopoverUIComponent(ePopoverUI::focusedChatPopoverUIComponent, id, true, true);
            co_await SkippableWait(wait);
            SetPopoverUIComponent(ePopoverUI::NONE, id, true, false);
            AppendNode(*node, true);
            ResizeScrollRect(atEnd);
            ContinueToNextId();
            break;
        }

        default:  // NormalDialog, SystemMessage, Image, Artifact, Stat, SystemMessage2
            SetPopoverUIComponent(ePopoverUI::CHAT_CELL, id, true, true);
            if (!skipDelay) co_await SkippableWait(wait);
            AppendNode(*node, true);
            ResizeScrollRect(true);
            co_await engine::EndOfFrame();
            ContinueToNextId();
            break;
    }
}

void ChatUIComponent::AppendNode(const ChatData& node, bool withHeader) {
    if (withHeader && CheckNameCellIsRequired(node.num))
        m_SaveChatDataList.push_back({node.num, 0.0f, true});
    m_SaveChatDataList.push_back({node.num, 0.0f, false});
    speakerBreak_ = false;
}

bool ChatUIComponent::CheckNameCellIsRequired(int id) const {
    const ChatData* node = FindNode(id);
    if (!node || node->thumbnail == 0 || node->nameCode == 0 || node->position == 0) return false;
    if (!IsNodeType(node->type) || !TakesSpeakerHeader(static_cast<NodeType>(node->type)))
        return false;
    // A monologue or an answered choice never stays in the list, but it breaks the run of
    // messages all the same: the speaker is named again after it.
    if (m_SaveChatDataList.empty() || speakerBreak_) return true;
    const ChatData* previous = FindNode(m_SaveChatDataList.back().id);
    if (!previous) return false;
    const NodeType previousType = ToNodeType(previous->type);
    return previous->nameCode != node->nameCode || previous->thumbnail != node->thumbnail ||
           previousType == NodeType::Monolog || IsChoice(previousType);
}

// --- Continuing ---------------------------------------------------------------------------------

int ChatUIComponent::NextIdOf(const ChatData& node) const {
    const std::vector<uint32_t>& next = node.nextIndices;
    size_t pick = 0;
    bool allHeld = true;
    if (node.selectIndexRandom) {
        if (!next.empty())
            pick =
                static_cast<size_t>(engine::Random::Ins().Range(0, static_cast<int>(next.size())));
    } else {
        // In slot order, stopping at the first that fails.
        for (int slot = 0; slot < 4 && allHeld; ++slot) {
            const ChatData::Slot s = node.CommandSlot(slot);
            allHeld = CommandDic_.Get(s.command).Condition(ToParameter(s.param), s.value);
        }
    }
    const NextIdChoice choice = ChooseNextId(next, node.selectIndexRandom, pick, allHeld);
    switch (choice.problem) {
        case NextIdChoice::Problem::None:
            break;
        case NextIdChoice::Problem::NoNextIds:
            ReportDataError("ID:" + IdText(node.num) + "/nextIndices is null !!! ");
            break;
        case NextIdChoice::Problem::NoEntryForFailedCondition:
            ReportDataError("ID:" + IdText(node.num) +
                            "/nextIndices has no entry for a failed condition !!! ");
            break;
    }
    return choice.id;
}

engine::Task ChatUIComponent::RunCommandSlot(const ChatData& node, int slot) {
    const ChatData::Slot s = node.CommandSlot(slot);
    return CommandDic_.Get(s.command).Process(*this, ToParameter(s.param), s.value);
}

void ChatUIComponent::MoveToNextNode(int nextId) {
    if (ChapterOf(nextId) == ChapterOf(DataManager::Id())) {
        DataManager::SetId(nextId);
        ProcessChatData(false);
        return;
    }
    HandOverToChapter(nextId);
}

void ChatUIComponent::HandOverToChapter(int nextId) {
    if (!views_.changeChapter) {
        ReportDataError("ID:" + IdText(DataManager::Id()) + "/next id " + IdText(nextId) +
                        " is in another chapter, but nothing takes the chat there !!");
        return;
    }
    // Nothing of this chapter plays on; the task in progress ends once it returns here.
    StopPlaying();
    views_.changeChapter(nextId);  // may rebuild the chat: touch nothing afterwards
}

engine::Task ChatUIComponent::ContinueToNextIdRoutine() {
    m_state = eChatUIState::ContinueToNextId;
    if (!m_isRunningOn) {
        _continuousChatDataProcessRequired = true;
        co_return;
    }
    const int id = DataManager::Id();
    const ChatData* node = FindNode(id);
    if (!node) {
        ReportDataError("id:" + IdText(id) + " / Table.ChatData is none !!");
        co_return;
    }
    const int nextId = NextIdOf(*node);
    // The commands run after the choice, so what they change never steers this node.
    for (int slot = 0; slot < 4; ++slot) co_await RunCommandSlot(*node, slot);
    if (nextId != NO_CHAT_NODE) MoveToNextNode(nextId);
}

engine::Task ChatUIComponent::ContinueAfterChoiceRoutine(int selectIndex) {
    gameScreen_->SetPlayPauseBtnEnable(true);
    const int id = DataManager::Id();
    const ChatData* node = FindNode(id);
    if (!node) {
        ReportDataError("id:" + IdText(id) + " / Table.ChatData is none !!");
        co_return;
    }
    const NodeType type = ToNodeType(node->type);
    if (!IsNodeType(node->type) || !IsChoice(type)) {
        ReportDataError("ID:" + IdText(id) + "/option " + std::to_string(selectIndex) +
                        " picked, but the node is no choice !!");
        co_return;
    }

    // The choice cell leaves the list; its space stays as padding, so nothing above moves.
    engine::ListView& list = *views_.listView;
    float freed = (m_SaveChatDataList.empty() ? 0.0f : m_SaveChatDataList.back().height) +
                  list.BottomPadding();
    freed = std::min(freed, ChatViewHeight());
    SetBottomPadding(static_cast<int>(std::ceil(freed)));
    if (!m_SaveChatDataList.empty()) {
        m_SaveChatDataList.pop_back();
        unchangedEntries_ = std::min(unchangedEntries_, m_SaveChatDataList.size());
    }
    speakerBreak_ = true;

    const OptionOutcome option = ChooseOption(type, node->nextIndices, selectIndex);
    const std::optional<int> target = option.nextId;

    // The next id is current before the commands run (a fade reads the chosen node's delay).
    // An option leading nowhere ends the chain at the choice; one into another chapter hands
    // over once its commands have run.
    bool endsChain = false;
    int otherChapter = NO_CHAT_NODE;
    if (target) {
        if (*target == NO_CHAT_NODE)
            endsChain = true;
        else if (ChapterOf(*target) == ChapterOf(id))
            DataManager::SetId(*target);
        else
            otherChapter = *target;
    }
    for (int slot = option.firstSlot; slot < option.firstSlot + option.slotCount; ++slot)
        co_await RunCommandSlot(*node, slot);
    if (otherChapter != NO_CHAT_NODE) {
        HandOverToChapter(otherChapter);
        co_return;
    }
    ResizeScrollRect(true);
    m_isRunningOn = true;
    if (!endsChain) ProcessChatData(true);
}

// --- Running and paused -------------------------------------------------------------------------

void ChatUIComponent::SetOnRunning() {
    m_isRunningOn = true;
    if (_continuousChatDataProcessRequired) {
        _continuousChatDataProcessRequired = false;
        ContinueToNextId();
    }
}

void ChatUIComponent::OnComponentAppears() {
    if (IsScrolled()) return;
    SetOnRunning();
}

void ChatUIComponent::OnComponentDisappears() { m_isRunningOn = false; }

void ChatUIComponent::Play_Pause_Toggle(bool play) {
    if (play) {
        if (m_isRunningOn) return;
        ResizeScrollRect(true);
        SetOnRunning();
    } else if (m_isRunningOn) {
        OnComponentDisappears();
    }
}

void ChatUIComponent::OnChatAreaClick(bool endsDrag) {
    if (!gameScreen_->Interactable()) return;
    const double now = loop_.Now();
    const double sinceLast = now - m_last_click_time;
    if (m_isRunningOn && sinceLast <= minimumTimeToSkip) return;  // not counted
    if (endsDrag) return;
    switch (m_popoverUI) {
        case ePopoverUI::NONE:
        case ePopoverUI::BLANK:
        case ePopoverUI::SELECT:
        case ePopoverUI::CHAT_CELL:
            if (m_isRunningOn) {
                _click_skip = true;
            } else if (sinceLast < DOUBLE_CLICK_DELTA) {
                if (IsScrolled()) ResizeScrollRect(true);
            } else if (IsScrolled()) {
                _click_skip = true;
            } else {
                SetOnRunning();
            }
            break;
        case ePopoverUI::focusedChatPopoverUIComponent:
        case ePopoverUI::monologPopoverUIComponent:
            _click_skip = true;
            break;
        case ePopoverUI::animationPopoverUIComponent:
            break;
        case ePopoverUI::imagePopoverUIComponent:
            ResizeScrollRect(true);
            _click_skip = true;
            break;
    }
    m_last_click_time = now;
}

void ChatUIComponent::OnPointerClick(const engine::PointerEvent& event) {
    OnChatAreaClick(event.cancelled);
}

// --- Front elements -----------------------------------------------------------------------------

std::array<PopoverUIComponent*, 4> ChatUIComponent::Popovers() const {
    return {views_.focusedChatPopover, views_.animationPopover, views_.imagePopover,
            views_.monologPopover};
}

void ChatUIComponent::HideAllPopoversBut(const PopoverUIComponent* keep) {
    for (PopoverUIComponent* popover : Popovers())
        if (popover && popover != keep) popover->Inactivate();
}

void ChatUIComponent::SetPopoverUIComponent(ePopoverUI kind, int nodeId, bool snapToBottom,
                                            bool updateScroll) {
    m_popoverUI = kind;
    const bool showsLastEntry = IsListAtEnd();
    switch (kind) {
        case ePopoverUI::SELECT:
            break;
        case ePopoverUI::focusedChatPopoverUIComponent:
            HideAllPopoversBut(views_.focusedChatPopover);
            if (views_.focusedChatPopover)
                views_.focusedChatPopover->Activate(nodeId, showsLastEntry);
            break;
        case ePopoverUI::animationPopoverUIComponent:
            HideAllPopoversBut(views_.animationPopover);
            if (views_.animationPopover) views_.animationPopover->Activate(nodeId, showsLastEntry);
            break;
        case ePopoverUI::imagePopoverUIComponent:
            HideAllPopoversBut(views_.imagePopover);
            if (views_.imagePopover) views_.imagePopover->Activate(nodeId, snapToBottom);
            break;
        case ePopoverUI::monologPopoverUIComponent:
            HideAllPopoversBut(views_.monologPopover);
            if (views_.monologPopover) views_.monologPopover->Activate(nodeId);
            break;
        case ePopoverUI::NONE:
        case ePopoverUI::BLANK:
        case ePopoverUI::CHAT_CELL:
            HideAllPopoversBut(nullptr);
            break;
    }
    if (updateScroll) LockScroll();
}

void ChatUIComponent::LockScroll() {
    const bool coveringPopover = m_popoverUI == ePopoverUI::animationPopoverUIComponent ||
                                 m_popoverUI == ePopoverUI::imagePopoverUIComponent ||
                                 m_popoverUI == ePopoverUI::monologPopoverUIComponent;
    views_.listView->SetScrollEnabled(!coveringPopover && !_isFadding);
}

// --- Layout -------------------------------------------------------------------------------------

bool ChatUIComponent::IsListAtEnd() const {
    return static_cast<int>(m_SaveChatDataList.size()) == views_.listView->LastVisibleIndex() + 1;
}

bool ChatUIComponent::IsScrolled() const {
    const engine::ListView& list = *views_.listView;
    return list.ScrollSize() - list.ScrollPosition() > SCROLLED_THRESHOLD;
}

void ChatUIComponent::ReloadList(engine::ReloadPosition position) {
    engine::ListView& list = *views_.listView;
    // Appending is the usual change: then only the new entries' heights are read, so a
    // relayout costs the same with five thousand entries as with five.
    const size_t kept = std::min(static_cast<size_t>(list.Count()), m_SaveChatDataList.size());
    const engine::ReloadScope scope =
        unchangedEntries_ >= kept ? engine::ReloadScope::Tail : engine::ReloadScope::All;
    unchangedEntries_ = SIZE_MAX;
    list.ReloadData(position, scope);
}

void ChatUIComponent::TrimBottomPadding() {
    engine::ListView& list = *views_.listView;
    const float padding = list.BottomPadding();
    const size_t count = m_SaveChatDataList.size();
    if (padding <= static_cast<float>(_defaultScrollerBottomPadding) || count == 0) return;
    const float spacing = list.Spacing();
    float excess = padding - m_SaveChatDataList[count - 1].height - spacing;
    if (count >= 2 && m_SaveChatDataList[count - 2].isNameCell)
        excess -= m_SaveChatDataList[count - 2].height + spacing;
    list.SetBottomPadding(
        std::ceil(std::max(excess, static_cast<float>(_defaultScrollerBottomPadding))));
}

void ChatUIComponent::ResizeScrollRect(bool snapToBottom) {
    engine::ListView& list = *views_.listView;
    if (snapToBottom) {
        // The first reload builds the new cells, which measure themselves; the second places
        // them with the trimmed padding.
        ReloadList(engine::ReloadPosition::End);
        TrimBottomPadding();
        ReloadList(engine::ReloadPosition::End);
        return;
    }
    // Cells measure themselves whenever they are built, so reloading in place re-reads every
    // height without building the cells out of view.
    const float position = list.ScrollPosition();
    ReloadList(engine::ReloadPosition::Keep);
    TrimBottomPadding();
    ReloadList(engine::ReloadPosition::Keep);
    list.SetScrollPosition(position);
}

void ChatUIComponent::SnapToTop(bool lastCell) {
    float height = ChatViewHeight();
    const ChatData* node = FindNode(DataManager::Id());
    const bool onBlank = node && node->type == static_cast<int>(NodeType::Blank);
    const size_t count = m_SaveChatDataList.size();
    if (!onBlank && count > 0 && lastCell) {
        height -= m_SaveChatDataList[count - 1].height;
        if (count >= 2 && m_SaveChatDataList[count - 2].isNameCell)
            height -= m_SaveChatDataList[count - 2].height;
    }
    SetBottomPadding(static_cast<int>(std::ceil(height)));
    ReloadList(engine::ReloadPosition::End);
}

void ChatUIComponent::CellClear() { views_.listView->ClearCells(); }

float ChatUIComponent::ChatViewHeight() const { return views_.listView->ViewportHeight(); }

void ChatUIComponent::SetBottomPadding(int padding) {
    views_.listView->SetBottomPadding(static_cast<float>(padding));
}

// --- Chat list ----------------------------------------------------------------------------------

void ChatUIComponent::SetSaveChatDataList(std::vector<SavedChatData> list) {
    m_SaveChatDataList = std::move(list);
    unchangedEntries_ = 0;
    speakerBreak_ = false;
}

void ChatUIComponent::AddSaveChatDataList(const SavedChatData& entry) {
    m_SaveChatDataList.push_back(entry);
}

void ChatUIComponent::ClearSaveChatDataList() {
    m_SaveChatDataList.clear();
    unchangedEntries_ = 0;
}

std::optional<eChatCellViewPrefab> ChatUIComponent::CellKindOf(const SavedChatData& entry) {
    const ChatData* node = FindNode(entry.id);
    if (!node) return std::nullopt;
    return ChooseCell(entry, *node).Kind();
}

float ChatUIComponent::CellHeight(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_SaveChatDataList.size()) return 0.0f;
    return m_SaveChatDataList[static_cast<size_t>(index)].height;
}

engine::Node* ChatUIComponent::CellAt(engine::ListView& listView, int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_SaveChatDataList.size()) return nullptr;
    SavedChatData& entry = m_SaveChatDataList[static_cast<size_t>(index)];
    const ChatData* node = FindNode(entry.id);
    if (!node || !views_.cells) return nullptr;
    const CellChoice choice = ChooseCell(entry, *node);
    const std::string_view identifier = ChatCellViewPrefabName(choice.Kind());
    engine::Node* cellNode = listView.DequeueCell(identifier);
    if (!cellNode) {
        std::unique_ptr<engine::Node> made =
            views_.cells->MakeChatCell(*this, choice.base, choice.position);
        if (!made) return nullptr;
        cellNode = listView.AddCell(std::move(made), std::string(identifier));
        if (!cellNode) return nullptr;
    }
    ChatCellView* cell = cellNode->GetComponent<ChatCellView>();
    if (!cell || !cell->IsA(choice.expected)) return nullptr;
    cell->SetData(entry.id, entry.height);
    cell->SetEventCallBack([](int, int) {});
    if (AppMain* app = AppMain::Ins()) app->FontManager().ChangeFont(cellNode);
    return cellNode;
}

// --- Screen -------------------------------------------------------------------------------------

void ChatUIComponent::SetBackGroundImg(const std::string& name) {
    if (name.empty() || !views_.backgroundImage) return;
    engine::SpriteRef sprite;
    if (AppMain* app = AppMain::Ins()) sprite = app->GetSprite(name);
    if (!sprite) {
        ReportDataError("Background image is none !! / name:" + name);
        return;
    }
    views_.backgroundImage->sprite = std::move(sprite);
    views_.backgroundImage->color = engine::Color::White();
}

void ChatUIComponent::SetGameScreenInteractable(bool interactable) {
    gameScreen_->SetInteractable(interactable);
}

void ChatUIComponent::ReleaseAnimationClips() {
    if (views_.releaseAnimationClips) views_.releaseAnimationClips();
}

}  // namespace velmora
