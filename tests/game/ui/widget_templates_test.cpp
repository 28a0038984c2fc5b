/*
 * Builds widgets from JSON descriptions through the engine's shared template library and checks
 * the components that come out. Both tests first register the game's components with the singleton
 * library, then parse a description, build a node tree from it and read fields back from its
 * nodes. One covers a button with label, fade effect and safe area, the other a transition list
 * with an unknown name.
 */
#include "game/ui/widget_templates.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/diagnostics.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/ui/button_alpha_fade_effect.h"
#include "game/ui/safe_area_component.h"
#include "widget_fixture.h"

namespace velmora::testing {
namespace {

using WidgetTemplatesTest = WidgetTest;

TEST_F(WidgetTemplatesTest, TemplatesBuildTheGameWidgetsWithTheirLooks) {
    engine::TemplateLibrary& library = engine::TemplateLibrary::Ins();
    RegisterWidgetComponents(library);
    const auto description = nlohmann::json::parse(R"({
        "name": "Store", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "SafeAreaComponent"}],
        "children": [{"name": "Buy", "components": [
            {"type": "Image"},
            {"type": "Button", "interactable": false, "text": "Label", "transition": ["scale", "sound"],
             "transitionDuration": 0.25, "scaleFactorOnPressed": 0.9, "scaleFactorOnDisabled": 0.7,
             "colorOnDisabled": "#808080"},
            {"type": "ButtonAlphaFadeEffect", "delayTime": 2}],
            "children": [{"name": "Label", "components": [{"type": "Text", "text": "Buy"}]}]}]})");
    std::unique_ptr<engine::Node> store = library.Build(description, "Prefabs/Store");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->GetComponent<engine::TemplateInstance>()->Ok());

    auto* buy = store->Find("Buy")->GetComponent<Button>();
    ASSERT_NE(buy, nullptr);  // "Button" now makes the game's button
    // The names listed under "transition" combine into one bit mask, so their order does not
    // matter.
    EXPECT_EQ(buy->transitionType, Button::Scale | Button::Sound);
    EXPECT_FALSE(buy->Interactable());
    // With interactable false the scale comes from scaleFactorOnDisabled, 0.7, although
    // transitionDuration is 0.25 and no frame has run since the build.
    EXPECT_FLOAT_EQ(buy->GetNode().Scale().x, 0.7f);  // the disabled look at once, no tween
    // The button's "text" entry holds the name of a child node, not the caption; the caption "Buy"
    // comes from that child's own Text component.
    ASSERT_NE(buy->Label(), nullptr);
    EXPECT_EQ(buy->Label()->text, "Buy");
    EXPECT_FLOAT_EQ(store->Find("Buy")->GetComponent<ButtonAlphaFadeEffect>()->m_DelayTime, 2.0f);
    EXPECT_NE(store->GetComponent<SafeAreaComponent>(), nullptr);
}

TEST_F(WidgetTemplatesTest, AnUnknownTransitionNameIsReported) {
    engine::TemplateLibrary& library = engine::TemplateLibrary::Ins();
    RegisterWidgetComponents(library);
    const auto description = nlohmann::json::parse(
        R"({"name": "Ok", "components": [{"type": "Button", "transition": ["scale", "wobble"]}]})");
    std::unique_ptr<engine::Node> ok = library.Build(description, "Prefabs/Ok");
    ASSERT_NE(ok, nullptr);
    // An unknown name costs only itself: "scale" before it still takes effect and the node is
    // still built.
    EXPECT_EQ(ok->GetComponent<Button>()->transitionType, Button::Scale);
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("unknown transition 'wobble'"));
}

}  // namespace
}  // namespace velmora::testing
