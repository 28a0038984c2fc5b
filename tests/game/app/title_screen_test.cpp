// The title screen on the build's data folder: the title music from the title's creation to
// the tap's fade and the chapter start (on the recording audio back-end), the title picture by
// language and its cover sizing, the busy icon's two animations, and the safe-area refit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/audio/audio_manager.h"
#include "engine/audio/recording_backend.h"
#include "engine/loop/loop.h"
#include "engine/platform/device_info.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/ui/image_view.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/storage/data_manager.h"
#include "game/ui/safe_area_component.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
// The middle of a 1080 x 1920 screen.
constexpr engine::Vec2 kScreenCentre{540.0f, 960.0f};
// Serves as the unit for the time tolerances below.
constexpr double kFrame = 1.0 / 60.0;  // the loop's virtual frame

engine::Loop& loop() { return engine::Loop::Ins(); }

// --- Pure rules ----------------------------------------------------------------------------------

TEST(TitleImageRules, KoreanInterfaceTakesTheKoreanPictureEveryOtherLanguageThePlainOne) {
    const struct {
        Languages language;
        const char* sprite;
    } cases[] = {{Languages::KOR, "velmora_title_KOR"}, {Languages::ENG, "velmora_title"},
                 {Languages::JPN, "velmora_title"},     {Languages::CNS, "velmora_title"},
                 {Languages::CNT, "velmora_title"},     {Languages::VNM, "velmora_title"}};
    for (const auto& c : cases)
        EXPECT_EQ(TitleImage::SpriteName(c.language), c.sprite) << LanguageCode(c.language);
}

// The larger of the two ratios of screen to picture scales both sides. For 1080 x 1920 on 1080 x
// 2400 the ratios are 1 and 1.25, so the result is 1350 x 2400 and the extra width hangs over the
// edges. A picture of size zero has no ratio, so the screen size is the answer.
TEST(TitleImageRules, CoverSizeFillsTheScreenKeepingTheProportions) {
    const struct {
        const char* what;
        engine::Vec2 sprite, screen, expected;
    } cases[] = {
        {"square on a tall screen: as high, wider", {1000, 1000}, {1080, 1920}, {1920, 1920}},
        {"square on a wide screen: as wide, higher", {1000, 1000}, {1920, 1080}, {1920, 1920}},
        {"same proportions: exactly the screen", {1080, 1920}, {1080, 1920}, {1080, 1920}},
        {"portrait picture on a taller phone", {1080, 1920}, {1080, 2400}, {1350, 2400}},
        {"portrait picture on a wider window", {1080, 1920}, {1440, 1920}, {1440, 2560}},
        {"landscape picture on a portrait screen", {1280, 720}, {1080, 1920}, {3413.333f, 1920}},
        {"no picture size: the screen", {0, 0}, {1080, 1920}, {1080, 1920}},
    };
    for (const auto& c : cases) {
        const engine::Vec2 size = TitleImage::CoverSize(c.sprite, c.screen);
        EXPECT_NEAR(size.x, c.expected.x, 0.01f) << c.what;
        EXPECT_NEAR(size.y, c.expected.y, 0.01f) << c.what;
        // Whatever the expected numbers say, the picture may never be smaller than the screen; the
        // 0.01 only absorbs float rounding.
        EXPECT_GE(size.x + 0.01f, c.screen.x) << c.what;
        EXPECT_GE(size.y + 0.01f, c.screen.y) << c.what;
    }
}

// --- The busy icon -------------------------------------------------------------------------------

class SandGlassTest : public ::testing::Test {
  protected:
    // The image is added first because the icon takes a reference to it. The context is a member,
    // so it is already set up when this body asks for the UI root.
    SandGlassTest() {
        engine::Node& node = engine::UiRoot::Ins().Root().CreateChild("Icon");
        image_ = &node.AddComponent<engine::ImageView>();
        glass_ = &node.AddComponent<SandGlass>(*image_);
    }
    float Rotation() const { return glass_->GetNode().Rotation(); }
    float Alpha() const { return image_->color.a; }

    engine::Context context_;
    // Both pointers only observe: the components belong to the node, and go stale when it is
    // destroyed.
    engine::ImageView* image_ = nullptr;
    SandGlass* glass_ = nullptr;
};

