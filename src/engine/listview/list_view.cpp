/*
 * Keeps live cell nodes just for the entries near the viewport of a scrolling list and reuses them
 * as the position moves. Scrolling, reloads, layout changes and resizes end in Refresh, which runs
 * RealizeRange until no built cell changes its height, then tells listeners through Announce. The
 * cached heights, the prefix-sum index and the contiguous run of slots starting at slotsFirst_ are
 * the shared state, and they have to change together. While refreshing_ is set, requests from the
 * data source or from handlers are queued or flagged and carried out afterwards. Animated scrolls
 * and entrances are tweens owned by the list that feed back into the same placement code.
 */
#include "engine/listview/list_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas_group.h"

namespace velmora::engine {
namespace {

constexpr int kMaxPasses = 8;          // measuring rounds per refresh before the rest waits a frame
constexpr float kEndTolerance = 0.5f;  // canvas units from the end that still count as at the end

// NaN fails the comparison and infinity fails isfinite, so both become 0, as negatives do.
// Paddings and spacing pass through here, which keeps the extents in the prefix sums from going
// negative.
float NonNegative(float value) { return value >= 0.0f && std::isfinite(value) ? value : 0.0f; }

// The opacity of a cell the list shows: its root CanvasGroup, made only when it is first needed.
void SetCellAlpha(Node& cell, float alpha) {
    CanvasGroup* group = cell.GetComponent<CanvasGroup>();
    if (!group) {
        // A cell without a group is already opaque, so full opacity adds no component.
        if (alpha >= 1.0f) return;
        group = &cell.AddComponent<CanvasGroup>();
    }
    group->alpha = alpha;
}

}  // namespace

ListView::~ListView() {
    // The glide and the entrance clock capture this, so both must be gone before the members they
    // touch are destroyed.
    if (TweenManager* tweens = TweenManager::Find()) tweens->KillAll(this);
}

// --- Wiring -------------------------------------------------------------------------------------

// Wired on first use rather than when attached, so a template may declare the scroll view and
// its content after the list view.
void ListView::EnsureSetup() {
    if (scroll_ && content_.Get()) return;
    if (scroll_) {  // the content node went away, and every cell with it
        // The slots are dropped without Retire because there are no nodes left to announce or
        // pool. slotsFirst_ may keep its old value, since RealizeRange sets it again when it finds
        // no slots.
        slots_.clear();
        pool_.clear();
        identifiers_.clear();
    }
    Node& node = GetNode();
    if (!scroll_) {
        scroll_ = node.GetComponent<ScrollView>();
        if (!scroll_) scroll_ = &node.AddComponent<ScrollView>();
        // Each reported move of the scroll view leads to Refresh, which is how cells follow a
        // drag.
        scroll_->onValueChanged.Add([this](float) { OnScrollMoved(); });
        // The player's drag or wheel turn takes over from an animated scroll.
        scroll_->onPlayerMoved.Add([this] { StopScrollAnimation(); });
    }
    Node* content = scroll_->content.Get();
    if (!content) {
        content = &node.CreateChild("Content");
        scroll_->content = content->Ref();
    }
    // The content hangs from the top edge and spans the full width, so a sizeDelta of 0 in x means
    // as wide as its parent and y is the plain content height. EntryTop and PlaceCell measure down
    // from this edge.
    RectTransform t = content->Transform();
    t.anchorMin = {0.0f, 1.0f};
    t.anchorMax = {1.0f, 1.0f};
    t.pivot = {0.5f, 1.0f};
    t.anchoredPosition = {0.0f, 0.0f};
    t.sizeDelta = {0.0f, ContentHeight()};
    content->SetTransform(t);
    content_ = content->Ref();
}

Node& ListView::Content() {
    EnsureSetup();
    return *content_.Get();
}

ScrollView& ListView::Scroller() {
    EnsureSetup();
    return *scroll_;
}

void ListView::SetDataSource(IListViewDataSource* source) {
    if (source == source_) return;
    EnsureSetup();
    if (refreshing_) {
        DiagnosticsLog::Ins().Report(
            "ListView: the data source cannot change from inside a refresh; kept the old one");
        return;
    }
    // The old cells go while source_ still names the old source, so handlers hear of them in a
    // consistent state. A reload they ask for waits and runs from the Refresh at the end, against
    // the new source.
    refreshing_ = true;
    RecycleAll();
    refreshing_ = false;
    source_ = source;
    DropEntrances([](const Entrance&) { return true; });
    // With the count at 0 until the next ReloadData, the closing Refresh builds nothing.
    heights_.clear();
    index_.Clear();
    SyncContent();
    ClampPosition();
    Refresh();
}

// --- Heights ------------------------------------------------------------------------------------

float ListView::ReadHeight(int index) {
    // A source may answer a negative, NaN or infinite height. Letting one into the index would
    // break the rule that prefixes do not decrease, on which its searches rest.
    const float height = source_->CellHeight(index);
    if (height >= 0.0f && std::isfinite(height)) return height;
    DiagnosticsLog::Ins().Report("ListView: entry " + std::to_string(index) + " has height " +
                                 std::to_string(height) + "; 0 is used");
    return 0.0f;
}

void ListView::ReadHeights(ReloadScope scope) {
    const int count = source_ ? std::max(0, source_->NumberOfCells()) : 0;
    if (scope == ReloadScope::All) {
        heights_.assign(static_cast<size_t>(count), 0.0f);
        std::vector<double> extents(heights_.size());
        for (int i = 0; i < count; ++i) {
            heights_[static_cast<size_t>(i)] = ReadHeight(i);
            extents[static_cast<size_t>(i)] = Extent(heights_[static_cast<size_t>(i)]);
        }
        index_.Assign(extents);
        return;
    }
    // Heights before the old count are not read again. Going from 5 entries to 3 pops two and asks
    // nothing; going from 3 to 5 reads entries 3 and 4.
    while (Count() > count) {
        heights_.pop_back();
        index_.PopBack();
    }
    for (int i = Count(); i < count; ++i) {
        const float height = ReadHeight(i);
        heights_.push_back(height);
        index_.PushBack(Extent(height));
    }
}

bool ListView::StoreHeight(int index, float height) {
    float& stored = heights_[static_cast<size_t>(index)];
    // An unchanged height leaves the index alone and answers false, which lets callers skip the
    // new layout and lets Refresh settle.
    if (stored == height) return false;
    stored = height;
    index_.Set(static_cast<size_t>(index), Extent(height));
    return true;
}

// --- Geometry -----------------------------------------------------------------------------------

float ListView::EntryTop(int index) const {
    // An index equal to Count() gives the point after the last entry's gap. With top padding 10,
    // spacing 5 and heights 40 and 60 the extents are 45 and 65, so EntryTop(1) is 55 and
    // EntryTop(2) is 120.
    const size_t count = static_cast<size_t>(std::clamp(index, 0, Count()));
    return topPadding_ + static_cast<float>(index_.Prefix(count));
}

float ListView::EntryHeight(int index) const {
    return index >= 0 && index < Count() ? heights_[static_cast<size_t>(index)] : 0.0f;
}

float ListView::ContentHeight() const {
    // Each extent includes a gap, but none follows the last entry. Heights 40 and 60 with spacing
    // 5 sum to 110, and 105 is used. An empty list has no gap to take off.
    const double entries = heights_.empty() ? 0.0 : index_.Total() - spacing_;
    return topPadding_ + static_cast<float>(entries) + bottomPadding_;
}

float ListView::ViewportHeight() const { return scroll_ ? scroll_->ViewportHeight() : 0.0f; }

float ListView::ScrollSize() const { return std::max(0.0f, ContentHeight() - ViewportHeight()); }

float ListView::ScrollPosition() const { return scroll_ ? scroll_->ScrollPosition() : 0.0f; }

// A list shorter than its viewport has a scroll size of 0 and so counts as at its end, which means
// it stays pinned there when it grows past the viewport.
bool ListView::AtEnd() const { return ScrollPosition() >= ScrollSize() - kEndTolerance; }

void ListView::SyncContent() {
    Node& content = Content();
    const float height = ContentHeight();
    if (content.SizeDelta().y != height) content.SetSizeDelta({0.0f, height});
}

void ListView::MoveContentBy(float delta) {
    Node& content = Content();
    const Node* parent = content.Parent();
    // delta is in the list's units while the anchored position is in those of the content's
    // parent. With the list at world scale 1 and the parent at 0.5 the ratio is 2, so a delta of
    // 10 moves the content by 20. A parent scale of 0 falls back to 1 to avoid dividing by zero.
    const float there = parent ? parent->WorldScale().y : 1.0f;
    const float ratio = there != 0.0f ? GetNode().WorldScale().y / there : 1.0f;
    const Vec2 at = content.AnchoredPosition();
    content.SetAnchoredPosition({at.x, at.y + delta * ratio});  // y up: a larger offset lifts it
}

void ListView::ClampPosition() {
    if (scroll_->IsDragging()) return;  // the drag's rubber band springs back on release
    const float position = ScrollPosition();
    const float clamped = std::clamp(position, 0.0f, ScrollSize());
    if (clamped != position) scroll_->SetScrollPosition(clamped);
}

int ListView::FirstVisibleIndex() const {
    const int count = Count();
    if (count == 0) return -1;
    const float top = ScrollPosition();
    // The first entry whose bottom lies below the viewport's top: prefix(i + 1) - spacing > top.
    const int first = static_cast<int>(index_.CountAtMost(double{top} - topPadding_ + spacing_));
    // The position can lie past the last entry, or the viewport can end inside the top padding.
    if (first >= count || EntryTop(first) >= top + ViewportHeight()) return -1;
    return first;
}

int ListView::LastVisibleIndex() const {
    const int count = Count();
    if (count == 0) return -1;
    const float top = ScrollPosition();
    // The last entry whose top lies above the viewport's bottom: prefix(i) < bottom.
    const double bottom = double{top} + ViewportHeight() - topPadding_;
    // The viewport ends within the top padding, above entry 0.
    if (bottom <= 0.0) return -1;
    const int last = std::min(count - 1, static_cast<int>(index_.CountBelow(bottom)));
    // The entry found may already end above the viewport when the view shows just a gap or the
    // bottom padding.
    if (EntryTop(last) + heights_[static_cast<size_t>(last)] <= top) return -1;
    return last;
}

// --- Layout values --------------------------------------------------------------------------

void ListView::SetTopPadding(float padding) {
    padding = NonNegative(padding);
    if (padding == topPadding_) return;
    topPadding_ = padding;
    if (!scroll_) return;  // not wired yet: the content takes its size when it is
    // The order matters: the content gets its new height first, the cells move to their new tops,
    // the position is clamped to the new range, and Refresh then works from the final position.
    SyncContent();
    PlaceCells();
    ClampPosition();
    Refresh();
}

void ListView::SetBottomPadding(float padding) {
    padding = NonNegative(padding);
    if (padding == bottomPadding_) return;
    bottomPadding_ = padding;
    if (!scroll_) return;
    // No entry's top depends on the bottom padding, so the cells need no new placing.
    SyncContent();
    ClampPosition();
    Refresh();
}

void ListView::SetSpacing(float spacing) {
    spacing = NonNegative(spacing);
    if (spacing == spacing_) return;
    spacing_ = spacing;
    std::vector<double> extents(heights_.size());
    for (size_t i = 0; i < heights_.size(); ++i) extents[i] = Extent(heights_[i]);
    index_.Assign(extents);  // every offset moves; no height is read again
    if (!scroll_) return;
    SyncContent();
    PlaceCells();
    ClampPosition();
    Refresh();
}

// --- Scrolling ----------------------------------------------------------------------------------

void ListView::SetScrollPosition(float position) {
    EnsureSetup();
    // Ending a glide can refresh the list and change heights, so the range used for the clamp is
    // read after it.
    StopScrollAnimation();
    scroll_->SetScrollPosition(std::clamp(position, 0.0f, ScrollSize()));
}

float ListView::NormalizedPosition() const {
    const float size = ScrollSize();
    // With a scroll size of 400, position 100 gives 0.75. A list that cannot scroll answers 1,
    // which also avoids dividing by zero.
    return size > 0.0f ? 1.0f - std::clamp(ScrollPosition() / size, 0.0f, 1.0f) : 1.0f;
}

void ListView::SetNormalizedPosition(float normalized) {
    SetScrollPosition((1.0f - std::clamp(normalized, 0.0f, 1.0f)) * ScrollSize());
}

void ListView::ScrollToEnd(bool animated, double seconds) {
    EnsureSetup();
    StopScrollAnimation();
    // Written as a negated comparison so that NaN seconds also jump straight to the end.
    if (!animated || !(seconds > 0.0)) {
        scroll_->SetScrollPosition(ScrollSize());
        return;
    }
    StartGlide(ScrollPosition(), seconds);
}

void ListView::GlideToEndFrom(float from, double seconds) {
    EnsureSetup();
    StopScrollAnimation();
    from = std::clamp(from, 0.0f, ScrollSize());
    if (!(seconds > 0.0)) {
        scroll_->SetScrollPosition(ScrollSize());
        return;
    }
    // glideFrom_ and the held range are set before the jump to `from`, so a refresh caused by that
    // jump already covers the whole way.
    StartGlide(from, seconds);
    scroll_->SetScrollPosition(from);
}

void ListView::StartGlide(float from, double seconds) {
    // Callers stop the previous glide first, because this overwrites its start and its tween
    // handle. From 100 with the end at 300, half the way is 200; if the end moves to 400
    // meanwhile, the same share gives 250 and the full share lands on 400.
    glideFrom_ = from;
    holdingGlideRange_ = true;
    // Eases a share of the way rather than towards a fixed point, so the animation still lands
    // on the end when entries arrive while it runs.
    scrollTween_ =
        TweenManager::Ins()
            .FromTo<float>(
                [this, from](float share) { GlideTo(from + (ScrollSize() - from) * share); }, 0.0f,
                1.0f, seconds)
            .SetEase(Ease::OutCubic)
            .SetOwner(this)
            .OnComplete([this] { ReleaseGlideRange(); });
}

void ListView::GlideTo(float position) {
    position = std::clamp(position, 0.0f, ScrollSize());
    // While the cells of the whole way are built and placed, a glide frame has nothing to
    // build, retire or place: it moves the content and tells where it is.
    const bool wayBuilt = holdingGlideRange_ && !dirty_ && !refreshing_ && position >= glideFrom_ &&
                          ScrollSize() - glideFrom_ <= ViewportHeight();
    if (!wayBuilt) return scroll_->SetScrollPosition(position);
    const float delta = position - ScrollPosition();
    if (delta == 0.0f) return;
    MoveContentBy(delta);
    // This path skips Refresh and therefore Announce. Recording the position here keeps a later
    // Announce from reporting it a second time.
    announcedPosition_ = ScrollPosition();
    onScrolled.Invoke(announcedPosition_);
}

void ListView::StopScrollAnimation() {
    if (scrollTween_.IsActive()) scrollTween_.Kill();
    scrollTween_ = Tween();
    // A killed tween may not reach its completion callback, so the range is released here as well;
    // a second release does nothing.
    ReleaseGlideRange();
}

void ListView::ReleaseGlideRange() {
    if (!holdingGlideRange_) return;
    // Cleared before Refresh, so the pass computes the ordinary range and retires the cells beyond
    // it.
    holdingGlideRange_ = false;
    Refresh();
}

void ListView::SetScrollEnabled(bool enabled) {
    EnsureSetup();
    scroll_->SetEnabled(enabled);
    if (!enabled) ClampPosition();  // a disabled scroll view no longer springs back by itself
}

bool ListView::ScrollEnabled() const { return !scroll_ || scroll_->Enabled(); }

void ListView::OnScrollMoved() {
    if (scroll_->IsDragging()) StopScrollAnimation();
    Refresh();
}

// --- Entrances ----------------------------------------------------------------------------------

void ListView::AnimateEntrance(int index, double seconds, float rise) {
    if (index < 0 || index >= Count() || !(seconds > 0.0)) return;
    // Removing an earlier entrance keeps one record per entry, which EntranceOf relies on. It may
    // stop the clock when that record was the last, so the clock is checked after the new one is
    // added.
    DropEntrances([index](const Entrance& e) { return e.index == index; });
    entrances_.push_back(
        {index, 0.0f, std::isfinite(rise) ? rise : 0.0f, seconds, 0.0, Loop::Ins().FrameCount()});
    if (!entranceClock_.IsActive()) StartEntranceClock();
    // Placed at once with progress 0, so the cell is transparent and shifted before the clock's
    // first step.
    if (Slot* slot = SlotWithCell(index)) PlaceCell(index, *slot);
}

// One clock moves every entrance, on game time whether or not the tree is updated. It is a
// tween, so an entrance starts moving in the frame after it was asked for, keeps the loop
// awake while it runs and lets it sleep when none is left.
void ListView::StartEntranceClock() {
    constexpr double kClockSeconds = 3600.0;  // started again if entrances outlast it
    entranceClock_ =
        TweenManager::Ins()
            .FromTo<float>([this](float) { AdvanceEntrances(); }, 0.0f, 1.0f, kClockSeconds)
            .SetEase(Ease::Linear)
            .SetOwner(this)
            .OnComplete([this] {
                entranceClock_ = Tween();
                // The handle is reset first because StartEntranceClock stores the new tween in it.
                if (!entrances_.empty()) StartEntranceClock();
            });
}

// The frame that ends an entrance places its cell exactly at its end, opaque.
void ListView::AdvanceEntrances() {
    const Loop& loop = Loop::Ins();
    // A negative or NaN frame time counts as 0, so elapsed time does not run backwards.
    const double dt = loop.DeltaTime() >= 0.0 ? loop.DeltaTime() : 0.0;
    const uint64_t frame = loop.FrameCount();
    for (Entrance& e : entrances_) {
        if (e.askedFrame == frame) continue;  // asked during this frame: it moves from the next
        e.elapsed += dt;
        // The small allowance keeps rounding in the summed frame times from costing an extra
        // frame.
        const bool done = e.elapsed + internal::kTweenTimeEpsilon >= e.seconds;
        e.progress =
            done ? 1.0f : static_cast<float>(EaseValue(Ease::OutCubic, e.elapsed / e.seconds));
        // PlaceCell reads the progress back through EntranceOf, so it has to be updated before
        // this call.
        if (Slot* slot = SlotWithCell(e.index)) PlaceCell(e.index, *slot);
    }
    // Erased after the loop, not within it: the last placement still needs the record, and
    // removing elements would upset the iteration.
    std::erase_if(entrances_, [](const Entrance& e) { return e.progress >= 1.0f; });
    if (entrances_.empty()) StopEntranceClock();
}

void ListView::StopEntranceClock() {
    if (entranceClock_.IsActive()) entranceClock_.Kill();
    entranceClock_ = Tween();
}

bool ListView::IsEntering(int index) const { return EntranceOf(index) != nullptr; }

void ListView::FinishEntrances() {
    if (entrances_.empty()) return;
    DropEntrances([](const Entrance&) { return true; });
    PlaceCells();
}

ListView::Entrance* ListView::EntranceOf(int index) {
    for (Entrance& e : entrances_)
        if (e.index == index) return &e;
    return nullptr;
}

const ListView::Entrance* ListView::EntranceOf(int index) const {
    for (const Entrance& e : entrances_)
        if (e.index == index) return &e;
    return nullptr;
}

void ListView::DropEntrances(const std::function<bool(const Entrance&)>& which) {
    // Cells are not placed again here. A caller that drops the entrance of an entry still on show
    // must place it afterwards, as FinishEntrances does, or the cell stays faded and shifted.
    std::erase_if(entrances_, which);
    if (entrances_.empty()) StopEntranceClock();
}

void ListView::Layout() {
    EnsureSetup();
    const float viewport = ViewportHeight();
    if (viewport != lastViewport_ && lastViewport_ >= 0.0f) {
        // A list that showed its end keeps showing it when the viewport changes size.
        const bool wasAtEnd = ScrollPosition() >= ContentHeight() - lastViewport_ - kEndTolerance;
        SyncContent();
        if (wasAtEnd && !scroll_->IsDragging())
            scroll_->SetScrollPosition(ScrollSize());
        else
            ClampPosition();
        Refresh();
    } else if (dirty_ || viewport != lastViewport_) {
        // Reached on the first layout, when lastViewport_ is still -1, and when the previous
        // refresh ran out of passes.
        Refresh();
    }
}

// --- Reloading ----------------------------------------------------------------------------------

void ListView::ReloadData(ReloadPosition position, ReloadScope scope) {
    EnsureSetup();
    if (refreshing_) {  // asked from a notification: done once the current refresh is over
        // The waiting reload reads and rebuilds what either of the two asked for.
        const ReloadScope waiting =
            pendingReload_.requested ? pendingReload_.scope : ReloadScope::Appended;
        // The scopes are declared from the widest reading to the narrowest, so the smaller value
        // covers both requests: Appended waiting and All asked gives All. The latest position
        // wins.
        pendingReload_ = {true, position, std::min(waiting, scope)};
        return;
    }
    refreshing_ = true;  // reloads asked while the old cells go wait for this one to finish
    // Counts the leading entries whose cells may stay. Growing from 10 to 12 keeps up to entry 9;
    // shrinking to 7 keeps up to entry 6. After ClearCells or without a source none stay.
    const int kept = scope == ReloadScope::Appended && !suspended_ && source_
                         ? std::min(Count(), std::max(0, source_->NumberOfCells()))
                         : 0;
    // Must come before ReadHeights, since a slot past the new count would index beyond heights_
    // when placed.
    RecycleFrom(kept);
    suspended_ = false;
    ReadHeights(scope);
    DropEntrances([this](const Entrance& e) { return e.index >= Count(); });
    SyncContent();
    // refreshing_ is still set, so refreshes caused by stopping the glide or moving the position
    // only raise again_. The Refresh at the end does the work once.
    if (position != ReloadPosition::Keep) StopScrollAnimation();
    const float size = ScrollSize();
    const float current = ScrollPosition();
    const float target = position == ReloadPosition::Start ? 0.0f
                         : position == ReloadPosition::End ? size
                                                           : std::clamp(current, 0.0f, size);
    if (target != current || position != ReloadPosition::Keep) scroll_->SetScrollPosition(target);
    refreshing_ = false;
    Refresh(position == ReloadPosition::End);
}

void ListView::RefreshCell(int index) {
    EnsureSetup();
    if (!source_ || index < 0 || index >= Count()) return;
    if (refreshing_) {  // asked from a notification: done once the current refresh is over
        pendingCells_.push_back(index);
        return;
    }
    // Taken before the height changes, because a taller entry moves the end away from the current
    // position.
    const bool wasAtEnd = AtEnd();
    if (index >= slotsFirst_ && index < slotsFirst_ + static_cast<int>(slots_.size())) {
        refreshing_ = true;
        Slot& slot = slots_[static_cast<size_t>(index - slotsFirst_)];
        Retire(index, slot);
        // The slot stays in the run but counts as unbuilt, so the next RealizeRange asks the
        // source for just this cell if the entry is still in range.
        slot = Slot{};
        refreshing_ = false;
    }
    if (StoreHeight(index, ReadHeight(index))) {
        SyncContent();
        PlaceCells();
        if (wasAtEnd && !scroll_->IsDragging()) scroll_->SetScrollPosition(ScrollSize());
    }
    Refresh(wasAtEnd);
}

void ListView::ClearCells() {
    EnsureSetup();
    // The heights stay, so content size and scroll range do not change; RealizeRange sees the flag
    // and recycles the slots.
    suspended_ = true;
    Refresh();
}

// --- Cells --------------------------------------------------------------------------------------

Node* ListView::DequeueCell(std::string_view identifier) {
    if (!inCellAt_) {
        DiagnosticsLog::Ins().Report("ListView: DequeueCell(" + std::string(identifier) +
                                     ") outside CellAt answers nothing");
        return nullptr;
    }
    const auto it = pool_.find(identifier);
    if (it == pool_.end()) return nullptr;
    std::vector<NodeRef>& free = it->second;
    while (!free.empty()) {
        Node* cell = free.back().Get();
        free.pop_back();
        if (!cell) continue;  // destroyed while pooled
        cell->SetActive(true);
        // Recorded so that BuildSlot can check what the source returns and take back whatever it
        // did not use.
        checkedOut_.push_back(cell);
        return cell;
    }
    return nullptr;
}

Node* ListView::AddCell(std::unique_ptr<Node> cell, std::string identifier) {
    if (!cell) {
        DiagnosticsLog::Ins().Report("ListView: AddCell(" + identifier + ") was given no node");
        return nullptr;
    }
    Node& node = Content().AddChild(std::move(cell));
    // Keyed by the node's address, so Retire and BuildSlot can find the right pool from the cell
    // alone. Assigning also replaces an entry left by a destroyed cell at the same address.
    identifiers_[&node] = std::move(identifier);
    if (inCellAt_) {
        checkedOut_.push_back(&node);
    } else {
        node.SetActive(false);
        // The key is read from the map because `identifier` has been moved from.
        pool_[identifiers_[&node]].push_back(node.Ref());
    }
    return &node;
}

Node* ListView::CellForIndex(int index) const {
    if (index < slotsFirst_ || index >= slotsFirst_ + static_cast<int>(slots_.size()))
        return nullptr;
    return slots_[static_cast<size_t>(index - slotsFirst_)].cell.Get();
}

size_t ListView::PooledCellCount(std::string_view identifier) const {
    const auto it = pool_.find(identifier);
    if (it == pool_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const NodeRef& r) { return bool(r); }));
}

