// Hit-testing and input routing through the canvas: the top-most graphic wins, inactive and
// switched-off subtrees and clipped-out parts are not hit, taps click, drags do not, keys
// reach their hooks, and sliders and drop-downs answer the pointer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "ui_test_support.h"

namespace velmora::engine {
namespace {

using testing::Child;
using testing::Down;
using testing::Move;
using testing::TopLeft;
using testing::Up;

Node& Graphic(Node& parent, const char* name, const RectTransform& t) {
    Node& n = Child(parent, name, t);
    n.AddComponent<ImageView>();
    return n;
}

// A canvas with overlapping panels, an inactive one, one with input switched off and a
// clipped list; each node is named after what a tap on it should find.
class HitTesting : public ::testing::Test {
  protected:
    void SetUp() override {
        Node& root = ui.Root();
        Graphic(root, "Back", testing::Stretch());
        Node& panel = Graphic(root, "Panel", TopLeft(0, 0, 500, 500));
        Graphic(panel, "Button", TopLeft(100, 100, 200, 100)).AddComponent<Button>();
        Child(panel, "Label", TopLeft(100, 100, 200, 100)).AddComponent<Text>().text =
            "labels take no hits";
        Graphic(root, "Overlay", TopLeft(400, 400, 300, 300));
        Graphic(root, "Ghost", TopLeft(0, 1000, 500, 500)).SetActive(false);
        Node& passThrough = Graphic(root, "Switched", TopLeft(600, 1000, 400, 400));
        passThrough.AddComponent<CanvasGroup>().blocksRaycasts = false;
        Graphic(passThrough, "SwitchedChild", TopLeft(0, 0, 100, 100));
        Node& list = Graphic(root, "List", TopLeft(0, 1500, 500, 200));
        Node& content = Child(list, "Content", TopLeft(0, 0, 500, 1000));
        list.AddComponent<ScrollView>().content = content.Ref();
        Graphic(content, "Row", TopLeft(0, 150, 500, 100));  // half inside the viewport
    }

    std::string HitName(Vec2 at) {
        const Node* hit = ui.HitTest(at);
        return hit ? hit->Name() : "nothing";
    }

    engine::Context ctx;
    UiRoot& ui = UiRoot::Ins();
};

TEST_F(HitTesting, TopMostLiveGraphicUnderThePointer) {
    const struct {
        Vec2 at;
        const char* expected;
    } cases[] = {
        {{50, 50}, "Panel"},      // the panel covers the back
        {{150, 150}, "Button"},   // a child over its parent; the text above it takes no hits
        {{450, 450}, "Overlay"},  // the later sibling wins where they overlap
        {{450, 300}, "Panel"},    {{100, 1100}, "Back"},  // an inactive panel is not there
        {{650, 1050}, "Back"},     // a subtree with input switched off lets the tap through
        {{100, 1680}, "Row"},      // the visible half of a row in the list
        {{100, 1720}, "Back"},     // its clipped-out half is not hit
        {{100, 1550}, "List"},     // the list's own background between rows
        {{2000, 100}, "nothing"},  // off the canvas
    };
    for (const auto& c : cases) EXPECT_EQ(HitName(c.at), c.expected) << "at " << c.at;
}

TEST_F(HitTesting, ReorderingSiblingsChangesWhatIsHit) {
    ui.Root().Find("Panel")->SetAsLastSibling();
    EXPECT_EQ(HitName({450, 450}), "Panel");
    ui.Root().Find("Panel/Button")->SetActive(false);
    EXPECT_EQ(HitName({150, 150}), "Panel");
}

// A button counting what happens to it, on a canvas with a background that takes clicks too.
class Routing : public ::testing::Test {
  protected:
    void SetUp() override {
        Node& root = ui.Root();
        Graphic(root, "Back", testing::Stretch()).AddComponent<Button>().onClick.Add([this] {
            ++backClicks;
        });
        buttonNode = &Graphic(root, "Button", TopLeft(100, 100, 200, 100));
        button = &buttonNode->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        button->onPress.Add([this] { ++presses; });
        button->onRelease.Add([this] { ++releases; });
    }

