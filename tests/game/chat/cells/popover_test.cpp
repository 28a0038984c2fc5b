// The four popovers from Prefabs/ChatPopovers/ over the demo chat tab (1080 x 1600): the
// monologue card's sizes with and without a portrait and its pulse timing, the focused
// message's boxes and picture, the enlarged picture's box, the animation's backdrop fit and
// hand-over to the runner when its clip ends, and which hides relayout the chat list.
#include <functional>
#include <string>
#include <vector>

#include "cells_fixture.h"
#include "game/chat/chat_popovers.h"

namespace velmora::testing {
namespace {

class PopoverTest : public CellsTest {
  protected:
    size_t EntriesOf(int id) {
        size_t count = 0;
        for (const SavedChatData& entry : Runner().SaveChatDataList())
            count += entry.id == id ? 1 : 0;
        return count;
    }
};

// --- Monologue -------------------------------------------------------------------------------

TEST_F(PopoverTest, AMonologueWithoutPortraitIsLeftAlignedAndCentredInItsCard) {
    AddNode(Row(kNode, "I can see the beam from my window.").Type(NodeType::Monolog));
    Monolog().Activate(kNode);

    EXPECT_TRUE(Monolog().IsShowing());
    EXPECT_FALSE(Monolog().thumbnailImage->GetNode().ActiveSelf());
    const engine::Text& text = *Monolog().text;
    EXPECT_EQ(text.text, "I can see the beam from my window.");
    EXPECT_EQ(text.align, engine::HAlign::Left);
    EXPECT_EQ(text.verticalAlign, engine::VAlign::Middle);
    EXPECT_FLOAT_EQ(text.GetNode().AnchoredPosition().y, 0.0f);
    // 34 glyphs of font 40 are 680 wide; the box is at least 400 high; the card is
    // (700 + 100) x (2 x 400 + 100 + 100).
    EXPECT_EQ(text.GetNode().Size(), (engine::Vec2{680, 400}));
    EXPECT_EQ(Monolog().backgroundImageRectTransform->Size(), (engine::Vec2{800, 1000}));
}

TEST_F(PopoverTest, AMonologueWithPortraitCentresItsTextBelowThePicture) {
    AddPicture(2, "Images/pf_mira");
    AddNode(Row(kNode, "{0};then nothing.")
                .Type(NodeType::Monolog)
                .Speaker(2, 101)
                .First(Command::Insert, "1"));
    DataManager::SetCharacterStat(1, 64);
    Monolog().Activate(kNode);

    const engine::ImageView& portrait = *Monolog().thumbnailImage;
    EXPECT_TRUE(portrait.GetNode().ActiveSelf());
    EXPECT_EQ(portrait.sprite.name, "pf_mira");
    const engine::Text& text = *Monolog().text;
    EXPECT_EQ(text.text, "64\nthen nothing.");  // prepared like a message
    EXPECT_EQ(text.align, engine::HAlign::Center);
    EXPECT_EQ(text.verticalAlign, engine::VAlign::Top);
    EXPECT_FLOAT_EQ(text.GetNode().AnchoredPosition().y,
                    MonologPopoverUIComponent::kTextOffsetWithPortrait);

    // The next monologue without a portrait hides it again.
    AddNode(Row(kNode + 100, "Quiet.").Type(NodeType::Monolog));
    Monolog().Activate(kNode + 100);
    EXPECT_FALSE(portrait.GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(text.GetNode().AnchoredPosition().y, 0.0f);
}

TEST_F(PopoverTest, ALongMonologueGrowsItsCardByTwiceTheText) {
    std::string lines = "Line";
    for (int i = 0; i < 11; ++i) lines += ";Line";
    AddNode(Row(kNode, lines).Type(NodeType::Monolog));
    Monolog().Activate(kNode);
    const engine::Vec2 box = Monolog().text->GetNode().Size();
    EXPECT_FLOAT_EQ(box.x, 80.0f);  // the widest line, "Line"
    EXPECT_GT(box.y, 400.0f);       // twelve lines of 48
    EXPECT_EQ(Monolog().backgroundImageRectTransform->Size(), (engine::Vec2{800, 2 * box.y + 200}));
}

TEST_F(PopoverTest, TheMonologuePulseScalesCardThenPortraitInALoopOfOneAndAHalfSeconds) {
    AddPicture(2, "Images/pf_mira");
    AddNode(Row(kNode, "Hm.").Type(NodeType::Monolog).Speaker(2, 101));
    MonologPopoverUIComponent& monolog = Monolog();
    monolog.backgroundImageRectTransform->SetScale({1.2f, 1.2f});  // left over from somewhere
    monolog.Activate(kNode);
    ASSERT_TRUE(monolog._animationSequence.IsActive());
    EXPECT_DOUBLE_EQ(monolog._animationSequence.Duration(), 1.5);

    const engine::Node& card = *monolog.backgroundImageRectTransform;
    const engine::Node& portrait = monolog.thumbnailImage->GetNode();
    // (time into the loop, card scale, portrait scale); in-out cubic is half-way at half time.
    const struct {
        double at;
        float card, portrait;
    } samples[] = {
        {0.25, 1.025f, 1.0f}, {0.5, 1.05f, 1.025f}, {0.75, 1.05f, 1.05f}, {1.0, 1.025f, 1.05f},
        {1.25, 1.0f, 1.025f}, {1.5, 1.0f, 1.0f},    {2.0, 1.05f, 1.025f},
    };
    double now = 0.0;
    for (const auto& s : samples) {
        SCOPED_TRACE(s.at);
        Loop().RunFor(s.at - now);
        now = s.at;
        EXPECT_NEAR(card.Scale().x, s.card, 2e-3);
        EXPECT_NEAR(card.Scale().y, s.card, 2e-3);
        EXPECT_NEAR(portrait.Scale().x, s.portrait, 2e-3);
    }

    monolog.Inactivate();
    EXPECT_FALSE(monolog._animationSequence.IsActive());
    EXPECT_FALSE(monolog.IsShowing());
}

// --- Focused message -------------------------------------------------------------------------

TEST_F(PopoverTest, AFocusedMessageKeepsItsLineWidthAndWrapsALongOneInsideTheMaximum) {
    FocusedChatPopoverUIComponent& focused = Focused();
    EXPECT_FLOAT_EQ(focused.ImageFixedHeight() + focused.ContentPadding(), 1160.0f);

    // 17 glyphs of 20: a short line keeps its own width.
    AddNode(Row(kNode, "It just came on;;").Type(NodeType::NormalDialog_Focused));
    focused.Activate(kNode, true);
    EXPECT_TRUE(focused.IsShowing());
    EXPECT_TRUE(focused.SnapToBottomOnInactive);
    EXPECT_EQ(focused.text->text, "It just came on;;");  // shown as written
    const engine::Vec2 shortBox = focused.text->GetNode().Size();
    EXPECT_FLOAT_EQ(shortBox.x, 340.0f);
    EXPECT_EQ(focused.chatBackground->Size(), (shortBox + engine::Vec2{100, 100}));

    // 60 glyphs of 20 are 1200 on one line: the box stays 980 wide and is as high as the
    // two lines the text wraps to there.
    AddNode(Row(kNode + 100, std::string(60, 'x')).Type(NodeType::NormalDialog_Focused));
    focused.Activate(kNode + 100, false);
    const engine::Vec2 longBox = focused.text->GetNode().Size();
    EXPECT_FLOAT_EQ(longBox.x, 980.0f);
    EXPECT_GT(longBox.y, 1.5f * shortBox.y);
    EXPECT_LT(longBox.y, 2.5f * shortBox.y);
    EXPECT_EQ(focused.chatBackground->Size(), (longBox + engine::Vec2{100, 100}));
}

TEST_F(PopoverTest, AFocusedMessageTakesItsPictureFromAParamValueAndKeepsItOtherwise) {
    AddPicture(3, "Images/portrait");  // 200 x 400
    AddNode(Row(kNode, "Look.").Type(NodeType::NormalDialog_Focused).First(Command::Param, "3"));
    AddNode(Row(kNode + 100, "Still here.").Type(NodeType::NormalDialog_Focused));
    AddNode(Row(kNode + 200, "Again.")
                .Type(NodeType::NormalDialog_Focused)
                .First(Command::Param, "three"));
    FocusedChatPopoverUIComponent& focused = Focused();
    EXPECT_FALSE(focused.profileImage->sprite);

    focused.Activate(kNode, false);
    EXPECT_EQ(focused.profileImage->sprite.name, "portrait");
    EXPECT_TRUE(focused.profileImage->Enabled());
    // The box is imageFixedHeight high and keeps the portrait's shape.
    EXPECT_EQ(focused.profileImage->GetNode().Size(), (engine::Vec2{540, 1080}));

    focused.Activate(kNode + 100, false);
    EXPECT_EQ(focused.profileImage->sprite.name, "portrait");
    EXPECT_TRUE(Log().Messages().empty());
    focused.Activate(kNode + 200, false);
    EXPECT_EQ(focused.profileImage->sprite.name, "portrait");
    EXPECT_TRUE(Log().Contains("ID:" + std::to_string(kNode + 200)));
}

// --- Enlarged picture ------------------------------------------------------------------------

TEST_F(PopoverTest, ThePictureBoxIsThePopoverWidthAndTheMissingPictureStaysHidden) {
    ImagePopoverUIComponent& image = ImagePopover();
    EXPECT_TRUE(image.contentImage->preserveAspect);
    AddNode(Row(kNode, "landscape").Type(NodeType::Image_ForcePopup));  // 400 x 200
    image.Activate(kNode, true);
    EXPECT_TRUE(image.IsShowing());
    EXPECT_EQ(image.contentImage->sprite.name, "landscape");
    // The popover's width (1080) and the landscape's shape: 1080 x 540.
    EXPECT_EQ(image.contentImage->GetNode().Size(), (engine::Vec2{1080, 540}));
    image.Inactivate();

    AddNode(Row(kNode + 100, "no_such_picture").Type(NodeType::Image_ForcePopup));
    image.Activate(kNode + 100, true);
    EXPECT_FALSE(image.IsShowing());
    image.Activate(kNode + 999, true);  // a node without a text
    EXPECT_FALSE(image.IsShowing());
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

// --- Animation -------------------------------------------------------------------------------

TEST_F(PopoverTest, TheAnimationPlaysOverItsFittedBackdropAndTheChatGoesOnWhenItEnds) {
    AddNode(Row(kNode, "door_knock").Type(NodeType::Animation).At(0).Next({kNode + 100}));
    AddNode(Row(kNode + 100, "Did you hear that?"));
    DataManager::SetId(kNode);
    AnimationPopoverUIComponent& animation = AnimationPopover();
    animation.Activate(kNode, true);
    EXPECT_TRUE(animation.IsShowing());
    EXPECT_TRUE(animation.SnapToBottomOnInactive);
    EXPECT_EQ(animation.contentImage->sprite.name, AnimationPopoverUIComponent::kBackdropSprite);
    // 540 x 960 at the full width would be 1920 high: fitted to the height instead.
    EXPECT_EQ(animation.contentImage->GetNode().Size(), (engine::Vec2{900, 1600}));

    ASSERT_TRUE(Loop().RunUntil([&] { return animation.animator->IsPlaying(); }, 1.0));
    EXPECT_EQ(animation.animator->CurrentClip()->name, "door_knock");
    EXPECT_EQ(DataManager::Id(), kNode);
    ASSERT_TRUE(Loop().RunUntil([&] { return DataManager::Id() == kNode + 100; }, 3.0));
    EXPECT_EQ(ChoiceSounds(), 2u);  // the clip's two effects
    Loop().RunFor(1.0);
    EXPECT_EQ(EntriesOf(kNode + 100), 1u);
    EXPECT_FALSE(animation.IsShowing());  // the next message hid it
    EXPECT_FALSE(animation.SnapToBottomOnInactive);
}

TEST_F(PopoverTest, WithoutItsBackdropTheAnimationHandsTheChatOnAtOnceAndOnlyOnce) {
    UseSprites({"door_knock_000"});
    AddNode(Row(kNode, "door_knock").Type(NodeType::Animation).At(0).Next({kNode + 100}));
    AddNode(Row(kNode + 100, "Did you hear that?"));
    DataManager::SetId(kNode);
    AnimationPopover().Activate(kNode, false);
    EXPECT_FALSE(AnimationPopover().contentImage->Enabled());
    ASSERT_TRUE(Loop().RunUntil([&] { return EntriesOf(kNode + 100) == 1; }, 0.2));
    Loop().RunFor(2.0);  // long enough for the clip to have ended had it played
    EXPECT_EQ(EntriesOf(kNode + 100), 1u);
}

// --- Relayout on hide ------------------------------------------------------------------------

// Thirty messages scrolled to the top, with the bottom padding a focused message leaves. A
// relayout trims that padding to 1160 - 105.6 - 10 = 1044.4, rounded up; a snapped one also
// goes to the end.
class RelayoutTest : public PopoverTest {
  protected:
    static constexpr float kPadding = 1160.0f;
    static constexpr float kTrimmed = 1045.0f;

    RelayoutTest() {
        std::vector<SavedChatData> list;
        for (int i = 1; i <= 30; ++i) {
            AddNode(Row(kNode + 100 * i, "Message " + std::to_string(i)));
            list.push_back({kNode + 100 * i, 0.0f, false});
        }
        Runner().SetSaveChatDataList(list);
        Runner().ResizeScrollRect(true);
        AddNode(Row(kNode, "landscape").Type(NodeType::Image_ForcePopup));
    }
    void ScrollAwayWithPadding() {
        List().SetBottomPadding(kPadding);
        List().SetScrollPosition(0.0f);
    }
};

TEST_F(RelayoutTest, EachPopoverRelayoutsWhenHiddenWhileShowingAsItsFlagSays) {
    enum class After { Nothing, Relayout, Snapped };
    struct HideCase {
        const char* what;
        std::function<void()> show;  // may leave the popover hidden
        PopoverUIComponent* popover;
        After after;
    };
    const HideCase cases[] = {
        {"monologue", [&] { Monolog().Activate(kNode); }, &Monolog(), After::Snapped},
        {"monologue not shown", [] {}, &Monolog(), After::Nothing},
        {"picture", [&] { ImagePopover().Activate(kNode, false); }, &ImagePopover(),
         After::Relayout},
        {"picture, snapped", [&] { ImagePopover().Activate(kNode, true); }, &ImagePopover(),
         After::Snapped},
        {"picture not shown", [&] { ImagePopover().Activate(kNode + 100, true); }, &ImagePopover(),
         After::Nothing},
        {"focused", [&] { Focused().Activate(kNode + 100, false); }, &Focused(), After::Relayout},
        {"focused, snapped", [&] { Focused().Activate(kNode + 100, true); }, &Focused(),
         After::Snapped},
        {"animation", [&] { AnimationPopover().Activate(kNode, false); }, &AnimationPopover(),
         After::Nothing},
        {"animation, snapped", [&] { AnimationPopover().Activate(kNode, true); },
         &AnimationPopover(), After::Snapped},
    };
    for (const HideCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollAwayWithPadding();
        c.show();
        c.popover->Inactivate();
        EXPECT_FALSE(c.popover->IsShowing());
        EXPECT_FALSE(c.popover == &AnimationPopover() && c.popover->SnapToBottomOnInactive);
        switch (c.after) {
            case After::Nothing:
                EXPECT_FLOAT_EQ(List().BottomPadding(), kPadding);
                EXPECT_FLOAT_EQ(List().ScrollPosition(), 0.0f);
                break;
            case After::Relayout:
                EXPECT_FLOAT_EQ(List().BottomPadding(), kTrimmed);
                EXPECT_FLOAT_EQ(List().ScrollPosition(), 0.0f);
                break;
            case After::Snapped:
                EXPECT_FLOAT_EQ(List().BottomPadding(), kTrimmed);
                EXPECT_GT(List().ScrollSize(), 0.0f);
                EXPECT_FLOAT_EQ(List().ScrollPosition(), List().ScrollSize());
                break;
        }
    }
}

// The focused and animation popovers learn whether the list shows its last entry after the
// other popovers are hidden: hiding a snapped picture brings the list back to its end.
TEST_F(RelayoutTest, TheLastEntryFlagIsTakenAfterTheOtherPopoversAreHidden) {
    AddNode(Row(kNode + 5000, "door_knock").Type(NodeType::Animation).At(0));
    AddNode(Row(kNode + 5100, "Look at me.").Type(NodeType::NormalDialog_Focused));
    const struct {
        const char* what;
        ePopoverUI front;
        int node;
        PopoverUIComponent* popover;
    } cases[] = {
        {"animation", ePopoverUI::animationPopoverUIComponent, kNode + 5000, &AnimationPopover()},
        {"focused", ePopoverUI::focusedChatPopoverUIComponent, kNode + 5100, &Focused()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Runner().SetPopoverUIComponent(ePopoverUI::NONE, kNode, true, true);
        ScrollAwayWithPadding();
        Runner().SetPopoverUIComponent(c.front, c.node, true, true);
        EXPECT_FALSE(c.popover->SnapToBottomOnInactive) << "scrolled up, nothing to hide";

        Runner().SetPopoverUIComponent(ePopoverUI::NONE, kNode, true, true);
        ScrollAwayWithPadding();
        ImagePopover().Activate(kNode, true);
        ASSERT_TRUE(ImagePopover().IsShowing());
        Runner().SetPopoverUIComponent(c.front, c.node, true, true);
        EXPECT_FALSE(ImagePopover().IsShowing());
        EXPECT_TRUE(c.popover->SnapToBottomOnInactive) << "the snapped hide reached the end";
    }
}

}  // namespace
}  // namespace velmora::testing
