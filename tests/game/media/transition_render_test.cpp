// Frames of the transition drawn by the software renderer: a half-done black fade over a
// two-colour screen blends each colour halfway to black, and every demo preset at half cover
// is written to test-output/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/ui/image_view.h"
#include "engine/ui/ui_root.h"
#include "game/media/transition_component.h"
#include "game/media/transition_fixture.h"

namespace velmora {
namespace {

class TransitionRenderTest : public testing::TransitionFixture {
  protected:
    TransitionRenderTest() {
        engine::ResourceStore::Ins().SetRoot(testing::DemoDataDir());
        engine::Node& root = engine::UiRoot::Ins().Root();
        Panel(root, "Left", {0, 0}, {0.5f, 1}, {1.0f, 0.6f, 0.2f, 1});
        Panel(root, "Right", {0.5f, 0}, {1, 1}, {0.2f, 0.4f, 1.0f, 1});
        TransitionComponent::Install();
    }
    static void Panel(engine::Node& parent, const char* name, engine::Vec2 min, engine::Vec2 max,
                      engine::Color c) {
        engine::Node& n = parent.CreateChild(name);
        n.SetAnchors(min, max);
        n.SetSizeDelta({0, 0});
        n.AddComponent<engine::ImageView>().color = c;
    }
    // Renders the canvas at a quarter of its size and writes it to test-output/<file>.
    engine::Image Render(const std::string& file) {
        engine::SoftwareRenderer renderer(270, 480);
        engine::UiRoot::Ins().Render(renderer);
        const auto out = std::filesystem::path(VELMORA_BINARY_DIR) / "test-output";
        std::filesystem::create_directories(out);
        std::string error;
        EXPECT_TRUE(engine::SavePng(renderer.Target(), out / file, &error)) << error;
        return renderer.Target();
    }
};

TEST_F(TransitionRenderTest, HalfwayThroughTheBlackFadeEachColourIsHalfAsBright) {
    TransitionComponent::Get().FadeOut(0, 1.0f);
    Run(0.5);
    const engine::Image frame = Render("transition_half_fade.png");
    const auto near = [](const engine::Rgba8& p, int r, int g, int b) {
        return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
    };
    const engine::Rgba8 left = frame.At(60, 240), right = frame.At(210, 240);
    EXPECT_TRUE(near(left, 128, 77, 26)) << int(left.r) << "," << int(left.g) << "," << int(left.b);
    EXPECT_TRUE(near(right, 26, 51, 128))
        << int(right.r) << "," << int(right.g) << "," << int(right.b);
}

TEST_F(TransitionRenderTest, EveryDemoPresetHalfwayForPeopleToLookAt) {
    TransitionComponent& transition = TransitionComponent::Get();
    for (int id = 0; id < static_cast<int>(transition.Presets().size()); ++id) {
        transition.FadeIn(-1, 0.0f);
        Frames(1);
        const float time = transition.FadeOut(id, 1.0f);
        Run(time / 2);
        const engine::Image frame = Render("transition_preset_" + std::to_string(id) + ".png");
        EXPECT_FALSE(frame.Empty());
    }
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

}  // namespace
}  // namespace velmora