TEST_F(SandGlassTest, BeginTurnsOnceASecondInOutCubicAndRepeatsFromTheStart) {
    glass_->Begin();
    loop().RunFor(0.25);
    // The first half of an in-out cubic is 4t³, so a quarter of a second gives 4 x 0.015625 =
    // 0.0625 of a turn, or 22.5 degrees.
    EXPECT_NEAR(Rotation(), 360.0f * 4 * 0.25f * 0.25f * 0.25f, 3.0f);  // slow start
    loop().RunFor(0.25);
    // The turn is fastest here, at 1080 degrees a second, or 18 a frame. The margin of 3 degrees
    // therefore fails if the animation is even one frame early or late.
    EXPECT_NEAR(Rotation(), 180.0f, 3.0f);
    loop().RunFor(0.75);  // into the second turn, which starts again from 0
    // 1.25 seconds in total is 0.25 into the second turn, hence 22.5 degrees again. A repeat that
    // ran backwards would stand at 337.5.
    EXPECT_NEAR(Rotation(), 22.5f, 3.0f);
    EXPECT_TRUE(glass_->Turning());
    EXPECT_FALSE(glass_->Pulsing());

    glass_->Stop();
    EXPECT_EQ(Rotation(), 0.0f);
    // The extra half second shows that the turn has ended and was not merely set back to 0 for one
    // frame.
    loop().RunFor(0.5);
    EXPECT_EQ(Rotation(), 0.0f);
}

TEST_F(SandGlassTest, EndStopsTheTurnUprightThenBreathesToHalfOpacityAndBack) {
    glass_->Begin();
    // After 0.4 seconds the icon stands at about 92 degrees, so End really has something to
    // straighten.
    loop().RunFor(0.4);
    glass_->End();
    EXPECT_EQ(Rotation(), 0.0f);
    EXPECT_FALSE(glass_->Turning());
    EXPECT_TRUE(glass_->Pulsing());
    loop().RunFor(0.5);
    // Opacity falls by 0.5t³, which is 0.0625 at the half-way point and leaves about 0.94. A
    // linear fade would already be at 0.75 and fail.
    EXPECT_GT(Alpha(), 0.85f);  // in-cubic: little change in the first half
    loop().RunFor(0.5);
    EXPECT_NEAR(Alpha(), 0.5f, 0.02f);
    // The pulse changes opacity only; the colour channels keep their values.
    EXPECT_EQ(image_->color.r, 1.0f);
    loop().RunFor(1.0);
    EXPECT_NEAR(Alpha(), 1.0f, 0.02f);  // and back, without end
    // A third second goes down again, which tells an endless back-and-forth from a single one.
    loop().RunFor(1.0);
    EXPECT_NEAR(Alpha(), 0.5f, 0.02f);
    EXPECT_EQ(Rotation(), 0.0f);

    glass_->Begin();  // starting again puts the colour back first
    // Opacity was near 0.5 just before, so this fails if Begin ends the pulse without restoring
    // the colour.
    EXPECT_EQ(image_->color, engine::Color::White());
    EXPECT_FALSE(glass_->Pulsing());
}

TEST_F(SandGlassTest, DestroyingTheIconEndsItsTweens) {
    glass_->Begin();
    glass_->GetNode().Destroy();
    loop().RunFor(0.5);  // the sweep drops the node and the turn with it
    // The icon is gone by now, so the check asks the tween manager and not glass_. It counts every
    // live tween, which works because the fixture starts from a fresh context.
    EXPECT_EQ(engine::TweenManager::Ins().ActiveCount(), 0u);
}

// --- The title screen of the demo data
// --------------------------------------------------------------

class TitleScreenTest : public ::testing::Test {
  protected:
    // The recording back-end is installed before the app exists, so that the first play call is
    // already captured. Its raw pointer has to be taken before the move, which leaves the local
    // pointer empty; afterwards the audio manager owns the object.
    void SetUp() override {
        const fs::path data = fs::path(VELMORA_BINARY_DIR) / "data";
        engine::ResourceStore::Ins().SetRoot(data);
        auto backend = std::make_unique<engine::RecordingBackend>();
        device_ = backend.get();
        engine::AudioManager::Ins().SetBackend(std::move(backend));
        app_ = std::make_unique<AppMain>();
    }
    // Drops the app while the sandbox is still alive.
    void TearDown() override { app_.reset(); }

    // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
    // checks still run afterwards.
    void Boot() {
        app_->Start();
        ASSERT_TRUE(loop().RunUntil(
            [&] { return app_->State() == AppMain::BootState::LoadingInteractive; }, 10.0))
            << app_->BootError();
    }
    LoadingUIComponent& loading() { return app_->RootUI().LoadingUI(); }
    engine::Node& Picture() { return loading().Title()->GetNode(); }
    // Reads the sprite from the live component on each call, so a later call sees a picture that
    // was swapped in between.
    const engine::SpriteRef& PictureSprite() {
        return Picture().GetComponent<engine::ImageView>()->sprite;
    }

