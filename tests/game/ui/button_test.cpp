/*
 * Presses and releases a button through the widget fixture, runs the loop for a set time and
 * compares scale, colour, click count and recorded sounds. Changes of look are tweens, so an end
 * value can be read only after kDuration has run, or after ApplyStateAtOnce. The pulse tests add
 * the fade effect to a node that is switched off, set its delay, and start it by switching the
 * node on. The last test builds its own context, because what it checks is the teardown itself.
 */
#include "game/ui/button.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/ui/button_alpha_fade_effect.h"
#include "widget_fixture.h"

namespace velmora::testing {
namespace {

using ButtonTest = WidgetTest;

TEST_F(ButtonTest, PressShrinksAndTintsOverTheDurationReleaseRestoresClicksAndSounds) {
    Press();
    EXPECT_FLOAT_EQ(Scale(), 1.0f);  // a tween, not a jump
    // Half-way through, the scale must lie strictly between 1 and kPressedScale, which a jump to
    // either end would fail.
    Run(kDuration / 2);
    EXPECT_LT(Scale(), 1.0f);
    EXPECT_GT(Scale(), kPressedScale);
    Run(kDuration / 2);
    EXPECT_FLOAT_EQ(Scale(), kPressedScale);
    EXPECT_EQ(graphic->color, kPressed);
    EXPECT_EQ(ClickSounds(), 0u);  // the sound belongs to the release

    Release();
    // The click and its sound come with the release itself, before the tween back has run a frame.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ClickSounds(), 1u);
    Run(kDuration);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(graphic->color, kNormal);
}

TEST_F(ButtonTest, ReleasingMidPressTurnsBackFromWhereThePressHadGot) {
    Press();
    Run(kDuration / 2);
    const float halfway = Scale();
    Release();
    // One frame is enough to see the direction. A tween that restarted from kPressedScale would
    // put the scale below the halfway value here.
    Run(1.0 / 60);
    EXPECT_GT(Scale(), halfway);  // heading back to 1 at once, no jump to the pressed end first
    Run(kDuration);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ButtonTest, DisabledButtonIgnoresPressReleaseAndClickButProcessOnClickStillRuns) {
    button->SetInteractable(false);
    Run(kDuration);
    // Asserted first, since the checks after the press mean nothing unless the disabled look was
    // reached.
    ASSERT_FLOAT_EQ(Scale(), kDisabledScale);
    ASSERT_EQ(graphic->color, kDisabled);

    Press();
    Run(kDuration);
    Release();
    Run(kDuration);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ClickSounds(), 0u);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FLOAT_EQ(Scale(), kDisabledScale);
    EXPECT_EQ(graphic->color, kDisabled);

    button->OnProcessOnClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ClickSounds(), 0u);  // running the actions is not a tap
}

TEST_F(ButtonTest, ReEnablingAScaledButtonReturnsToScaleOneOverTheDuration) {
    button->SetInteractable(false);
    Run(kDuration);
    ASSERT_FLOAT_EQ(Scale(), kDisabledScale);

    button->SetInteractable(true);
    EXPECT_FLOAT_EQ(Scale(), kDisabledScale);
    // Stops one frame of 1/60 s short of the end, so that the last frame alone completes the
    // tween.
    Run(kDuration - 1.0 / 60);
    EXPECT_GT(Scale(), kDisabledScale);
    EXPECT_LT(Scale(), 1.0f);  // not there one frame early
    Run(1.0 / 60);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(graphic->color, kNormal);
}

TEST_F(ButtonTest, SwitchingOffDuringAPressTakesTheDisabledLookWithoutASound) {
    Press();
    Run(kDuration);
    button->SetInteractable(false);
    // The press ended when the button was switched off, so this release neither clicks nor brings
    // back the normal look.
    Release();
    Run(kDuration);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ClickSounds(), 0u);
    EXPECT_FLOAT_EQ(Scale(), kDisabledScale);
    EXPECT_EQ(graphic->color, kDisabled);
}

