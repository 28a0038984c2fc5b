/*
 * Exercises the message boxes that PopupMessageUtility lends out of one pool per type. A message
 * lives through CreateMessage, which takes an instance and makes it current, SetupElement, which
 * sets texts and actions and sizes the box, and Dispose, which gives it back and then runs the
 * close action. Expected sizes are worked out from the template's own fields and the text engine's
 * measurements, not from fixed numbers. Pointers to pooled messages stay usable after Dispose, and
 * several tests compare them to prove reuse.
 */
#include "game/ui/popup_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/text_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_support.h"
#include "game/app/app_main.h"
#include "game/ui/button.h"
#include "popup_fixture.h"

namespace velmora::testing {
namespace {

using Type = PopupMessageUtility::MessageType;

class PopupMessageTest : public PopupTest {
  protected:
    static PopupMessageUtility& Utility() { return PopupMessageUtility::Get(); }
    // The height of `lines` lines in `text`'s style, as the text layer measures it.
    static float LinesHeight(const engine::Text& text, int lines) {
        // The parameters are a copy, so the probe text never reaches the node. The line count
        // comes from the breaks alone: 3 lines give three x with two breaks between them, and the
        // loop starts at 1 because the first x is already there.
        engine::TextParams params = text.Spec();
        params.text = "x";
        for (int i = 1; i < lines; ++i) params.text += "\nx";
        return engine::TextEngine::Ins().PreferredHeight(params, 0.0f);
    }
};

// Asking for a pool creates its one instance but not the pop-up root; that node is there only once
// a message has been created.
TEST_F(PopupMessageTest, TemplatesOfEveryTypeLoadCleanlyAndStartHidden) {
    for (Type type : {Type::NoButton, Type::OneButton, Type::TwoButton}) {
        const TemplatePool& pool = Utility().Pool(type);
        EXPECT_EQ(pool.TotalCount(), 1u) << pool.Path();
        EXPECT_EQ(pool.FreeCount(), 1u) << pool.Path();
    }
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
    EXPECT_EQ(engine::UiRoot::Ins().Root().FindWithTag(AppMain::TagPopUpRoot),
              nullptr);  // nothing shown yet
}

// The box is at least defaultMessageHeight and otherwise holds the text, the padding and, with
// buttons, the spacing and the button; of two buttons the lower takes the other's size.
TEST_F(PopupMessageTest, LayoutFitsTextAndButtons) {
    // textLines and tallestLabelLines are line counts worked out by hand. "Not now, maybe" fills
    // the 14 characters exactly and pushes "later" to a second line, hence the 2.
    struct Case {
        const char* name;
        Type type;
        std::string text;
        int textLines;
        std::vector<std::string> labels;  // 14 characters fit a line of the two-button labels
        int tallestLabelLines;
    };
    const Case cases[] = {
        {"no button, short text", Type::NoButton, "Saving...", 1, {}, 0},
        {"no button, eight lines", Type::NoButton, "1\n2\n3\n4\n5\n6\n7\n8", 8, {}, 0},
        {"one button, short text", Type::OneButton, "The save data is damaged.", 1, {"OK"}, 1},
        {"one button, five lines", Type::OneButton, "one\ntwo\nthree\nfour\nfive", 5, {"OK"}, 1},
        {"two buttons, second taller",
         Type::TwoButton,
         "Quit?",
         1,
         {"Yes", "Not now, maybe later"},
         2},
        {"two buttons, first taller",
         Type::TwoButton,
         "Quit?",
         1,
         {"Not now, maybe later", "Yes"},
         2},
        {"two buttons, equal", Type::TwoButton, "Quit?", 1, {"Yes", "No"}, 1},
    };
    // Cases of one type follow each other on the same pooled instance, so a box or button that
    // kept its former size would fail the next case; the last one, for example, has to shrink from
    // two label lines to one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupMessage* m = Utility().CreateMessage(c.type);
        ASSERT_NE(m, nullptr);
        switch (c.labels.size()) {
            case 0:
                m->SetupElement(c.text);
                break;
            case 1:
                m->SetupElement(c.text, c.labels[0], [] {});
                break;
            default:
                m->SetupElement(
                    c.text, c.labels[0], [] {}, c.labels[1], [] {});
                break;
        }
        const float textHeight = LinesHeight(*m->mainText, c.textLines);
        EXPECT_FLOAT_EQ(m->mainText->GetNode().Size().y, textHeight);
        EXPECT_FLOAT_EQ(m->mainText->GetNode().Size().x, m->mainTextMaxWidth);

        float content = textHeight + m->contentPadding;
        if (!c.labels.empty()) {
            // Both buttons are held to one size: the widest text allowed plus padding, and the
            // height of the taller label plus padding. The first button's label supplies the style
            // even when the second is the taller one.
            const engine::Vec2 button{
                m->buttonTextMaxWidth + m->buttonPadding.x,
                LinesHeight(*m->buttons[0]->Label(), c.tallestLabelLines) + m->buttonPadding.y};
            for (size_t i = 0; i < c.labels.size(); ++i) {
                EXPECT_FLOAT_EQ(m->buttons[i]->GetNode().Size().x, button.x) << "button " << i;
                EXPECT_FLOAT_EQ(m->buttons[i]->GetNode().Size().y, button.y) << "button " << i;
                EXPECT_EQ(m->buttons[i]->Label()->text, c.labels[i]);
            }
            // Two buttons share one row, so a single button height and a single spacing are added
            // whether there are one or two.
            content += button.y + m->contentSpacing;
        }
        EXPECT_FLOAT_EQ(m->background->Size().y, std::max(m->defaultMessageHeight, content));
        EXPECT_EQ(m->mainText->text, c.text);
        m->Dispose();
    }
    // The short cases really were held up by the minimum, the long ones really grew past it.
    PopupMessage* m = Utility().CreateMessage(Type::OneButton);
    m->SetupElement("The save data is damaged.", "OK", [] {});
    EXPECT_FLOAT_EQ(m->background->Size().y, m->defaultMessageHeight);
    // SetupElement may be called again on a shown message; the box is measured anew, here growing
    // past the minimum it had just been held at.
    m->SetupElement("one\ntwo\nthree\nfour\nfive", "OK", [] {});
    EXPECT_GT(m->background->Size().y, m->defaultMessageHeight);
}

TEST_F(PopupMessageTest, ButtonsRunTheirActionsAndDisposeRunsTheCloseActionOnceAfterGivingBack) {
    const TemplatePool& pool = Utility().Pool(Type::TwoButton);
    std::vector<std::string> events;
    PopupMessage* m = Utility().CreateMessage(Type::TwoButton);
    m->SetupElement(
        "Restart from this checkpoint?", "Yes",
        [&] {
            events.push_back("yes");
            // Dispose runs inside the click of the very button it puts away, so giving back has to
            // work while that button's event is still being handled.
            m->Dispose();
        },
        "No",
        [&] {
            events.push_back("no");
            m->Dispose();
        },
        [&] {
            // The order matters to callers: a close action that runs after the return already
            // finds the instance free for the next message of this type.
            events.push_back("closed");
            EXPECT_EQ(pool.UsedCount(), 0u);  // already back in its pool
            EXPECT_FALSE(m->IsShown());
        });
    ASSERT_TRUE(m->IsShown());
    Tap(m->buttons[1]->GetNode());
    EXPECT_EQ(events, (std::vector<std::string>{"no", "closed"}));
    EXPECT_EQ(ClickSounds(), 1u);

    m->Dispose();  // a second dispose changes nothing
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(pool.FreeCount(), 1u);
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();

    // The pooled instance comes back with none of its old actions.
    events.clear();
    PopupMessage* again = Utility().CreateMessage(Type::TwoButton);
    // Getting the same instance is what gives the rest its meaning, since only then could an old
    // "yes" or "closed" still be attached.
    EXPECT_EQ(again, m);
    EXPECT_EQ(pool.TotalCount(), 1u);
    again->SetupElement(
        "Quit?", "Quit", [&] { events.push_back("quit"); }, "Stay",
        [&] { events.push_back("stay"); });
    Tap(again->buttons[0]->GetNode());
    EXPECT_EQ(events, (std::vector<std::string>{"quit"}));
    EXPECT_TRUE(again->IsShown());  // a button never closes its message by itself
    again->Dispose();
    EXPECT_EQ(events.size(), 1u);  // no close action was given this time
}

TEST_F(PopupMessageTest, TheDimmedScreenTakesTapsAwayFromWhatLiesBeneath) {
    engine::Node& screen =
        engine::testing::Child(engine::UiRoot::Ins().Root(), "Screen", engine::testing::Stretch());
    auto& below = engine::testing::Child(screen, "Below", engine::testing::TopLeft(0, 0, 1080, 300))
                      .AddComponent<engine::ImageView>();
    int belowClicks = 0;
    below.GetNode().AddComponent<engine::Button>().onClick.Add([&] { ++belowClicks; });

    PopupMessage* m = Utility().CreateMessage(Type::NoButton);
    m->SetupElement("Please wait a moment...");
    // The strip is 1080 by 300 from the top left, so this point is its middle. The same tap after
    // Dispose is the control that proves the button beneath does react.
    engine::UiRoot::Ins().Tap({540, 150});
    EXPECT_EQ(belowClicks, 0);
    EXPECT_TRUE(m->IsShown());
    m->Dispose();
    engine::UiRoot::Ins().Tap({540, 150});
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(PopupMessageTest,
       ASecondMessageOfTheSameTypeTakesANewInstanceAndCloseEndsOnlyTheCurrentOne) {
    int firstClosed = 0, secondClosed = 0;
    PopupMessage* first = Utility().CreateMessage(Type::OneButton);
    first->SetupElement(
        "first", "OK", [] {}, [&] { ++firstClosed; });
    // The first message has not been given back, so its pool has no free instance left and grows
    // to 2.
    PopupMessage* second = Utility().CreateMessage(Type::OneButton);
    second->SetupElement(
        "second", "OK", [] {}, [&] { ++secondClosed; });
    ASSERT_NE(first, second);
    EXPECT_EQ(Utility().Pool(Type::OneButton).TotalCount(), 2u);
    EXPECT_EQ(Utility().CurrentMessage(), second);
    EXPECT_GT(second->GetNode().SiblingIndex(), first->GetNode().SiblingIndex());  // drawn on top

    // Close acts on the one remembered message and does not fall back on the one before it, so the
    // older message needs its own Dispose.
    EXPECT_TRUE(Utility().Close());
    EXPECT_EQ(secondClosed, 1);
    EXPECT_FALSE(second->IsShown());
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(Utility().Close());  // the current one was forgotten; the older one stays
    EXPECT_EQ(firstClosed, 0);

    // A message its own button disposed is no longer there to close.
    PopupMessage* third = Utility().CreateMessage(Type::NoButton);
    third->SetupElement("third");
    third->Dispose();
    EXPECT_FALSE(Utility().Close());
}

TEST_F(PopupMessageTest, UnknownTypesGiveNoMessage) {
    // The casts reach past either end of the three types, 3 above and -1 below; a refusal must
    // also leave no current message behind.
    EXPECT_EQ(Utility().CreateMessage(static_cast<Type>(3)), nullptr);
    EXPECT_EQ(Utility().CreateMessage(static_cast<Type>(-1)), nullptr);
    EXPECT_EQ(Utility().CurrentMessage(), nullptr);
}

TEST_F(PopupMessageTest, MessagesGoUnderThePopUpRootInFrontOfTheScreens) {
    engine::Node& canvas = engine::UiRoot::Ins().Root();
    PopupMessage* m = Utility().CreateMessage(Type::NoButton);
    engine::Node* root = m->GetNode().Parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Tag(), AppMain::TagPopUpRoot);
    EXPECT_EQ(m->GetNode().AnchoredPosition(), (engine::Vec2{0, 0}));
    m->Dispose();

    // This child lands after the pop-up root and would be drawn over it; the next CreateMessage
    // has to move the same root back to the end instead of making a second.
    canvas.CreateChild("ScreenOpenedLater");
    m = Utility().CreateMessage(Type::NoButton);
    EXPECT_EQ(&canvas.ChildAt(canvas.ChildCount() - 1), root);
    m->Dispose();
}

TEST_F(PopupMessageTest, TheScreensOwnPopUpRootIsUsedWhenThereIsOne) {
    engine::Node& main = engine::UiRoot::Ins().Root().CreateChild("MainCanvas");
    engine::Node& popups = main.CreateChild("Popups");
    popups.SetTag(AppMain::TagPopUpRoot);
    // A later sibling is needed here: without it index 0 would also be the last place, and a root
    // wrongly moved to the end would go unnoticed.
    main.CreateChild("Overlay");
    PopupMessage* m = Utility().CreateMessage(Type::OneButton);
    EXPECT_EQ(m->GetNode().Parent(), &popups);
    EXPECT_EQ(popups.SiblingIndex(), 0u);  // a scene's own layer keeps its place
}

TEST_F(PopupMessageTest, TooFewButtonsInATemplateIsReportedAndTheRestStillWorks) {
    int clicks = 0;
    PopupMessage* m = Utility().CreateMessage(Type::OneButton);
    // The second label and action find no button and are only reported, while the first button is
    // still wired up and answers its tap.
    m->SetupElement(
        "Two answers?", "A", [&] { ++clicks; }, "B", [] {});
    EXPECT_TRUE(Log().Contains(
        "PopupMessage: 2 buttons asked of Prefabs/PopupMessage/Message_OneButton, which has 1"));
    Tap(m->buttons[0]->GetNode());
    EXPECT_EQ(clicks, 1);
}

// The accent moves to the button asked for, the first button takes that one's look, and the
// next use of the pooled instance starts with the accent on the first button again.
TEST_F(PopupMessageTest, EmphasisSwapsTheButtonLooksAndResetsOnReuse) {
    // Copies the colours out by value, so plain stays a record of the first look while the buttons
    // change.
    const auto colours = [](const PopupMessage& m) {
        std::vector<engine::Color> seen;
        for (const Button* b : m.buttons) seen.push_back(b->TargetGraphic()->color);
        return seen;
    };
    PopupMessage* m = Utility().CreateMessage(Type::TwoButton);
    m->SetupElement(
        "Quit?", "Yes", [] {}, "No", [] {});
    const std::vector<engine::Color> plain = colours(*m);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_NE(plain[0], plain[1]);

    m->EmphasizeButton(1);
    EXPECT_EQ(colours(*m), (std::vector<engine::Color>{plain[1], plain[0]}));
    EXPECT_EQ(m->EmphasizedButton(), 1u);
    const engine::Color accentPressed = m->buttons[1]->colorOnPressed;
    EXPECT_NE(accentPressed, m->buttons[0]->colorOnPressed);  // a press keeps the swap too

    m->EmphasizeButton(5);  // no such button: reported, the accent goes back to the first
    EXPECT_TRUE(Log().Contains("PopupMessage: button 5 cannot be emphasised, the message has 2"));
    EXPECT_EQ(colours(*m), plain);

    // The accent is moved off the first button again before giving back, as otherwise reuse would
    // have nothing to reset.
    m->EmphasizeButton(1);
    m->Dispose();
    PopupMessage* again = Utility().CreateMessage(Type::TwoButton);
    ASSERT_EQ(again, m);
    again->SetupElement(
        "Restart?", "Yes", [] {}, "No", [] {});
    EXPECT_EQ(again->EmphasizedButton(), 0u);
    EXPECT_EQ(colours(*again), plain);
    EXPECT_EQ(again->buttons[0]->colorOnPressed, accentPressed);
}

// The font walk reaches the hidden templates too, which the screens' own walk never sees.
TEST_F(PopupMessageTest, ChangeFontReachesHiddenInstances) {
    PopupMessage* shown = Utility().CreateMessage(Type::OneButton);
    PopupMessage* hidden = Utility().CreateMessage(Type::TwoButton);
    for (PopupMessage* m : {shown, hidden}) {
        m->mainText->font = "Stale";
        m->buttons[0]->Label()->font = "Stale";
    }
    // Disposed only after its fonts were marked, so that the stale names lie in the pool when
    // ChangeFont walks it.
    hidden->Dispose();
    FontManager fonts;
    Utility().ChangeFont(fonts);
    for (PopupMessage* m : {shown, hidden}) {
        EXPECT_NE(m->mainText->font, "Stale");
        EXPECT_NE(m->buttons[0]->Label()->font, "Stale");
    }
}

}  // namespace
}  // namespace velmora::testing
