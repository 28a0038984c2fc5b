// A fresh context for the popup and toast tests: the demo data folder's templates, a few
// Language and Character rows, preferences in memory, fixed text metrics (the text engine's
// default, so heights are exact), the virtual clock, and a recording audio back-end that
// knows the interface click so tests can count click sounds. Taps go through the canvas's
// input like a player's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_backend.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/tween/tween.h"
#include "engine/ui/node.h"
#include "engine/ui/ui_root.h"
#include "game/config/define.h"
#include "game/support/game_fixtures.h"

namespace velmora::testing {

class PopupTest : public ::testing::Test {
  protected:
    PopupTest() {
        engine::TweenManager::Ins();  // before the canvas, as the start-up orders them
        engine::ResourceStore::Ins().SetRoot(std::filesystem::path(VELMORA_TEST_SOURCE_DIR) / ".." /
                                             "content" / "demo");
        recording_ = UseRecordingAudio(Define::UI_CLICK_EFM);
    }

    static void Run(double seconds) { engine::Loop::Ins().RunFor(seconds); }
    static void Frames(uint64_t count) { engine::Loop::Ins().RunFrames(count); }
    size_t ClickSounds() const { return recording_->CallsOf("play", Define::UI_CLICK_EFM).size(); }
    static const engine::DiagnosticsLog& Log() { return engine::DiagnosticsLog::Ins(); }

    engine::testing::StorageSandbox sandbox_{
        engine::testing::StorageSandbox::Preferences::InMemory};
    engine::RecordingBackend* recording_ = nullptr;
};

}  // namespace velmora::testing