TEST_F(ButtonTest, ADragThatTakesThePressOverRestoresTheLookWithoutClickOrSound) {
    Press();
    Run(kDuration);
    // Handed straight to the button. The cancelled flag is what sets it apart from a plain
    // release, which would click and sound.
    engine::PointerEvent cancelled;
    cancelled.cancelled = true;
    button->OnPointerUp(cancelled);
    Run(kDuration);
    EXPECT_EQ(ClickSounds(), 0u);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// Each transition flag drives its own part of the look and nothing else.
TEST_F(ButtonTest, TransitionFlagsChooseScaleColourAndSound) {
    struct Case {
        uint32_t flags;
        bool scales, tints, sounds;
    };
    // No flag, each flag alone, then all three together, so an effect tied to the wrong flag shows
    // up in some row.
    const Case cases[] = {
        {0, false, false, false},
        {Button::Scale, true, false, false},
        {Button::ColorFade, false, true, false},
        {Button::Sound, false, false, true},
        {Button::Scale | Button::ColorFade | Button::Sound, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        button->transitionType = c.flags;
        // Drops the sounds of earlier rounds, so ClickSounds counts this round's release alone.
        recording_->Clear();
        Press();
        Run(kDuration);
        // Compares two truth values: a row without the Scale flag demands a scale of exactly 1,
        // not merely one close to it.
        EXPECT_EQ(Scale() != 1.0f, c.scales);
        EXPECT_EQ(graphic->color != kNormal, c.tints);
        Release();
        Run(kDuration);
        EXPECT_EQ(ClickSounds(), c.sounds ? 1u : 0u);
        // The disabled look obeys the same flags as the pressed one.
        button->SetInteractable(false);
        Run(kDuration);
        EXPECT_EQ(Scale() != 1.0f, c.scales);
        EXPECT_EQ(graphic->color != kNormal, c.tints);
        // Brings the button back to normal, as the next round starts from the state this one
        // leaves.
        button->SetInteractable(true);
        Run(kDuration);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        EXPECT_EQ(graphic->color, kNormal);
    }
}

TEST_F(ButtonTest, TheLookFollowsAnotherTargetAndTheLabelIsReachable) {
    engine::Node& face = node->CreateChild("Face");
    auto& faceImage = face.AddComponent<engine::ImageView>();
    engine::Node& label = node->CreateChild("Label");
    label.AddComponent<engine::Text>().text = "OK";
    // From here the tint goes to Face, and the image on the button's own node must keep its normal
    // colour.
    button->target = face.Ref();
    button->text = label.Ref();
    ASSERT_NE(button->Label(), nullptr);
    EXPECT_EQ(button->Label()->text, "OK");

    Press();
    Run(kDuration);
    EXPECT_EQ(faceImage.color, kPressed);
    EXPECT_EQ(graphic->color, kNormal);
}

TEST_F(ButtonTest, ApplyStateAtOnceSkipsTheTween) {
    button->SetInteractable(false);
    // Called before any frame has run, so the end values below cannot come from the tween.
    button->ApplyStateAtOnce();
    EXPECT_FLOAT_EQ(Scale(), kDisabledScale);
    EXPECT_EQ(graphic->color, kDisabled);
    Run(kDuration);  // the tween that SetInteractable started is gone, nothing moves back
    EXPECT_FLOAT_EQ(Scale(), kDisabledScale);
}

TEST_F(ButtonTest, DestroyingTheButtonMidTransitionIsSafe) {
    Press();
    Run(kDuration / 2);
    node->Destroy();
    Run(kDuration);  // the tweens find no node and stop touching it
    // The fixture's button and graphic went with the node, so the check looks the node up by name
    // and leaves them alone.
    EXPECT_EQ(engine::UiRoot::Ins().Root().Find("Ok"), nullptr);
}

// --- The pulse ----------------------------------------------------------------------------

class AlphaFadeTest : public WidgetTest {
  protected:
    static constexpr double kDelay = 0.5;

    ButtonAlphaFadeEffect& AddEffect() {
        // Adding the effect to an active node would start it before m_DelayTime is set. The caller
        // switches the node on when the pulse should begin.
        node->SetActive(false);
        auto& effect = node->AddComponent<ButtonAlphaFadeEffect>();
        effect.m_DelayTime = static_cast<float>(kDelay);
        return effect;
    }
};

TEST_F(AlphaFadeTest, PulsesToHalfOpacityAndBackWithoutEndAfterTheDelay) {
    // Three different colour channels, so the later checks show that the whole colour is restored
    // and not just its alpha.
    graphic->color = {1.0f, 0.8f, 0.6f, 1.0f};
    ButtonAlphaFadeEffect& effect = AddEffect();
    node->SetActive(true);
    EXPECT_TRUE(effect.IsPulsing());

    Run(kDelay);
    EXPECT_FLOAT_EQ(graphic->color.a, 1.0f);  // still waiting out the delay
    for (int pass = 0; pass < 4; ++pass) {
        Run(ButtonAlphaFadeEffect::kFadeSeconds);
        // Passes 0 and 2 fade down to 0.5, passes 1 and 3 fade back up to 1.
        EXPECT_FLOAT_EQ(graphic->color.a, pass % 2 == 0 ? 0.5f : 1.0f) << "pass " << pass;
    }
    // Half of a fifth pass leaves the alpha between its two ends, so the switch-off that follows
    // has something to restore.
    Run(ButtonAlphaFadeEffect::kFadeSeconds / 2);
    EXPECT_LT(graphic->color.a, 1.0f);
    EXPECT_GT(graphic->color.a, 0.5f);

    node->SetActive(false);
    EXPECT_FALSE(effect.IsPulsing());
    EXPECT_EQ(graphic->color, (engine::Color{1.0f, 0.8f, 0.6f, 1.0f}));  // the remembered colour
    Run(1.0);
    EXPECT_EQ(graphic->color, (engine::Color{1.0f, 0.8f, 0.6f, 1.0f}));

    node->SetActive(true);  // and it starts over, delay first
    Run(kDelay + ButtonAlphaFadeEffect::kFadeSeconds);
    EXPECT_FLOAT_EQ(graphic->color.a, 0.5f);
}

TEST_F(AlphaFadeTest, ADisabledButtonDoesNotPulse) {
    button->SetInteractable(false);
    // Puts the disabled colour in place now; otherwise its tween would still be running when the
    // effect is switched on.
    button->ApplyStateAtOnce();
    ButtonAlphaFadeEffect& effect = AddEffect();
    node->SetActive(true);
    EXPECT_FALSE(effect.IsPulsing());
    Run(kDelay + ButtonAlphaFadeEffect::kFadeSeconds);
    EXPECT_EQ(graphic->color, kDisabled);
}

TEST_F(AlphaFadeTest, TheButtonMayLiveOnAnotherNode) {
    engine::Node& elsewhere = engine::UiRoot::Ins().Root().CreateChild("Pulse");
    elsewhere.SetActive(false);
    auto& effect = elsewhere.AddComponent<ButtonAlphaFadeEffect>();
    // Without this reference the effect fades the button on its own node, as the tests above rely
    // on. Here its own node has no button or picture.
    effect.m_Button = node->Ref();
    effect.m_DelayTime = 0.0f;
    elsewhere.SetActive(true);
    Run(ButtonAlphaFadeEffect::kFadeSeconds);
    EXPECT_FLOAT_EQ(graphic->color.a, 0.5f);
}

TEST_F(AlphaFadeTest, DestroyingThePulsingNodeEndsThePulse) {
    ButtonAlphaFadeEffect& effect = AddEffect();
    node->SetActive(true);
    // Kept purely as a key for the tween count. The effect is gone after Destroy, so the address
    // must not be dereferenced.
    const void* owner = &effect;
    node->Destroy();
    Run(kDelay + ButtonAlphaFadeEffect::kFadeSeconds);
    EXPECT_EQ(engine::TweenManager::Ins().ActiveCount(owner), 0u);
}

// A canvas made before the tween manager goes after it when the context ends; a pressed
// button and a pulse on it must not reach the manager while they are torn down.
TEST(WidgetTeardownTest, PressedAndPulsingWidgetsGoWithTheContextInAnyOrder) {
    engine::Context context;
    // Reaching UiRoot first creates the canvas ahead of the tween manager, which is the order this
    // test needs.
    engine::Node& node = engine::testing::Child(engine::UiRoot::Ins().Root(), "Ok",
                                                engine::testing::TopLeft(0, 0, 100, 100));
    node.AddComponent<engine::ImageView>();
    node.AddComponent<Button>();
    node.AddComponent<ButtonAlphaFadeEffect>().m_DelayTime = 0.0f;
    // The middle of the 100 by 100 button, so the press hits it.
    engine::UiRoot::Ins().HandleInput(engine::testing::Down({50, 50}));
    engine::Loop::Ins().RunFrames(3);
    // Confirms that the press is still held when the context ends at the closing brace, where the
    // teardown under test takes place.
    EXPECT_TRUE(node.GetComponent<Button>()->IsPressed());
}

}  // namespace
}  // namespace velmora::testing
