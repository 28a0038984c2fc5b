// Transite and SnapToTop on the virtual clock: fades last the node's own delay whatever the
// chat speed and ignore taps; the snap pads the list and waits the scaled, skippable delay.
#include <ostream>

#include "command_fixture.h"

namespace velmora::testing {
namespace {

// This id is the base for the extra nodes in these tests, such as kFadeNode + 100, so a new offset
// must not collide with one already in use.
constexpr int kFadeNode = 10000400;

class TransiteTest : public CommandTest {
  protected:
    // A 2 s delay and a chat speed of 2 are set together on purpose. A wait that wrongly scaled
    // with the speed would end after 1 s, which the timing checks below can tell apart from 2 s.
    TransiteTest() {
        AddNode(kFadeNode, NodeType::Blank, 2.0f);
        DataManager::SetId(kFadeNode);
        fake_.chatSpeed = 2.0f;
    }
};

TEST_F(TransiteTest, FadeOutLocksTheChatForTheNodesOwnDelay) {
    const auto handle = Start(Command::Transite, Parameter::FadeOut, "3");
    EXPECT_EQ(fake_.calls,
              (std::vector<std::string>{"SetGameScreenInteractable(false)", "SetFading(true)",
                                        "UpdateScrollPermission()", "FadeOut(3,2)"}));
    fake_.tapped = true;  // a tap does not shorten a fade
    // 1.9 s and then 0.2 s more bracket the 2 s delay from both sides: still running at 1.9, ended
    // by 2.1.
    Loop().RunFor(1.9);
    EXPECT_TRUE(Running(handle)) << "the chat speed of 2 must not halve the fade";
    Loop().RunFor(0.2);
    EXPECT_FALSE(Running(handle));
    EXPECT_FALSE(fake_.interactable);  // stays locked until a fade-in
    EXPECT_TRUE(fake_.fading);
    EXPECT_TRUE(Diagnostics().empty());
}

TEST_F(TransiteTest, FadeInUnlocksTheChatOnceTheScreenIsUncovered) {
    // The fade-out has to run first, because it leaves the chat locked and the fading flag set.
    // Without it the unlocking checked at the end would prove nothing.
    const auto fadeOut = Start(Command::Transite, Parameter::FadeOut, "0");
    Loop().RunFor(2.1);
    ASSERT_FALSE(Running(fadeOut));
    AddNode(kFadeNode + 100, NodeType::NormalDialog, 1.5f);
    DataManager::SetId(kFadeNode + 100);  // after a choice: already the chosen next node
    // Drops the calls of the fade-out, so the next check sees the fade-in alone.
    fake_.calls.clear();

    const auto handle = Start(Command::Transite, Parameter::FadeIn, "1");
    EXPECT_EQ(fake_.calls, std::vector<std::string>{"FadeIn(1,1.5)"});
    // The flags are checked at 1.4 s and at 1.6 s, around the 1.5 s delay of the node that is
    // current now. They must change when the fade ends, not when it starts.
    Loop().RunFor(1.4);
    EXPECT_TRUE(Running(handle));
    EXPECT_FALSE(fake_.interactable);
    EXPECT_TRUE(fake_.fading);
    Loop().RunFor(0.2);
    EXPECT_FALSE(Running(handle));
    EXPECT_TRUE(fake_.interactable);
    EXPECT_FALSE(fake_.fading);
}

TEST_F(TransiteTest, ANodeWithoutDelayOrNoNodeFadesAtOnceInOneFrame) {
    AddNode(kFadeNode + 200, NodeType::Blank, 0.0f);
    // The first id has a node with a delay of 0, the second was not added at all. Both must give a
    // duration of 0.
    for (int id : {kFadeNode + 200, kFadeNode + 999}) {
        SCOPED_TRACE(id);
        DataManager::SetId(id);
        const auto handle = Start(Command::Transite, Parameter::FadeIn, "0");
        EXPECT_EQ(fake_.calls.back(), "FadeIn(0,0)");
        // Even a fade of length 0 is still running when Start returns and needs one frame to end.
        EXPECT_TRUE(Running(handle));
        Loop().RunFrames(1);
        EXPECT_FALSE(Running(handle));
    }
    EXPECT_TRUE(Diagnostics().empty());
}

TEST_F(TransiteTest, AValueThatIsNoIntegerIsReportedAndFadesWithPresetZero) {
    // The bad value affects the preset alone: it reads as 0, while the duration is still the
    // node's 2 s.
    const auto handle = Start(Command::Transite, Parameter::FadeOut, "slow");
    EXPECT_EQ(Diagnostics(), std::vector<std::string>{"10000400/Transite value:slow is wrong!!"});
    EXPECT_EQ(fake_.calls.back(), "FadeOut(0,2)");
    Loop().RunFor(2.1);
    EXPECT_FALSE(Running(handle));
}

TEST_F(TransiteTest, OtherParametersEndAtOnceWithoutAFrame) {
    for (Parameter param : {Parameter::None, Parameter::Event, Parameter::BGM}) {
        SCOPED_TRACE(ParameterName(static_cast<int>(param)));
        // The task must already be over when Start returns, with no frame run in between.
        EXPECT_FALSE(Running(Start(Command::Transite, param, "1")));
    }
    EXPECT_TRUE(fake_.calls.empty());
    EXPECT_TRUE(fake_.interactable);
}

// --- SnapToTop -------------------------------------------------------------------------------

struct SnapCase {
    const char* name;
    NodeType type;
    // Oldest entry first; the last one counts as the last message, and the one before it as its
    // header if it is marked so.
    std::vector<SavedChatData> list;
    float viewHeight;
    int padding;  // expected bottom padding
};
void PrintTo(const SnapCase& c, std::ostream* out) { *out << c.name; }

// kHeader and kMessage share a node id and so belong together. kOther has another id and is no
// header, so its 50 units must not be added to the padding.
const SavedChatData kHeader{10000100, 100.0f, true};
const SavedChatData kMessage{10000100, 80.4f, false};
const SavedChatData kOther{10000050, 50.0f, false};

// With a header the sum is 1600 + 80.4 + 100 = 1780.4, rounded up to 1781. Without one it is
// 1680.4, giving 1681. A single entry of 100 gives 1700, and an empty list adds nothing to the
// view height.
const SnapCase kSnapCases[] = {
    // On a message node one view of padding: the relayout's trim keeps that message on top.
    {"MessageNode", NodeType::NormalDialog, {kOther, kHeader, kMessage}, 1600.0f, 1600},
    {"MessageNodeRoundsUp", NodeType::SystemMessage, {kMessage}, 1599.5f, 1600},
    {"MessageNodeEmptyList", NodeType::NormalDialog, {}, 1600.0f, 1600},
    // On a Blank node the last message and its header are covered too.
    {"BlankNodeWithHeader", NodeType::Blank, {kOther, kHeader, kMessage}, 1600.0f, 1781},
    {"BlankNodeWithoutHeader", NodeType::Blank, {kOther, kMessage}, 1600.0f, 1681},
    {"BlankNodeSingleEntry", NodeType::Blank, {kHeader}, 1600.0f, 1700},
    {"BlankNodeEmptyList", NodeType::Blank, {}, 1600.0f, 1600},
};

class SnapToTopTest : public CommandTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapToTopTest, PadsTheListThenWaitsTheScaledDelay) {
    const SnapCase& c = GetParam();
    AddNode(kFadeNode, c.type, 3.0f);
    DataManager::SetId(kFadeNode);
    fake_.chatList = c.list;
    fake_.viewHeight = c.viewHeight;
    fake_.chatSpeed = 2.0f;

