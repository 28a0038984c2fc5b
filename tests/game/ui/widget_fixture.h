// A canvas with one game button (an image it tints, distinct press and disabled looks) driven
// through the canvas's input on the virtual clock, and a recording audio back-end that knows
// the interface click effect, so tests can count clicks, click sounds and read the looks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/recording_backend.h"
#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/tween/tween.h"
#include "engine/ui/image_view.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_test_support.h"
#include "game/config/define.h"
#include "game/support/game_fixtures.h"
#include "game/ui/button.h"

namespace velmora::testing {

inline std::ostream& operator<<(std::ostream& os, const engine::Color& c) {
    return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

class WidgetTest : public ::testing::Test {
  protected:
    static constexpr engine::Vec2 kInside{200, 150};  // the button's centre, canvas units
    static constexpr float kDuration = 0.25f;  // 15 frames of the virtual clock, exact in float
    static constexpr float kPressedScale = 0.9f;
    static constexpr float kDisabledScale = 0.8f;
    static constexpr engine::Color kNormal{1, 1, 1, 1};
    static constexpr engine::Color kPressed{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color kDisabled{0.3f, 0.3f, 0.3f, 0.5f};

    WidgetTest() {
        engine::TweenManager::Ins();  // before the canvas, as the start-up orders them
        recording_ = UseRecordingAudio(Define::UI_CLICK_EFM);
        node = &engine::testing::Child(engine::UiRoot::Ins().Root(), "Ok",
                                       engine::testing::TopLeft(100, 100, 200, 100));
        graphic = &node->AddComponent<engine::ImageView>();
        button = &node->AddComponent<Button>();
        button->transitionDuration = kDuration;
        button->scaleFactorOnPressed = kPressedScale;
        button->scaleFactorOnDisabled = kDisabledScale;
        button->colorOnNormal = kNormal;
        button->colorOnPressed = kPressed;
        button->colorOnDisabled = kDisabled;
        button->onClick.Add([this] { ++clicks; });
    }

    static void Run(double seconds) { engine::Loop::Ins().RunFor(seconds); }
    static void Press() { engine::UiRoot::Ins().HandleInput(engine::testing::Down(kInside)); }
    static void Release() { engine::UiRoot::Ins().HandleInput(engine::testing::Up(kInside)); }
    float Scale() const { return node->Scale().x; }
    size_t ClickSounds() const { return recording_->CallsOf("play", Define::UI_CLICK_EFM).size(); }

    engine::Context context_;
    engine::RecordingBackend* recording_ = nullptr;
    engine::Node* node = nullptr;
    engine::ImageView* graphic = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

}  // namespace velmora::testing