    engine::Context ctx;
    UiRoot& ui = UiRoot::Ins();
    Node* buttonNode = nullptr;
    Button* button = nullptr;
    int clicks = 0, presses = 0, releases = 0, backClicks = 0;
};

TEST_F(Routing, ATapClicksAndShowsThePressedState) {
    ui.HandleInput(Down({150, 150}));
    EXPECT_TRUE(button->IsPressed());
    ui.HandleInput(Move({160, 155}));  // a small wobble is still a tap
    ui.HandleInput(Up({160, 155}));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(backClicks, 0);  // the button took it; nothing below heard of it
}

TEST_F(Routing, ReleasingElsewhereDoesNotClick) {
    // Without a drag taker above, moving within the button still clicks...
    ui.HandleInput(Down({110, 110}));
    ui.HandleInput(Move({290, 190}));
    ui.HandleInput(Up({290, 190}));
    EXPECT_EQ(clicks, 1);
    // ...but releasing outside it does not, and the background gets nothing either.
    ui.HandleInput(Down({110, 110}));
    ui.HandleInput(Up({600, 600}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backClicks, 0);
    EXPECT_EQ(releases, 2);
}

TEST_F(Routing, ADisabledButtonIgnoresTapsAndKeepsThemToItself) {
    button->SetInteractable(false);
    ui.Tap({150, 150});
    EXPECT_EQ(clicks + presses + backClicks, 0);
    button->Click();  // runs the actions regardless of the flag
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    ui.Tap({150, 150});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Routing, DisablingWhilePressedReleases) {
    ui.HandleInput(Down({150, 150}));
    button->SetInteractable(false);
    EXPECT_FALSE(button->IsPressed());
    ui.HandleInput(Up({150, 150}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(releases, 1);
}

TEST_F(Routing, DragInsideAScrollViewScrollsInsteadOfClicking) {
    Node& list = Graphic(ui.Root(), "List", TopLeft(0, 500, 500, 800));
    Node& content = Child(list, "Content", TopLeft(0, 0, 500, 3000));
    ScrollView& scroll = list.AddComponent<ScrollView>();
    scroll.content = content.Ref();
    int cellClicks = 0;
    Graphic(content, "Cell", TopLeft(0, 100, 500, 200)).AddComponent<Button>().onClick.Add([&] {
        ++cellClicks;
    });

    ui.HandleInput(Down({200, 700}));
    ui.HandleInput(Move({200, 690}));  // under the threshold: still a possible tap
    EXPECT_FALSE(scroll.IsDragging());
    ui.HandleInput(Move({200, 670}));  // 30 units: the list takes over
    EXPECT_TRUE(scroll.IsDragging());
    ui.HandleInput(Move({200, 620}));
    EXPECT_FLOAT_EQ(scroll.ScrollPosition(), 50.0f);  // moved by what came after the threshold
    ui.HandleInput(Up({200, 620}));
    EXPECT_EQ(cellClicks, 0);
    EXPECT_FALSE(scroll.IsDragging());

    // A tap on the same cell still clicks it.
    scroll.SetScrollPosition(0);
    ui.Tap({200, 700});
    EXPECT_EQ(cellClicks, 1);
}

TEST_F(Routing, EscapeReleasedReachesTheBackHookOtherKeysPressedTheKeyHook) {
    int back = 0;
    std::vector<Key> pressed;
    ui.SetBackHandler([&] { ++back; });
    ui.SetKeyHandler([&](Key key) { pressed.push_back(key); });
    using T = InputEvent::Type;
    ui.HandleInput(testing::KeyEvent(T::KeyDown, Key::Escape));
    EXPECT_EQ(back, 0);  // the back key acts when released
    ui.HandleInput(testing::KeyEvent(T::KeyUp, Key::Escape));
    for (const Key key : {Key::Space, Key::Enter, Key::Digit3, Key::Unknown}) {
        ui.HandleInput(testing::KeyEvent(T::KeyDown, key));
        ui.HandleInput(testing::KeyEvent(T::KeyUp, key));
    }
    InputEvent held = testing::KeyEvent(T::KeyDown, Key::Space);
    held.repeat = true;
    ui.HandleInput(held);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(pressed, (std::vector<Key>{Key::Space, Key::Enter, Key::Digit3}));
}

TEST_F(Routing, AFailingHandlerIsReportedAndTheNextTapWorks) {
    button->onClick.Add([] { throw std::runtime_error("boom"); });
    ui.Tap({150, 150});
    EXPECT_TRUE(
        DiagnosticsLog::Ins().Contains("ui: click handler of 'Canvas/Button' failed: boom"));
    ui.Tap({150, 150});
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(ui.Input().IsPointerDown(InputEvent::kMousePointer));
}

TEST_F(Routing, AButtonMayDestroyItselfWhenClicked) {
    button->onClick.Add([this] { buttonNode->Destroy(); });
    ui.Tap({150, 150});
    EXPECT_EQ(ui.Root().Find("Button"), nullptr);
    EXPECT_EQ(ui.Root().ChildCount(), 1u);  // swept once the input was handled
    ui.Tap({150, 150});
    EXPECT_EQ(backClicks, 1);
}

TEST(SliderInput, PressAndDragSetTheValueAtOnce) {
    engine::Context ctx;
    UiRoot& ui = UiRoot::Ins();
    Node& node = Graphic(ui.Root(), "Slider", TopLeft(100, 100, 400, 40));
    Node& fill = Child(node, "Fill", testing::Stretch());
    Node& area = Child(node, "Area", testing::Stretch());
    RectTransform knob;
    knob.sizeDelta = {40, 40};
    Node& handle = Child(area, "Handle", knob);
    Slider& slider = node.AddComponent<Slider>();
    slider.fill = fill.Ref();
    slider.handle = handle.Ref();
    slider.SetRange(0, 10, /*wholeNumbers=*/true);
    float heard = -1;
    slider.onValueChanged.Add([&](float v) { heard = v; });

    slider.SetValue(3.4f);
    EXPECT_EQ(slider.Value(), 3.0f);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.3f);
    EXPECT_EQ(handle.WorldRect(), (Rect{200, 100, 40, 40}));

    ui.HandleInput(Down({400, 120}));  // 3/4 of the way: 7.5 rounds to 8
    EXPECT_EQ(slider.Value(), 8.0f);
    ui.HandleInput(Move({405, 120}));  // far below the drag threshold, yet it follows
    ui.HandleInput(Move({900, 120}));  // past the end: clamped
    ui.HandleInput(Up({900, 120}));
    EXPECT_EQ(slider.Value(), 10.0f);
    EXPECT_EQ(heard, 10.0f);
    slider.interactable = false;
    ui.Tap({150, 120});
    EXPECT_EQ(slider.Value(), 10.0f);
}

TEST(DropdownInput, OpensChoosesAndCloses) {
    engine::Context ctx;
    UiRoot& ui = UiRoot::Ins();
    Node& node = Graphic(ui.Root(), "Language", TopLeft(100, 100, 400, 80));
    Node& label = Child(node, "Label", testing::Stretch());
    label.AddComponent<Text>();
    Dropdown& dropdown = node.AddComponent<Dropdown>();
    dropdown.caption = label.Ref();
    dropdown.SetOptions({"English", "한국어", "ไทย"});
    int heard = -1;
    dropdown.onValueChanged.Add([&](int v) { heard = v; });
    EXPECT_EQ(label.GetComponent<Text>()->text, "English");

    ui.Tap({300, 140});
    ASSERT_TRUE(dropdown.IsOpen());
    const Rect list = dropdown.List()->WorldRect();
    EXPECT_EQ(list, (Rect{100, 180, 400, 240}));  // below, three rows of the drop-down's height
    ui.Update(1.0 / 60);
    ui.Layout();
    ui.Tap({300, 180 + 80 * 2 + 40});  // the third row
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_EQ(dropdown.Value(), 2);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(label.GetComponent<Text>()->text, "ไทย");
    EXPECT_EQ(ui.Root().Find("Dropdown List"), nullptr);

    // A tap beside the open list closes it without a change.
    ui.Tap({300, 140});
    ASSERT_TRUE(dropdown.IsOpen());
    ui.Tap({900, 1500});
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_EQ(dropdown.Value(), 2);

    // Near the bottom of the canvas the list opens upwards.
    node.SetAnchoredPosition({100, -1800});
    dropdown.Open();
    EXPECT_EQ(dropdown.List()->WorldRect(), (Rect{100, 1560, 400, 240}));
}

}  // namespace
}  // namespace velmora::engine
