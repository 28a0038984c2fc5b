/*
 * Plays the story node by node as coroutine tasks. ProcessChatData looks up the current node and
 * awaits the handler for its type; most handlers then start ContinueToNextId, which picks the next
 * id, runs the node's commands and starts ProcessChatData again. Choices and animations leave the
 * chain open until a call from outside continues it. A paused chat finishes its node and holds the
 * continue back until SetOnRunning. Tasks share one owner, so StopPlaying ends the chain wherever
 * it is.
 */
#include "game/chat/runner/chat_runner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/loop/random.h"
#include "game/chat/runner/next_node.h"
#include "game/storage/data_manager.h"
#include "game/story/data_error.h"
#include "game/story/node_id.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

namespace {

const ChatData* FindNode(int id) { return DataBaseManager::Ins().GetChatData(id); }

// The type comes from story data and indexes the handler table, so it has to lie between 0 and
// Select4.
bool IsNodeType(int type) { return type >= 0 && type <= static_cast<int>(NodeType::Select4); }

bool IsChoice(NodeType type) {
    return type == NodeType::Select || type == NodeType::Select3 || type == NodeType::Select4;
}

// Node types that may carry a speaker header.
bool TakesSpeakerHeader(NodeType type) {
    // System lines, animations, choices and blanks are absent, so they get no header even when
    // their data names a speaker.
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

std::string IdText(int id) { return std::to_string(id); }

void ReportMissingNode(int id) {
    ReportDataError("id:" + IdText(id) + " / Table.ChatData is none !!");
}

}  // namespace

// Indexed by the number of the node type, so the order must follow NodeType: type 9 runs
// PlayForcedImage. A new type needs an entry here, a larger array and a higher bound in
// IsNodeType.
const std::array<ChatRunner::NodeHandler, 15> ChatRunner::kNodeHandlers = {
    &ChatRunner::PlayBlank,        // Blank
    &ChatRunner::PlayMessage,      // NormalDialog
    &ChatRunner::PlayMonolog,      // Monolog
    &ChatRunner::PlayAnimation,    // Animation
    &ChatRunner::PlayChoice,       // Select
    &ChatRunner::PlayMessage,      // SystemMessage
    &ChatRunner::PlayMessage,      // Image
    &ChatRunner::PlayMessage,      // Artifact
    &ChatRunner::PlayMessage,      // Stat
    &ChatRunner::PlayForcedImage,  // Image_ForcePopup
    &ChatRunner::PlaySoundOnly,    // Blank_Playsound
    &ChatRunner::PlayFocused,      // NormalDialog_Focused
    &ChatRunner::PlayMessage,      // SystemMessage2
    &ChatRunner::PlayChoice,       // Select3
    &ChatRunner::PlayChoice,       // Select4
};

// --- Stand-ins ----------------------------------------------------------------------------------

float ChatRunner::StandInTransition::FadeOut(int, float seconds, std::function<void()> onComplete) {
    // Nothing is drawn; the callback simply runs after the time a fade would take, so whatever
    // follows a fade keeps its timing. A negative time counts as 0. The call is registered under
    // `this`, the key the runner's destructor cancels.
    const float duration = std::max(0.0f, seconds);
    if (onComplete) engine::Scheduler::Ins().CallAfter(duration, std::move(onComplete), this);
    return duration;
}

float ChatRunner::StandInTransition::FadeIn(int presetId, float seconds,
                                            std::function<void()> onComplete) {
    return FadeOut(presetId, seconds, std::move(onComplete));
}

// --- Lifecycle ----------------------------------------------------------------------------------

ChatRunner::ChatRunner(IChatPresenter& presenter, ChatLog& log)
    : presenter_(presenter),
      log_(log),
      scheduler_(engine::Scheduler::Ins()),
      loop_(engine::Loop::Ins()) {}

ChatRunner::~ChatRunner() {
    // Nothing of this runner may run once it is gone; a runner that replaced it keeps its own.
    StopPlaying();
    scheduler_.CancelCalls(&standInTransition_);
}

// A null screen, panel or transition link keeps the one already set, which is why those pointers
// are used without checks. The two functions are replaced outright: an empty one means that clips
// are not released, or that the chat cannot move to another chapter.
void ChatRunner::Bind(const ChatRunnerLinks& links) {
    if (links.gameScreen) gameScreen_ = links.gameScreen;
    if (links.chapterEndPanels) chapterEndPanels_ = links.chapterEndPanels;
    if (links.transition) transition_ = links.transition;
    releaseAnimationClips_ = links.releaseAnimationClips;
    changeChapter_ = links.changeChapter;
}

// Resets the flags and empties the log only; tasks already started run on until StopPlaying.
void ChatRunner::Initialize() {
    m_state = eChatUIState::INIT;
    log_.Clear();
    _continuousChatDataProcessRequired = false;
    m_isRunningOn = true;
    _click_skip = false;
    _isSnaptoTopPoc = false;
    _isFadding = false;
    speakerBreak_ = false;
    m_popoverUI = ePopoverUI::NONE;
}

engine::TaskHandle ChatRunner::StartTask(engine::Task task) {
    // Plays and continues both pass through here under one owner, which lets StopPlaying end them
    // even in the middle of a wait.
    return scheduler_.Start(std::move(task), TaskOwner());
}

void ChatRunner::StopPlaying() { scheduler_.StopAll(TaskOwner()); }

engine::TaskHandle ChatRunner::ProcessChatData(bool skipDelay) {
    return StartTask(ProcessChatDataRoutine(skipDelay));
}

engine::TaskHandle ChatRunner::ContinueToNextId() { return StartTask(ContinueToNextIdRoutine()); }

engine::TaskHandle ChatRunner::ContinueToNextId(int selectIndex) {
    return StartTask(ContinueAfterChoiceRoutine(selectIndex));
}

// --- Waits --------------------------------------------------------------------------------------

float ChatRunner::ReadChatSpeed() {
    const float speed = DataManager::ChatAppearingSpeed();
    // The speed divides each node's delay, so zero, negative and non-finite values must not get
    // through. The fallback of 1 leaves delays as the story gives them.
    if (std::isfinite(speed) && speed > 0.0f) return speed;
    if (!(badSpeedReported_ == speed))  // once per stored value, not at every node
        ReportDataError("ChatAppearingSpeed:" + std::to_string(speed) + " is wrong !! 1 is used");
    badSpeedReported_ = speed;
    return 1.0f;
}

engine::Task ChatRunner::SkippableWait(float seconds) {
    // An infinite or undefined time counts as 0, so it cannot hold the chain forever. The timer
    // lives in members, so only one wait may run at a time.
    _timerOriginal = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    _timer = 0.0f;
    for (;;) {
        // The comparison is strict, so even a wait of 0 takes at least one frame unless a tap is
        // pending. The tap is used up here: one tap ends one wait, and a node that waits twice
        // needs two.
        if (_timer > _timerOriginal || _click_skip) {
            _click_skip = false;
            co_return;
        }
        _timer += static_cast<float>(loop_.DeltaTime());
        co_await engine::NextFrame();
    }
}

// --- Playing a node -----------------------------------------------------------------------------

namespace {

// The typing dots for as long as it lives: a play stopped mid-wait destroys it with its frame.
class TypingIndicatorShown {
  public:
    TypingIndicatorShown(IChatPresenter& presenter, int position) : presenter_(presenter) {
        presenter_.SetTypingIndicator(position);
    }
    ~TypingIndicatorShown() { presenter_.SetTypingIndicator(0); }
    // A copy would take the dots away when it died, while the first object still wants them shown.
    TypingIndicatorShown(const TypingIndicatorShown&) = delete;
    TypingIndicatorShown& operator=(const TypingIndicatorShown&) = delete;

