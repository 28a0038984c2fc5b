// A test fixture that boots the real game on the demo data folder of the build, with an
// in-memory preference store, and can enter the game screen; the over-screen and store tests
// build on it. Everything runs on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/screens/game_ui_component.h"
#include "game/ui/popup_message.h"

namespace velmora::testing {

class DemoGameTest : public ::testing::Test {
  protected:
    static constexpr engine::Vec2 kScreenCentre{540.0f, 960.0f};

    void SetUp() override {
        const std::filesystem::path data = std::filesystem::path(VELMORA_BINARY_DIR) / "data";
        engine::ResourceStore::Ins().SetRoot(data);
        app_ = std::make_unique<AppMain>();
        app_->Start();
        ASSERT_TRUE(loop().RunUntil(
            [&] { return app_->State() == AppMain::BootState::LoadingInteractive; }, 10.0))
            << app_->BootError();
    }
    void TearDown() override { app_.reset(); }

    static engine::Loop& loop() { return engine::Loop::Ins(); }
    static GameUIComponent& game() { return GameUIComponent::Ins(); }
    // The title tap, then the fades and the chapter load.
    void EnterGame() {
        engine::UiRoot::Ins().Tap(kScreenCentre);
        ASSERT_TRUE(loop().RunUntil([&] { return app_->SceneManager().GameScreenShown(); }, 10.0));
    }
    static PopupMessage* OpenMessage() {
        PopupMessage* message = PopupMessageUtility::Get().CurrentMessage();
        return message && message->IsShown() ? message : nullptr;
    }
    static void PressEscape() {
        engine::InputEvent event;
        event.key = engine::Key::Escape;
        event.type = engine::InputEvent::Type::KeyDown;
        engine::UiRoot::Ins().HandleInput(event);
        event.type = engine::InputEvent::Type::KeyUp;
        engine::UiRoot::Ins().HandleInput(event);
        loop().RunFrames(1);
    }

    engine::testing::StorageSandbox sandbox_{
        engine::testing::StorageSandbox::Preferences::InMemory};
    std::unique_ptr<AppMain> app_;
};

}  // namespace velmora::testing
