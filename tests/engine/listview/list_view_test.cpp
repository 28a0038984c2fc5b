// The recycling list view on a 400 x 300 viewport: which entries are visible and where their
// cells sit for mixed heights with padding and spacing, cell reuse by identifier, reloads at
// the start, the end or in place, cells that measure themselves, notifications, scrolling by
// drag and by animation, and that per-frame work does not grow with the list's length.
#include "engine/listview/list_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image_view.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_test_support.h"

namespace velmora::engine {
namespace {

constexpr float kViewWidth = 400;
constexpr float kViewHeight = 300;

// A data source with counters. Cells are plain nodes named after their identifier.
class FakeSource : public IListViewDataSource {
  public:
    std::vector<float> heights;   // what CellHeight answers
    std::vector<float> measured;  // when set, building a cell writes measured[i] into heights[i]
    std::function<std::string(int)> kindOf = [](int) { return std::string("row"); };
    std::function<bool(int)> hasCell = [](int) { return true; };

    int heightCalls = 0;
    int cellCalls = 0;
    int crossKindReuse = 0;                    // a dequeued cell that was made for another kind
    std::map<std::string, int> made;           // cells instantiated, per identifier
    std::map<const Node*, std::string> kinds;  // the identifier each cell was made for

    int NumberOfCells() override { return static_cast<int>(heights.size()); }
    float CellHeight(int index) override {
        ++heightCalls;
        return heights[static_cast<size_t>(index)];
    }
    Node* CellAt(ListView& list, int index) override {
        ++cellCalls;
        if (!hasCell(index)) return nullptr;
        const std::string kind = kindOf(index);
        Node* cell = list.DequeueCell(kind);
        if (cell) {
            if (kinds[cell] != kind) ++crossKindReuse;
        } else {
            ++made[kind];
            cell = list.AddCell(std::make_unique<Node>(kind), kind);
            kinds[cell] = kind;
        }
        if (!measured.empty())
            heights[static_cast<size_t>(index)] = measured[static_cast<size_t>(index)];
        return cell;
    }
};

// Follows the visibility notifications and fails on a cell shown twice or hidden unshown.
struct VisibilityLog {
    std::map<int, int> shown, hidden;  // notifications per entry
    std::set<int> showing;

    void Follow(ListView& list) {
        list.onCellVisibilityChanged.Add([this, &list](int index, Node& cell, bool visible) {
            EXPECT_TRUE(cell.ActiveSelf());
            EXPECT_EQ(list.CellForIndex(index),
                      &cell);  // hidden is told while the cell still shows it
            if (visible) {
                ++shown[index];
                EXPECT_TRUE(showing.insert(index).second) << "entry " << index << " shown twice";
            } else {
                ++hidden[index];
                EXPECT_EQ(showing.erase(index), 1u)
                    << "entry " << index << " hidden without being shown";
            }
        });
    }
    void Reset() {
        shown.clear();
        hidden.clear();
    }
};

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        viewport =
            &testing::Child(ui.Root(), "List", testing::TopLeft(0, 0, kViewWidth, kViewHeight));
        list = &viewport->AddComponent<ListView>();
        list->SetDataSource(&source);
    }

    // Entries that have a cell now, in order.
    std::vector<int> CellIndices() const {
        std::vector<int> out;
        for (int i = 0; i < list->Count(); ++i)
            if (list->CellForIndex(i)) out.push_back(i);
        return out;
    }
    Rect CellRect(int index) const { return list->CellForIndex(index)->WorldRect(); }

    engine::Context ctx;
    UiRoot& ui = UiRoot::Ins();
    Node* viewport = nullptr;
    ListView* list = nullptr;
    FakeSource source;
};

// Ten entries: with top padding 30 and spacing 10 they span
//   0: 30-130   1: 140-190   2: 200-400   3: 410-490   4: 500-620
//   5: 630-690  6: 700-1000  7: 1010-1050 8: 1060-1150 9: 1160-1310
// and bottom padding 20 makes the content 1330 high (1030 of scrolling).
class MixedList : public ListViewTest {
  protected:
    void SetUp() override {
        ListViewTest::SetUp();
        source.heights = {100, 50, 200, 80, 120, 60, 300, 40, 90, 150};
        list->SetTopPadding(30);
        list->SetBottomPadding(20);
        list->SetSpacing(10);
        list->overscan = 50;
        list->ReloadData(ReloadPosition::Start);
    }
};

