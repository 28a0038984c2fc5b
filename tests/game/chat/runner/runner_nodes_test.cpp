// How each kind of node plays: speaker headers, choices of every kind, random and
// conditional next nodes, and the front elements with their waits, taps and scroll lock.
#include <gtest/gtest.h>

#include "engine/loop/random.h"
#include "runner_fixture.h"

namespace velmora::testing {
namespace {

// Gives the full id of a short node number as text, the form the next-id column takes. The report
// text expected further down shows the scale: N(100) is 10000100, so Id(100) is "10000100".
std::string Id(int n) { return std::to_string(N(n)); }

// Compares the id alone and not the kind of entry, so the caller has to pass the id of a choice
// node. The empty test comes first because back() on an empty vector is undefined, and the list is
// polled while it may still be empty.
bool LastIsChoiceOf(const std::vector<SavedChatData>& list, int id) {
    return !list.empty() && list.back().id == id;
}

// --- Speaker headers ----------------------------------------------------------------------------

TEST_F(RunnerTest, SpeakerHeaderOnceForARunOfMessagesAgainAfterAChoiceOrMonologNeverCentred) {
    // In Left(2, 101) the first number is the picture and the second the name id. The chain is
    // laid out so that each thing that can end a run of one speaker comes up in turn: a choice, a
    // monologue and a message from the right.
    LoadScript({
        Row(N(100), "NormalDialog", Id(200)).Left(2, 101),
        Row(N(200), "NormalDialog", Id(300)).Left(2, 101),
        Row(N(300), "NormalDialog", Id(400)).Left(2, 101),
        Row(N(400), "Select", Id(500) + ",0," + Id(500)),
        Row(N(500), "NormalDialog", Id(600)).Left(2, 101),
        Row(N(600), "Monolog", Id(700)).Left(2, 101),
        Row(N(700), "NormalDialog", Id(800)).Left(2, 101),
        Row(N(800), "NormalDialog", Id(900)).Right(),
        Row(N(900), "NormalDialog", Id(1000)).Left(2, 101),
        Row(N(1000), "NormalDialog", "0").Left(2, 101).Centre(),  // keeps its speaker
    });
    LoadTexts({{N(100), "Hi"},
               {N(200), "Are you there?"},
               {N(300), "Hello?"},
               {N(400), "Yes/No"},
               {N(500), "Good."},
               {N(600), "(thinking)"},
               {N(700), "Anyway."},
               {N(800), "Me."},
               {N(900), "Back."},
               {N(1000), "Centred."}});
    LoadNames({{101, "Mira"}});

    Open(N(100));
    ASSERT_TRUE(RunUntil([&] { return LastIsChoiceOf(List(), N(400)); }));
    // The chain stands still at a choice, so the test has to answer it. Option 0 takes the first
    // next id, which is 500; without this call the wait below would run out.
    Runner().ContinueToNextId(0);
    ASSERT_TRUE(RunUntil([&] { return !List().empty() && List().back().id == N(1000); }));
    // One line per list entry: side, kind, speaker name and text, split by tabs. The choice is
    // missing because a picked choice leaves the list, and the monologue because it plays in front
    // of the list. "Me." has an empty name since its row gives no speaker.
    EXPECT_EQ(Transcript(),
              "L\theader\tMira\t\n"
              "L\tmessage\tMira\tHi\n"
              "L\tmessage\tMira\tAre you there?\n"
              "L\tmessage\tMira\tHello?\n"
              "L\theader\tMira\t\n"  // after the choice
              "L\tmessage\tMira\tGood.\n"
              "L\theader\tMira\t\n"  // after the monologue
              "L\tmessage\tMira\tAnyway.\n"
              "R\tmessage\t\tMe.\n"
              "L\theader\tMira\t\n"
              "L\tmessage\tMira\tBack.\n"
              "C\tmessage\tMira\tCentred.\n");
    EXPECT_EQ(tab_->Monolog().activations, std::vector<int>{N(600)});
}

// A header depends on picture and name together. 200 changes the picture alone and 300 the name
// alone, and both get one. 500 gets none, as it has the same pair (3, 102) as 300 and the system
// message between them does not break the run.
TEST_F(RunnerTest, SpeakerHeaderFollowsAChangeOfPictureOrName) {
    LoadScript({Row(N(100), "NormalDialog", Id(200)).Left(2, 101),
                Row(N(200), "Image", Id(300)).Left(3, 101),          // same name, other picture
                Row(N(300), "Artifact", Id(400)).Left(3, 102),       // other name
                Row(N(400), "SystemMessage", Id(500)).Left(3, 102),  // no header for this type
                Row(N(500), "Stat", Id(600)).Left(3, 102),  // the speaker of the line before
                Row(N(600), "Stat", "0").Left(3, 103)});
    Open(N(100));
    ASSERT_TRUE(RunUntil([&] { return !List().empty() && List().back().id == N(600); }));
    std::vector<std::pair<int, bool>> entries;
    // A header entry carries the id of the message it stands above, so the id alone cannot tell
    // the two apart; isNameCell does.
    for (const SavedChatData& e : List()) entries.emplace_back(e.id, e.isNameCell);
    EXPECT_EQ(entries, (std::vector<std::pair<int, bool>>{{N(100), true},
                                                          {N(100), false},
                                                          {N(200), true},
                                                          {N(200), false},
                                                          {N(300), true},
                                                          {N(300), false},
                                                          {N(400), false},
                                                          {N(500), false},
                                                          {N(600), true},
                                                          {N(600), false}}));
}

// --- Choices ------------------------------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    const char* type;
    const char* next;  // next ids by letter: A..D are message nodes, 0 none
    // Counted from zero, as ContinueToNextId takes it.
    int option;
    int expectedNode;         // the node shown after the pick; 400 = the choice again
    std::vector<int> events;  // events set by the commands that ran (slot n sets event 10 + n)
};

class RunnerChoiceTest : public RunnerTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Plays a message, then a choice, picks one option and checks three results: which node follows,
// which command slots ran, and whether the list and the pause button change at the right moment.
TEST_P(RunnerChoiceTest, OptionLeadsToItsNextIdAndRunsItsCommands) {
    const ChoiceCase& c = GetParam();
    std::string next;
    // Swaps letters for ids and copies the rest as it stands. "A,0,B" becomes the id of 500, then
    // 0, then the id of 600, so commas and zeros keep their places in the list.
    for (const char* p = c.next; *p; ++p) {
        if (*p >= 'A' && *p <= 'D')
            next += Id(500 + 100 * (*p - 'A'));
        else
            next += *p;
    }
    ScriptRow choice = Row(N(400), c.type, next);
    // Every slot sets its own event, slot 1 event 11 up to slot 4 event 14, so the events found
    // afterwards tell which slots an option ran.
    for (int slot = 1; slot <= 4; ++slot)
        choice.Cmd(slot, "Set", "Event", std::to_string(10 + slot));
    // The 5-second delay on the four target nodes is what gives the 0.25-second limit below its
    // meaning: a target that waited for its delay would miss it by far.
    LoadScript({Row(N(300), "NormalDialog", Id(400)), choice,
                Row(N(500), "NormalDialog", "0", 5.0f), Row(N(600), "NormalDialog", "0", 5.0f),
                Row(N(700), "NormalDialog", "0", 5.0f), Row(N(800), "NormalDialog", "0", 5.0f)});
    Open(N(300));
    ASSERT_TRUE(RunUntil([&] { return LastIsChoiceOf(List(), N(400)); }));
    EXPECT_FALSE(screen_.playPauseEnabled) << "no pause while a choice waits";
    // The message 300 and the choice. The sizes checked after the pick build on this: 1 when the
    // choice has gone, 2 when the next node is in.
    ASSERT_EQ(List().size(), 2u);

    Runner().ContinueToNextId(c.option);
    EXPECT_TRUE(screen_.playPauseEnabled);
    EXPECT_EQ(List().size(), 1u) << "the choice leaves the list at once";
    // Shown without its 5-second delay.
    ASSERT_TRUE(RunUntil([&] { return List().size() == 2; }, 0.25));
    EXPECT_EQ(List().back().id, N(c.expectedNode));
    // The current node moves along with the list, also when the choice is played again and the id
    // is 400 once more.
    EXPECT_EQ(DataManager::Id(), N(c.expectedNode));
    std::vector<int> events;
    // Collects in ascending order, so the expected lists must be ascending too. The order in which
    // the slots ran is not checked.
    for (int e = 11; e <= 14; ++e)
        if (DataManager::GetEventContains(e)) events.push_back(e);
    EXPECT_EQ(events, c.events);
}

// A Select option owns two slots and every second next id: option 1 runs slots 3 and 4 and reads
// the third id, so "A,0,B" leads to 600. With "A,B" there is no third id and the choice comes
// back. In Select3 and Select4 option n reads next id n + 1 and runs slot n + 1 alone: option 2 of
// Select3 reads C, which is 700, and sets event 13. The slot runs even where the next id is
// missing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RunnerChoiceTest,
    ::testing::Values(
        ChoiceCase{"SelectFirst", "Select", "A,0,B", 0, 500, {11, 12}},
        ChoiceCase{"SelectSecondTakesTheThirdNextId", "Select", "A,0,B", 1, 600, {13, 14}},
        ChoiceCase{"SelectSecondWithTwoNextIdsReplaysTheChoice", "Select", "A,B", 1, 400, {13, 14}},
        ChoiceCase{"SelectOtherOptionRunsNothing", "Select", "A,0,B", 2, 400, {}},
        ChoiceCase{"Select3Third", "Select3", "A,B,C", 2, 700, {13}},
        ChoiceCase{"Select4Fourth", "Select4", "A,B,C,D", 3, 800, {14}},
        ChoiceCase{"Select3PastItsNextIdsStays", "Select3", "A,B,C", 3, 400, {14}}),
    [](const auto& param) { return std::string(param.param.name); });

