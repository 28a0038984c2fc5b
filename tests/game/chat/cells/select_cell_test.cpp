// The choice cell on the demo templates: option texts split and laid out from the top with
// exact button sizes, cost codes read from value1 with junk skipped, the first tap playing the
// choice sound once and locking every button, a choice in the chat list answered through the
// canvas, and the pulse while the cell is visible.
#include "game/chat/select_cell.h"

#include <string>
#include <vector>

#include "cells_fixture.h"
#include "game/ui/button.h"

namespace velmora::testing {
namespace {

using K = eChatCellViewPrefab;

// Demo values: labels font 36 (a glyph 18 wide, a line 43.2 high) at most 840 wide, buttons the
// label plus (120, 52), half of contentPaddingHeight 28 above, between and below them. One
// line gives a 95.2-high button.
struct LayoutCase {
    const char* what;
    K kind;
    const char* text;
    // Options beyond the template's buttons are left out here. "a/b/c" on the two-button template
    // lists only a and b, and c shows up in the height alone.
    std::vector<std::string> labels;    // of the buttons laid out, in order
    // Width is the longest line times 18 plus 120: "Stay inside." has 12 glyphs, so 216 + 120 =
    // 336. A label that wraps takes the full 840 instead: the long option has 49 glyphs, 882 wide,
    // and its button is 840 + 120 = 960. Each further line adds 43.2 to the height, so two lines
    // give 86.4 + 52 = 138.4.
    std::vector<engine::Vec2> buttons;  // their sizes
    // The gap above the first button, then each button with the gap below it. Two one-line buttons
    // give 14 + 95.2 + 14 + 95.2 + 14 = 232.4, and an option without a button adds 14 more.
    float height;
};

// clang-format off
const LayoutCase kLayoutCases[] = {
    {"two words, two buttons", K::ChatCell_Select_2, "Stay inside./Go.", {"Stay inside.", "Go."},
     {{336, 95.2f}, {174, 95.2f}}, 14 + 95.2f + 14 + 95.2f + 14},
    {"';' breaks a label onto a second line", K::ChatCell_Select_2, "Stay;inside/Go", {"Stay\ninside", "Go"},
     {{228, 138.4f}, {156, 95.2f}}, 14 + 138.4f + 14 + 95.2f + 14},
    {"line feeds are removed", K::ChatCell_Select_2, "Stay\ninside/\nGo", {"Stayinside", "Go"},
     {{300, 95.2f}, {156, 95.2f}}, 14 + 95.2f + 14 + 95.2f + 14},
    {"a long option wraps at maxTextWidth", K::ChatCell_Select_2,
     "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj/b",
     {"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj", "b"}, {{960, 138.4f}, {138, 95.2f}},
     14 + 138.4f + 14 + 95.2f + 14},
    {"an option without a button adds only the gap", K::ChatCell_Select_2, "a/b/c", {"a", "b"},
     {{138, 95.2f}, {138, 95.2f}}, 14 + 95.2f + 14 + 95.2f + 14 + 14},
    {"four options", K::ChatCell_Select_4, "1/2/3/4", {"1", "2", "3", "4"},
     {{138, 95.2f}, {138, 95.2f}, {138, 95.2f}, {138, 95.2f}}, 14 + 4 * (95.2f + 14)},
};
// clang-format on

class ChoiceLayoutCase : public CellsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ChoiceLayoutCase, LabelsSizesAndStacksTheButtonsFromTheTop) {
    const LayoutCase& c = kLayoutCases[GetParam()];
    SCOPED_TRACE(c.what);
    AddNode(Row(kNode, c.text).Type(NodeType::Select).At(0));
    auto* cell = MakeCell<SelectCell>(c.kind);
    ASSERT_NE(cell, nullptr);