    const auto handle = Start(Command::SnapToTop, Parameter::None, "");
    // The order matters as well as the values: the snap is marked as in progress first, the
    // padding is set before the relayout that uses it, and the wait comes last. The node's 3 s at
    // chat speed 2 make 1.5 s.
    EXPECT_EQ(fake_.calls,
              (std::vector<std::string>{"SetSnapToTopInProgress()",
                                        "SetBottomPadding(" + std::to_string(c.padding) + ")",
                                        "ResizeScrollRect(true)", "SkippableWait(1.5)"}));
    Loop().RunFor(1.4);
    EXPECT_TRUE(Running(handle));
    Loop().RunFor(0.2);
    EXPECT_FALSE(Running(handle));
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapToTopTest, ::testing::ValuesIn(kSnapCases),
                         [](const ::testing::TestParamInfo<SnapCase>& test) {
                             // The case name becomes part of the test name, so it may hold only
                             // letters, digits and underscores and must be unique in the table.
                             return std::string(test.param.name);
                         });

TEST_F(CommandTest, SnapToTopWaitIsCutShortByATap) {
    AddNode(kFadeNode, NodeType::NormalDialog, 3.0f);
    DataManager::SetId(kFadeNode);
    const auto handle = Start(Command::SnapToTop, Parameter::None, "");
    Loop().RunFor(0.5);
    ASSERT_TRUE(Running(handle));
    // The tap comes after half a second, while the wait is still running, and the next frame must
    // end it.
    fake_.tapped = true;
    Loop().RunFrames(1);
    EXPECT_FALSE(Running(handle));
}

}  // namespace
}  // namespace velmora::testing