// A next id of 0 differs from a missing one: the missing one brings the choice back, while 0 ends
// the chain. The option's command still runs, and the current node stays at the choice.
TEST_F(RunnerTest, OptionLeadingToNoNodeEndsTheChainAtTheChoice) {
    LoadScript({Row(N(400), "Select", "0,0," + Id(500)).Cmd(1, "Set", "Event", "11"),
                Row(N(500), "NormalDialog", "0")});
    Open(N(400));
    ASSERT_TRUE(RunUntil([&] { return LastIsChoiceOf(List(), N(400)); }));
    Runner().ContinueToNextId(0);
    // Runs for a fixed time because nothing is expected to happen, so there is no condition to
    // wait for.
    Loop().RunFor(1.0);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(DataManager::Id(), N(400));
    EXPECT_TRUE(DataManager::GetEventContains(11));
    EXPECT_EQ(RunnerTasks(), 0u);
}

TEST_F(RunnerTest, ADreamPanelOpenedByAnOptionKeepsTheChatPausedUntilItCloses) {
    LoadScript({Row(N(400), "Select", Id(500) + ",0," + Id(600)).Cmd(1, "Show", "Dream2", "7"),
                Row(N(500), "NormalDialog", Id(600)), Row(N(600), "NormalDialog", "0")});
    Open(N(400));
    ASSERT_TRUE(RunUntil([&] { return LastIsChoiceOf(List(), N(400)); }));
    Runner().ContinueToNextId(0);
    // The pick shows 500 first, and the step on to 600 is then held back as a pending
    // continuation.
    ASSERT_TRUE(RunUntil([&] { return Runner().ContinuationPending(); }, 1.0));
    EXPECT_FALSE(Runner().IsRunningOn()) << "the dream panel's pause holds";
    // Gives 600 ample time to appear if the pause did not hold; the single entry below shows that
    // it did.
    Loop().RunFor(2.0);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List().back().id, N(500)) << "the node after the option is shown, then it waits";

    Runner().OnComponentAppears();  // the panel is closed
    ASSERT_TRUE(RunUntil([&] { return List().back().id == N(600); }, 2.0));
}

