// The recycling list view: only entries in the viewport (plus an overscan) have cell nodes;
// cells that scroll out wait in pools by template identifier for other entries. The data
// source answers the count, each entry's height and its cell; heights sit in a prefix-sum
// index, so scrolling costs what the visible entries cost, whatever the list's length.
// Moves the node's ScrollView (made, with a "Content" child, when missing), tweens animated
// scrolls and lets new entries come in with a fade and a rise. Used by the chat screen.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/listview/height_index.h"
#include "engine/tween/tween.h"
#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/signal.h"

namespace velmora::engine {

class ListView;

// What a list view shows. Indices run from 0 (top) to NumberOfCells() - 1.
class IListViewDataSource {
  public:
    virtual ~IListViewDataSource() = default;
    virtual int NumberOfCells() = 0;
    // Canvas units. Read again right after the entry's cell is built, so a cell that measures
    // itself in CellAt (and stores its height where this reads it) is laid out at its size.
    virtual float CellHeight(int index) = 0;
    // The node that shows entry `index`: one taken with listView.DequeueCell(identifier) or, when
    // that answers nullptr, a new one handed over with listView.AddCell(node, identifier).
    // nullptr leaves the entry as empty space of its height.
    virtual Node* CellAt(ListView& listView, int index) = 0;
};

// Where a reload leaves the scroll position.
enum class ReloadPosition {
    Start,  // the top of the list
    End,    // the bottom (the last entry above the bottom padding), kept there while new cells
            // measure
    Keep,   // where it was, clamped to the new range
};

// Which heights a reload reads again.
enum class ReloadScope {
    All,       // every entry's (one CellHeight call per entry)
    Tail,      // only entries added at the end since the last reload; entries before the old count
               // are taken as unchanged (their cells are built again and re-measured when shown)
    Appended,  // as Tail, and the cells showing entries before the old count stay as they are:
               // only cells of new entries are asked for (appends to a list whose cells are
               // current)
};

class ListView final : public Component {
  public:
    static constexpr std::string_view kTypeName = "ListView";
    std::string_view TypeName() const override { return kTypeName; }

    ListView() = default;
    ~ListView() override;

    float overscan = 120.0f;  // canvas units beyond each viewport edge that still get cells

    // Fired once per change, after the list has settled: a cell now shows `index` (true) or
    // has stopped showing it and goes back to its pool (false, fired while it still shows it).
    Signal<int, Node&, bool> onCellVisibilityChanged;
    // The scroll position (canvas units from the top) whenever it has changed.
    Signal<float> onScrolled;

    // --- Data ---------------------------------------------------------------------------------
    // Changes nothing on screen until the next reload; the cells shown go back to their pools.
    void SetDataSource(IListViewDataSource* source);
    IListViewDataSource* DataSource() const { return source_; }
    // Every cell goes back to its pool, the count (and the heights, see ReloadScope) is read
    // again, the position is set and the cells of the entries in view are asked for anew.
    void ReloadData(ReloadPosition position = ReloadPosition::Keep,
                    ReloadScope scope = ReloadScope::All);
    // Reads the entry's height again and, if it has a cell, asks for its cell anew.
    void RefreshCell(int index);
    // Every cell goes back to its pool and none is built until the next ReloadData.
    void ClearCells();
    int Count() const {
        return static_cast<int>(heights_.size());
    }  // entries as of the last reload

    // --- Cells (for the data source, inside CellAt) -------------------------------------------
    // A pooled cell made for `identifier`, active again, or nullptr when none is free. Only
    // answers inside CellAt.
    Node* DequeueCell(std::string_view identifier);
    // Takes a new cell made for `identifier` into the list (it is placed under the content
    // node). Outside CellAt the cell goes straight to the pool (making cells ahead of time).
    Node* AddCell(std::unique_ptr<Node> cell, std::string identifier);
    Node* CellForIndex(int index) const;  // the cell showing `index`, or nullptr
    size_t PooledCellCount(std::string_view identifier) const;

    // --- Layout -------------------------------------------------------------------------------
    float TopPadding() const { return topPadding_; }
    float BottomPadding() const { return bottomPadding_; }
    float Spacing() const { return spacing_; }
    // Applied at once; the scroll position stays where it is unless it would leave the range.
    void SetTopPadding(float padding);     // canvas units above the first entry, >= 0
    void SetBottomPadding(float padding);  // canvas units below the last entry, >= 0
    void SetSpacing(float spacing);        // canvas units between neighbouring entries, >= 0

    float EntryTop(int index) const;     // from the content's top, canvas units
    float EntryHeight(int index) const;  // the cached height
    float ContentHeight() const;         // paddings, entries and spacing
    float ViewportHeight() const;
    // How far the list can scroll: content height minus viewport height, >= 0.
    float ScrollSize() const;

    // --- Scrolling ----------------------------------------------------------------------------
    float ScrollPosition() const;  // canvas units the content's top is above the viewport's top
    void SetScrollPosition(float position);  // clamped to 0..ScrollSize(); stops any movement
    float NormalizedPosition() const;        // 1 at the top, 0 at the bottom
    void SetNormalizedPosition(float normalized);
    // To the bottom at once or over `seconds` (out-cubic), following the end if it moves; a
    // drag, an explicit position or a reload at the start or end stops the animation.
    void ScrollToEnd(bool animated, double seconds = 0.3);
    // Shows `from` and glides from there to the end over `seconds` like ScrollToEnd; the
    // animation already runs when the list moves to `from`, so onScrolled hears a glide.
    void GlideToEndFrom(float from, double seconds);
    bool IsScrollAnimating() const { return scrollTween_.IsActive(); }
    // Whether the player may drag or wheel the list (the position can still be set in code).
    void SetScrollEnabled(bool enabled);
    bool ScrollEnabled() const;
    ScrollView& Scroller();