ListView::Slot* ListView::SlotWithCell(int index) {
    if (index < slotsFirst_ || index >= slotsFirst_ + static_cast<int>(slots_.size()))
        return nullptr;
    Slot& slot = slots_[static_cast<size_t>(index - slotsFirst_)];
    // Answers a slot only when it has a cell, since PlaceCell uses the node without checking.
    return slot.cell ? &slot : nullptr;
}

void ListView::PlaceCell(int index, Slot& slot) {
    Node& cell = *slot.cell.Get();
    RectTransform t = cell.Transform();
    t.anchorMin = {0.0f, 1.0f};  // across the content's width, hanging from its top
    t.anchorMax = {1.0f, 1.0f};
    t.pivot.y = 1.0f;
    float below = 0.0f, alpha = 1.0f;
    if (const Entrance* entrance = EntranceOf(index)) {
        // With y pointing up, both terms are subtracted. An entry at top 55 with rise 20 and
        // progress 0.25 sits 15 lower, at y -70, with opacity 0.25.
        below = entrance->rise * (1.0f - entrance->progress);
        alpha = entrance->progress;
    }
    t.anchoredPosition = {0.0f, -EntryTop(index) - below};
    t.sizeDelta = {0.0f, heights_[static_cast<size_t>(index)]};
    cell.SetTransform(t);
    // Only a cell the list faded needs its opacity set back, so placing the others (every
    // cell at every reload) looks up no component.
    if (alpha < 1.0f || slot.faded) SetCellAlpha(cell, alpha);
    slot.faded = alpha < 1.0f;
}