// Picks through the cell, as a tap would, and not by calling the runner directly as the other
// choice tests do.
TEST_F(RunnerTest, ChoiceCellPicksOnceAndIsToldWhenItShows) {
    LoadScript({Row(N(400), "Select", Id(500) + ",0," + Id(600)), Row(N(500), "NormalDialog", "0"),
                Row(N(600), "NormalDialog", "0")});
    Open(N(400));
    ASSERT_TRUE(RunUntil([&] { return LastIsChoiceOf(List(), N(400)); }));
    StandInChatCell* cell = tab_->VisibleChoiceCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->shown);
    // Option 1 reads the third next id, which is 600. Had the refused second tap counted, 500
    // would have been shown.
    EXPECT_TRUE(cell->Pick(1));
    EXPECT_FALSE(cell->Pick(0)) << "the buttons lock after the first tap";
    ASSERT_TRUE(RunUntilEntries(1));
    EXPECT_EQ(List().back().id, N(600));
    EXPECT_FALSE(cell->shown) << "the answered choice went out of view";
}

TEST_F(RunnerTest, OptionOnANodeThatIsNoChoiceIsReportedAndIgnored) {
    LoadScript({Row(N(100), "NormalDialog", "0")});
    Open(N(100));
    ASSERT_TRUE(RunUntilEntries(1));
    Runner().ContinueToNextId(0);
    // A few frames, so that a continuation started by mistake would have time to show in the list.
    Loop().RunFrames(5);
    EXPECT_TRUE(Reported("picked, but the node is no choice"));
    EXPECT_EQ(List().size(), 1u);
}