    // Measure both lays the cell out for the node and returns its height, so it has to run before
    // the buttons are looked at.
    EXPECT_NEAR(Measure(*cell, kNode), c.height, 1e-3);
    EXPECT_EQ(cell->_selectId, -1);
    ASSERT_EQ(c.labels.size(), c.buttons.size());
    // The top edge of the current button, counted downwards from the top of the cell.
    float y = 14;
    for (size_t i = 0; i < c.labels.size(); ++i) {
        SCOPED_TRACE(i);
        Button& button = *cell->buttons[i];
        EXPECT_EQ(button.Label()->text, c.labels[i]);
        const engine::Vec2 size = button.GetNode().Size();
        EXPECT_NEAR(size.x, c.buttons[i].x, 1e-3);
        EXPECT_NEAR(size.y, c.buttons[i].y, 1e-3);
        // Centred on the cell's middle, hanging from its top.
        EXPECT_NEAR(button.GetNode().AnchoredPosition().x, 0.0f, 1e-3);
        // The position is that of the button's middle, with y pointing up, so it is negative. For
        // two one-line buttons the first sits at -(14 + 47.6) = -61.6, then y becomes 123.2 and
        // the second sits at -170.8.
        EXPECT_NEAR(button.GetNode().AnchoredPosition().y, -(y + size.y / 2), 1e-3);
        EXPECT_TRUE(button.Interactable());
        y += size.y + 14;
    }
}

// The parameter is an index into kLayoutCases, so a new row becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Templates, ChoiceLayoutCase,
                         ::testing::Range<size_t>(0, std::size(kLayoutCases)), CaseName);

// One cell shows three nodes in turn, as a recycled cell would. An empty piece between two slashes
// still counts as an option and keeps its place, so "a//c" puts c on the third button. A button
// past the last option is not touched at all.
TEST_F(CellsTest, AnEmptyMiddleOptionShowsAnEmptyButtonAndMissingOnesKeepTheirLabel) {
    AddNode(Row(kNode, "x/y/z").Type(NodeType::Select3).At(0));
    AddNode(Row(kNode + 100, "a//c").Type(NodeType::Select3).At(0));
    AddNode(Row(kNode + 200, "p/q").Type(NodeType::Select3).At(0));
    auto* cell = MakeCell<SelectCell>(K::ChatCell_Select_3);
    ASSERT_NE(cell, nullptr);
    // Fills the labels with x, y and z first, so the empty middle label below proves that y was
    // overwritten and not merely never set.
    Measure(*cell, kNode);

    Measure(*cell, kNode + 100);
    EXPECT_EQ(cell->buttons[0]->Label()->text, "a");
    EXPECT_EQ(cell->buttons[1]->Label()->text, "");
    EXPECT_EQ(cell->buttons[2]->Label()->text, "c");

    // Taken before the next Measure, to compare the third button with itself after a node that has
    // only two options.
    const engine::Vec2 third = cell->buttons[2]->GetNode().AnchoredPosition();
    // Only the two options of "p/q" count towards the height, although the third button still has
    // its label and place.
    EXPECT_NEAR(Measure(*cell, kNode + 200), 14 + 95.2f + 14 + 95.2f + 14, 1e-3);
    EXPECT_EQ(cell->buttons[2]->Label()->text, "c");
    EXPECT_EQ(cell->buttons[2]->GetNode().AnchoredPosition(), third);
}

TEST_F(CellsTest, NoBreakSpacesInOptionsWhenTheTemplateAsks) {
    // The description is a separate copy, so switching on m_nbsp leaves the library's own template
    // as it was for other cells.
    nlohmann::json description =
        *engine::TemplateLibrary::Ins().Load("Prefabs/ChatCellPrefabs/ChatCell_Select_2");
    // Without this value the template keeps ordinary spaces, as the expected labels in
    // kLayoutCases show.
    description["values"]["m_nbsp"] = true;
    std::unique_ptr<engine::Node> node =
        engine::TemplateLibrary::Ins().Build(description, "Tests/NbspChoice");
    ASSERT_TRUE(node);
    auto* cell = node->GetComponent<SelectCell>();
    ASSERT_NE(cell, nullptr);
    AddNode(Row(kNode, "Stay inside/Go out").Type(NodeType::Select).At(0));
    Measure(*cell, kNode);
    EXPECT_EQ(cell->buttons[0]->Label()->text, "Stay\u00a0inside");
    EXPECT_EQ(cell->buttons[1]->Label()->text, "Go\u00a0out");
}