void ListView::PlaceCells() {
    for (size_t k = 0; k < slots_.size(); ++k)
        if (slots_[k].cell) PlaceCell(slotsFirst_ + static_cast<int>(k), slots_[k]);
}

void ListView::BuildSlot(int index, Slot& slot) {
    // Set even if the source answers nullptr, so an empty entry is not asked for again on each
    // pass.
    slot.built = true;
    slot.announced = false;
    checkedOut_.clear();
    inCellAt_ = true;
    Node* cell = source_->CellAt(*this, index);
    inCellAt_ = false;
    if (cell && std::find(checkedOut_.begin(), checkedOut_.end(), cell) == checkedOut_.end()) {
        DiagnosticsLog::Ins().Report(
            "ListView: the cell for entry " + std::to_string(index) +
            " was not taken from DequeueCell or AddCell; the entry stays empty");
        cell = nullptr;
    }
    for (Node* taken : checkedOut_) {  // taken but not used: back to the pool
        // When the returned node was rejected, cell is nullptr and everything taken goes back.
        if (taken == cell) continue;
        taken->SetActive(false);
        pool_[identifiers_[taken]].push_back(taken->Ref());
    }
    checkedOut_.clear();
    slot.cell = cell ? cell->Ref() : NodeRef{};
    StoreHeight(index, ReadHeight(index));  // the cell may have measured itself
    if (cell) PlaceCell(index, slot);
}

