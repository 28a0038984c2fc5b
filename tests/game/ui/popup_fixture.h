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

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_manager.h"
#include "engine/audio/recording_backend.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/tween/tween.h"
#include "engine/ui/node.h"
#include "engine/ui/ui_root.h"
#include "game/app/define.h"
#include "game/media/sound_manager.h"
#include "game/tables/table.h"

namespace velmora::testing {

class PopupTest : public ::testing::Test {
protected:
    PopupTest() {
        engine::TweenManager::Ins();  // before the canvas, as the start-up orders them
        engine::ResourceStore::Ins().SetRoot(std::filesystem::path(VELMORA_TEST_SOURCE_DIR) / ".." / "content" /
                                             "demo");
        engine::AudioManager& audio = engine::AudioManager::Ins();
        auto backend = std::make_unique<engine::RecordingBackend>();
        recording_ = backend.get();
        audio.SetBackend(std::move(backend));
        audio.CreateCategory(SoundManager::SOUND_CATEGORY, 1.0f);
        const std::vector<int16_t> samples(800, 0);
        const std::vector<uint8_t> wav = engine::EncodeWav(samples, 1, 8000);
        engine::AudioItem click;
        click.id = std::string(Define::UI_CLICK_EFM);
        click.subItems.push_back(
            std::make_shared<const engine::AudioClip>("Sounds/efm_menu_click", *engine::ProbeClip(wav), wav));
        audio.AddItem(SoundManager::SOUND_CATEGORY, std::move(click));
    }

    // A Language row with the same text in every column a test may read.
    static void AddText(int id, const std::string& text) {
        Language row;
        row.num = id;
        row.content = row.kor = row.eng = text;
        Table::Ins().Language.Insert(id, row);
    }

    static void Run(double seconds) { engine::Loop::Ins().RunFor(seconds); }
    static void Frames(uint64_t count) { engine::Loop::Ins().RunFrames(count); }
    // A tap on the middle of `node` as the canvas lays it out now.
    static void Tap(const engine::Node& node) {
        engine::UiRoot::Ins().Layout();
        const engine::Rect r = node.WorldRect();
        engine::UiRoot::Ins().Tap({r.x + r.w / 2, r.y + r.h / 2});
    }
    size_t ClickSounds() const { return recording_->CallsOf("play", Define::UI_CLICK_EFM).size(); }
    static const engine::DiagnosticsLog& Log() { return engine::DiagnosticsLog::Ins(); }

    engine::testing::StorageSandbox sandbox_{engine::testing::StorageSandbox::Preferences::InMemory};
    engine::RecordingBackend* recording_ = nullptr;
};

}  // namespace velmora::testing