    engine::testing::StorageSandbox sandbox_{
        engine::testing::StorageSandbox::Preferences::InMemory};
    engine::RecordingBackend* device_ = nullptr;
    std::unique_ptr<AppMain> app_;
};

TEST_F(TitleScreenTest, TitleMusicPlaysFromTheTitleFadesOverOneSecondOnTheTapAndIsOffInTheChapter) {
    app_->Start();
    // Stops at AudioReady, before the title takes input, to show that the music does not wait for
    // the tables.
    ASSERT_TRUE(
        loop().RunUntil([&] { return app_->State() == AppMain::BootState::AudioReady; }, 1.0));
    const auto plays = device_->CallsOf("play", LoadingUIComponent::kTitleMusic);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].music);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(app_->TitleMusicPlaying());
    ASSERT_TRUE(loop().RunUntil(
        [&] { return app_->State() == AppMain::BootState::LoadingInteractive; }, 10.0));
    EXPECT_TRUE(engine::AudioManager::Ins().IsPlaying(LoadingUIComponent::kTitleMusic));

    // Walks the recorded calls in order and keeps the last volume set for the title music, by a
    // play or by a volume change. With no such call it returns -1, which the check for a positive
    // level rejects.
    const auto Level = [&] {
        float level = -1.0f;
        for (const auto& call : device_->Calls())
            if (call.label == LoadingUIComponent::kTitleMusic &&
                (call.what == "play" || call.what == "volume"))
                level = call.volume;
        return level;
    };
    const float before = Level();
    ASSERT_GT(before, 0.0f);
    // Noted before the tap, because the stop is expected one second after this moment, within
    // three frames or 0.05 seconds.
    const double tap = loop().Now();
    engine::UiRoot::Ins().Tap(kScreenCentre);
    loop().RunFor(0.5);
    // Half-way through the fade the title music is quieter but still sounding.
    EXPECT_GT(Level(), 0.0f);
    // An even fade would be at half the starting level by now; three quarters leaves room for
    // other curves and for frame steps.
    EXPECT_LT(Level(), before * 0.75f);
    EXPECT_TRUE(device_->CallsOf("stop", LoadingUIComponent::kTitleMusic).empty());
    // Brings the time since the tap to 1.1 seconds, just past the end of the fade.
    loop().RunFor(0.6);
    const auto stops = device_->CallsOf("stop", LoadingUIComponent::kTitleMusic);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0].time, tap + 1.0, 3 * kFrame);
    EXPECT_FALSE(device_->CallsOf("play", "efm_comm_click").empty());

    ASSERT_TRUE(loop().RunUntil([&] { return app_->SceneManager().GameScreenShown(); }, 10.0));
    EXPECT_FALSE(app_->TitleMusicPlaying());
    EXPECT_EQ(device_->CallsOf("play", LoadingUIComponent::kTitleMusic).size(), 1u);  // never again
}

TEST_F(TitleScreenTest, ChapterStartSwitchesTheTitleMusicOffAtOnceWithoutATap) {
    Boot();
    app_->NextChapterStart();  // as the ending screen leads on, with the title music still on
    // Starting the chapter does not have to silence the music within the call itself, so the test
    // runs frames until it does and notes that moment.
    ASSERT_TRUE(loop().RunUntil([&] { return !app_->TitleMusicPlaying(); }, 10.0));
    const double switchedOff = loop().Now();
    EXPECT_FALSE(engine::AudioManager::Ins().IsPlaying(LoadingUIComponent::kTitleMusic));
    const auto stops = device_->CallsOf("stop", LoadingUIComponent::kTitleMusic);
    ASSERT_EQ(stops.size(), 1u);
    // Two frames are about 0.033 seconds, far less than the one-second fade that a tap brings.
    EXPECT_NEAR(stops[0].time, switchedOff, 2 * kFrame);  // cut, not faded
}