TEST_F(MixedList, VisibleRangeAndCellPlacementFollowTheScrollPosition) {
    EXPECT_FLOAT_EQ(list->ContentHeight(), 1330);
    EXPECT_FLOAT_EQ(list->ScrollSize(), 1030);
    struct Case {
        float position;
        int first, last;          // entries intersecting the viewport
        int firstCell, lastCell;  // entries with cells (viewport plus 50 of overscan)
    };
    const Case cases[] = {
        {0, 0, 2, 0, 2},    // top padding in view; entry 3 starts at 410 > 350
        {130, 1, 3, 0, 3},  // entry 0 ends exactly at the top: not visible, still overscanned
        {195, 2, 3, 1, 4},  // the top edge in the gap between 1 and 2
        {200, 2, 3, 1, 4},  // entry 4 starts exactly at the bottom edge: not visible
        {201, 2, 4, 1, 4},  {700, 6, 6, 5, 7},  // one tall entry fills the view
        {1030, 7, 9, 6, 9},                     // the end: bottom padding in view
        {500, 4, 6, 3, 6},  {0, 0, 2, 0, 2},    // and back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position);
        list->SetScrollPosition(c.position);
        EXPECT_FLOAT_EQ(list->ScrollPosition(), c.position);
        EXPECT_EQ(list->FirstVisibleIndex(), c.first);
        EXPECT_EQ(list->LastVisibleIndex(), c.last);
        std::vector<int> expected;
        for (int i = c.firstCell; i <= c.lastCell; ++i) expected.push_back(i);
        EXPECT_EQ(CellIndices(), expected);
        for (int i : expected) {
            const Rect r = CellRect(i);
            EXPECT_FLOAT_EQ(r.y, list->EntryTop(i) - c.position) << "entry " << i;
            EXPECT_FLOAT_EQ(r.h, source.heights[static_cast<size_t>(i)]) << "entry " << i;
            EXPECT_FLOAT_EQ(r.x, 0);
            EXPECT_FLOAT_EQ(r.w, kViewWidth);
        }
    }
    // Positions outside the range are clamped.
    list->SetScrollPosition(5000);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 1030);
    EXPECT_FLOAT_EQ(list->NormalizedPosition(), 0);
    list->SetNormalizedPosition(1);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
}

TEST_F(MixedList, PaddingAndSpacingChangesMoveCellsAtOnce) {
    list->SetScrollPosition(195);
    list->SetSpacing(0);  // entry 2 now at 180-380
    EXPECT_FLOAT_EQ(list->ContentHeight(), 30 + 1190 + 20);
    EXPECT_FLOAT_EQ(CellRect(2).y, 180 - 195);
    list->SetTopPadding(130);
    EXPECT_FLOAT_EQ(CellRect(2).y, 280 - 195);
    EXPECT_EQ(list->FirstVisibleIndex(), 0);  // entry 0: 130-230
    // A larger bottom padding makes room below the last entry; a smaller one clamps the end.
    list->SetScrollPosition(list->ScrollSize());
    list->SetBottomPadding(300);
    EXPECT_FLOAT_EQ(list->ScrollSize(), 130 + 1190 + 300 - kViewHeight);
    list->SetBottomPadding(0);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    EXPECT_FLOAT_EQ(CellRect(9).Bottom(), kViewHeight);
    EXPECT_EQ(source.heightCalls, 10 + 10);  // first reload plus the built cells; nothing re-read
}

TEST_F(ListViewTest, ScrollingThroughAThousandEntriesReusesCellsByIdentifier) {
    // Three kinds of cell with their own heights: every fifth entry a picture, every third a
    // header, the rest text.
    source.kindOf = [](int i) {
        return i % 5 == 0 ? std::string("picture") : i % 3 == 0 ? "header" : "text";
    };
    for (int i = 0; i < 1000; ++i)
        source.heights.push_back(i % 5 == 0 ? 180.0f : i % 3 == 0 ? 40.0f : 70.0f + i % 4 * 10);
    list->SetSpacing(8);
    list->ReloadData(ReloadPosition::Start);

    std::map<std::string, size_t> mostAtOnce;
    const auto look = [&] {
        std::map<std::string, size_t> now;
        for (int i : CellIndices()) {
            Node* cell = list->CellForIndex(i);
            EXPECT_EQ(cell->Name(), source.kindOf(i))
                << "entry " << i << " shown by a cell of another kind";
            EXPECT_TRUE(cell->ActiveSelf());
            ++now[cell->Name()];
        }
        for (const auto& [kind, n] : now) mostAtOnce[kind] = std::max(mostAtOnce[kind], n);
    };
    for (float p = 0; p <= list->ScrollSize(); p += 37) {
        list->SetScrollPosition(p);
        look();
    }
    for (float p = list->ScrollSize(); p >= 0; p -= 53) {  // and back up
        list->SetScrollPosition(p);
        look();
    }

    EXPECT_EQ(source.crossKindReuse, 0);
    // No kind ever has more cells than it once needed at the same time: a free pooled cell is
    // always used before a new one is made.
    for (const auto& [kind, made] : source.made) {
        SCOPED_TRACE(kind);
        EXPECT_LE(static_cast<size_t>(made), mostAtOnce[kind]);
    }
    // The viewport plus 2 x 120 overscan holds 540 units: at most 3 pictures, 8 text cells.
    EXPECT_LE(source.made["picture"], 4);
    EXPECT_LE(source.made["text"] + source.made["header"], 12);
    EXPECT_GT(source.cellCalls, 900);  // every entry was shown at least once
    // The cells not in use wait in their pools, switched off.
    const size_t shown = CellIndices().size();
    EXPECT_EQ(
        list->PooledCellCount("picture") + list->PooledCellCount("text") +
            list->PooledCellCount("header") + shown,
        static_cast<size_t>(source.made["picture"] + source.made["text"] + source.made["header"]));
}