void ListView::Retire(int index, const Slot& slot) {
    // Sent only if the matching shown notification went out, so listeners get the two in pairs.
    if (slot.announced && slot.cell) onCellVisibilityChanged.Invoke(index, *slot.cell.Get(), false);
    Node* cell = slot.cell.Get();  // the notification may have destroyed it
    if (!cell) return;
    // Restored before pooling, because the next slot to use this cell starts with faded false and
    // would not reset it.
    if (slot.faded) SetCellAlpha(*cell, 1.0f);
    cell->SetActive(false);
    pool_[identifiers_[cell]].push_back(slot.cell);
}

void ListView::RecycleAll() {
    while (!slots_.empty()) {
        Retire(slotsFirst_, slots_.front());
        slots_.pop_front();
        // Advanced along with the pop, so the remaining slots keep their entry indices while
        // handlers run.
        ++slotsFirst_;
    }
}

void ListView::RecycleFrom(int index) {
    if (index <= slotsFirst_) return RecycleAll();
    // With slots for entries 4 to 9 and index 7, entries 9, 8 and 7 are retired and 4 to 6 stay.
    while (slotsFirst_ + static_cast<int>(slots_.size()) > index) {
        Retire(slotsFirst_ + static_cast<int>(slots_.size()) - 1, slots_.back());
        slots_.pop_back();
    }
}

