/*
 * Exercises the text helpers with tables of inputs, and the layout, slide and next-frame helpers
 * on a live engine context. The layout tests share a fixture with a 400 by 300 panel and a label
 * in it. Slides and posted tasks advance only when a test runs the loop, so the number of frames
 * run decides what each check may see.
 */
#include "game/ui/util.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/tween/ease.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_test_support.h"

namespace velmora::testing {
namespace {

using Parts = std::vector<std::string>;
using Ints = std::vector<int>;
// Stands for a text that is absent, as opposed to empty: StringSplit gives no parts for it but one
// empty part for "".
constexpr std::nullopt_t kMissing = std::nullopt;

TEST(UtilTextTest, StringSplitCutsAtEverySeparatorWhateverTheCount) {
    struct Case {
        std::optional<std::string_view> text;
        std::string_view separators;
        int count;
        Parts parts;
    };
    const Case cases[] = {
        {"a,b", ",", 2, {"a", "b"}},
        {"a,b,c", ",", 2, {"a", "b", "c"}},  // the count does not stop the cutting
        {"a,,b,", ",", 0, {"a", "", "b", ""}},
        {"a;b,c", ",;", 1, {"a", "b", "c"}},  // every character of the separator cuts
        {"", ",", 2, {""}},
        {"안녕,세계", ",", 2, {"안녕", "세계"}},
        {kMissing, ",", 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::StringSplit(c.text, c.separators, c.count), c.parts)
            << c.text.value_or("(missing)");
}

TEST(UtilTextTest, StringSplit2IntKeepsTheIntegerPartsInOrder) {
    struct Case {
        std::optional<std::string_view> text;
        Ints values;
    };
    // Blanks around a number and a leading plus are accepted; fractions, hex and double signs are
    // dropped without stopping the rest. 2147483648 is one above the int range and disappears,
    // while the lowest int stays. That one is written as a subtraction because its digits alone do
    // not fit an int.
    const Case cases[] = {
        {"1,x,3", {1, 3}},    {" 4 , -5,+6", {4, -5, 6}},
        {"7,,8,", {7, 8}},    {"2147483647,2147483648,-2147483648", {2147483647, -2147483647 - 1}},
        {"1.5,0x10,+-1", {}}, {"", {}},
        {kMissing, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::StringSplit2Int(c.text, ","), c.values) << c.text.value_or("(missing)");
}

TEST(UtilTextTest, CheckStrInTextAndStringRemoveSplitText) {
    EXPECT_TRUE(Util::CheckStrInText("chapter_03", "03"));
    EXPECT_TRUE(Util::CheckStrInText("chapter_03", ""));
    EXPECT_FALSE(Util::CheckStrInText("chapter_03", "04"));
    // An absent text contains nothing, not even the empty string that every present text contains.
    EXPECT_FALSE(Util::CheckStrInText(kMissing, ""));

    struct Case {
        std::string_view text, separator, expected;
    };
    // The text is cut at the first separator, and a separator of several characters counts as a
    // whole, unlike in StringSplit, where each character cuts.
    const Case cases[] = {
        {"icon_01@2x", "@", "icon_01"},  {"a|b|c", "|", "a"}, {"a::b", "::", "a"},
        {"@begins", "@", "@begins"},  // a leading separator leaves the text as it is
        {"none here", "@", "none here"}, {"", "@", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::StringRemoveSplitText(c.text, c.separator), c.expected) << c.text;
}

TEST(UtilTest, CheckNoFillIsTrueOnlyForTheNoAdvertisementCodes) {
    // The range runs past both codes on either side, so their neighbours are checked as well.
    for (int code = -1; code <= 12; ++code)
        EXPECT_EQ(Util::CheckNoFill(code), code == 3 || code == 9) << code;
}

// --- Layout and timing ---------------------------------------------------------------------

class UtilLayoutTest : public ::testing::Test {
  protected:
    UtilLayoutTest() {
        // Creates the tween manager before the next line first asks for the canvas.
        engine::TweenManager::Ins();
        panel = &engine::testing::Child(engine::UiRoot::Ins().Root(), "Panel",
                                        engine::testing::TopLeft(0, 0, 400, 300));
        engine::Node& label =
            engine::testing::Child(*panel, "Label", engine::testing::TopLeft(0, 0, 300, 50));
        text = &label.AddComponent<engine::Text>();
        text->fontSize = 30;
        text->lineSpacing = 2;
    }

    engine::Context context_;
    engine::Node* panel = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(UtilLayoutTest, ResizeRectByTextCountsLinesAndLongLinesTwice) {
    // Width 300 at size 30: ten characters fit on a line, an eleventh makes it count twice.
    struct Case {
        std::string text;
        float defaultHeight;
        float expected;  // height after
    };
    // Each counted line adds 32, the font size 30 plus the spacing 2. Eleven characters count as
    // two lines: 100 + 64 = 164. The Korean line has eleven characters too, so with "ok" it makes
    // three lines, and a default of 0 builds on the present height: 300 + 96 = 396. An empty text
    // still counts as one line.
    const Case cases[] = {
        {"short", 100, 100 + 32 * 1},
        {"0123456789", 100, 100 + 32 * 1},
        {"0123456789A", 100, 100 + 32 * 2},
        {"one\ntwo\nthree", 100, 100 + 32 * 3},
        {"가나다라마바사아자차카\nok", 0,
         300 + 32 * 3},  // characters, not bytes; 0 keeps the height
        {"", 10, 10 + 32 * 1},
    };
    for (const Case& c : cases) {
        // Put back for each case, because a default height of 0 starts from the current height and
        // would otherwise add to the previous result.
        panel->SetSize({400, 300});
        text->text = c.text;
        Util::ResizeRectByText(*panel, *text, c.defaultHeight);
        EXPECT_FLOAT_EQ(panel->Size().y, c.expected) << c.text;
        EXPECT_FLOAT_EQ(panel->Size().x, 400) << c.text;
    }
}

TEST_F(UtilLayoutTest, TweenUIShowSlidesInAndCallsBackAsItStarts) {
    panel->SetAnchoredPosition({400, -10});
    int started = 0;
    Util::TweenUIShow(*panel, [&] { ++started; });
    EXPECT_EQ(started, 0);
    engine::Loop::Ins().RunFrames(1);
    EXPECT_EQ(started, 1);
    // One frame has already run, so this brings the total to 0.25 s, half of the 0.5 s slide.
    // Out-cubic has then covered 1 - 0.5³ = 0.875 of the way, which leaves x at 400 * 0.125 = 50.
    engine::Loop::Ins().RunFor(0.25 - 1.0 / 60);
    const float expected =
        400.0f * static_cast<float>(1.0 - engine::EaseValue(engine::Ease::OutCubic, 0.5));
    EXPECT_NEAR(panel->AnchoredPosition().x, expected, 0.01f);  // out-cubic, half way in time
    engine::Loop::Ins().RunFor(0.25);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().y, -10.0f);
    EXPECT_EQ(started, 1);
}

TEST_F(UtilLayoutTest, TweenUICloseSlidesOutByItsWidthAndCallsBackAtTheEnd) {
    int finished = 0;
    Util::TweenUIClose(*panel, [&] { ++finished; });
    // Stops one frame short of the end, so that the single frame run below must both finish the
    // slide and call back.
    engine::Loop::Ins().RunFor(0.5 - 1.0 / 60);
    EXPECT_EQ(finished, 0);
    EXPECT_LT(panel->AnchoredPosition().x, 400.0f);
    engine::Loop::Ins().RunFrames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, 400.0f);

    // The tween belongs to the panel: a screen that closes kills it with its own tweens.
    Util::TweenUIShow(*panel);
    // The close left the panel at x = 400 and the show would bring it to 0. Staying at 400 proves
    // that the slide is registered under the panel as its target.
    engine::TweenManager::Ins().KillAll(panel);
    engine::Loop::Ins().RunFor(0.5);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, 400.0f);
}

TEST_F(UtilLayoutTest, ASlideOutlivesItsPanelHarmlessly) {
    Util::TweenUIClose(*panel);
    engine::Loop::Ins().RunFor(0.1);
    // Destroyed a fifth of the way through the slide; the loop then runs past the slide's end,
    // where a tween still writing to the panel would touch a dead node.
    panel->Destroy();
    engine::Loop::Ins().RunFor(0.5);
    EXPECT_EQ(engine::UiRoot::Ins().Root().Find("Panel"), nullptr);
}

// Tasks wait for the next frame and run in the order they were posted, the second with its
// argument 42 kept until then. The empty function must neither throw when posted nor when that
// frame runs.
TEST(UtilTest, RunMainTreadTaskRunsInTheNextFrame) {
    engine::Context context;
    std::vector<int> ran;
    Util::RunMainTreadTask([&] { ran.push_back(-1); });
    Util::RunMainTreadTask([&](int value) { ran.push_back(value); }, 42);
    Util::RunMainTreadTask(std::function<void()>{});  // nothing to run is no error
    EXPECT_TRUE(ran.empty());
    engine::Loop::Ins().RunFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{-1, 42}));
}

}  // namespace
}  // namespace velmora::testing