// --- Next node ----------------------------------------------------------------------------------

TEST_F(RunnerTest, RandomNextDrawsFromEveryNextIdWithoutTestingConditions) {
    // The condition's value is no number on purpose: testing it would raise a CheckCondition
    // report, so the absence of that report proves it was not tested.
    std::vector<ScriptRow> rows = {Row(N(100), "Blank", Id(200) + "," + Id(300) + "," + Id(400))
                                       .Random()
                                       .Cmd(1, "Contains", "Event", "not a number")};
    // All three targets lead back to 100, which makes an endless loop with one draw per round. The
    // blank node adds no entry, so entry i of the list is pick i.
    for (int n : {200, 300, 400}) rows.push_back(Row(N(n), "SystemMessage", Id(100)));
    LoadScript(rows);
    // Must come before Open, as the first draw follows soon after. The second generator with the
    // same seed replays the same sequence, which holds only while each pick makes one Range(0, 3)
    // draw and nothing else draws from the shared one. Range leaves out its upper bound: 0, 1 and
    // 2 give 200, 300 and 400.
    engine::Random::Ins().Seed(42);
    engine::Random expected;
    expected.Seed(42);
    Open(N(100));
    ASSERT_TRUE(RunUntilEntries(30));
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(List()[i].id, N(200 + 100 * expected.Range(0, 3))) << "pick " << i;
    EXPECT_FALSE(Reported("CheckCondition")) << "conditions are not tested on a random node";
}

struct ConditionCase {
    const char* name;
    bool event7;         // event 7 happened
    const char* slot2;   // value of the Contains/Event test in slot 2
    int expectedNode;    // 500: all held, 600: one failed
    bool slot2Reported;  // the bad value of slot 2 was tested (and reported)
};

class RunnerConditionTest : public RunnerTest,
                            public ::testing::WithParamInterface<ConditionCase> {};

// Slots 1 and 2 are conditions and slot 3 is a command. If both conditions hold, the first next id
// (500) follows, otherwise the second (600).
TEST_P(RunnerConditionTest, ConditionsAreTestedInSlotOrderUpToTheFirstFalse) {
    const ConditionCase& c = GetParam();
    LoadScript({Row(N(100), "NormalDialog", Id(500) + "," + Id(600))
                    .Cmd(1, "Contains", "Event", "7")
                    .Cmd(2, "Contains", "Event", c.slot2)
                    .Cmd(3, "Set", "Event", "99"),
                Row(N(500), "SystemMessage", "0"), Row(N(600), "SystemMessage", "0")});
    if (c.event7) DataManager::SetEventContains(7);
    // Set in every case, so that "8" in slot 2 holds and the outcome depends on event 7 and on the
    // value of slot 2.
    DataManager::SetEventContains(8);
    Open(N(100));
    ASSERT_TRUE(RunUntilEntries(2));
    EXPECT_EQ(List().back().id, N(c.expectedNode));
    // The text is matched letter by letter, so its spelling here must stay equal to what the
    // runner reports.
    EXPECT_EQ(Reported("CheckCondition vlaue wrong!!!/ID:10000100"), c.slot2Reported);
    EXPECT_TRUE(DataManager::GetEventContains(99)) << "the commands run whatever the tests said";
}