TEST_F(MixedList, ReloadPositionsAtStartEndOrInPlace) {
    struct Case {
        const char* name;
        ReloadPosition position;
        size_t count;    // entries after the reload
        float expected;  // scroll position
    };
    const Case cases[] = {
        {"start", ReloadPosition::Start, 10, 0},
        {"end", ReloadPosition::End, 10, 1030},
        {"keep", ReloadPosition::Keep, 10, 400},
        {"keep after growing", ReloadPosition::Keep, 14, 400},
        {"keep clamps when the list shrinks", ReloadPosition::Keep, 4, 30 + 460 + 20 - kViewHeight},
        {"end of a longer list", ReloadPosition::End, 14, 1030 + 4 * 110},
    };
    const std::vector<float> base = source.heights;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.heights = base;
        list->ReloadData(ReloadPosition::Start);
        list->SetScrollPosition(400);
        source.heights.resize(c.count, 100);
        list->ReloadData(c.position);
        EXPECT_EQ(list->Count(), static_cast<int>(c.count));
        EXPECT_FLOAT_EQ(list->ScrollPosition(), c.expected);
        const int last = static_cast<int>(c.count) - 1;
        if (c.position == ReloadPosition::End) {
            EXPECT_EQ(list->LastVisibleIndex(), last);
            EXPECT_FLOAT_EQ(CellRect(last).Bottom(), kViewHeight - 20);
        }
    }
}

TEST_F(MixedList, ReloadScopeDecidesWhichHeightsAreReadAgain) {
    list->SetScrollPosition(1030);  // cells for 6..9
    source.heights[0] = 500;        // an entry far above the view changes in place
    source.heights.push_back(60);
    source.heightCalls = 0;
    list->ReloadData(ReloadPosition::Keep, ReloadScope::Tail);
    // The new entry plus each rebuilt cell; entry 0 is taken as unchanged.
    EXPECT_EQ(source.heightCalls, 1 + static_cast<int>(CellIndices().size()));
    EXPECT_FLOAT_EQ(list->EntryHeight(0), 100);
    source.heightCalls = 0;
    list->ReloadData(ReloadPosition::Keep, ReloadScope::All);
    EXPECT_EQ(source.heightCalls, 11 + static_cast<int>(CellIndices().size()));
    EXPECT_FLOAT_EQ(list->EntryHeight(0), 500);
    EXPECT_FLOAT_EQ(list->EntryTop(1), 30 + 510);

    // Removing the last entry through a tail reload (a choice leaving the list).
    source.heights.pop_back();
    list->ReloadData(ReloadPosition::End, ReloadScope::Tail);
    EXPECT_EQ(list->Count(), 10);
    EXPECT_EQ(list->LastVisibleIndex(), 9);
}

// The entries within the viewport and its overscan at `position`.
std::vector<int> EntriesInReach(const ListView& list, float position) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
        if (list.EntryTop(i) + list.EntryHeight(i) >= position - list.overscan &&
            list.EntryTop(i) <= position + list.ViewportHeight() + list.overscan)
            out.push_back(i);
    return out;
}