TEST_F(TitleScreenTest, TitlePictureCoversTheScreenFollowsItsSizeAndTheLanguage) {
    Boot();
    ASSERT_TRUE(PictureSprite()) << "the title pictures are missing from the interface atlas";
    EXPECT_EQ(PictureSprite().name, "velmora_title");
    EXPECT_TRUE(Picture().ActiveInHierarchy());
    const engine::Vec2 canvas = engine::UiRoot::Ins().CanvasSize();
    const engine::Vec2 sprite{static_cast<float>(PictureSprite().Width()),
                              static_cast<float>(PictureSprite().Height())};
    // Compared exactly, since both sides come from the same function and the same inputs.
    EXPECT_EQ(Picture().Size(), TitleImage::CoverSize(sprite, canvas));
    const engine::Rect rect = Picture().WorldRect();
    EXPECT_NEAR(rect.x + rect.w / 2, canvas.x / 2, 0.5f);  // centred
    EXPECT_NEAR(rect.y + rect.h / 2, canvas.y / 2, 0.5f);

    // Only the canvas is resized, and the title is told nothing: the picture has to notice the new
    // size while the next frames run.
    engine::UiRoot::Ins().SetCanvasSize({canvas.x * 1.5f, canvas.y});  // a wider window
    loop().RunFrames(2);
    EXPECT_EQ(Picture().Size(), TitleImage::CoverSize(sprite, {canvas.x * 1.5f, canvas.y}));
    EXPECT_GE(Picture().Size().x, canvas.x * 1.5f);

    // Back on the title after a change to Korean, the picture is chosen again.
    DataManager::SetLanguageSetting(Languages::KOR);
    // Ready has already run once during the boot, so it must be repeatable on a title that is
    // already shown.
    loading().Ready();
    EXPECT_EQ(PictureSprite().name, "velmora_title_KOR");
}

TEST_F(TitleScreenTest, BusyIconTurnsWhileLoadingAndBreathesOnceReady) {
    app_->Start();
    ASSERT_TRUE(
        loop().RunUntil([&] { return app_->State() == AppMain::BootState::AudioReady; }, 1.0));
    ASSERT_NE(loading().BusyIcon(), nullptr);
    EXPECT_TRUE(loading().BusyIcon()->Turning());
    EXPECT_TRUE(loading().BusyIcon()->GetNode().ActiveInHierarchy());  // its sprite was found
    ASSERT_TRUE(loop().RunUntil(
        [&] { return app_->State() == AppMain::BootState::LoadingInteractive; }, 10.0));
    // Becoming interactive is what moves the icon from turning to pulsing, so exactly one of the
    // two runs in each phase.
    EXPECT_FALSE(loading().BusyIcon()->Turning());
    EXPECT_TRUE(loading().BusyIcon()->Pulsing());
}

TEST_F(TitleScreenTest, SafeAreaRefitReachesEveryPanelBelowTheRootAndOnlyThose) {
    Boot();
    // Fixes the height that the inset is divided by: 192 of 1920 gives the 0.1 expected below.
    engine::DeviceInfo::Ins().SetScreenSize({1080, 1920});
    engine::Node* canvas = engine::UiRoot::Ins().FindWithTag(AppMain::TagMainCanvas);
    ASSERT_NE(canvas, nullptr);
    auto& shown = canvas->CreateChild("Shown").AddComponent<SafeAreaComponent>();
    engine::Node& hiddenNode = canvas->CreateChild("Hidden");
    // Switched off before the component is added, so this panel has never been active when the
    // refit comes; it must be found all the same.
    hiddenNode.SetActive(false);
    auto& hidden = hiddenNode.AddComponent<SafeAreaComponent>();
    engine::Node& outside = engine::UiRoot::Ins().Root().CreateChild("Outside");
    outside.AddComponent<SafeAreaComponent>();
    // Anchors that a refit would visibly overwrite, so an unwanted one cannot pass unnoticed.
    outside.SetAnchors({0.25f, 0.25f}, {0.75f, 0.75f});

    app_->RootUI().UpdateSafeAreaController(192.0f);
    for (const SafeAreaComponent* panel : {&shown, &hidden}) {
        EXPECT_NEAR(panel->GetNode().Transform().anchorMin.y, 0.1f, 1e-5f)
            << panel->GetNode().Name();
        // The inset lifts the bottom edge alone; left, right and top stay at the borders of the
        // window.
        EXPECT_EQ(panel->GetNode().Transform().anchorMin.x, 0.0f);
        EXPECT_EQ(panel->GetNode().Transform().anchorMax, (engine::Vec2{1.0f, 1.0f}));
    }
    EXPECT_EQ(outside.Transform().anchorMin, (engine::Vec2{0.25f, 0.25f}));

    // The anchors are worked out from the given inset and not added to the last ones, so 0 brings
    // the bottom edge back exactly.
    app_->RootUI().UpdateSafeAreaController(0.0f);  // the whole window again
    EXPECT_EQ(shown.GetNode().Transform().anchorMin, (engine::Vec2{0.0f, 0.0f}));
}

}  // namespace
}  // namespace velmora
