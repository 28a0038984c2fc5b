// The runner's clock: node delays scaled by the chat speed, taps that cut a wait short and
// the taps that are ignored, pausing and resuming with the held-back continuation, and chains
// that loop without delays.
#include <gtest/gtest.h>

#include "runner_fixture.h"

namespace velmora::testing {
namespace {

// --- Delays -------------------------------------------------------------------------------------

struct DelayCase {
    const char* name;
    float delay;     // seconds in the script
    float speed;     // chat speed option
    double shownAt;  // game seconds after the node starts
};

class RunnerDelayTest : public RunnerTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(RunnerDelayTest, NodeShowsAfterItsDelayDividedByTheChatSpeed) {
    const DelayCase& c = GetParam();
    LoadScript({Row(N(100), "NormalDialog", "0", c.delay)});
    DataManager::SetChatAppearingSpeed(c.speed);
    const double start = Loop().Now();
    Open(N(100));
    ASSERT_TRUE(RunUntilEntries(1));
    const double shown = Loop().Now() - start;
    EXPECT_GE(shown, c.shownAt);
    EXPECT_LE(shown, c.shownAt + 2.5 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RunnerDelayTest,
                         ::testing::Values(DelayCase{"OneSecond", 1.0f, 1.0f, 1.0},
                                           DelayCase{"HalvedAtSpeedTwo", 3.0f, 2.0f, 1.5},
                                           DelayCase{"DoubledAtHalfSpeed", 1.0f, 0.5f, 2.0},
                                           DelayCase{"BadSpeedCountsAsOne", 1.0f, 0.0f, 1.0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RunnerTest, ZeroDelayShowsTheNodeOneFrameAfterTheEndOfTheFrameItStartedIn) {
    LoadScript({Row(N(100), "NormalDialog", "0")});
    Open(N(100));
    Loop().RunFrame();  // end of this frame: the node's wait starts
    EXPECT_TRUE(List().empty());
    Loop().RunFrame();  // the zero wait lasts this one frame
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].id, N(100));
}

TEST_F(RunnerTest, ChatSpeedIsReadOnceWhenEachNodeStarts) {
    LoadScript({Row(N(100), "NormalDialog", std::to_string(N(200)), 2.0f),
                Row(N(200), "NormalDialog", "0", 2.0f)});
    double start = Loop().Now();
    Open(N(100));
    Loop().RunFor(0.5);
    DataManager::SetChatAppearingSpeed(4.0f);  // too late for the node already waiting
    ASSERT_TRUE(RunUntilEntries(1));
    EXPECT_GE(Loop().Now() - start, 2.0);
    start = Loop().Now();
    ASSERT_TRUE(RunUntilEntries(2));
    EXPECT_LT(Loop().Now() - start, 0.5 + 10 * kFrame);  // commands' frames + 2 s / 4
}

// --- Taps ---------------------------------------------------------------------------------------

TEST_F(RunnerTest, TapCutsTheWaitAndATapCloserThanHalfASecondIsIgnoredWithoutResettingTheTimer) {
    LoadScript({Row(N(100), "NormalDialog", std::to_string(N(200)), 3.0f),
                Row(N(200), "NormalDialog", std::to_string(N(300)), 3.0f),
                Row(N(300), "NormalDialog", "0", 3.0f)});
    Open(N(100));
    Loop().RunFor(0.5);
    Runner().OnChatAreaClick();
    Loop().RunFrames(2);
    ASSERT_EQ(List().size(), 1u) << "the first tap cuts the 3-second wait";

    Loop().RunFor(0.4);  // the next node is waiting now
    Runner().OnChatAreaClick();
    Loop().RunFrames(3);
    EXPECT_EQ(List().size(), 1u) << "a tap 0.4 s after the last one is ignored";

    Loop().RunFor(0.2);  // 0.6 s after the first tap: counted, since the ignored one did not count
    Runner().OnChatAreaClick();
    Loop().RunFrames(2);
    EXPECT_EQ(List().size(), 2u);
}

TEST_F(RunnerTest, SpaceAndEnterHurryTheChatLikeATapOtherKeysDoNot) {
    LoadScript({Row(N(100), "NormalDialog", std::to_string(N(200)), 3.0f),
                Row(N(200), "NormalDialog", std::to_string(N(300)), 3.0f),
                Row(N(300), "NormalDialog", "0", 3.0f)});
    Open(N(100));
    Loop().RunFor(0.6);
    Runner().OnKey(engine::Key::Digit1);  // no choice waits: nothing
    Runner().OnKey(engine::Key::Left);
    Loop().RunFrames(3);
    EXPECT_TRUE(List().empty());
    Runner().OnKey(engine::Key::Space);
    ASSERT_TRUE(RunUntilEntries(1, 0.1));
    Loop().RunFor(0.6);
    Runner().OnKey(engine::Key::Enter);
    ASSERT_TRUE(RunUntilEntries(2, 0.1));
}

TEST_F(RunnerTest, TapsAreIgnoredWhileTheGameScreenIsNotInteractable) {
    LoadScript({Row(N(100), "NormalDialog", "0", 3.0f)});
    Open(N(100));
    Loop().RunFor(0.6);
    screen_.interactable = false;
    Runner().OnChatAreaClick();
    Loop().RunFrames(3);
    EXPECT_TRUE(List().empty());
    screen_.interactable = true;
    Runner().OnChatAreaClick();
    Loop().RunFrames(2);
    EXPECT_EQ(List().size(), 1u);
}

TEST_F(RunnerTest, ReleaseThatEndsADragIsNoTap) {
    LoadScript({Row(N(100), "NormalDialog", "0", 3.0f)});
    Open(N(100));
    Loop().RunFor(0.6);
    Runner().OnChatAreaClick(/*endsDrag=*/true);
    Loop().RunFrames(3);
    EXPECT_TRUE(List().empty());
}

// A tap that comes before any wait starts cuts the next wait, but a node clears a leftover
// request when it starts.
TEST_F(RunnerTest, LeftoverSkipRequestIsClearedWhenTheNextNodeStarts) {
    LoadScript({Row(N(100), "NormalDialog", std::to_string(N(200)), 0.0f),
                Row(N(200), "NormalDialog", "0", 1.0f)});
    Open(N(100));
    ASSERT_TRUE(RunUntilEntries(1));
    Runner().OnChatAreaClick();  // during the first node's commands: no wait in progress
    const double start = Loop().Now();
    ASSERT_TRUE(RunUntilEntries(2));
    EXPECT_GE(Loop().Now() - start, 1.0);
}

// --- Pause and resume ---------------------------------------------------------------------------

TEST_F(RunnerTest, PauseDuringADelayShowsThatNodeAndResumesTheNextExactlyOnce) {
    LoadScript({Row(N(100), "NormalDialog", std::to_string(N(200)), 1.0f),
                Row(N(200), "NormalDialog", std::to_string(N(300)), 1.0f),
                Row(N(300), "NormalDialog", "0", 1.0f)});
    LoadTexts({{N(100), "one"}, {N(200), "two"}, {N(300), "three"}});
    Open(N(100));
    Loop().RunFor(0.5);
    Runner().OnComponentDisappears();
    Loop().RunFor(3.0);
    ASSERT_EQ(List().size(), 1u) << "the node in progress is still shown";
    EXPECT_TRUE(Runner().ContinuationPending());
    EXPECT_EQ(RunnerTasks(), 0u);
    EXPECT_EQ(DataManager::Id(), N(100));

    // Every way back to running at once: only the first starts the continuation.
    Runner().SetOnRunning();
    Runner().SetOnRunning();
    Runner().OnComponentAppears();
    Runner().Play_Pause_Toggle(true);
    EXPECT_FALSE(Runner().ContinuationPending());
    EXPECT_EQ(RunnerTasks(), 1u);
    ASSERT_TRUE(RunUntilEntries(3));
    Loop().RunFor(2.0);
    EXPECT_EQ(Transcript(), "C\tmessage\t\tone\nC\tmessage\t\ttwo\nC\tmessage\t\tthree\n");
}

TEST_F(RunnerTest, PauseButtonPausesAndPlayButtonJumpsToTheEndAndResumes) {
    LoadScript({Row(N(100), "NormalDialog", std::to_string(N(200)), 0.5f),
                Row(N(200), "NormalDialog", "0", 0.5f)});
    Open(N(100));
    Runner().Play_Pause_Toggle(false);
    EXPECT_FALSE(Runner().IsRunningOn());
    Loop().RunFor(2.0);
    EXPECT_EQ(List().size(), 1u);
    Runner().GetScroller().SetScrollPosition(0.0f);
    Runner().Play_Pause_Toggle(true);
    EXPECT_TRUE(Runner().IsRunningOn());
    EXPECT_FALSE(Runner().IsScrolled());
    EXPECT_TRUE(RunUntilEntries(2));
}

// Enough messages to scroll, then the player scrolls up.
class ScrolledAwayTest : public RunnerTest {
  protected:
    void SetUp() override {
        std::vector<ScriptRow> rows;
        for (int i = 1; i <= 20; ++i)
            rows.push_back(Row(N(100 * i), "NormalDialog", std::to_string(N(100 * (i + 1))), 0.2f));
        rows.push_back(Row(N(2100), "NormalDialog", "0", 0.2f));
        LoadScript(rows);
        Open(N(100));
        ASSERT_TRUE(RunUntilEntries(15));
        ASSERT_GT(Runner().GetScroller().ScrollSize(), 0.0f);
    }
};

TEST_F(ScrolledAwayTest, ScrollingAwayFromTheEndPausesAndTheRunnerStaysThereUntilBackAtTheEnd) {
    Runner().GetScroller().SetScrollPosition(0.0f);
    EXPECT_FALSE(Runner().IsRunningOn());
    EXPECT_TRUE(Runner().IsScrolled());
    Loop().RunFor(2.0);  // the node in progress is still shown (its relayout goes to the end)
    const size_t shown = List().size();
    EXPECT_LT(shown, 21u);
    EXPECT_TRUE(Runner().ContinuationPending());

    Runner().GetScroller().SetScrollPosition(0.0f);
    Runner().OnComponentAppears();  // the tab comes back while scrolled: stays paused
    EXPECT_FALSE(Runner().IsRunningOn());

    Runner().OnChatAreaClick();  // single tap while scrolled: a skip request only
    EXPECT_FALSE(Runner().IsRunningOn());
    Loop().RunFor(0.2);
    Runner().OnChatAreaClick();  // second tap within 0.3 s: back to the end, still paused
    EXPECT_FALSE(Runner().IsScrolled());
    EXPECT_FALSE(Runner().IsRunningOn());
    Loop().RunFor(0.5);
    EXPECT_EQ(List().size(), shown);
    Runner().OnChatAreaClick();  // single tap at the end: resumes
    EXPECT_TRUE(Runner().IsRunningOn());
    EXPECT_TRUE(RunUntilEntries(21));
}

TEST_F(ScrolledAwayTest, ScrollingCausedByASnapToTopNeverPauses) {
    Runner().SetSnapToTopInProgress();
    Runner().GetScroller().SetScrollPosition(0.0f);
    EXPECT_TRUE(Runner().IsRunningOn());
}

TEST_F(RunnerTest, MonologPlayedWhilePausedResumesTheRunner) {
    LoadScript({Row(N(100), "Monolog", std::to_string(N(200)), 1.0f),
                Row(N(200), "NormalDialog", "0", 0.5f)});
    Open(N(100));
    Loop().RunFor(0.5);
    Runner().OnComponentDisappears();
    ASSERT_TRUE(RunUntil([&] { return !tab_->Monolog().activations.empty(); }));
    EXPECT_TRUE(Runner().IsRunningOn());
    EXPECT_TRUE(RunUntilEntries(1));
    EXPECT_EQ(List()[0].id, N(200));
}

// --- Chains without delays ----------------------------------------------------------------------

// Two sound-only nodes that lead to each other through commands that take no frame: the
// chain still plays one node per frame and the frames go on.
TEST_F(RunnerTest, LoopWithoutDelaysOrFramesPlaysOneNodePerFrame) {
    const auto loopNode = [](int id, int next) {
        return Row(id, "Blank_Playsound", std::to_string(next))
            .Cmd(1, "Transite", "None", "")
            .Cmd(2, "Transite", "None", "")
            .Cmd(3, "Transite", "None", "")
            .Cmd(4, "Transite", "None", "");
    };
    LoadScript({loopNode(N(100), N(200)), loopNode(N(200), N(100))});
    Open(N(100));
    int changes = 0;
    int last = DataManager::Id();
    Loop().AddFrameHook([&] {
        if (DataManager::Id() != last) ++changes;
        last = DataManager::Id();
    });
    Loop().RunFrames(120);
    EXPECT_GE(changes, 110);
    EXPECT_LE(changes, 120);
    EXPECT_EQ(RunnerTasks(), 1u);
}

TEST_F(RunnerTest, MessageLoopWithoutDelaysKeepsTheFramesGoing) {
    LoadScript({Row(N(100), "NormalDialog", std::to_string(N(100)))});
    Open(N(100));
    Loop().RunFrames(600);
    EXPECT_GT(List().size(), 50u);
    EXPECT_LT(List().size(), 600u);
}

}  // namespace
}  // namespace velmora::testing