// --- Refreshing ---------------------------------------------------------------------------------

void ListView::Refresh(bool pinToEnd) {
    if (refreshing_) {
        again_ = true;
        return;
    }
    EnsureSetup();
    refreshing_ = true;
    dirty_ = false;
    SyncContent();
    // Decided before any cell is built, since newly measured heights move the end.
    const bool pinned = pinToEnd || AtEnd();
    bool settled = false;
    // A changed height can bring other entries into range, so passes repeat until one changes
    // nothing and no move was flagged. The limit stops heights that keep changing from looping
    // forever; Layout resumes the work through dirty_.
    for (int pass = 0; pass < kMaxPasses && !settled; ++pass) {
        again_ = false;
        float shift = 0.0f;
        const bool changed = RealizeRange(shift, pinned);
        if (changed) {
            SyncContent();
            if (pinned) {
                const float end = ScrollSize();
                if (ScrollPosition() != end) scroll_->SetScrollPosition(end);
            } else if (shift != 0.0f) {
                // If an entry above the viewport grows from 50 to 80, the content moves by 30 and
                // what the user sees stays still.
                MoveContentBy(shift);
            }
            PlaceCells();
        }
        settled = !changed && !again_;
    }
    dirty_ = !settled;
    lastViewport_ = ViewportHeight();
    // Cleared before Announce, so reloads asked by its handlers run at once instead of being
    // queued.
    refreshing_ = false;
    Announce();
    if (pendingReload_.requested) {
        const PendingReload reload = pendingReload_;
        // Cleared before the call, because ReloadData ends in Refresh and would find the same
        // request again.
        pendingReload_ = PendingReload{};
        pendingCells_.clear();  // the reload asks for every cell anew
        ReloadData(reload.position, reload.scope);
    }
    std::vector<int> cells;
    // Swapped out first, so requests made during these calls collect in a fresh list. RefreshCell
    // ignores indices that no longer exist.
    cells.swap(pendingCells_);
    for (int index : cells) RefreshCell(index);
}