// An appending reload keeps the cells that show unchanged entries: it asks the source only for
// the new entries, tells nothing about the kept cells, and still drops the cells of entries
// that went away and lands at the end.
TEST_F(MixedList, AnAppendingReloadKeepsTheCellsOfUnchangedEntries) {
    list->SetScrollPosition(1030);  // cells for 6..9
    const std::vector<int> before = CellIndices();
    std::map<int, Node*> cells;
    for (int i : before) cells[i] = list->CellForIndex(i);
    VisibilityLog log;
    log.showing = {before.begin(), before.end()};
    log.Follow(*list);
    source.heights.push_back(60);
    source.measured = source.heights;
    source.measured[10] = 70;  // the new entry measures itself when built
    source.heightCalls = source.cellCalls = 0;

    list->ReloadData(ReloadPosition::End, ReloadScope::Appended);
    EXPECT_EQ(source.cellCalls, 1) << "only the new entry's cell is built";
    EXPECT_EQ(log.shown, (std::map<int, int>{{10, 1}}));
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    EXPECT_FLOAT_EQ(CellRect(10).Bottom(), kViewHeight - 20);
    for (const auto& [index, cell] : cells) {
        if (list->EntryTop(index) + list->EntryHeight(index) < list->ScrollPosition() - 50)
            continue;  // scrolled out of reach by the new entry
        EXPECT_EQ(list->CellForIndex(index), cell) << "entry " << index;
        EXPECT_FLOAT_EQ(CellRect(index).y, list->EntryTop(index) - list->ScrollPosition());
    }

    // Entries removed at the end take their cells with them; the rest stay.
    Node* kept = list->CellForIndex(9);
    source.heights.pop_back();
    source.measured.pop_back();
    log.Reset();
    list->ReloadData(ReloadPosition::End, ReloadScope::Appended);
    EXPECT_EQ(list->Count(), 10);
    EXPECT_EQ(log.hidden, (std::map<int, int>{{10, 1}}));
    EXPECT_EQ(list->CellForIndex(9), kept);
    EXPECT_EQ(CellIndices(), EntriesInReach(*list, list->ScrollPosition()));

    // A plain tail reload asked while an appending one retires a cell wins: every cell is
    // built again once it is over.
    list->onCellVisibilityChanged.Add([&](int index, Node&, bool visible) {
        if (!visible && index == 9) list->ReloadData(ReloadPosition::End, ReloadScope::Tail);
    });
    source.heights.pop_back();
    source.measured.pop_back();
    log.Reset();
    list->ReloadData(ReloadPosition::End, ReloadScope::Appended);
    EXPECT_EQ(list->Count(), 9);
    EXPECT_FALSE(CellIndices().empty());
    for (int i : CellIndices()) EXPECT_EQ(log.shown[i], 1) << "entry " << i;
}

// Entries arrive with height 0 and their cells measure themselves when built, as chat
// messages do: a reload at the end must still leave the newest one right above the bottom
// padding, in one reload.
TEST_F(ListViewTest, AppendedEntriesThatMeasureThemselvesEndAtTheBottom) {
    VisibilityLog log;  // cells built and pushed out again while measuring are never announced
    log.Follow(*list);
    list->SetTopPadding(130);
    list->SetBottomPadding(100);
    list->SetSpacing(12);
    for (int message = 0; message < 40; ++message) {
        SCOPED_TRACE(message);
        source.heights.push_back(0);
        source.measured.push_back(60.0f + static_cast<float>(message % 4) * 35);
        list->ReloadData(ReloadPosition::End, ReloadScope::Tail);
        const int last = list->Count() - 1;
        EXPECT_FLOAT_EQ(list->EntryHeight(last), source.measured.back());
        EXPECT_EQ(list->LastVisibleIndex(), last);  // the runner's "at the end" test
        if (list->ContentHeight() > kViewHeight) {
            EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
            EXPECT_FLOAT_EQ(CellRect(last).Bottom(), kViewHeight - 100);
        }
    }

    // A snap to the top: the bottom padding becomes a viewport less the last entry, so after a
    // reload at the end the last entry sits at the top and the space below is empty.
    const int last = list->Count() - 1;
    list->SetBottomPadding(kViewHeight - list->EntryHeight(last));
    list->ReloadData(ReloadPosition::End, ReloadScope::Tail);
    EXPECT_FLOAT_EQ(CellRect(last).y, 0);
    EXPECT_EQ(list->FirstVisibleIndex(), last);
    EXPECT_EQ(list->LastVisibleIndex(), last);
    // The next message lowers the padding by its own height and spacing and lands below.
    source.heights.push_back(0);
    source.measured.push_back(80);
    list->SetBottomPadding(list->BottomPadding() - 80 - 12);
    list->ReloadData(ReloadPosition::End, ReloadScope::Tail);
    EXPECT_FLOAT_EQ(CellRect(last).y, 0);
    EXPECT_FLOAT_EQ(CellRect(last + 1).y, list->EntryHeight(last) + 12);
    std::set<int> now;
    for (int i : CellIndices()) now.insert(i);
    EXPECT_EQ(log.showing, now);
}