// --- Costs -----------------------------------------------------------------------------------

TEST_F(CellsTest, CostCodesComeFromValue1WithJunkSkippedAndOnlyPaidOptionsShowABadge) {
    // Codes and badges are listed apart because a parsed code need not show anything: 0, 7 and -2
    // are all kept in the list, yet none of them gives a badge.
    struct CostCase {
        const char* value1;
        std::vector<int> codes;
        std::vector<std::string> badges;  // per button: "" hidden, else the label
    };
    // The text is split at commas, and a piece that is no number is dropped without leaving a gap.
    // In "1, x,3,,-2" the x and the empty piece go, so 3 moves up to the second button and -2 is
    // left over with no button to show it. " 4 ;1" has no comma, so it is one piece and is dropped
    // whole.
    const CostCase cases[] = {
        {"", {}, {"", ""}},
        {"1,2", {1, 2}, {"-1", "-2"}},
        {"1, x,3,,-2", {1, 3, -2}, {"-1", "-3"}},
        {"0,4", {0, 4}, {"", "-4"}},
        {"7,-2", {7, -2}, {"", ""}},  // codes outside the cost list cost nothing
        {" 4 ;1", {}, {"", ""}},
        {"junk", {}, {"", ""}},
    };
    // The same cell serves all the cases, so each Measure has to replace the cost list and hide
    // badges left from the case before. "1,2" shows both badges, for instance, and "0,4" must hide
    // the first one again.
    auto* cell = MakeCell<SelectCell>(K::ChatCell_Select_2);
    ASSERT_NE(cell, nullptr);
    for (const CostCase& c : cases) {
        SCOPED_TRACE(c.value1);
        // The script keeps the first row of an id, so each case has its own node.
        const int id = kNode + 100 * (1 + static_cast<int>(&c - cases));
        AddNode(Row(id, "a/b").Type(NodeType::Select).At(0).First(Command::None, c.value1));
        Measure(*cell, id);
        EXPECT_EQ(cell->m_costList, c.codes);
        EXPECT_EQ(cell->m_ChatData.num, id);
        for (size_t i = 0; i < cell->buttons.size(); ++i) {
            std::vector<SelectCellCost*> badges;
            cell->buttons[i]->GetNode().GetComponentsInChildren(badges);
            // This must hold for hidden badges too, so the search has to return components on
            // inactive nodes.
            ASSERT_EQ(badges.size(), 1u);
            EXPECT_EQ(badges[0]->GetNode().ActiveSelf(), !c.badges[i].empty()) << i;
            if (!c.badges[i].empty()) {
                EXPECT_EQ(badges[0]->m_text->text, c.badges[i]);
            }
        }
    }
}

TEST_F(CellsTest, ABadgeReactsOnlyToItsOwnOptionAndShowsAPositiveCost) {
    auto* cell = MakeCell<SelectCell>(K::ChatCell_Select_2);
    ASSERT_NE(cell, nullptr);
    std::vector<SelectCellCost*> badges;
    cell->buttons[1]->GetNode().GetComponentsInChildren(badges);
    ASSERT_EQ(badges.size(), 1u);
    SelectCellCost& badge = *badges[0];
    // The zero-based option the badge belongs to. SetData takes an option and its cost, and acts
    // only when the option matches this value.
    EXPECT_EQ(badge.m_Value, 1);
    // The template names neither part: the first picture and label below the badge serve.
    ASSERT_NE(badge.m_ticketImg, nullptr);
    ASSERT_NE(badge.m_text, nullptr);
    EXPECT_EQ(badge.m_ticketImg->GetNode().Name(), "Ticket");
    EXPECT_EQ(badge.m_text->GetNode().Name(), "Amount");

    badge.SetData(1, 3);
    EXPECT_TRUE(badge.GetNode().ActiveSelf());
    EXPECT_EQ(badge.m_text->text, "-3");
    // A cost of 0 would hide the badge if the option were not compared first, as the call with
    // option 1 below shows.
    badge.SetData(0, 0);  // another option's cost: no change
    EXPECT_TRUE(badge.GetNode().ActiveSelf());
    badge.SetData(1, 0);
    EXPECT_FALSE(badge.GetNode().ActiveSelf());
}

