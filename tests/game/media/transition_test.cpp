// The screen transition: presets read from "Transition Data/", FadeOut / FadeIn / Flash timing
// and callbacks on the virtual clock, the fallback for preset ids out of range, the cover on
// top of everything swallowing taps, and bad preset files.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/ui_root.h"
#include "game/media/transition_component.h"
#include "game/media/transition_effect.h"
#include "game/media/transition_fixture.h"

namespace velmora {
namespace {

using engine::Color;

// Three looks: 0 the black fade, 1 a red wipe with blinds stacked on slot 1, 2 a white flash.
TransitionPresetData BlackFade() { return {}; }
TransitionPresetData RedWipe() {
    TransitionPresetData p;
    p.transitionTime = 3.0f;
    p.fadeType = TransitionFadeType::EaseInOut;
    p.fadeColor = {1, 0, 0, 1};
    p.useShader = {true, false};
    p.selectedShaders = {static_cast<int>(TransitionShader::Wipe),
                         static_cast<int>(TransitionShader::Blinds), 4};
    p.parameters[0].spread = 0.25f;
    p.parameters[0].horizontalMovement = -1.0f;
    p.parameters[0].amount = 7.0f;  // not read by the wipe
    p.parameters[1].numberOfBlinds = 6;
    p.parameters[2].squares = 5;  // slot 2 unused
    return p;
}
TransitionPresetData WhiteFlash() {
    TransitionPresetData p;
    p.transitionTime = 0.5f;
    p.fadeColor = Color::White();
    return p;
}

class TransitionTest : public testing::TransitionFixture {
  protected:
    // Writes the three presets (out of name order on disk) and installs the component.
    TransitionComponent& InstallThree() {
        Preset("02_Flash.json", WhiteFlash());
        Preset("00_Fade.json", BlackFade());
        Preset("01_Wipe.json", RedWipe());
        return TransitionComponent::Install();
    }
    static TransitionEffect& Effect() { return TransitionComponent::Get().Effect(); }
};

TEST_F(TransitionTest, PresetsKeepEveryFieldInFileNameOrder) {
    TransitionComponent& transition = InstallThree();
    const std::vector<TransitionPresetData> expected{BlackFade(), RedWipe(), WhiteFlash()};
    EXPECT_EQ(transition.Presets(), expected);
    EXPECT_EQ(ReportCount(), 0u) << Log().Messages().front();
}

TEST_F(TransitionTest, DemoPresetZeroIsTheOrdinaryBlackFade) {
    engine::ResourceStore::Ins().SetRoot(testing::DemoDataDir());
    TransitionComponent& transition = TransitionComponent::Install();
    ASSERT_GE(transition.Presets().size(), 3u);
    const TransitionPresetData& fade = transition.Presets()[0];
    EXPECT_EQ(fade.fadeColor, Color::Black());
    EXPECT_EQ(fade.transitionTime, 1.0f);
    EXPECT_EQ(fade.selectedShaders[0], static_cast<int>(TransitionShader::Fade));
    EXPECT_EQ(fade.useShader, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(transition.Presets()[2].fadeColor, Color::White());  // the flash
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

// FadeOut(5, 2, action) with three presets: preset 0's look, two seconds, the action once covered.
TEST_F(TransitionTest, FadeOutOutOfRangeUsesPresetZeroAndCallsBackWhenCovered) {
    InstallThree();
    TransitionEffect& effect = Effect();
    effect.fadeColor = {0, 1, 0, 1};
    effect.materials = {static_cast<int>(TransitionShader::Iris), 3, 3};  // whatever was in force

    std::vector<double> calls;
    const float duration =
        TransitionComponent::Get().FadeOut(5, 2.0f, [&] { calls.push_back(Now()); });
    EXPECT_EQ(duration, 2.0f);
    EXPECT_TRUE(Reported("transition preset 5 is out of range (3 presets); preset 0 is used"));
    EXPECT_EQ(effect.fadeColor, Color::Black());
    EXPECT_EQ(effect.materials[0], static_cast<int>(TransitionShader::Fade));
    EXPECT_FALSE(effect.materials[1] || effect.materials[2]);

    const double start = Now();
    Run(1.0);
    EXPECT_NEAR(effect.Coverage(), 0.5f, 1e-4);  // linear
    EXPECT_TRUE(calls.empty());
    Run(1.0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0] - start, 2.0, 1e-9);
    EXPECT_EQ(effect.Coverage(), 1.0f);
    Run(1.0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(effect.Coverage(), 1.0f);  // stays covered
}

// FadeIn(-1, 1, null) keeps the look and colour in force and only uncovers; FadeIn with an id
// takes that preset's look but keeps the colour.
TEST_F(TransitionTest, FadeInKeepsTheColourInForce) {
    InstallThree();
    TransitionComponent& transition = TransitionComponent::Get();
    transition.FadeOut(1, 1.0f);
    Run(1.0);
    TransitionEffect& effect = Effect();
    ASSERT_EQ(effect.Coverage(), 1.0f);
    const auto materials = effect.materials;

    EXPECT_EQ(transition.FadeIn(-1, 1.0f, nullptr), 1.0f);
    EXPECT_EQ(effect.fadeColor, Color(1, 0, 0, 1));
    EXPECT_EQ(effect.materials, materials);
    Run(0.5);
    EXPECT_GT(effect.Coverage(), 0.0f);
    EXPECT_LT(effect.Coverage(), 1.0f);
    Run(0.5);
    EXPECT_EQ(effect.Coverage(), 0.0f);

    transition.FadeIn(2, 1.0f);
    EXPECT_EQ(effect.fadeColor, Color(1, 0, 0, 1));  // the flash's white is not taken
    EXPECT_EQ(effect.materials[0], static_cast<int>(TransitionShader::Fade));
}

// Applying a preset: unused slots lose their materials; a used slot copies only what its
// shader reads, so the rest of the effect's settings stay as they were.
TEST_F(TransitionTest, ApplyingAPresetCopiesTheParametersEachShaderReads) {
    InstallThree();
    TransitionComponent& transition = TransitionComponent::Get();
    TransitionEffect& effect = Effect();
    effect.parameters[0].amount = 99.0f;
    effect.parameters[2].squares = 42;

    transition.SetTransitionShader(1, true);
    EXPECT_EQ(effect.transitionTime, 3.0f);
    EXPECT_EQ(effect.fadeType, TransitionFadeType::EaseInOut);
    EXPECT_EQ(effect.useShader, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(effect.selectedShaders, (std::array<int, 3>{1, 2, 4}));
    EXPECT_EQ(effect.materials[0], static_cast<int>(TransitionShader::Wipe));
    EXPECT_EQ(effect.materials[1], static_cast<int>(TransitionShader::Blinds));
    EXPECT_FALSE(effect.materials[2]);
    EXPECT_EQ(effect.parameters[0].spread, 0.25f);
    EXPECT_EQ(effect.parameters[0].horizontalMovement, -1.0f);
    EXPECT_EQ(effect.parameters[0].amount, 99.0f);  // the wipe does not read it
    EXPECT_EQ(effect.parameters[1].numberOfBlinds, 6);
    EXPECT_EQ(effect.parameters[2].squares, 42);  // slot 2 is not in use

    transition.SetTransitionShader(0, false);  // neither extra slot in use
    EXPECT_EQ(effect.fadeColor, Color(1, 0, 0, 1));
    EXPECT_EQ(effect.materials[0], static_cast<int>(TransitionShader::Fade));
    EXPECT_FALSE(effect.materials[1]);
    EXPECT_FALSE(effect.materials[2]);
}

TEST_F(TransitionTest, FadeOutThenFadeInRunEachCallbackOnceAtItsTime) {
    InstallThree();
    std::vector<std::pair<std::string, double>> calls;
    const double start = Now();
    TransitionComponent::Get().FadeOut(0, 1.0f, [&] {
        calls.emplace_back("covered", Now() - start);
        TransitionComponent::Get().FadeIn(0, 0.5f,
                                          [&] { calls.emplace_back("clear", Now() - start); });
    });
    Run(3.0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, "covered");
    EXPECT_NEAR(calls[0].second, 1.0, 1e-9);
    EXPECT_EQ(calls[1].first, "clear");
    EXPECT_NEAR(calls[1].second, 1.5, 1e-9);
    EXPECT_EQ(Effect().Coverage(), 0.0f);
}

TEST_F(TransitionTest, FlashCoversAndUncoversWithinPresetTwosDuration) {
    InstallThree();
    TransitionEffect& effect = Effect();
    int done = 0;
    const double start = Now();
    double doneAt = 0;
    EXPECT_EQ(TransitionComponent::Get().Flash([&] { ++done, doneAt = Now() - start; }), 0.5f);
    EXPECT_EQ(effect.fadeColor, Color::White());
    Run(0.25);
    EXPECT_EQ(effect.Coverage(), 1.0f);
    EXPECT_EQ(effect.CurrentPhase(), TransitionEffect::Phase::Uncovering);
    EXPECT_EQ(done, 0);
    Run(0.25);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(doneAt, 0.5, 1e-9);
    EXPECT_EQ(effect.Coverage(), 0.0f);
    Run(1.0);
    EXPECT_EQ(done, 1);
}

// A fade started while another runs goes on from the cover's current strength, over its own
// whole time; the replaced fade's callback never runs.
TEST_F(TransitionTest, AFadeReplacesTheOneInProgress) {
    InstallThree();
    TransitionComponent& transition = TransitionComponent::Get();
    int outDone = 0, inDone = 0;
    transition.FadeOut(0, 2.0f, [&] { ++outDone; });
    Run(1.0);
    transition.FadeIn(-1, 1.0f, [&] { ++inDone; });
    Run(0.5);
    EXPECT_NEAR(Effect().Coverage(), 0.25f, 1e-4);
    Run(2.0);
    EXPECT_EQ(outDone, 0);
    EXPECT_EQ(inDone, 1);
}

TEST_F(TransitionTest, ANegativeTimeIsReportedAndTheFadeIsImmediate) {
    InstallThree();
    int done = 0;
    EXPECT_EQ(TransitionComponent::Get().FadeOut(0, -2.0f, [&] { ++done; }), 0.0f);
    EXPECT_TRUE(Reported("transition time -2"));
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Effect().Coverage(), 1.0f);
}

// Takes taps; counts the clicks that reach it.
class ClickCounter final : public engine::Component {
  public:
    std::string_view TypeName() const override { return "ClickCounter"; }
    bool IsRaycastTarget() const override { return true; }
    uint32_t PointerHandlers() const override { return engine::kHandlesClick; }
    void OnPointerClick(const engine::PointerEvent&) override { ++clicks; }
    int clicks = 0;
};

// The cover sits above every screen and popup, even ones opened after it, and swallows taps
// from the moment a fade starts until the screen is clear again.
TEST_F(TransitionTest, TheCoverStaysOnTopAndSwallowsTapsWhileOnScreen) {
    InstallThree();
    engine::UiRoot& ui = engine::UiRoot::Ins();
    engine::Node& popup = ui.Root().CreateChild("Popup");  // opened after the cover exists
    popup.SetAnchors({0, 0}, {1, 1});
    popup.SetSizeDelta({0, 0});
    ClickCounter& button = popup.AddComponent<ClickCounter>();
    Frames(1);
    const engine::Node& cover = TransitionComponent::Get().GetNode();
    EXPECT_EQ(cover.SiblingIndex() + 1, ui.Root().ChildCount());

    const engine::Vec2 centre{540, 960};
    ui.Tap(centre);
    EXPECT_EQ(button.clicks, 1);  // nothing covers yet

    TransitionComponent::Get().FadeOut(0, 1.0f,
                                       [] { TransitionComponent::Get().FadeIn(-1, 1.0f); });
    ui.Tap(centre);
    Run(0.5);
    ui.Tap(centre);
    Run(1.0);  // covered, then half uncovered
    ui.Tap(centre);
    EXPECT_EQ(button.clicks, 1);
    Run(0.6);
    EXPECT_EQ(Effect().Coverage(), 0.0f);
    ui.Tap(centre);
    EXPECT_EQ(button.clicks, 2);
}

TEST_F(TransitionTest, GetWithoutAnInstalledTransitionReportsAndInstallsOne) {
    Preset("00_Fade.json", BlackFade());
    TransitionComponent& first = TransitionComponent::Get();
    EXPECT_TRUE(Reported("Cannot find TransitionComponent from the scene."));
    EXPECT_EQ(&TransitionComponent::Get(), &first);
    EXPECT_EQ(&TransitionComponent::Install(), &first);
    EXPECT_EQ(ReportCount(), 1u);
    EXPECT_EQ(first.Presets().size(), 1u);
}

// Bad preset files: each is reported, and every preset keeps its place in the list.
TEST_F(TransitionTest, BadPresetFilesAreReportedAndKeepTheirPlace) {
    nlohmann::json missing = RedWipe().ToJson();
    missing.erase("fadeColor");
    missing.erase("amount_2");
    nlohmann::json wrong = RedWipe().ToJson();
    wrong["useShader"] = {true};
    wrong["fadeType"] = "Sideways";
    wrong["numberOfBlinds_1"] = 2.5;
    wrong["numberOfBlinds_2"] = 4294967297LL;  // beyond an int: never wrapped to 1
    wrong["amount_1"] = 1e39;                  // beyond a float
    wrong["transitionTime"] = -1;
    nlohmann::json unknownShader = BlackFade().ToJson();
    unknownShader["selectedShaders"] = {17, 0, 0};
    Json("Transition Data/00_missing.json", missing);
    Text("Transition Data/01_broken.json", "{\"transitionTime\": ");
    Json("Transition Data/02_wrong.json", wrong);
    Json("Transition Data/03_shader.json", unknownShader);

    TransitionComponent& transition = TransitionComponent::Install();
    ASSERT_EQ(transition.Presets().size(), 4u);
    const struct {
        size_t index;
        const char* report;
    } cases[] = {
        {0, "00_missing.json: missing fadeColor, amount_2 (defaults used)"},
        {1, "01_broken.json unreadable; preset 1 is a one-second black fade"},
        {2, "'useShader' should be a list of 2 true/false values"},
        {2, "'fadeType' should be Linear, EaseIn, EaseOut or EaseInOut"},
        {2, "'numberOfBlinds_1' should be a whole number"},
        {2, "'numberOfBlinds_2' should be a whole number"},
        {2, "'amount_1' should be a number"},
        {2, "'transitionTime' should be 0 or more seconds"},
        {3, "unknown shader 17 in slot 0 (drawn as a plain fade)"},
    };
    for (const auto& c : cases) EXPECT_TRUE(Reported(c.report)) << c.report;

    EXPECT_EQ(transition.Presets()[0].fadeColor, Color::Black());
    EXPECT_EQ(transition.Presets()[0].parameters[1].numberOfBlinds, 6);  // the rest was read
    EXPECT_EQ(transition.Presets()[1], TransitionPresetData{});
    const TransitionPresetData& w = transition.Presets()[2];
    EXPECT_EQ(w.useShader, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(w.fadeType, TransitionFadeType::Linear);
    EXPECT_EQ(w.parameters[1].numberOfBlinds, 0);
    EXPECT_EQ(w.transitionTime, 1.0f);
    EXPECT_EQ(w.fadeColor, Color(1, 0, 0, 1));
}

TEST_F(TransitionTest, NoPresetFilesLeaveTheBlackFadeAsPresetZero) {
    TransitionComponent& transition = TransitionComponent::Install();
    EXPECT_TRUE(Reported("no transition presets under Transition Data/"));
    ASSERT_EQ(transition.Presets().size(), 1u);
    int done = 0;
    EXPECT_EQ(transition.FadeOut(0, 1.0f, [&] { ++done; }), 1.0f);
    Run(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Effect().fadeColor, Color::Black());
}

}  // namespace
}  // namespace velmora