// Cells above the viewport that turn out taller than their cached height grow upwards, so
// scrolling up moves the visible entries by exactly the scrolled distance.
TEST_F(ListViewTest, CellsMeasuredAboveTheViewDoNotMoveWhatIsShown) {
    for (int i = 0; i < 60; ++i) {
        source.heights.push_back(50);  // a guess
        source.measured.push_back(i % 2 ? 90.0f : 130.0f);
    }
    list->overscan = 0;
    list->ReloadData(ReloadPosition::End);
    for (int step = 0; step < 40; ++step) {
        const int first = list->FirstVisibleIndex();
        const float before = CellRect(first).y;
        const float position = list->ScrollPosition();
        list->SetScrollPosition(position - 25);
        EXPECT_FLOAT_EQ(CellRect(first).y, before + 25) << "step " << step;
    }
    EXPECT_GT(list->ScrollPosition(), 0);
}

TEST_F(MixedList, NotificationsFireOncePerChange) {
    ASSERT_EQ(CellIndices(), (std::vector<int>{0, 1, 2}));
    VisibilityLog log;
    log.showing = {0, 1, 2};  // the cells of the first reload
    log.Follow(*list);
    std::vector<float> scrolled;
    list->onScrolled.Add([&](float position) { scrolled.push_back(position); });

    for (float p = 0; p <= 1030; p += 10) list->SetScrollPosition(p);
    list->SetScrollPosition(1030);  // no move: no notification
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(log.shown[i], i <= 2 ? 0 : 1) << i;              // 0..2 had cells from the reload
    for (int i = 0; i < 6; ++i) EXPECT_EQ(log.hidden[i], 1) << i;  // all left at the top
    EXPECT_EQ(scrolled.size(), 103u);
    EXPECT_FLOAT_EQ(scrolled.back(), 1030);
    std::set<int> now;
    for (int i : CellIndices()) now.insert(i);
    EXPECT_EQ(log.showing, now);

    // A reload hands every cell back and asks again: each once hidden, each once shown.
    log.Reset();
    list->ReloadData(ReloadPosition::Keep);
    for (int i : CellIndices()) {
        EXPECT_EQ(log.hidden[i], 1);
        EXPECT_EQ(log.shown[i], 1);
    }
    // A refreshed cell: hidden and shown again; the rest untouched.
    log.Reset();
    list->RefreshCell(8);
    EXPECT_EQ(log.shown, (std::map<int, int>{{8, 1}}));
    EXPECT_EQ(log.hidden, (std::map<int, int>{{8, 1}}));
    // Clearing hides everything and builds nothing while scrolling.
    list->ClearCells();
    EXPECT_TRUE(log.showing.empty());
    EXPECT_TRUE(CellIndices().empty());
    list->SetScrollPosition(0);
    EXPECT_TRUE(CellIndices().empty());
    list->ReloadData(ReloadPosition::Start);
    EXPECT_EQ(CellIndices(), (std::vector<int>{0, 1, 2}));
}

TEST_F(MixedList, AReloadAskedFromANotificationRunsAfterTheCurrentOne) {
    int reloads = 0;
    list->onCellVisibilityChanged.Add([&](int index, Node&, bool visible) {
        if (!visible && index == 0 && reloads++ == 0) list->ReloadData(ReloadPosition::End);
    });
    list->SetScrollPosition(400);  // entry 0 leaves: its handler asks for a reload at the end
    EXPECT_EQ(reloads, 1);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 1030);
    EXPECT_EQ(CellIndices(), (std::vector<int>{6, 7, 8, 9}));
}

TEST_F(MixedList, RefreshCellReadsTheHeightAgainAndMovesTheEntriesBelow) {
    list->SetScrollPosition(195);
    source.heights[2] = 100;
    list->RefreshCell(2);
    EXPECT_FLOAT_EQ(CellRect(2).h, 100);
    EXPECT_FLOAT_EQ(CellRect(3).y, 310 - 195);
    EXPECT_FLOAT_EQ(list->ContentHeight(), 1230);
    // An entry without a cell changes only its height.
    source.heights[9] = 50;
    const int calls = source.cellCalls;
    list->RefreshCell(9);
    EXPECT_EQ(source.cellCalls, calls);
    EXPECT_FLOAT_EQ(list->ContentHeight(), 1130);
}