// Compares channel by channel, so a failure names the channel that is off. A tolerance of 0
// demands exact equality.
void ExpectColour(const engine::Color& actual, const engine::Color& expected, float tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// --- Picking ---------------------------------------------------------------------------------

class ChoiceTest : public CellsTest {
  protected:
    static constexpr int kChoice = kNode;
    static constexpr int kFirst = kNode + 100;   // option 1
    static constexpr int kSecond = kNode + 200;  // option 2

    // The next ids have a slot for each answer, and a two-way choice uses the first and the third:
    // option 1 leads to kFirst, option 2 to kSecond, and the 0 in the middle is skipped. SetId
    // makes the choice the current node, which is where a pick continues from.
    ChoiceTest() {
        AddNode(Row(kChoice, "Stay inside./Go.")
                    .Type(NodeType::Select)
                    .At(0)
                    .Next({kFirst, 0, kSecond}));
        AddNode(Row(kFirst, "Good. Lock it."));
        AddNode(Row(kSecond, "Keep texting me."));
        DataManager::SetId(kChoice);
    }
    // Taps aim at this child and not at the button's own node, so they also show that a hit on a
    // child reaches the button.
    static engine::Node& Plate(SelectCell& cell, size_t option) {
        return *cell.buttons[option]->GetNode().Find("Plate");
    }
    // Counts the entries instead of looking for one, so a node shown twice fails the test as well
    // as a node not shown.
    size_t EntriesOf(int id) {
        size_t count = 0;
        for (const SavedChatData& entry : Runner().SaveChatDataList())
            count += entry.id == id ? 1 : 0;
        return count;
    }
};

TEST_F(ChoiceTest, TheFirstTapPlaysTheSoundLocksEveryButtonAndContinuesOnce) {
    auto* cell = MakeCell<SelectCell>(K::ChatCell_Select_2);
    ASSERT_NE(cell, nullptr);
    // The buttons take their labels and sizes from this, so it has to come before the tap.
    Measure(*cell, kChoice);

    Tap(Plate(*cell, 1));
    EXPECT_EQ(cell->_selectId, 1);
    EXPECT_EQ(ChoiceSounds(), 1u);
    for (Button* button : cell->buttons) EXPECT_FALSE(button->Interactable());
    // A second tap, on either button, picks nothing.
    Tap(Plate(*cell, 0));
    Tap(Plate(*cell, 1));
    // Calling the cell directly goes around the locked buttons, so here the cell itself has to
    // refuse a second pick.
    cell->OnClick(0);
    Frames(10);
    EXPECT_EQ(cell->_selectId, 1);
    EXPECT_EQ(ChoiceSounds(), 1u);
    // Option 2 of a two-way choice goes to the third next id, shown once.
    EXPECT_EQ(DataManager::Id(), kSecond);
    EXPECT_EQ(EntriesOf(kSecond), 1u);
    EXPECT_EQ(EntriesOf(kFirst), 0u);

    // Laid out anew, the cell takes a tap again.
    DataManager::SetId(kChoice);
    // The pick moved the current id on to kSecond, so it is set back before the same choice is
    // laid out again. Measure then clears the pick and unlocks the buttons.
    Measure(*cell, kChoice);
    EXPECT_EQ(cell->_selectId, -1);
    for (Button* button : cell->buttons) EXPECT_TRUE(button->Interactable());
}

// The price is checked before anything else happens. With too few tickets there is no sound, no
// lock, no payment and no move to the next node, so the player can still choose again.
TEST_F(ChoiceTest, APaidOptionSpendsItsTicketsOrWithTooFewLeavesTheChoiceOpen) {
    constexpr int kPaid = kNode + 300;
    AddNode(Row(kPaid, "Free./Paid.")
                .Type(NodeType::Select)
                .At(0)
                .Next({kFirst, 0, kSecond})
                .First(Command::None, "0,2"));
    DataManager::SetId(kPaid);
    auto* cell = MakeCell<SelectCell>(K::ChatCell_Select_2);
    ASSERT_NE(cell, nullptr);
    Measure(*cell, kPaid);
    EXPECT_EQ(cell->CostOf(0), 0);
    EXPECT_EQ(cell->CostOf(1), 2);

    // The amount is adjusted by a difference, so subtracting the current balance leaves exactly 1
    // ticket, whatever was there before.
    DataManager::AdjustTicketAmount(1 - DataManager::GetTicketAmount());
    cell->OnClick(1);  // one ticket for a two-ticket option
    Frames(5);
    EXPECT_EQ(cell->_selectId, -1);
    EXPECT_EQ(DataManager::GetTicketAmount(), 1);
    EXPECT_EQ(ChoiceSounds(), 0u);
    EXPECT_EQ(DataManager::Id(), kPaid);
    for (Button* button : cell->buttons) EXPECT_TRUE(button->Interactable());

    DataManager::AdjustTicketAmount(2);
    cell->OnClick(1);
    Frames(5);
    EXPECT_EQ(cell->_selectId, 1);
    // 1 + 2 tickets less the price of 2: the option was paid for exactly once.
    EXPECT_EQ(DataManager::GetTicketAmount(), 1);
    EXPECT_EQ(DataManager::Id(), kSecond);
}

struct KeyCase {
    // Also used as the name of the generated test, so it has to be unique and made of letters,
    // digits and underscores only.
    const char* what;
    std::vector<engine::Key> keys;
    int picked;  // -1: none
};

class ChoiceKeysTest : public ChoiceTest, public ::testing::WithParamInterface<KeyCase> {};

// The keys go to the runner and not to the cell, so the runner has to find the choice waiting in
// its list and pass them on.
TEST_P(ChoiceKeysTest, NumberKeysOrArrowsAndEnterPickAnOptionOfTheWaitingChoice) {
    const KeyCase& c = GetParam();
    Runner().ProcessChatData(false);
    ASSERT_TRUE(Loop().RunUntil([&] { return List().Count() == 1; }, 2.0));
    Frames(1);
    auto* cell = List().CellForIndex(0)->GetComponent<SelectCell>();
    ASSERT_NE(cell, nullptr);
    for (const engine::Key key : c.keys) Runner().OnKey(key);
    EXPECT_EQ(cell->_selectId, c.picked);
    if (c.picked >= 0) {
        // The choice has two options, so any pick other than 0 is the second one.
        const int next = c.picked == 0 ? kFirst : kSecond;
        EXPECT_TRUE(Loop().RunUntil([&] { return EntriesOf(next) == 1; }, 2.0));
    }
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

using engine::Key;
// The highlight starts on no option. Down or Right moves it to option 0, then 1, then back to 0,
// which is why three steps to the right pick 0. Up from no highlight goes to the last option, and
// Enter without a highlight picks nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChoiceKeysTest,
    ::testing::Values(KeyCase{"Number1", {Key::Digit1}, 0}, KeyCase{"Number2", {Key::Digit2}, 1},
                      KeyCase{"Number3OfTwoOptions", {Key::Digit3}, -1},
                      KeyCase{"DownEnter", {Key::Down, Key::Enter}, 0},
                      KeyCase{"DownTwiceSpace", {Key::Down, Key::Down, Key::Space}, 1},
                      KeyCase{"UpWrapsToTheLast", {Key::Up, Key::Enter}, 1},
                      KeyCase{
                          "RightThriceWraps", {Key::Right, Key::Right, Key::Right, Key::Enter}, 0},
                      KeyCase{"EnterWithoutAHighlight", {Key::Enter}, -1}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(CellsTest, TheArrowKeysDrawTheHighlightedOptionLarger) {
    AddNode(Row(kNode, "a/b/c").Type(NodeType::Select3).At(0));
    auto* cell = MakeCell<SelectCell>(K::ChatCell_Select_3);
    ASSERT_NE(cell, nullptr);
    Measure(*cell, kNode);
    // Reads the scales afresh on each call, so the same lambda serves before and after each key.
    const auto scales = [&] {
        std::vector<float> out;
        for (Button* button : cell->buttons) out.push_back(button->GetNode().Scale().x);
        return out;
    };
    const float big = SelectCell::kHighlightScale;
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));
    EXPECT_TRUE(cell->OnKey(engine::Key::Down));
    EXPECT_EQ(scales(), (std::vector<float>{big, 1, 1}));
    // Moves up from option 0 and wraps to the last one, and the first button must drop back to its
    // normal scale.
    EXPECT_TRUE(cell->OnKey(engine::Key::Up));
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, big}));
    Measure(*cell, kNode);  // laid out anew: no highlight
    EXPECT_EQ(cell->Highlighted(), -1);
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));
}