bool ListView::RealizeRange(float& shift, bool pinned) {
    const int count = Count();
    const float top = ScrollPosition();
    double from = double{top} - overscan;
    double to = double{top} + ViewportHeight() + overscan;
    // Holding the range only when the way fits in one viewport bounds the number of extra cells.
    if (holdingGlideRange_ && ScrollSize() - glideFrom_ <= ViewportHeight()) {
        from = std::min(from, double{glideFrom_} - overscan);
        to = std::max(to, double{ContentHeight()} + overscan);
    }
    // First entry whose bottom reaches `from`; last entry whose top is at most `to`.
    const int first = static_cast<int>(index_.CountBelow(from - topPadding_ + spacing_));
    const double lastLimit = to - topPadding_;
    const int last =
        lastLimit < 0.0 ? -1 : std::min(count - 1, static_cast<int>(index_.CountAtMost(lastLimit)));
    if (suspended_ || !source_ || count == 0 || first > last) {
        RecycleAll();
        return false;
    }
    // Trimming both ends and then growing them leaves slots_ covering exactly first to last
    // without gaps, which the index arithmetic below depends on.
    while (!slots_.empty() && slotsFirst_ < first) {
        Retire(slotsFirst_, slots_.front());
        slots_.pop_front();
        ++slotsFirst_;
    }
    while (!slots_.empty() && slotsFirst_ + static_cast<int>(slots_.size()) - 1 > last) {
        Retire(slotsFirst_ + static_cast<int>(slots_.size()) - 1, slots_.back());
        slots_.pop_back();
    }
    if (slots_.empty()) slotsFirst_ = first;
    while (slotsFirst_ > first) {
        slots_.emplace_front();
        --slotsFirst_;
    }
    while (slotsFirst_ + static_cast<int>(slots_.size()) - 1 < last) slots_.emplace_back();

    bool changed = false;
    for (int i = first; i <= last; ++i) {
        Slot& slot = slots_[static_cast<size_t>(i - slotsFirst_)];
        // Entries that stayed in range keep their cells, so a small scroll builds just the newly
        // uncovered ones.
        if (slot.built) continue;
        const float before = heights_[static_cast<size_t>(i)];
        BuildSlot(i, slot);
        const float after = heights_[static_cast<size_t>(i)];
        if (after == before) continue;
        changed = true;
        // An entry that starts above the viewport grows upwards, so what is in view stays put.
        if (!pinned && EntryTop(i) < top) shift += after - before;
    }
    return changed;
}

