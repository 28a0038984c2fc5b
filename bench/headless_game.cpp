/*
 * Boots the game in-process by pointing the engine's shared singletons at a data folder, then
 * building AppMain on top of them. Callers run ReachTitle first and TapTitleUntil after it
 * succeeds; both advance the same engine loop and, on failure, print to stderr and return false.
 */
#include "headless_game.h"

#include <cstdio>
#include <utility>

#include "engine/audio/audio_manager.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/text/text_engine.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"

namespace velmora::bench {

namespace {

// Applies to each wait separately, so boot and tap together may take up to 120.
constexpr double kBootTimeLimit = 60.0;  // game seconds

}  // namespace

HeadlessGame::HeadlessGame(const std::filesystem::path& dataDir, std::string program)
    : program_(std::move(program)),
      sandbox_(std::make_unique<engine::testing::StorageSandbox>(
          engine::testing::StorageSandbox::Preferences::InMemory)) {
    // The sandbox already exists here, so these Ins() calls configure its context.
    engine::ResourceStore::Ins().SetRoot(dataDir);
    engine::TextEngine::Ins().UseFonts(dataDir / "Fonts");
    engine::AudioManager::Ins().SetBackend(engine::OpenAudioBackend(true));
    app_ = std::make_unique<AppMain>();
}

// Defined here because unique_ptr needs the complete types that the header only forward-declares.
HeadlessGame::~HeadlessGame() = default;  // the game goes before the sandbox it lives in

bool HeadlessGame::ReachTitle() {
    app_->Start();
    if (engine::Loop::Ins().RunUntil(
            [this] { return app_->State() == AppMain::BootState::LoadingInteractive; },
            kBootTimeLimit))
        return true;
    std::fprintf(stderr, "%s: the game did not reach its title: %s\n", program_.c_str(),
                 app_->BootError().c_str());
    return false;
}

bool HeadlessGame::TapTitleUntil(const std::function<bool()>& entered, std::string_view what) {
    // The middle of the 1080 x 1920 canvas.
    engine::UiRoot::Ins().Tap({540, 960});
    if (engine::Loop::Ins().RunUntil(entered, kBootTimeLimit)) return true;
    // A string_view may lack a terminating null, hence the explicit length.
    std::fprintf(stderr, "%s: the tap on the title did not open %.*s\n", program_.c_str(),
                 static_cast<int>(what.size()), what.data());
    return false;
}

}  // namespace velmora::bench