// Takes the full path: the runner adds the choice to the list, the list builds and shows the cell,
// and a tap sends the answer back to the runner, which replaces the choice with the next node.
TEST_F(ChoiceTest, AChoiceInTheChatListIsAnsweredThroughTheCanvas) {
    Runner().ProcessChatData(false);
    ASSERT_TRUE(Loop().RunUntil([&] { return List().Count() == 1; }, 2.0));
    engine::Node* node = List().CellForIndex(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Name(), "ChatCell_Select_2");
    auto* cell = node->GetComponent<SelectCell>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->id, kChoice);
    EXPECT_NEAR(Runner().SaveChatDataList()[0].height, 14 + 95.2f + 14 + 95.2f + 14, 1e-3);
    // The list told the cell it is in view: its buttons pulse from their normal colour.
    Frames(1);
    // A small tolerance is needed because the pulse has already run for a frame and may have moved
    // the colour slightly.
    for (Button* button : cell->buttons)
        ExpectColour(button->TargetGraphic()->color, button->colorOnNormal, 0.05f);

    Tap(Plate(*cell, 0));
    ASSERT_TRUE(Loop().RunUntil([&] { return EntriesOf(kFirst) == 1; }, 2.0));
    EXPECT_EQ(EntriesOf(kChoice), 0u);  // the answered choice leaves the list
    EXPECT_EQ(DataManager::Id(), kFirst);
    EXPECT_EQ(ChoiceSounds(), 1u);
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