  private:
    IChatPresenter& presenter_;
};

}  // namespace

engine::Task ChatRunner::ProcessChatDataRoutine(bool skipDelay) {
    // Drops a tap left over from the previous node, which would otherwise skip this node's first
    // wait.
    _click_skip = false;
    m_state = eChatUIState::ProcessChatData;
    _isSnaptoTopPoc = false;
    // The id and node are read before the first suspension and handed on in `play`, so the whole
    // play stays with one node even if the current id changes meanwhile.
    const int id = DataManager::Id();
    const ChatData* node = FindNode(id);
    chatSpeed_ = ReadChatSpeed();
    co_await engine::EndOfFrame();
    if (!node) {
        ReportMissingNode(id);
        co_return;
    }
    if (!IsNodeType(node->type)) {
        ReportDataError("ID:" + IdText(id) + "/type:" + std::to_string(node->type) +
                        " is not a node type, the chat stops !!");
        co_return;
    }
    // A delay of 3 at speed 2 gives a wait of 1.5 seconds; a negative delay counts as 0.
    const NodePlay play{id, node, skipDelay, std::max(0.0f, node->delay) / chatSpeed_};
    // The type was checked above, so the index is in range. The handler is awaited, not started
    // separately, so it ends together with this task.
    co_await (this->*kNodeHandlers[static_cast<size_t>(node->type)])(play);
}

engine::Task ChatRunner::PlayBlank(NodePlay play) {
    SetPopoverUIComponent(ePopoverUI::BLANK, play.id, true, true);
    if (!play.skipDelay) co_await SkippableWait(play.wait);
    // Started as a task of its own and not awaited, so this play can finish and the chain does not
    // nest deeper with each node.
    ContinueToNextId();
}

engine::Task ChatRunner::PlayMessage(NodePlay play) {
    SetPopoverUIComponent(ePopoverUI::CHAT_CELL, play.id, true, true);
    if (!play.skipDelay) {
        // The speaker types while the delay runs.
        const TypingIndicatorShown typing(presenter_, play.node->position);
        co_await SkippableWait(play.wait);
    }
    // The block above has closed, so the typing dots are gone before the message takes their
    // place.
    AppendNode(*play.node, true);
    presenter_.Relayout(true);
    co_await engine::EndOfFrame();
    ContinueToNextId();
}

engine::Task ChatRunner::PlayMonolog(NodePlay play) {
    if (!play.skipDelay) co_await SkippableWait(play.wait);
    // The chat may have been paused during the wait. Unless it runs again, the continue at the end
    // would only be held back, with the monologue still covering the list.
    if (!m_isRunningOn) SetOnRunning();
    SetPopoverUIComponent(ePopoverUI::monologPopoverUIComponent, play.id, true, true);
    co_await SkippableWait(play.wait);  // the monologue stays in front, whatever the skip
    // The monologue leaves no log entry, so this flag is the only sign of it when the next header
    // is decided.
    speakerBreak_ = true;
    presenter_.ReloadAtEnd();
    ContinueToNextId();
}

engine::Task ChatRunner::PlayAnimation(NodePlay play) {
    if (!play.skipDelay) co_await SkippableWait(play.wait);
    SetPopoverUIComponent(ePopoverUI::animationPopoverUIComponent, play.id, true, true);
    AppendNode(*play.node, true);
    presenter_.Relayout(true);
    // The animation popover continues the chain when its animation ends.
}

engine::Task ChatRunner::PlayChoice(NodePlay play) {
    if (!play.skipDelay) co_await SkippableWait(play.wait);
    // Asked before the choice is appended, because afterwards the last entry is the choice itself,
    // which is not on screen yet. A player reading further up is then left there.
    const bool atEnd = presenter_.ShowsLastEntry();
    SetPopoverUIComponent(ePopoverUI::NONE, play.id, false, true);
    AppendNode(*play.node, false);
    presenter_.Relayout(atEnd);
    // ContinueAfterChoiceRoutine turns the buttons on again as its first step.
    gameScreen_->SetPlayPauseBtnEnable(false);
    // The choice cell continues the chain with the option picked.
}

engine::Task ChatRunner::PlayForcedImage(NodePlay play) {
    if (!play.skipDelay) co_await SkippableWait(play.wait);
    const bool atEnd = presenter_.ShowsLastEntry();
    SetPopoverUIComponent(ePopoverUI::imagePopoverUIComponent, play.id, atEnd, true);
    // The picture popover is asked twice: as the front element, and once more now it shows.
    presenter_.ShowFront(ePopoverUI::imagePopoverUIComponent, play.id, atEnd);
    co_await SkippableWait(play.wait);
    // No relayout follows here, so the entry appears with the next one, for instance when the
    // picture popover closes.
    AppendNode(*play.node, true);
    ContinueToNextId();
}

engine::Task ChatRunner::PlaySoundOnly(NodePlay) {
    ContinueToNextId();  // no wait, nothing shown: only its commands matter
    // With no co_await above, this statement is what makes the function a coroutine.
    co_return;
}

engine::Task ChatRunner::PlayFocused(NodePlay play) {
    // A focused message right after another one follows without its delay.
    if (!play.skipDelay && !presenter_.FocusedPopoverShowing()) co_await SkippableWait(play.wait);
    // The padding goes in before the relayout, and both come before the popover, so the last
    // messages already have their room when it covers the foot of the list.
    presenter_.PadBelowFocusedPopover();
    // Read once and used for both relayouts, so the message appended later does not change whether
    // the list follows.
    const bool atEnd = presenter_.ShowsLastEntry();
    presenter_.Relayout(atEnd);
    SetPopoverUIComponent(ePopoverUI::focusedChatPopoverUIComponent, play.id, true, true);
    co_await SkippableWait(play.wait);
    // The popover goes before the same message enters the list. Scroll permission needs no update,
    // as neither the focused popover nor NONE blocks scrolling.
    SetPopoverUIComponent(ePopoverUI::NONE, play.id, true, false);
    AppendNode(*play.node, true);
    presenter_.Relayout(atEnd);
    ContinueToNextId();
}

void ChatRunner::AppendNode(const ChatData& node, bool withHeader) {
    // Decided before the node is appended, because the check compares it with the last entry. The
    // header carries the node's own id and differs by the name-cell mark; both heights stay 0
    // until the cells are measured.
    if (withHeader && CheckNameCellIsRequired(node.num)) log_.Append({node.num, 0.0f, true});
    log_.Append({node.num, 0.0f, false});
    speakerBreak_ = false;
}

bool ChatRunner::CheckNameCellIsRequired(int id) const {
    const ChatData* node = FindNode(id);
    // A header needs a thumbnail, a name and a side; a 0 in any of them means none.
    if (!node || node->thumbnail == 0 || node->nameCode == 0 || node->position == 0) return false;
    if (!IsNodeType(node->type) || !TakesSpeakerHeader(static_cast<NodeType>(node->type)))
        return false;
    // A monologue or an answered choice never stays in the list, but it breaks the run of
    // messages all the same: the speaker is named again after it.
    if (log_.Empty() || speakerBreak_) return true;
    const ChatData* previous = FindNode(log_.Entries().back().id);
    // The last entry may come from a restored list whose id the table does not hold; no header is
    // added then.
    if (!previous) return false;
    const NodeType previousType = ToNodeType(previous->type);
    // A change of either value is enough: name 5 with thumbnail 2 followed by name 5 with
    // thumbnail 3 gets a new header.
    return previous->nameCode != node->nameCode || previous->thumbnail != node->thumbnail ||
           previousType == NodeType::Monolog || IsChoice(previousType);
}

// --- Continuing ---------------------------------------------------------------------------------

int ChatRunner::NextIdOf(const ChatData& node) const {
    const TableIds& next = node.nextIndices;
    size_t pick = 0;
    bool allHeld = true;
    if (node.selectIndexRandom) {
        // An empty list is not drawn from; pick stays 0 and the problem is reported below. A
        // random node asks no conditions, so allHeld stays true.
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

engine::Task ChatRunner::RunCommandSlot(const ChatData& node, int slot) {
    const ChatData::Slot s = node.CommandSlot(slot);
    return CommandDic_.Get(s.command).Process(*this, ToParameter(s.param), s.value);
}

void ChatRunner::MoveToNextNode(int nextId) {
    if (ChapterOf(nextId) == ChapterOf(DataManager::Id())) {
        // Stored before the play starts, because ProcessChatDataRoutine takes the node to play
        // from there.
        DataManager::SetId(nextId);
        ProcessChatData(false);
        return;
    }
    HandOverToChapter(nextId);
}

void ChatRunner::HandOverToChapter(int nextId) {
    // Without a receiver the chain stops here and the current id stays on this node.
    if (!changeChapter_) {
        ReportDataError("ID:" + IdText(DataManager::Id()) + "/next id " + IdText(nextId) +
                        " is in another chapter, but nothing takes the chat there !!");
        return;
    }
    // Nothing of this chapter plays on; the task in progress ends once it returns here.
    StopPlaying();
    changeChapter_(nextId);  // may rebuild the chat: touch nothing afterwards
}

engine::Task ChatRunner::ContinueToNextIdRoutine() {
    m_state = eChatUIState::ContinueToNextId;
    if (!m_isRunningOn) {
        // The continue is remembered, not lost: SetOnRunning starts it again, and conditions and
        // commands are evaluated only then.
        _continuousChatDataProcessRequired = true;
        co_return;
    }
    const int id = DataManager::Id();
    const ChatData* node = FindNode(id);
    if (!node) {
        ReportMissingNode(id);
        co_return;
    }
    const int nextId = NextIdOf(*node);
    // The commands run after the choice, so what they change never steers this node.
    for (int slot = 0; slot < 4; ++slot) co_await RunCommandSlot(*node, slot);
    if (nextId != NO_CHAT_NODE) MoveToNextNode(nextId);
}

void ChatRunner::RemoveAnsweredChoice() {
    // Swaps the choice cell for bottom padding of the same height, so the messages above keep
    // their place. A cell of 360 over a padding of 200 gives 560, capped at the view height so
    // that no more than one screen is empty. The height must be read before RemoveLast drops the
    // entry; rounding up keeps the padding from falling short.
    float freed = (log_.Empty() ? 0.0f : log_.Entries().back().height) + presenter_.BottomPadding();
    freed = std::min(freed, presenter_.ViewHeight());
    presenter_.SetBottomPadding(static_cast<int>(std::ceil(freed)));
    log_.RemoveLast();
    speakerBreak_ = true;
}

engine::Task ChatRunner::ContinueAfterChoiceRoutine(int selectIndex) {
    gameScreen_->SetPlayPauseBtnEnable(true);
    const int id = DataManager::Id();
    const ChatData* node = FindNode(id);
    if (!node) {
        ReportMissingNode(id);
        co_return;
    }
    const NodeType type = ToNodeType(node->type);
    // A pick that arrives when the current node is no choice is reported and leaves the log as it
    // is.
    if (!IsNodeType(node->type) || !IsChoice(type)) {
        ReportDataError("ID:" + IdText(id) + "/option " + std::to_string(selectIndex) +
                        " picked, but the node is no choice !!");
        co_return;
    }
    RemoveAnsweredChoice();

    // The next id is current before the commands run (a fade reads the chosen node's delay).
    // An option leading nowhere ends the chain at the choice; one into another chapter hands
    // over once its commands have run.
    const OptionOutcome option = ChooseOption(type, node->nextIndices, selectIndex);
    const bool endsChain = option.nextId == NO_CHAT_NODE;
    // nextId may hold no value, which is neither an end nor another chapter: the current id is
    // left alone and the last line plays whatever node is current.
    const bool otherChapter =
        option.nextId && !endsChain && ChapterOf(*option.nextId) != ChapterOf(id);
    if (option.nextId && !endsChain && !otherChapter) DataManager::SetId(*option.nextId);
    // Picking an option resumes the chat; a command of the option may pause it again (the
    // second dream panel does), and that pause holds after the next node has been shown.
    m_isRunningOn = true;
    // Only the slots of the picked option run: firstSlot 2 with slotCount 2 runs slots 2 and 3.
    for (int slot = option.firstSlot; slot < option.firstSlot + option.slotCount; ++slot)
        co_await RunCommandSlot(*node, slot);
    if (otherChapter) {
        HandOverToChapter(*option.nextId);
        co_return;
    }
    presenter_.JumpToEnd();  // the player answered at the end of the list
    // The player has just acted, so the next node skips its opening delay.
    if (!endsChain) ProcessChatData(true);
}

// --- Running and paused -------------------------------------------------------------------------

void ChatRunner::SetOnRunning() {
    m_isRunningOn = true;
    if (_continuousChatDataProcessRequired) {
        // Cleared before the start, so calling this twice does not continue the chain twice.
        _continuousChatDataProcessRequired = false;
        ContinueToNextId();
    }
}

void ChatRunner::OnComponentAppears() {
    // A player who was reading back stays paused on return; a tap at the end of the list or
    // ReturnToLatest resumes the chat.
    if (presenter_.IsScrolled()) return;
    SetOnRunning();
}

// Stops no task: the node in progress plays out and the chain halts in ContinueToNextIdRoutine.
void ChatRunner::OnComponentDisappears() { m_isRunningOn = false; }

void ChatRunner::Play_Pause_Toggle(bool play) {
    if (play) {
        if (m_isRunningOn) return;
        // The list goes to its end before the chat runs, since OnListScrolled pauses a running
        // chat that is scrolled away.
        presenter_.JumpToEnd();
        SetOnRunning();
    } else if (m_isRunningOn) {
        OnComponentDisappears();
    }
}

void ChatRunner::ReturnToLatest() {
    presenter_.JumpToEnd();
    if (!m_isRunningOn) SetOnRunning();
}

void ChatRunner::OnListScrolled() {
    if (!_isSnaptoTopPoc && m_isRunningOn && presenter_.IsScrolled()) OnComponentDisappears();
}

void ChatRunner::OnChatAreaClick(bool endsDrag) {
    if (!gameScreen_->Interactable()) return;
    const double now = loop_.Now();
    const double sinceLast = now - m_last_click_time;
    // Returns without storing the time, so quick taps are measured from the last counted one. With
    // a minimum of 0.3, taps at 0, 0.2 and 0.4 drop the second and count the third.
    if (m_isRunningOn && sinceLast <= minimumTimeToSkip) return;  // not counted
    if (endsDrag) return;
    switch (m_popoverUI) {
        case ePopoverUI::NONE:
        case ePopoverUI::BLANK:
        case ePopoverUI::SELECT:
        case ePopoverUI::CHAT_CELL:
            // While running, a tap ends the current wait. While paused, a second tap within
            // DOUBLE_CLICK_DELTA returns a scrolled list to its end without resuming here; a
            // slower tap resumes the chat only when the list is already there.
            if (m_isRunningOn) {
                _click_skip = true;
            } else if (sinceLast < DOUBLE_CLICK_DELTA) {
                if (presenter_.IsScrolled()) presenter_.JumpToEnd();
            } else if (presenter_.IsScrolled()) {
                _click_skip = true;
            } else {
                SetOnRunning();
            }
            break;
        case ePopoverUI::focusedChatPopoverUIComponent:
        case ePopoverUI::monologPopoverUIComponent:
            _click_skip = true;
            break;
        // A tap does not cut an animation short, but it still counts for the timing of the next
        // one.
        case ePopoverUI::animationPopoverUIComponent:
            break;
        case ePopoverUI::imagePopoverUIComponent:
            presenter_.JumpToEnd();
            _click_skip = true;
            break;
    }
    m_last_click_time = now;
}

// --- Front element and the list -----------------------------------------------------------------

void ChatRunner::SetPopoverUIComponent(ePopoverUI kind, int nodeId, bool snapToBottom,
                                       bool updateScroll) {
    // Stored first, because UpdateScrollPermission below and later taps decide by it.
    m_popoverUI = kind;
    presenter_.ShowFront(kind, nodeId, snapToBottom);
    if (updateScroll) UpdateScrollPermission();
}

void ChatRunner::UpdateScrollPermission() {
    const bool coveringPopover = m_popoverUI == ePopoverUI::animationPopoverUIComponent ||
                                 m_popoverUI == ePopoverUI::imagePopoverUIComponent ||
                                 m_popoverUI == ePopoverUI::monologPopoverUIComponent;
    // The focused popover is not among the covering ones, so the list can still be scrolled under
    // it; a fade blocks scrolling whatever is in front.
    presenter_.SetScrollEnabled(!coveringPopover && !_isFadding);
}

void ChatRunner::SnapToTop(bool lastCell) {
    // A padding of the full view height pushes all messages above the visible area. With lastCell
    // the last message and its header stay in sight at the top: a view of 1600 with a message of
    // 140 and a header of 100 gets 1360. On a blank node the full height is used either way.
    float height = presenter_.ViewHeight();
    const ChatData* node = FindNode(DataManager::Id());
    const bool onBlank = node && node->type == static_cast<int>(NodeType::Blank);
    if (!onBlank && lastCell) height -= LastMessageHeight(log_.Entries());
    presenter_.SetBottomPadding(static_cast<int>(std::ceil(height)));
    presenter_.ReloadAtEnd();
}

void ChatRunner::SetSaveChatDataList(std::vector<SavedChatData> list) {
    log_.Replace(std::move(list));
    // A restored list is judged by its last entry alone, so a break from the earlier list must not
    // carry over.
    speakerBreak_ = false;
}

void ChatRunner::SetGameScreenInteractable(bool interactable) {
    gameScreen_->SetInteractable(interactable);
}

void ChatRunner::ReleaseAnimationClips() {
    if (releaseAnimationClips_) releaseAnimationClips_();
}

}  // namespace velmora