// The value "x" serves as a probe. With event 7 missing, testing stops at slot 1 and "x" is never
// reported; with event 7 present, slot 2 is reached, reports it and counts as false.
INSTANTIATE_TEST_SUITE_P(
    Slots, RunnerConditionTest,
    ::testing::Values(ConditionCase{"AllHold", true, "8", 500, false},
                      ConditionCase{"FirstFailsSecondNotTested", false, "x", 600, false},
                      ConditionCase{"SecondFailsOnItsBadValue", true, "x", 600, true}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Front elements -----------------------------------------------------------------------------

TEST_F(RunnerTest, AnimationStopsTheChainUntilItsPopoverReportsTheEnd) {
    LoadScript({Row(N(100), "Animation", Id(200), 0.5f).Left(2, 101),  // never a header
                Row(N(200), "NormalDialog", "0")});
    Open(N(100));
    // Far longer than the 0.5-second delay, so a chain that has not moved on is held by the
    // animation and not by the delay.
    Loop().RunFor(2.0);
    EXPECT_EQ(tab_->Animation().activations, std::vector<int>{N(100)});
    EXPECT_EQ(Runner().PopoverUI(), ePopoverUI::animationPopoverUIComponent);
    EXPECT_FALSE(Runner().GetScroller().ScrollEnabled());
    ASSERT_EQ(List().size(), 1u);  // the animation's blank entry
    // No task is left waiting, so the chain goes on through the ContinueToNextId call below and
    // not by itself.
    EXPECT_EQ(RunnerTasks(), 0u);
    Runner().OnChatAreaClick();   // taps do nothing over an animation
    Runner().ContinueToNextId();  // the animation ended
    ASSERT_TRUE(RunUntilEntries(2));
    EXPECT_FALSE(tab_->Animation().IsShowing());
    EXPECT_TRUE(Runner().GetScroller().ScrollEnabled());
}

// With a delay of 2 seconds the monologue appears at about 2.0 and would stay until about 4.0. The
// checks at 1.9 and 2.1 enclose its start; the tap at 2.7 has to bring the next node by 3.0, well
// before the uncut end.
TEST_F(RunnerTest, MonologShowsInFrontForItsDelayAfterItsDelayAndATapCutsTheSecondWait) {
    LoadScript({Row(N(100), "Monolog", Id(200), 2.0f), Row(N(200), "NormalDialog", "0")});
    Open(N(100));
    Loop().RunFor(1.9);
    EXPECT_TRUE(tab_->Monolog().activations.empty());
    Loop().RunFor(0.2);
    EXPECT_TRUE(tab_->Monolog().IsShowing());
    EXPECT_FALSE(Runner().GetScroller().ScrollEnabled());
    Loop().RunFor(0.6);
    Runner().OnChatAreaClick();
    ASSERT_TRUE(RunUntilEntries(1, 0.3)) << "the tap cut the monologue's second wait";
    EXPECT_EQ(List()[0].id, N(200));  // nothing of the monologue enters the list
    EXPECT_FALSE(tab_->Monolog().IsShowing());
    // Counts only the calls that hid a monologue that was showing, so it was closed once and not
    // again by a later step.
    EXPECT_EQ(tab_->Monolog().inactivationsWhileShowing, 1);
}

TEST_F(RunnerTest, ForcedImageShowsEnlargedTwiceThenEntersTheList) {
    LoadScript({Row(N(100), "Image_ForcePopup", Id(200), 1.0f).Right(),
                Row(N(200), "NormalDialog", "0", 1.0f)});
    Open(N(100));
    ASSERT_TRUE(RunUntil([&] { return tab_->Image().IsShowing(); }));
    // Two activations with the same id: the node is handed to the popover twice before it enters
    // the list.
    EXPECT_EQ(tab_->Image().activations, (std::vector<int>{N(100), N(100)}));
    EXPECT_TRUE(tab_->Image().SnapToBottomOnInactive) << "an empty list shows its end";
    EXPECT_FALSE(Runner().GetScroller().ScrollEnabled());
    EXPECT_TRUE(List().empty());
    // Taken when the popover is already up, so the time measured below is the time in front and
    // leaves out any wait before it.
    const double shownAt = Loop().Now();
    ASSERT_TRUE(RunUntilEntries(1));
    EXPECT_GE(Loop().Now() - shownAt, 1.0);
    // The first eight characters cover the side, the kind and their tabs; the name and text that
    // follow are left out.
    EXPECT_EQ(ChatTranscriptLine(List()[0]).substr(0, 8), "R\timage\t");
    ASSERT_TRUE(RunUntilEntries(2));
    EXPECT_FALSE(tab_->Image().IsShowing());
    EXPECT_EQ(tab_->Image().inactivationsWhileShowing, 1);
}

// A message takes 140 + 10 and a header 100 + 10. While the popover is open the padding is 1160 -
// 150 - 110 = 910; after it closes and the focused message enters the list, it is 900 - 260 - 150
// = 490.
TEST_F(RunnerTest, FocusedMessagePadsTheListWhileItsPopoverIsOpen) {
    LoadScript({Row(N(100), "NormalDialog", Id(200)).Left(2, 101),
                Row(N(200), "NormalDialog_Focused", Id(300), 1.0f).Left(2, 101),
                Row(N(300), "NormalDialog", "0", 1.0f)});
    Open(N(100));
    ASSERT_TRUE(RunUntil([&] { return tab_->Focused().IsShowing(); }));
    // 1080 + 80, less the message and its header above, which the relayout's trim keeps in view.
    EXPECT_EQ(Runner().GetScroller().BottomPadding(), 1160.0f - (140 + 10) - (100 + 10));
    EXPECT_EQ(Runner().PopoverUI(), ePopoverUI::focusedChatPopoverUIComponent);
    // Unlike the animation, the monologue and the forced image, a focused message leaves scrolling
    // on.
    EXPECT_TRUE(Runner().GetScroller().ScrollEnabled());
    // The header and text of the first message; the focused one joins the list when its popover
    // closes.
    EXPECT_EQ(List().size(), 2u);
    Loop().RunFor(0.6);
    Runner().OnChatAreaClick();  // cuts the time in front
    ASSERT_TRUE(RunUntilEntries(3, 0.2));
    EXPECT_FALSE(tab_->Focused().IsShowing());
    EXPECT_EQ(Runner().PopoverUI(), ePopoverUI::NONE);
    EXPECT_EQ(List().back().id, N(200));
    EXPECT_FALSE(List().back().isNameCell);
    // The popover's relayout on hide trims by the message above once more (150 + 110), then the
    // focused message itself (same speaker: no header) takes its 150.
    EXPECT_EQ(Runner().GetScroller().BottomPadding(), 900.0f - 260 - 150);
}

// The 10-second delay on the sound node is the probe: reaching 300 within 0.2 seconds is possible
// only if it is skipped. The plain blank node after it does keep its 0.5 seconds and does take
// over the front.
TEST_F(RunnerTest, SoundOnlyNodeShowsNothingAndDoesNotWait) {
    LoadScript({Row(N(100), "NormalDialog", Id(200)),
                Row(N(200), "Blank_Playsound", Id(300), 10.0f), Row(N(300), "Blank", Id(400), 0.5f),
                Row(N(400), "NormalDialog", "0")});
    Open(N(100));
    ASSERT_TRUE(RunUntil([&] { return DataManager::Id() == N(200); }));
    // One more frame lets the sound node play before the front is checked; it must still be the
    // chat cell left by the first message.
    Loop().RunFrame();
    EXPECT_EQ(Runner().PopoverUI(), ePopoverUI::CHAT_CELL) << "a sound node leaves the front alone";
    ASSERT_TRUE(RunUntil([&] { return DataManager::Id() == N(300); }, 0.2)) << "without its delay";
    ASSERT_TRUE(RunUntil([&] { return Runner().PopoverUI() == ePopoverUI::BLANK; }, 0.1));
    ASSERT_TRUE(RunUntilEntries(2, 1.0));
    EXPECT_EQ(List().back().id, N(400));
}

}  // namespace
}  // namespace velmora::testing