void ListView::Announce() {
    // Collected before any handler runs, because a handler may change slots_ and break a direct
    // loop over it.
    std::vector<std::pair<int, NodeRef>> fresh;
    for (size_t k = 0; k < slots_.size(); ++k) {
        const Slot& slot = slots_[k];
        if (slot.built && !slot.announced && slot.cell)
            fresh.emplace_back(slotsFirst_ + static_cast<int>(k), slot.cell);
    }
    for (const auto& [index, ref] : fresh) {
        // A handler may have reloaded the list: only cells still showing their entry count.
        Node* cell = ref.Get();
        if (!cell || index < slotsFirst_ || index >= slotsFirst_ + static_cast<int>(slots_.size()))
            continue;
        Slot& slot = slots_[static_cast<size_t>(index - slotsFirst_)];
        if (slot.announced || slot.cell.Get() != cell) continue;
        // Set before the call, so a nested Announce started by the handler does not report this
        // cell again.
        slot.announced = true;
        onCellVisibilityChanged.Invoke(index, *cell, true);
    }
    const float position = ScrollPosition();
    if (position != announcedPosition_) {
        // Stored before the call, so a handler that causes another Announce does not hear the same
        // position twice.
        announcedPosition_ = position;
        onScrolled.Invoke(position);
    }
}

}  // namespace velmora::engine