    // --- Entrances -----------------------------------------------------------------------------
    // Entry `index` comes in: the cell showing it fades in from transparent and rises from
    // `rise` canvas units below its place over `seconds` (out-cubic), whichever cell shows it
    // meanwhile. Drawing only: heights, entry positions and scrolling are as without it. Asked
    // again for the same entry it starts over; an entry that goes away ends it. A cell's root
    // CanvasGroup belongs to the list while the cell shows an entry: each placement sets its
    // alpha (1 unless the entry is entering), so a reused or pooled cell is never left faded.
    void AnimateEntrance(int index, double seconds, float rise);
    bool IsEntering(int index) const;
    // An entrance or an animated scroll is under way: the list moves without input.
    bool IsAnimating() const { return !entrances_.empty() || IsScrollAnimating(); }
    void FinishEntrances();  // every entering cell at once in its place, opaque

    // Entries intersecting the viewport (overscan not counted); -1 when none is.
    int FirstVisibleIndex() const;
    int LastVisibleIndex() const;

    // --- Component hooks ----------------------------------------------------------------------
    void Layout() override;                               // follows viewport size changes
    bool ClipsChildren() const override { return true; }  // also while the scroll view is off

  private:
    struct Slot {
        NodeRef cell;            // empty: no cell (the entry shows as empty space)
        bool built = false;      // CellAt has been asked
        bool announced = false;  // the visible notification went out
        bool faded = false;      // the list has set its cell's opacity below 1
    };
    struct Entrance {
        int index = 0;
        float progress = 0.0f;  // eased, 0..1
        float rise = 0.0f;
        double seconds = 0.0;
        double elapsed = 0.0;     // game seconds it has moved
        uint64_t askedFrame = 0;  // the loop's frame it was asked in
    };
    struct PendingReload {
        bool requested = false;
        ReloadPosition position = ReloadPosition::Keep;
        ReloadScope scope = ReloadScope::Appended;
    };

    void EnsureSetup();
    Node& Content();
    double Extent(float height) const { return static_cast<double>(height) + spacing_; }
    float ReadHeight(int index);
    void ReadHeights(ReloadScope scope);
    bool StoreHeight(int index, float height);  // true when it changed
    void SyncContent();
    void MoveContentBy(float delta);  // shifts the position without stopping a glide
    bool AtEnd() const;
    void ClampPosition();
    // Brings the cells in line with the scroll position; pinToEnd keeps the list at its end
    // while built cells change their heights.
    void Refresh(bool pinToEnd = false);
    // One pass: recycles cells out of range, builds missing ones; answers whether a height
    // changed and, unless pinned, adds to `shift` what keeps the entries in view still.
    bool RealizeRange(float& shift, bool pinned);
    void BuildSlot(int index, Slot& slot);
    // Tells that the slot's cell stops showing `index` (the slot is still in place, and changes
    // asked by the handlers wait, see refreshing_) and puts the cell in its pool.
    void Retire(int index, const Slot& slot);
    void RecycleAll();
    void RecycleFrom(int index);            // the cells of entries `index` and after
    void PlaceCell(int index, Slot& slot);  // slot `index` of slots_, with a cell
    Slot* SlotWithCell(int index);
    void PlaceCells();
    void Announce();
    void StopScrollAnimation();
    void StartGlide(float from, double seconds);
    void GlideTo(float position);  // one frame of a glide
    void ReleaseGlideRange();  // the cells beyond the viewport and overscan go back to their pools
    Entrance* EntranceOf(int index);
    const Entrance* EntranceOf(int index) const;
    void DropEntrances(const std::function<bool(const Entrance&)>& which);
    void StartEntranceClock();
    void AdvanceEntrances();
    void StopEntranceClock();
    void OnScrollMoved();

    IListViewDataSource* source_ = nullptr;
    ScrollView* scroll_ = nullptr;
    NodeRef content_;

    float topPadding_ = 0.0f;
    float bottomPadding_ = 0.0f;
    float spacing_ = 0.0f;

    std::vector<float> heights_;  // cached entry heights
    HeightIndex index_;           // prefix sums of height + spacing

    std::deque<Slot>
        slots_;  // entries slotsFirst_ .. slotsFirst_ + size - 1 have cells (or are empty)
    int slotsFirst_ = 0;
    std::map<std::string, std::vector<NodeRef>, std::less<>> pool_;
    std::map<const Node*, std::string> identifiers_;  // every cell the list made -> its template
    std::vector<Node*> checkedOut_;                   // handed to the source in the current CellAt
    bool inCellAt_ = false;

    // Set while cells are taken away or built; reloads, refreshed cells and position changes
    // asked meanwhile (from notifications) wait until the current refresh is over.
    bool refreshing_ = false;
    bool again_ = false;      // the position moved during a refresh: run another pass
    bool dirty_ = false;      // a refresh was cut short: finish it at the next layout
    bool suspended_ = false;  // ClearCells: no cells until the next reload
    PendingReload pendingReload_;
    std::vector<int> pendingCells_;  // RefreshCell asked during a refresh
    float lastViewport_ = -1.0f;
    float announcedPosition_ = 0.0f;
    Tween scrollTween_;
    // While a glide runs and its way is no longer than the viewport, the cells of the whole way
    // stay built, so its frames move the content without building or retiring cells.
    bool holdingGlideRange_ = false;
    float glideFrom_ = 0.0f;
    std::vector<Entrance> entrances_;
    Tween entranceClock_;  // runs while entrances_ is not empty
};

}  // namespace velmora::engine