TEST_F(ListViewTest, BadAnswersFromTheSourceAreReportedAndShownAsEmptySpace) {
    source.heights = {100, -40, 100, 100};
    source.hasCell = [](int i) { return i != 2; };
    list->ReloadData(ReloadPosition::Start);
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("ListView: entry 1 has height"));
    EXPECT_FLOAT_EQ(list->EntryHeight(1), 0);
    EXPECT_EQ(list->CellForIndex(2), nullptr);  // no cell: the entry keeps its space
    EXPECT_FLOAT_EQ(CellRect(3).y, 200);

    // A node the list did not hand out is refused.
    class Foreign : public FakeSource {
      public:
        Node stray{"stray"};
        Node* CellAt(ListView&, int) override { return &stray; }
    } foreign;
    foreign.heights = {100};
    list->SetDataSource(&foreign);
    list->ReloadData(ReloadPosition::Start);
    EXPECT_EQ(list->CellForIndex(0), nullptr);
    EXPECT_TRUE(DiagnosticsLog::Ins().Contains("was not taken from DequeueCell or AddCell"));
    list->SetDataSource(&source);

    // Dequeueing outside CellAt answers nothing; cells added outside it wait in the pool.
    EXPECT_EQ(list->DequeueCell("row"), nullptr);
    list->AddCell(std::make_unique<Node>("row"), "row");
    const size_t pooled = list->PooledCellCount("row");
    EXPECT_GE(pooled, 1u);
    source.heights = {100};
    list->ReloadData(ReloadPosition::Start);
    EXPECT_EQ(list->PooledCellCount("row"), pooled - 1);  // taken instead of making one
}

TEST_F(ListViewTest, DraggingScrollsTheListAndCanBeSwitchedOff) {
    viewport->AddComponent<ImageView>();  // takes the hits
    for (int i = 0; i < 50; ++i) source.heights.push_back(100);
    list->ReloadData(ReloadPosition::Start);
    std::vector<float> scrolled;
    list->onScrolled.Add([&](float p) { scrolled.push_back(p); });

    ui.HandleInput(testing::Down({200, 250}));
    ui.HandleInput(testing::Move({200, 220}));  // past the drag threshold
    ui.HandleInput(testing::Move({200, 20}));
    ui.HandleInput(testing::Up({200, 20}));
    EXPECT_NEAR(list->ScrollPosition(), 200, 1);
    ASSERT_FALSE(scrolled.empty());
    EXPECT_FLOAT_EQ(scrolled.back(), list->ScrollPosition());
    EXPECT_NE(list->CellForIndex(4), nullptr);

    list->SetScrollEnabled(false);
    EXPECT_FALSE(list->ScrollEnabled());
    EXPECT_TRUE(list->ClipsChildren());  // cells stay clipped while the scroll view is off
    const float held = list->ScrollPosition();
    ui.HandleInput(testing::Down({200, 250}));
    ui.HandleInput(testing::Move({200, 220}));
    ui.HandleInput(testing::Move({200, 20}));
    ui.HandleInput(testing::Up({200, 20}));
    EXPECT_FLOAT_EQ(list->ScrollPosition(), held);
    list->SetScrollPosition(1000);  // code still moves it
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 1000);
}

TEST_F(ListViewTest, AnimatedScrollToTheEndFollowsEntriesArrivingMeanwhile) {
    for (int i = 0; i < 30; ++i) source.heights.push_back(100);
    list->ReloadData(ReloadPosition::Start);
    list->ScrollToEnd(true, 0.5);
    EXPECT_TRUE(list->IsScrollAnimating());
    Loop::Ins().RunFor(0.2);
    const float midway = list->ScrollPosition();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, list->ScrollSize());
    for (int i = 0; i < 5; ++i) source.heights.push_back(100);
    list->ReloadData(ReloadPosition::Keep, ReloadScope::Tail);
    Loop::Ins().RunFor(0.5);
    EXPECT_FALSE(list->IsScrollAnimating());
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    EXPECT_EQ(list->LastVisibleIndex(), 34);

    // An explicit position stops a running animation.
    list->SetScrollPosition(0);
    list->ScrollToEnd(true, 0.5);
    Loop::Ins().RunFor(0.1);
    list->SetScrollPosition(100);
    Loop::Ins().RunFor(0.5);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 100);
}