// --- Pulse -----------------------------------------------------------------------------------

TEST_F(CellsTest, WhileVisibleTheButtonsPulseFromTheirColourToADarkerShadeAndBack) {
    AddNode(Row(kNode, "a/b/c").Type(NodeType::Select3).At(0));
    auto* cell = MakeCell<SelectCell>(K::ChatCell_Select_3);
    ASSERT_NE(cell, nullptr);
    Measure(*cell, kNode);
    const engine::Color normal = cell->buttons[0]->colorOnNormal;
    // Multiplied channel by channel, so the dark end of the pulse depends on the button's own
    // colour.
    const engine::Color shade = normal * SelectCell::kPulseShade;
    const auto expectAll = [&](const engine::Color& colour, float tolerance) {
        for (Button* button : cell->buttons)
            ExpectColour(button->TargetGraphic()->color, colour, tolerance);
    };
    // Starts from a wrong colour on purpose. Becoming visible has to set the normal colour at
    // once, before a frame has run, which the zero tolerance below checks.
    for (Button* button : cell->buttons)
        button->TargetGraphic()->color = SelectCell::kPulseShade;  // left over from a recycle

    cell->OnVisibilityChanged(true);
    expectAll(normal, 0.0f);  // never a disabled-looking start
    Loop().RunFor(1.0);
    expectAll(shade, 0.02f);
    // One second leads to the shade and one more leads back, so a full pulse takes two seconds.
    Loop().RunFor(1.0);
    expectAll(normal, 0.02f);
    Loop().RunFor(0.5);

    // Hidden half-way: back at the normal colour, and it stays there.
    cell->OnVisibilityChanged(false);
    expectAll(normal, 0.0f);
    // A pulse that was still running would move the colour away within this half second, so an
    // exact match shows that hiding stopped it.
    Loop().RunFor(0.5);
    expectAll(normal, 0.0f);

    // Back in view, it starts from the normal colour again.
    cell->OnVisibilityChanged(true);
    expectAll(normal, 0.0f);
}

}  // namespace
}  // namespace velmora::testing
