// The chat list: the cells the runner hands the list view, the padding that lets messages
// fill the view from the top (trim and snap to the top), restoring a saved list, handing over
// to another chapter, the background, and scripts with bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/gfx/image.h"
#include "engine/resources/atlas.h"
#include "engine/storage/save_file.h"
#include "engine/ui/input_router.h"
#include "game/storage/comfort_options.h"
#include "game/story/node_id.h"
#include "runner_fixture.h"

namespace velmora::testing {
namespace {

using K = eChatCellViewPrefab;

// Gives the full node id as text for the next column of a script row, so Id(200) is "10000200".
std::string Id(int n) { return std::to_string(N(n)); }

// Where entry `index` starts, measured from the top of the visible chat area.
float TopInView(engine::ListView& list, int index) {
    // The result is negative once the top of the entry has been scrolled out above the view.
    return list.EntryTop(index) - list.ScrollPosition();
}

// A left-hand run of messages 100, 200, ... `count` * 100 of one speaker; the last leads to
// `after`.
std::vector<ScriptRow> Messages(int count, const std::string& after = "0") {
    // Messages(3) makes 100, 200 and 300 with 100 leading to 200, 200 to 300 and 300 to "0", which
    // ends the chain. As the speaker stays the same, playing them shows one speaker line and then
    // only messages.
    std::vector<ScriptRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(
            Row(N(100 * i), "NormalDialog", i == count ? after : Id(100 * (i + 1))).Left(2, 101));
    return rows;
}

// --- Typing dots --------------------------------------------------------------------------------

// While a message's delay runs its speaker types: dots on that side, gone when the message
// arrives or the play stops, and never an entry of the list or its transcript.
TEST_F(RunnerTest, TypingDotsShowOnTheSpeakersSideOnlyWhileTheDelayRuns) {
    // The sides alternate, so dots left over from the message before would show up on the wrong
    // side.
    LoadScript({Row(N(100), "NormalDialog", Id(200), 1.0f).Left(2, 101),
                Row(N(200), "NormalDialog", Id(300), 1.0f).Right(),
                Row(N(300), "NormalDialog", "0", 1.0f).Left(2, 101)});
    engine::Node& typing = *tab_->Root().Find("ChatView/TypingIndicator");
    // The parent is checked first, since a side can be active itself while the parent hides it.
    // Any state other than exactly one active side reads as "both" and fails the checks.
    const auto shownSide = [&]() -> std::string {
        if (!typing.ActiveSelf()) return "none";
        const bool left = typing.Find("Left")->ActiveSelf();
        const bool right = typing.Find("Right")->ActiveSelf();
        return left && !right ? "left" : right && !left ? "right" : "both";
    };
    Open(N(100));
    // Half of the 1 s delay, so the message cannot have arrived yet.
    Loop().RunFor(0.5);
    EXPECT_EQ(shownSide(), "left");
    EXPECT_EQ(Runner().TypingIndicatorSide(), 1);
    EXPECT_TRUE(List().empty());

    ASSERT_TRUE(RunUntilEntries(2));  // the speaker line and message 100
    Loop().RunFor(0.5);
    EXPECT_EQ(shownSide(), "right");
    EXPECT_EQ(List().size(), 2u);
    const std::string transcript = Transcript();
    // A transcript has one line per entry: the speaker line and message 100 make two, and the dots
    // must not add a third.
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), '\n'), 2);

    // The third entry is message 200. The right-hand side adds no speaker line.
    ASSERT_TRUE(RunUntilEntries(3));
    Loop().RunFor(0.2);
    EXPECT_EQ(shownSide(), "left") << "the next message is on its way";
    // Stopped in the middle of the delay, so the dots must go without a message arriving to
    // replace them.
    Runner().StopPlaying();
    EXPECT_EQ(shownSide(), "none") << "a stopped play leaves no dots behind";
    EXPECT_EQ(Runner().TypingIndicatorSide(), 0);
}

// --- Cells --------------------------------------------------------------------------------------