TEST_F(ListViewTest, AShortGlideBuildsTheCellsOfItsWayOnceAndLetsThemGoAtTheEnd) {
    VisibilityLog log;
    log.Follow(*list);
    for (int i = 0; i < 30; ++i) source.heights.push_back(100);
    list->ReloadData(ReloadPosition::End);
    const float from = list->ScrollPosition();
    source.heights.push_back(100);
    source.heights.push_back(100);
    list->ReloadData(ReloadPosition::End, ReloadScope::Tail);
    const std::vector<int> atEnd = CellIndices();
    log.Reset();

    list->GlideToEndFrom(from, 0.2);
    const int built = source.cellCalls;
    for (int frame = 0; frame < 100 && list->IsScrollAnimating(); ++frame) {
        EXPECT_EQ(source.cellCalls, built) << "frame " << frame << " built cells";
        EXPECT_TRUE(log.hidden.empty()) << "frame " << frame << " retired cells";
        Loop::Ins().RunFor(0.01);
    }
    Loop::Ins().RunFor(0.2);
    EXPECT_FALSE(list->IsScrollAnimating());
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    EXPECT_EQ(CellIndices(), atEnd) << "the cells above the end went back to their pools";
    EXPECT_EQ(atEnd, EntriesInReach(*list, list->ScrollSize()));
    EXPECT_EQ(source.cellCalls, built);

    // Stopped halfway, the list keeps only the cells its position needs.
    list->GlideToEndFrom(from, 0.2);
    Loop::Ins().RunFor(0.05);
    const float halfway = list->ScrollPosition();
    list->SetScrollPosition(halfway);
    EXPECT_EQ(CellIndices(), EntriesInReach(*list, halfway));

    // A glide longer than the viewport builds cells as it goes, never the whole way at once.
    list->SetScrollPosition(0);
    list->ScrollToEnd(true, 0.3);
    for (int frame = 0; frame < 15; ++frame) {
        Loop::Ins().RunFor(0.02);
        EXPECT_LE(CellIndices().size(), 7u) << "frame " << frame;
    }
}

// The opacity the list gives a cell (1 when it gave none).
float CellAlpha(const Node& cell) {
    const CanvasGroup* group = cell.GetComponent<CanvasGroup>();
    return group ? group->alpha : 1.0f;
}

TEST_F(ListViewTest, AnEntranceEndsOpaqueExactlyWhereTheEntryStandsWithoutIt) {
    for (int i = 0; i < 10; ++i) source.heights.push_back(100);
    list->ReloadData(ReloadPosition::End);
    const Rect still = CellRect(9);
    list->AnimateEntrance(9, 0.2, 24);
    EXPECT_EQ(CellAlpha(*list->CellForIndex(9)), 0.0f);
    EXPECT_FLOAT_EQ(CellRect(9).y, still.y + 24) << "it starts below its place";
    Loop::Ins().RunFor(0.1);
    const float halfway = CellAlpha(*list->CellForIndex(9));
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    EXPECT_GT(CellRect(9).y, still.y);
    EXPECT_LT(CellRect(9).y, still.y + 24);
    EXPECT_EQ(list->ScrollPosition(), list->ScrollSize()) << "the layout is as without it";

    // A reload builds the cell anew; the entrance goes on from where it was.
    list->ReloadData(ReloadPosition::End, ReloadScope::All);
    EXPECT_EQ(CellAlpha(*list->CellForIndex(9)), halfway);
    Loop::Ins().RunFor(0.15);
    EXPECT_FALSE(list->IsEntering(9));
    EXPECT_EQ(CellAlpha(*list->CellForIndex(9)), 1.0f);
    EXPECT_EQ(CellRect(9), still);
}

// Entrances asked in different frames each take their own time from the frame after they were
// asked, and one ending leaves the others running.
TEST_F(ListViewTest, StaggeredEntrancesEachRunTheirOwnTime) {
    for (int i = 0; i < 3; ++i) source.heights.push_back(80);
    list->ReloadData(ReloadPosition::Start);
    const Rect still = CellRect(2);
    Loop& loop = Loop::Ins();
    list->AnimateEntrance(1, 10.0 / 60, 24);  // ten frames
    loop.RunFrames(4);
    list->AnimateEntrance(2, 10.0 / 60, 24);
    EXPECT_EQ(CellAlpha(*list->CellForIndex(2)), 0.0f);
    loop.RunFrames(6);
    EXPECT_FALSE(list->IsEntering(1));
    EXPECT_EQ(CellAlpha(*list->CellForIndex(1)), 1.0f);
    ASSERT_TRUE(list->IsEntering(2)) << "entry 1 ending does not stop entry 2";
    const float late = CellAlpha(*list->CellForIndex(2));
    EXPECT_GT(late, 0.0f);
    EXPECT_LT(late, 1.0f);
    loop.RunFrames(3);
    EXPECT_TRUE(list->IsEntering(2)) << "it started moving in the frame after it was asked";
    loop.RunFrames(1);
    EXPECT_FALSE(list->IsEntering(2));
    EXPECT_EQ(CellAlpha(*list->CellForIndex(2)), 1.0f);
    EXPECT_EQ(CellRect(2), still);
    EXPECT_EQ(TweenManager::Ins().ActiveCount(list), 0u) << "nothing left to keep the loop awake";
}

