// A chat screen with a two-button message, a stat-change toast and a panel popup over it,
// rendered through the offscreen software renderer into build/test-output/popups_*.png for a
// person to look at. Uses the data folder's fonts when they were built, fixed-metric boxes
// otherwise. The checks look at a few pixels: the dimmed screen, the panel and the toast.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/gfx/image.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/text/text_engine.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_support.h"
#include "game/ui/notification_utility.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"
#include "popup_fixture.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr engine::Color kScreen{0x1b / 255.0f, 0x23 / 255.0f, 0x33 / 255.0f, 1};  // #1b2333
constexpr engine::Color kPanel{0x26 / 255.0f, 0x30 / 255.0f, 0x4a / 255.0f, 1};   // #26304a

class PopupRenderTest : public PopupTest {
  protected:
    PopupRenderTest() {
        const fs::path fonts = fs::path(VELMORA_BINARY_DIR) / "data" / "Fonts";
        realFonts_ =
            fs::exists(fonts / "manifest.json") && engine::TextEngine::Ins().UseFonts(fonts);
        BuildScreen();
    }

    // A chat screen under everything: a header and two message bubbles.
    static void BuildScreen() {
        engine::Node& screen = engine::testing::Child(engine::UiRoot::Ins().Root(), "GameUI",
                                                      engine::testing::Stretch());
        screen.AddComponent<engine::ImageView>().color = kScreen;
        engine::Node& header =
            engine::testing::Child(screen, "Header", engine::testing::TopLeft(0, 0, 1080, 180));
        header.AddComponent<engine::ImageView>().color = kPanel;
        auto& title =
            engine::testing::Child(header, "Title", engine::testing::TopLeft(48, 0, 900, 180))
                .AddComponent<engine::Text>();
        title.text = "Mira";
        title.fontSize = 52;
        title.bold = true;
        title.verticalAlign = engine::VAlign::Middle;
        const auto bubble = [&](float y, bool right, const char* text) {
            engine::Node& box = engine::testing::Child(
                screen, "Bubble", engine::testing::TopLeft(right ? 420 : 40, y, 620, 150));
            box.AddComponent<engine::ImageView>().color =
                right ? engine::Color{0.424f, 0.549f, 1, 1} : kPanel;
            auto& label =
                engine::testing::Child(box, "Text", engine::testing::TopLeft(36, 0, 548, 150))
                    .AddComponent<engine::Text>();
            label.text = text;
            label.fontSize = 40;
            label.verticalAlign = engine::VAlign::Middle;
        };
        bubble(300, false, "Are you still at the station?");
        bubble(500, true, "Yes. The last train left.");
        bubble(700, false, "Stay where you are.");
    }

    // Renders the canvas at half size and writes it to build/test-output/<name>.png.
    engine::Image Render(const std::string& name) const {
        engine::SoftwareRenderer renderer(540, 960);
        engine::UiRoot& ui = engine::UiRoot::Ins();
        ui.SetPixelScale(renderer.Mapping().Scale());
        ui.Render(renderer);
        const fs::path out = fs::path(VELMORA_BINARY_DIR) / "test-output";
        fs::create_directories(out);
        std::string error;
        EXPECT_TRUE(engine::SavePng(renderer.Target(), out / (name + ".png"), &error)) << error;
        return renderer.Target();
    }

    // The colour at canvas point (x, y) of a half-size render.
    static engine::Color At(const engine::Image& image, float x, float y) {
        const engine::Rgba8& p = image.At(static_cast<int>(x / 2), static_cast<int>(y / 2));
        return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
    }
    static void ExpectNear(const engine::Color& got, const engine::Color& want, const char* where,
                           float tolerance = 0.02f) {
        EXPECT_NEAR(got.r, want.r, tolerance) << where;
        EXPECT_NEAR(got.g, want.g, tolerance) << where;
        EXPECT_NEAR(got.b, want.b, tolerance) << where;
    }

    bool realFonts_ = false;
};

TEST_F(PopupRenderTest, AMessageWithAToastOverTheChat) {
    AddText(111, "Mira's trust");
    Character mira;
    mira.num = 1;
    mira.notiTextID = 111;
    Table::Ins().Character.Insert(1, mira);
    NotificationUtility::Initialize();
    NotificationUtility::Append(1, -3);
    Run(1.0);  // the toast has arrived

    PopupMessage* m =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::TwoButton);
    m->SetupElement(
        "Restart from this checkpoint? Your current stats and events will be replaced.", "Yes",
        [] {}, "Not now", [] {});
    Frames(1);
    const engine::Image image = Render("popups_message");
    if (!realFonts_)
        GTEST_LOG_(INFO) << "fixed-metric text boxes: build velmora_fonts for real glyphs";

    // The screen beneath is dimmed, the panel is its own colour, the toast sits at the top.
    const engine::Color dimmed = At(image, 1040, 1880);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, kScreen.r + kScreen.g + kScreen.b);
    const engine::Rect box = m->background->WorldRect();
    ExpectNear(At(image, box.x + 20, box.y + box.h / 2), kPanel, "panel edge");
    const engine::Rect toast =
        NotificationUtility::Ins()->Banner()->Find("Background")->WorldRect();
    EXPECT_GE(toast.y, 0.0f);
    EXPECT_LT(toast.y + toast.h, 300.0f);
    // 80 % panel over the dimmed screen; behind the dim it would be far darker.
    ExpectNear(At(image, toast.x + toast.w / 2, toast.y + 12), kPanel,
               "toast, in front of the popup", 0.04f);
}

TEST_F(PopupRenderTest, APanelPopupWithTitleTextAndTwoButtons) {
    const int id = PopupManager::Ins().Confirm_Ok_Cancel(
        "Checkpoint", "Start again from the beginning of chapter 2?", {}, {}, "Yes", "No");
    const engine::Image image = Render("popups_panel");
    const engine::Rect panel = PopupManager::Ins().GetPopup(id)->m_popupPanel->WorldRect();
    EXPECT_FLOAT_EQ(panel.w, 800);
    EXPECT_FLOAT_EQ(panel.h, 600);
    ExpectNear(At(image, panel.x + 12, panel.y + panel.h / 2), kPanel, "panel edge");
}

}  // namespace
}  // namespace velmora::testing