TEST_F(RunnerTest, EachEntryGetsTheCellKindOfItsNode) {
    // These rows are only looked up, not played, so next ids of "0" are enough. The kind depends
    // on the node's type and position and on whether the entry is a speaker line.
    LoadScript({Row(N(100), "NormalDialog", "0").Left(2, 101),
                Row(N(200), "NormalDialog_Focused", "0").Right(),
                Row(N(300), "Monolog", "0").Left(2, 101), Row(N(400), "Select3", "0"),
                Row(N(500), "SystemMessage2", "0").Left(2, 101),
                Row(N(600), "Image_ForcePopup", "0").Right(), Row(N(700), "Artifact", "0"),
                Row(N(800), "Stat", "0").Left(2, 101), Row(N(900), "Animation", "0").Right()});
    struct Case {
        SavedChatData entry;
        // Empty when the entry's id has no node, which differs from a Blank cell: that one belongs
        // to a known node.
        std::optional<K> kind;
    };
    const Case cases[] = {
        {{N(100), 0, true}, K::ChatCell_Thumbnail_Left},
        {{N(100), 0, false}, K::ChatCell_NormalDialog_Left},
        {{N(200), 0, false}, K::ChatCell_NormalDialog_Right},
        {{N(300), 0, true}, K::ChatCell_Blank},  // a monologue's speaker line is never drawn
        {{N(400), 0, false}, K::ChatCell_Select_3},
        {{N(500), 0, false}, K::ChatCell_SystemMessage_2},  // no sides
        {{N(600), 0, false}, K::ChatCell_Image_Right},
        {{N(700), 0, false}, K::ChatCell_Artifact_Center},
        {{N(800), 0, false}, K::ChatCell_Blank},
        {{N(900), 0, false}, K::ChatCell_Blank},
        {{N(999), 0, false}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatUIComponent::CellKindOf(c.entry), c.kind)
            << c.entry.id << (c.entry.isNameCell ? " header" : "");
}

TEST_F(RunnerTest, CellsMeasureTheirEntriesAndEntriesWithoutANodeOrTemplateGetNoCell) {
    LoadScript(Messages(2));
    Runner().Initialize();
    // Messages on the left now have a cell kind but no template to build it from, which is a
    // different failure from having no node at all.
    tab_->Cells().RemoveTemplate(K::ChatCell_NormalDialog_Left);
    // Entry 2 has no node and carries a stored height of 35. The other heights are 0, so any value
    // found in them later was measured.
    Runner().SetSaveChatDataList(
        {{N(100), 0, true}, {N(100), 0, false}, {N(999), 35, false}, {N(200), 0, false}});
    // The relayout measures the cells and writes their heights back into the runner's list; until
    // then entry 0 would still read 0.
    Runner().ResizeScrollRect(true);
    engine::ListView& list = tab_->List();
    EXPECT_EQ(List()[0].height, 100.0f);  // the speaker line
    ASSERT_NE(list.CellForIndex(0), nullptr);
    EXPECT_EQ(list.CellForIndex(1), nullptr);
    EXPECT_TRUE(Reported("ChatCellViewPrefab null!!  id:ChatCell_NormalDialog_Center/positon:1"));
    EXPECT_EQ(list.CellForIndex(2), nullptr);
    EXPECT_EQ(List()[2].height, 35.0f) << "an entry without a node keeps its stored height";

    Runner().CellClear();
    EXPECT_EQ(list.CellForIndex(0), nullptr);
    EXPECT_EQ(List().size(), 4u) << "clearing the cells keeps the chat list";
}

TEST_F(RunnerTest, ReplacingTheListReadsEveryHeightAgainAppendingOnlyTheNewOnes) {
    LoadScript(Messages(1));
    Runner().Initialize();
    // Twenty messages of 140 units are 2800 high, well over the view of 1600, so the list at its
    // end cannot show entry 0.
    Runner().SetSaveChatDataList(std::vector<SavedChatData>(20, {N(100), 0, false}));
    Runner().ResizeScrollRect(true);
    engine::ListView& list = tab_->List();
    // With no cell for entry 0, its height below must come from reading every entry and not just
    // the visible ones.
    ASSERT_EQ(list.CellForIndex(0), nullptr) << "the first entry is out of view";
    ASSERT_EQ(list.EntryHeight(0), 140.0f);

    // Entries without a node keep their stored heights: the list view must read them all.
    Runner().SetSaveChatDataList(std::vector<SavedChatData>(20, {N(999), 300, false}));
    // The new list has the same count of 20, so a relayout that only looked for added entries
    // would keep the old 140 here.
    Runner().ResizeScrollRect(true);
    EXPECT_EQ(list.EntryHeight(0), 300.0f);
    // One appended entry must raise the count to 21 and bring in its own height, with no
    // replacement of the list.
    Runner().AddSaveChatDataList({N(999), 50, false});
    Runner().ResizeScrollRect(true);
    EXPECT_EQ(list.Count(), 21);
    EXPECT_EQ(list.EntryHeight(20), 50.0f);
}

// --- Padding ------------------------------------------------------------------------------------

struct TrimCase {
    const char* name;
    // Applied after a first relayout, so that only the second one trims it.
    float padding;  // bottom padding before the relayout
    std::vector<SavedChatData> list;
    float expected;
};

class RunnerTrimTest : public RunnerTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(RunnerTrimTest, RelayoutTrimsTheBottomPaddingByTheLastMessageAndItsHeader) {
    const TrimCase& c = GetParam();
    LoadScript(Messages(2));
    Runner().Initialize();
    Runner().SetSaveChatDataList(c.list);
    // The cases list their heights as 0. Without this first relayout the trim would work with
    // zeros instead of the real cell sizes.
    Runner().ResizeScrollRect(true);  // measures the cells (message 140, header 100)
    Runner().SetBottomPadding(static_cast<int>(c.padding));
    Runner().ResizeScrollRect(true);
    EXPECT_EQ(tab_->List().BottomPadding(), c.expected);
}

// Each trimmed entry takes its height and the spacing of 10: 140 + 10 = 150 for a message, 100 +
// 10 = 110 for a header. So 500 becomes 350, or 240 with the header. 180 - 150 would be 30, but
// the default of 100 is the lower limit. In LastMessage the entry before is another message, so it
// is not counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerTrimTest,
    ::testing::Values(TrimCase{"DefaultIsLeftAlone", 100, {{N(100), 0, false}}, 100},
                      TrimCase{
                          "LastMessage", 500, {{N(100), 0, false}, {N(200), 0, false}}, 500 - 150},
                      TrimCase{"LastMessageAndItsHeader",
                               500,
                               {{N(200), 0, true}, {N(200), 0, false}},
                               500 - 150 - 110},
                      TrimCase{"NeverBelowTheDefault", 180, {{N(100), 0, false}}, 100},
                      TrimCase{"EmptyListIsLeftAlone", 700, {}, 700}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Scrolling back ------------------------------------------------------------------------------

// The player's hand on the chat tab: drags and taps through the input router, as the window
// delivers them (the list's node draws nothing; its whole viewport takes the drag).
class RunnerScrollTest : public RunnerTest {
  protected:
    // `y` canvas units below the top of the chat view.
    void Pointer(engine::InputEvent::Type type, float y) {
        // The rectangle is read for each event, so the position stays relative to the list
        // wherever the tab places it.
        const engine::Rect view = tab_->List().GetNode().WorldRect();
        engine::InputEvent event;
        event.type = type;
        event.position = {view.x + 100, view.y + y};
        router_.Handle(event);
    }
    void Drag(float fromY, float toY) {
        using T = engine::InputEvent::Type;
        Pointer(T::PointerDown, fromY);
        // The first step of 30 units goes in the direction of the drag and gets it recognised; the
        // list then follows from there. A drag from 100 to 800 therefore scrolls by 800 - 130 =
        // 670.
        Pointer(T::PointerMove, fromY + (toY > fromY ? 30.0f : -30.0f));
        Pointer(T::PointerMove, toY);
        Pointer(T::PointerUp, toY);
    }
    // Press and release at the same point with no move between them, which is what sets a tap
    // apart from a drag.
    void Tap() {
        Pointer(engine::InputEvent::Type::PointerDown, 500);
        Pointer(engine::InputEvent::Type::PointerUp, 500);
    }
    // Works from the root of the tab, so events find their target through the node tree instead of
    // being handed to the list directly.
    engine::InputRouter router_{tab_->Root()};
};

TEST_F(RunnerScrollTest, ReadingBackPausesAndTheMessageInProgressDoesNotPullTheListDown) {
    std::vector<ScriptRow> rows = Messages(16);
    // With a delay of 1 s there is a message on its way while the player drags. With none, the
    // chat would run on before the hand could move.
    for (ScriptRow& row : rows) row.delay = 1.0f;
    LoadScript(rows);
    Open(N(100));
    // The header and 13 messages make 100 + 13 * 140 = 1920 units even without spacing, against a
    // view of 1600, so there is something to scroll back to.
    ASSERT_TRUE(RunUntilEntries(14));  // the header and 13 messages: more than one view
    Loop().RunFor(0.5);                // the list has glided to the newest one
    engine::ListView& list = tab_->List();
    ASSERT_FALSE(Runner().IsScrolled());

    EXPECT_FALSE(Runner().NewMessagesMarkerShown());
    Drag(100, 800);  // pulls the list down: earlier messages come into view
    EXPECT_FALSE(Runner().IsRunningOn()) << "scrolling away pauses";
    // Kept to show that the arriving message does not move the reader. The distance of 670 from
    // the end is the drag of 700 less its first 30 units.
    const float readingAt = list.ScrollPosition();
    EXPECT_NEAR(readingAt, list.ScrollSize() - 670, 1.0f);
    // The message whose delay was running still arrives, below where the player reads.
    ASSERT_TRUE(RunUntilEntries(15, 3.0));
    EXPECT_EQ(list.ScrollPosition(), readingAt);
    EXPECT_TRUE(Runner().NewMessagesMarkerShown()) << "what came in below is announced";
    Tap();  // a tap away from the end hurries, and does not resume
    // Three seconds would be enough for more messages at 1 s each, so a count that stays at 15
    // shows that the tap did not resume the play.
    Loop().RunFor(3.0);
    EXPECT_EQ(List().size(), 15u);
    EXPECT_FALSE(Runner().IsRunningOn());

    // One call has to undo all three states: scrolled away, paused and marker shown.
    Runner().ReturnToLatest();  // the marker's tap goes back to the newest messages
    EXPECT_FALSE(Runner().IsScrolled());
    EXPECT_TRUE(Runner().IsRunningOn());
    EXPECT_FALSE(Runner().NewMessagesMarkerShown());
    // Message 15 is entry 16, since the speaker line counts as an entry. It shows that the play
    // really goes on and that the list follows it again.
    ASSERT_TRUE(RunUntilEntries(16, 3.0));
    EXPECT_FALSE(Runner().IsScrolled()) << "at the end, new messages are followed again";
}

TEST_F(RunnerScrollTest, ADragOnAPausedChatIsNoTapAndLeavesItPaused) {
    LoadScript(Messages(3));
    Open(N(100));
    ASSERT_TRUE(RunUntilEntries(2));
    // After this call with false the chat is paused, as the check after the drag relies on.
    Runner().Play_Pause_Toggle(false);
    Loop().RunFor(1.0);  // past the double-tap window of the pause
    Drag(700, 500);      // towards the end: the list stretches and springs back
    // The release at the end of a drag must not be taken for a tap, as a tap here would resume the
    // chat.
    EXPECT_FALSE(Runner().IsRunningOn());
    Loop().RunFor(1.0);
    Tap();  // a tap at the end resumes
    EXPECT_TRUE(Runner().IsRunningOn());
}

TEST_F(RunnerTest, ANewMessageEntersAndTheListGlidesAfterItWhileTheChatPlaysOn) {
    std::vector<ScriptRow> rows = Messages(16);
    for (ScriptRow& row : rows) row.delay = 1.0f;
    LoadScript(rows);
    Open(N(100));
    // The loop stops as soon as the entry is there, so its entrance and the glide of the list can
    // still be seen under way.
    ASSERT_TRUE(RunUntilEntries(14));  // more than one view
    engine::ListView& list = tab_->List();
    const int last = static_cast<int>(List().size()) - 1;
    EXPECT_TRUE(list.IsEntering(last));
    EXPECT_FALSE(list.IsEntering(last - 1)) << "the message before came in a second ago";
    EXPECT_LT(list.ScrollPosition(), list.ScrollSize()) << "on its way to the end";
    EXPECT_FALSE(Runner().IsScrolled()) << "a glide to the end is no reading back";
    // 0.1 s and then 0.2 s more are 0.3 s after the arrival: long enough for entrance and glide to
    // finish, but well short of the next message's 1 s. That is why the count must still be 14.
    Loop().RunFor(0.1);
    EXPECT_TRUE(Runner().IsRunningOn());

    Loop().RunFor(0.2);
    EXPECT_FALSE(list.IsEntering(last));
    EXPECT_EQ(list.ScrollPosition(), list.ScrollSize());
    EXPECT_EQ(List().size(), 14u) << "the runner kept its own time";
}

TEST_F(RunnerTest, ARestoredChatAndReducedMotionShowEveryEntryInPlaceAtOnce) {
    LoadScript(Messages(30));
    Runner().Initialize();
    // Set as a whole list, not played entry by entry. Motion is not reduced yet, so this part
    // shows that restoring by itself animates nothing.
    Runner().SetSaveChatDataList(std::vector<SavedChatData>(20, {N(100), 0, false}));
    Runner().ResizeScrollRect(true);
    engine::ListView& list = tab_->List();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(list.IsEntering(i)) << "restored entry " << i;
    EXPECT_EQ(list.ScrollPosition(), list.ScrollSize());

    // Switched on only now, so the entry added by playing tests the option separately from the
    // restored ones.
    ComfortOptions::SetReducedMotion(true);
    DataManager::SetId(N(100));
    Runner().ProcessChatData(false);
    ASSERT_TRUE(RunUntilEntries(21));
    // Index 20 is the first entry that the play added after the 20 restored ones.
    EXPECT_FALSE(list.IsEntering(20));
    EXPECT_FALSE(list.IsScrollAnimating());
    EXPECT_EQ(list.ScrollPosition(), list.ScrollSize());
}

TEST_F(RunnerTest, SnapToTopOnAMessageKeepsItAtTheTopAndTheNextMessagesFillTheViewDownwards) {
    // Twelve messages take 12 * 150 = 1800 units with spacing, more than the view, so the snap has
    // something to push out above it.
    std::vector<ScriptRow> rows = Messages(12, Id(1300));
    rows.push_back(
        Row(N(1300), "NormalDialog", Id(1400)).Left(2, 101).Cmd(1, "SnapToTop", "None", ""));
    rows.push_back(Row(N(1400), "NormalDialog", Id(1500)).Left(2, 101));
    rows.push_back(Row(N(1500), "NormalDialog", "0").Left(2, 101));
    LoadScript(rows);
    Open(N(100));
    // The current id moves on to 1400 only after node 1300 has run its command, and message 1400
    // is not in the list yet. The last entry is therefore the snapped message.
    ASSERT_TRUE(RunUntil([&] { return DataManager::Id() == N(1400); }));
    engine::ListView& list = tab_->List();
    // The index stays good for the rest of the test because entries are only appended after it.
    const int snapped = Runner().ChatDataLastIndex();
    // The command pads by the whole view of 1600, and the relayout trims the message's 140 and the
    // spacing of 10, which leaves 1450.
    EXPECT_EQ(list.BottomPadding(), 1600.0f - 150) << "one view, less the message kept in view";
    const float top = TopInView(list, snapped);
    EXPECT_GE(top, 0.0f);
    EXPECT_LE(top, list.Spacing());
    // 140 is the height of the message before, so this checks that its bottom edge is at or above
    // the top of the view.
    EXPECT_LE(TopInView(list, snapped - 1) + 140, 0.0f) << "everything before it is above the view";

    ASSERT_TRUE(RunUntil([&] { return List().back().id == N(1500); }));
    // Each new message adds 150 units to the content and the trim takes the same 150 from the
    // padding. The total length, and with it the scroll position at the end, stays the same.
    EXPECT_EQ(TopInView(list, snapped), top) << "nothing moves up while the view fills";
    EXPECT_EQ(TopInView(list, snapped + 2), top + 2 * 150);
    // Three messages have been trimmed by now, the snapped one and the two after it: 1600 - 450 =
    // 1150.
    EXPECT_EQ(list.BottomPadding(), 1600.0f - 3 * 150);
}

TEST_F(RunnerTest, SnapToTopOnABlankNodeTakesTheLastMessageOutOfViewToo) {
    std::vector<ScriptRow> rows = Messages(3, Id(400));
    // A Blank node adds no entry of its own, so the last entry at the snap is message 300.
    rows.push_back(Row(N(400), "Blank", Id(500)).Cmd(1, "SnapToTop", "None", ""));
    // The delay of 0.5 s leaves time to check the list after the snap and before this message
    // arrives.
    rows.push_back(Row(N(500), "NormalDialog", "0", 0.5f).Right());
    LoadScript(rows);
    Open(N(100));
    ASSERT_TRUE(RunUntil([&] { return DataManager::Id() == N(500); }));
    engine::ListView& list = tab_->List();
    // The trim leaves one spacing of the last message's bottom edge at the top of the view.
    const int last = Runner().ChatDataLastIndex();
    // The top of the last message plus its height of 140 is its bottom edge, which may reach at
    // most the spacing of 10 into the view.
    EXPECT_LE(TopInView(list, last) + 140, list.Spacing());

    const float lastTop = TopInView(list, last);
    ASSERT_TRUE(RunUntil([&] { return List().back().id == N(500); }));
    EXPECT_EQ(TopInView(list, last), lastTop) << "the next message comes in below, at the top";
    // The new entry starts directly below the last one, 140 + 10 = 150 units further down, and so
    // close to the top of the view.
    EXPECT_EQ(TopInView(list, last + 1), lastTop + 140 + list.Spacing());
}

TEST_F(RunnerTest, SnapToTopOperationPadsByOneViewLessTheLastMessageWhenAsked) {
    LoadScript(Messages(3));
    Open(N(100));
    // Four entries are the speaker line and all three messages, so the last message is known and
    // measured before the padding is computed from it.
    ASSERT_TRUE(RunUntilEntries(4));
    Runner().SnapToTop(true);
    // Read straight after the call, with no relayout in between, so just the height of 140 is
    // taken off and the spacing is not.
    EXPECT_EQ(tab_->List().BottomPadding(), 1600.0f - 140);
    Runner().SnapToTop(false);
    // The padding is set anew and not built up from the value before: the second call gives the
    // full 1600.
    EXPECT_EQ(tab_->List().BottomPadding(), 1600.0f);
}

// --- Restore and hand-over ----------------------------------------------------------------------

TEST_F(RunnerTest, RestoreAtASavedNodeShowsTheListUpToTheNodeBeforeAndPlaysItAgain) {
    std::vector<ScriptRow> rows = Messages(3);
    rows[2].delay = 1.0f;
    LoadScript(rows);
    LoadTexts({{N(100), "one"}, {N(200), "two"}, {N(300), "three"}});
    LoadNames({{101, "Mira"}});
    // The saved position is message 300, and the list stored next also contains its entry, as if
    // the game had been left while that message was on screen.
    DataManager::SetId(N(300));
    DataManager::SaveChatData(
        {{N(100), 100, true}, {N(100), 140, false}, {N(200), 140, false}, {N(300), 140, false}});

    // What the game screen does when it opens.
    Runner().Initialize();
    Runner().SetSaveChatDataList(DataManager::LoadChatData());
    Runner().ResizeScrollRect(true);
    // Loading leaves out the entry of the current node; otherwise message 300 would be there twice
    // once it is played again.
    EXPECT_EQ(Transcript(), "L\theader\tMira\t\nL\tmessage\tMira\tone\nL\tmessage\tMira\ttwo\n");
    Runner().ProcessChatData(false);
    // 0.9 s is short of the node's delay of 1 s, and the 0.3 s allowed after it takes in the
    // moment of arrival.
    Loop().RunFor(0.9);
    EXPECT_EQ(List().size(), 3u) << "played again with its delay";
    ASSERT_TRUE(RunUntilEntries(4, 0.3));
    EXPECT_EQ(ChatTranscriptLine(List().back()), "L\tmessage\tMira\tthree");
}

// Chapter 4 consists of a single node with its text here, which is enough as a place to arrive at.
class HandOverTest : public RunnerTest {
  protected:
    // The first node of chapter 4 has the id 40000100, outside the range of the chapter 1 nodes
    // used by the other tests.
    static constexpr int kChapter4First = FirstNodeOf(4);

    void SetUp() override {
        std::string source = storyc::HeaderRow("ChatData4") + "\n" +
                             Row(kChapter4First, "NormalDialog", "0").Line() + "\n";
        const storyc::BuildResult built = storyc::BuildTable("ChatData4.tsv", source);
        ASSERT_TRUE(built.ok());
        ParseTableBytes<ChatData4>(built.bytes, "ChatData4");
        const storyc::BuildResult texts = storyc::BuildTable(
            "Chat4KOR.tsv", storyc::HeaderRow("Chat4KOR") + "\n" + std::to_string(kChapter4First) +
                                "\t\t\tChapter four\n");
        ASSERT_TRUE(texts.ok());
        ParseTableBytes<Chat4KOR>(texts.bytes, "Chat4KOR");
        // The chat hands over as the game screen wires it.
        tab_ = MakeTab([this](int nodeId) { app_.ResetChatDataPoc(nodeId); });
    }

    // Rows of the chat list as stored, unfiltered.
    static size_t StoredChatRows() {
        // Reads the save file directly, because DataManager::LoadChatData drops the entry of the
        // current node and could hide a row that is still stored. A missing value and an empty
        // list both count as 0.
        auto stored = engine::SaveFileLibrary::Ins().LoadValue(DataManager::AUTO_SAVED_GAME_DATA,
                                                               "ChatDataList");
        return stored ? std::get<engine::SaveRecordList>(*stored).size() : 0;
    }

    // The target of the tab's callback, which catches `this`. The tab is made again in SetUp, when
    // this member already exists.
    AppMain app_;
};

TEST_F(HandOverTest, NextIdInAnotherChapterRestartsTheChatThereWithAnEmptyStoredList) {
    LoadScript({Row(N(100), "NormalDialog", Id(200)),
                Row(N(200), "NormalDialog", std::to_string(kChapter4First))});
    Open(N(100));
    ASSERT_TRUE(RunUntilEntries(1));
    // Puts one row into the file, so that the 0 after the hand-over shows it was emptied and not
    // just unused.
    DataManager::SaveChatData(List());  // what a focus loss would have stored
    ASSERT_EQ(StoredChatRows(), 1u);
    ASSERT_TRUE(RunUntil([&] { return DataManager::Id() == kChapter4First; }));
    EXPECT_EQ(StoredChatRows(), 0u);
    EXPECT_EQ(app_.SceneManager().GameScreenOpenCount(), 1);
    // The old runner must have ended its play; a task left over could go on writing to the shared
    // progress.
    EXPECT_EQ(RunnerTasks(), 0u);
    // The two entries are the messages of chapter 1. The first node of chapter 4 must not be added
    // to this list.
    EXPECT_EQ(List().size(), 2u) << "the old screen shows nothing new";
}

TEST_F(HandOverTest, ChangingChapterStopsTheCommandInProgress) {
    // The delay counts twice: message 100 arrives after 5 s, and its SnapToTop then waits 5 s more
    // before slot 2 may run. This gives a long stretch in which the command is in progress.
    LoadScript({Row(N(100), "NormalDialog", Id(200), 5.0f)  // SnapToTop waits the delay again
                    .Cmd(1, "SnapToTop", "None", "")
                    .Cmd(2, "Set", "Event", "21"),
                Row(N(200), "NormalDialog", "0")});
    Open(N(100));
    ASSERT_TRUE(RunUntilEntries(1));
    // A few frames get the play into the snap's wait, which is the state to be interrupted.
    Loop().RunFrames(3);
    // The play is stopped before the position changes, so the old chain cannot go on from the new
    // node.
    Runner().StopPlaying();  // what the application root does to the game screen's chat
    app_.ResetChatDataPoc(kChapter4First);
    EXPECT_EQ(RunnerTasks(), 0u);
    // Six seconds are longer than the 5 s wait. Had the command survived, it would have set event
    // 21 by now.
    Loop().RunFor(6.0);
    EXPECT_FALSE(DataManager::GetEventContains(21)) << "slot 2 never ran";
    EXPECT_EQ(List().size(), 1u);
    EXPECT_TRUE(DataManager::LoadChatData().empty());
    EXPECT_EQ(DataManager::Id(), kChapter4First);
}

TEST_F(HandOverTest, OptionLeadingIntoAnotherChapterHandsOverAfterItsCommands) {
    // The first option takes entry 0 and the second entry 2, so the 0 in the middle belongs to
    // neither of them.
    LoadScript({Row(N(400), "Select", std::to_string(kChapter4First) + ",0," + Id(500))
                    .Cmd(1, "Set", "Event", "31"),
                Row(N(500), "NormalDialog", "0")});
    Open(N(400));
    ASSERT_TRUE(RunUntilEntries(1));
    Runner().ContinueToNextId(0);
    // Moving to the new chapter too early would lose the option's commands, so event 31 must be
    // set by the time the new id is seen.
    ASSERT_TRUE(RunUntil([&] { return DataManager::Id() == kChapter4First; }, 1.0));
    EXPECT_TRUE(DataManager::GetEventContains(31));
    EXPECT_EQ(app_.SceneManager().GameScreenOpenCount(), 1);
    EXPECT_EQ(RunnerTasks(), 0u);
}

TEST_F(RunnerTest, DestroyingARunnerStopsItsTasksButNotThoseOfTheRunnerThatReplacedIt) {
    LoadScript(
        {Row(N(100), "NormalDialog", Id(200), 1.0f), Row(N(200), "NormalDialog", "0", 1.0f)});
    Open(N(100));
    // Half of the first node's delay, so the old runner still has a task waiting when its
    // replacement starts.
    Loop().RunFor(0.5);
    // Both runners live side by side for a moment, as the new one is built before the old one is
    // destroyed. Tasks must therefore be told apart by their owner.
    StandInChatTab replacement;  // the game screen built anew
    replacement.Runner().Initialize();
    replacement.Runner().ProcessChatData(false);
    // Has to be fetched before the reset, since Runner() goes through tab_, which is null
    // afterwards.
    const void* destroyed = Runner().TaskOwner();
    tab_.reset();
    EXPECT_EQ(engine::Scheduler::Ins().RunningCount(destroyed), 0u);
    EXPECT_EQ(engine::Scheduler::Ins().RunningCount(replacement.Runner().TaskOwner()), 1u);
    // The replacement has to show both messages, which proves that its task is not just counted
    // but still runs.
    ASSERT_TRUE(RunUntil([&] { return replacement.Runner().SaveChatDataList().size() == 2; }));
}

// --- Background ---------------------------------------------------------------------------------

TEST_F(RunnerTest, BackgroundShowsTheNamedPictureAndKeepsItsPictureForAnUnknownName) {
    AppMain app;
    auto sheet = std::make_shared<engine::Image>(4, 4);
    // The atlas holds a single frame, "bg_night", so any other name is unknown to it.
    app.SetUiAtlas(std::make_shared<engine::Atlas>(
        "UI", sheet, std::vector<engine::Atlas::Frame>{{"bg_night", {0, 0, 4, 4}, {0.5f, 0.5f}}}));
    Runner().Initialize();
    engine::ImageView& background = tab_->Background();
    EXPECT_FALSE(background.sprite);
    // The alpha of 0 keeps an image view without a picture from being drawn as a plain coloured
    // area.
    EXPECT_EQ(background.color.a, 0.0f) << "cleared and transparent until a picture is set";

    Runner().SetBackGroundImg("bg_night");
    EXPECT_EQ(background.sprite.name, "bg_night");
    // The colour must change along with the picture: with the alpha still at 0 the new background
    // would stay invisible.
    EXPECT_EQ(background.color, engine::Color::White());
    Runner().SetBackGroundImg("");
    Runner().SetBackGroundImg("bg_missing");
    // A failed lookup is reported but changes nothing, so the player keeps the last background
    // that worked.
    EXPECT_EQ(background.sprite.name, "bg_night");
    EXPECT_TRUE(Reported("Background image is none !! / name:bg_missing"));
}

// --- Bad data -----------------------------------------------------------------------------------

struct BadCase {
    const char* name;
    std::vector<ScriptRow> rows;
    // A number within chapter 1, turned into a full id by N. It may name a node that has no row,
    // as 999 does.
    int start;
    const char* report;       // what the error sink receives
    size_t entries;           // entries shown before the chain stops
    bool setsEvent5 = false;  // the failing node sets event 5: its commands still run
};

class RunnerBadDataTest : public RunnerTest, public ::testing::WithParamInterface<BadCase> {};

// Each script has to fail in three visible ways: it reports the problem, keeps the entries shown
// so far, and ends its task.
TEST_P(RunnerBadDataTest, ChainReportsAndStopsWithoutCrashingOrHanging) {
    const BadCase& c = GetParam();
    LoadScript(c.rows);
    Open(N(c.start));
    // The rows have no delays, so 3 s are ample for the chain to stop. A task still counted after
    // that would mean that it hangs.
    Loop().RunFor(3.0);
    EXPECT_TRUE(Reported(c.report)) << DiagnosticsTranscript();
    EXPECT_EQ(List().size(), c.entries);
    EXPECT_EQ(RunnerTasks(), 0u);
    EXPECT_EQ(DataManager::GetEventContains(5), c.setsEvent5);
}

// Blank nodes and missing nodes add no entry, hence the counts of 0. In the failed condition case
// event 77 was not set, so slot 2 fails and asks for a second next id that the row lacks; slot 1
// has set event 5 all the same. The case in another chapter relies on the fixture's tab having no
// callback for changing chapters.
INSTANTIATE_TEST_SUITE_P(
    Scripts, RunnerBadDataTest,
    ::testing::Values(BadCase{"CurrentNodeMissing",
                              {Row(N(100), "NormalDialog", "0")},
                              999,
                              "id:10000999 / Table.ChatData is none !!",
                              0},
                      BadCase{"NextNodeMissing",
                              {Row(N(100), "NormalDialog", Id(999))},
                              100,
                              "id:10000999 / Table.ChatData is none !!",
                              1},
                      BadCase{"NoNextIds",
                              {Row(N(100), "NormalDialog", "").Cmd(1, "Set", "Event", "5")},
                              100,
                              "ID:10000100/nextIndices is null !!! ",
                              1,
                              true},
                      BadCase{"RandomWithoutNextIds",
                              {Row(N(100), "Blank", "").Random()},
                              100,
                              "ID:10000100/nextIndices is null !!! ",
                              0},
                      BadCase{"FailedConditionWithOneNextId",
                              {Row(N(100), "NormalDialog", Id(200))
                                   .Cmd(1, "Set", "Event", "5")
                                   .Cmd(2, "Contains", "Event", "77"),
                               Row(N(200), "NormalDialog", "0")},
                              100,
                              "ID:10000100/nextIndices has no entry for a failed condition !!! ",
                              1,
                              true},
                      BadCase{"NextIdInAnotherChapterWithoutAHandOver",
                              {Row(N(100), "NormalDialog", std::to_string(FirstNodeOf(4)))},
                              100,
                              "ID:10000100/next id 40000100 is in another chapter, but nothing "
                              "takes the chat there !!",
                              1},
                      BadCase{"NodeTypeOutsideTheVocabulary",
                              {Row(N(100), "NormalDialog", Id(200)), Row(N(200), "42", Id(300)),
                               Row(N(300), "NormalDialog", "0")},
                              100,
                              "ID:10000200/type:42 is not a node type",
                              1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RunnerTest, MissingTextShowsItsPlaceholderAndUnknownCommandsActAsNone) {
    // No texts are loaded here, so each message falls back to its placeholder.
    LoadScript({Row(N(100), "NormalDialog", Id(200))
                    .Cmd(1, "77", "None", "")
                    .Cmd(2, "Param", "Event", "1"),
                Row(N(200), "NormalDialog", "0")});
    Open(N(100));
    // The second entry is the proof that neither slot counts as a failed condition: a failure
    // would have stopped the chain at node 100, which has just one next id.
    ASSERT_TRUE(RunUntilEntries(2));
    EXPECT_EQ(ChatTranscriptLine(List()[0]),
              "C\tmessage\t\tid:10000100 / Not Contain in Table.ChatLanguage!!");
}

}  // namespace
}  // namespace velmora::testing