TEST_F(ListViewTest, ACellTakenOffAnEntranceIsWholeInThePoolAndForTheNextEntry) {
    for (int i = 0; i < 30; ++i) source.heights.push_back(100);
    list->ReloadData(ReloadPosition::End);
    list->AnimateEntrance(29, 0.2, 24);
    Loop::Ins().RunFor(0.05);
    Node* entering = list->CellForIndex(29);
    ASSERT_LT(CellAlpha(*entering), 1.0f);

    list->SetScrollPosition(1000);  // entry 29 leaves the view before its entrance is over
    ASSERT_EQ(list->CellForIndex(29), nullptr);
    EXPECT_EQ(CellAlpha(*entering), 1.0f) << "pooled or reused, whole";
    list->SetScrollPosition(0);
    const std::vector<int> shown = CellIndices();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](int i) {
        return list->CellForIndex(i) == entering;
    })) << "the cell is reused";
    for (const int i : shown) {
        EXPECT_EQ(CellAlpha(*list->CellForIndex(i)), 1.0f) << "entry " << i;
        EXPECT_FLOAT_EQ(CellRect(i).y, list->EntryTop(i)) << "entry " << i;
    }
    // An entry that goes away takes its entrance with it.
    list->AnimateEntrance(0, 0.2, 24);
    source.heights.clear();
    list->ReloadData(ReloadPosition::Start);
    EXPECT_FALSE(list->IsEntering(0));
}

TEST_F(ListViewTest, AViewportThatChangesSizeKeepsTheEndInView) {
    for (int i = 0; i < 30; ++i) source.heights.push_back(100);
    list->ReloadData(ReloadPosition::End);
    viewport->SetSize({kViewWidth, 500});
    ui.Layout();
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());
    EXPECT_EQ(list->LastVisibleIndex(), 29);
    EXPECT_EQ(list->FirstVisibleIndex(), 25);
    EXPECT_NE(list->CellForIndex(25), nullptr);
}

// The per-frame cost: the same scroll path over a 10-entry and a 10,000-entry list of the
// same heights asks the source the same number of times in every frame.
TEST(ListViewCost, SourceCallsPerFrameDoNotDependOnTheListLength) {
    const auto run = [](int count) {
        engine::Context ctx;
        UiRoot& ui = UiRoot::Ins();
        Node& viewport =
            testing::Child(ui.Root(), "List", testing::TopLeft(0, 0, kViewWidth, kViewHeight));
        ListView& list = viewport.AddComponent<ListView>();
        FakeSource source;
        for (int i = 0; i < count; ++i)
            source.heights.push_back(80.0f + static_cast<float>(i % 4) * 40);
        list.SetSpacing(10);
        list.SetDataSource(&source);
        list.ReloadData(ReloadPosition::Start);
        EXPECT_EQ(source.heightCalls,
                  count + source.cellCalls);        // once each, and again for each built cell
        std::vector<std::pair<int, int>> perFrame;  // (CellHeight, CellAt) calls
        // Down and back inside the first 10 entries' 1,410 units (overscan included).
        for (int frame = 0; frame < 120; ++frame) {
            source.heightCalls = source.cellCalls = 0;
            const float position =
                frame < 60 ? static_cast<float>(frame) * 15 : static_cast<float>(119 - frame) * 15;
            list.Scroller().SetScrollPosition(position);
            ui.Update(1.0 / 60);
            ui.Layout();
            perFrame.emplace_back(source.heightCalls, source.cellCalls);
        }
        return perFrame;
    };
    const auto shortList = run(10);
    const auto longList = run(10000);
    EXPECT_EQ(shortList, longList);
    int most = 0;
    for (const auto& [heights, cells] : longList) {
        EXPECT_EQ(heights, cells);  // one height read per cell built, none otherwise
        most = std::max(most, heights);
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 2);
}

}  // namespace
}  // namespace velmora::engine
