// velmora: the game program. Parses the command line, builds the process context, points the
// engine at the data folder, opens the window (or runs headless), boots the game through its
// chain and runs the frame loop; with --script it plays a scripted session, with --screenshot
// it draws the ready title screen into a PNG.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_manager.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/clock.h"
#include "engine/loop/loop.h"
#include "engine/loop/random.h"
#include "engine/loop/scheduler.h"
#include "engine/platform/device_info.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_store.h"
#include "engine/script/script.h"
#include "engine/script/ui_script_host.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/save_file.h"
#include "engine/text/text_engine.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/app/command_line.h"
#include "game/app/version_info.h"
#include "game/assetbundles/ab_utility.h"
#include "game/chat/chat_transcript.h"
#include "game/config/game_setting.h"
#include "game/screens/game_ui_component.h"
#include "game/services/scripted_services.h"
#include "game/storage/data_manager.h"
#include "game/tables/table_load.h"

namespace {

using namespace velmora;

constexpr double kBootTimeLimit = 120.0;  // game seconds; the boot takes about two
// The window's renderer choice kept in the preferences; --renderer sets it.
constexpr std::string_view kRendererPreference = "Renderer";

std::filesystem::path DefaultDataDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path() / "data";
}

// TERM, INT and HUP end the session like closing the window: the handler only notes the
// signal, a frame hook asks the loop to quit, the game saves as on any quit, and main then
// dies of the same signal so the caller sees the usual status.
volatile std::sig_atomic_t quitSignal = 0;

void NoteQuitSignal(int signal) { quitSignal = signal; }

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a save's write or flush is not cut short
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    engine::Loop::Ins().AddFrameHook([] {
        if (quitSignal != 0) engine::Loop::Ins().RequestQuit();
    });
}

// The kill test's seam: VELMORA_TEST_KILL_AT_STORAGE_STEP=N makes the process die of SIGKILL
// (nothing flushed, nothing saved) just before its N-th storage step, counted from 1: each step
// of an atomic write and each rename or deletion of a save file or the preference file.
// "count" instead prints how many steps the run took, to standard error at the end.
struct StorageSteps {
    long long seen = 0;
    long long killAt = 0;  // 0: never
    bool count = false;
};
StorageSteps storageSteps;

void InstallStorageStepSeam() {
    const char* value = std::getenv("VELMORA_TEST_KILL_AT_STORAGE_STEP");
    if (!value || !*value) return;
    storageSteps.count = std::string(value) == "count";
    if (!storageSteps.count) storageSteps.killAt = std::atoll(value);
    const auto hook = [](engine::WriteStep, const std::filesystem::path&) {
        if (++storageSteps.seen == storageSteps.killAt) std::raise(SIGKILL);
        return engine::FaultAction::Proceed;
    };
    engine::SaveFileLibrary::Ins().SetWriteFaultHook(hook);
    engine::PreferenceStore::Ins().SetWriteFaultHook(hook);
}

// The renderer the window opens with: the command line's choice (remembered), else the stored
// one, else auto.
engine::RendererChoice ChooseRenderer(const CommandLineOptions& options) {
    auto& preferences = engine::PreferenceStore::Ins();
    if (options.renderer) {
        preferences.SetString(kRendererPreference,
                              std::string(engine::RendererChoiceName(*options.renderer)));
        preferences.Flush();
        return *options.renderer;
    }
    const std::string stored = preferences.GetString(kRendererPreference, "auto");
    if (const auto choice = engine::ParseRendererChoice(stored)) return *choice;
    engine::DiagnosticsLog::Ins().Report("preference " + std::string(kRendererPreference) + " '" +
                                         stored + "' is not a renderer; auto is used");
    return engine::RendererChoice::Auto;
}

// Feeds the window's events to the canvas and shows the canvas when it changed; with nothing
// moving, the loop sleeps in the window's event wait.
void ConnectWindow(engine::Window& window) {
    auto& loop = engine::Loop::Ins();
    loop.SetClock(std::make_unique<engine::RealClock>());
    window.SetInputHandler(
        [](const engine::InputEvent& event) { engine::UiRoot::Ins().HandleInput(event); });
    window.SetCloseHandler([] { engine::Loop::Ins().RequestQuit(); });
    window.SetFocusHandler([](bool focused) {
        if (!focused) engine::UiRoot::Ins().Input().CancelAll();
        if (AppMain* app = AppMain::Ins()) app->OnApplicationFocus(focused);
    });
    loop.SetInputHook([&window] {
        window.PollEvents();
        window.SetTextInput(engine::UiRoot::Ins().Input().TextFocus() != nullptr);
    });
    loop.SetRenderHook([&window] {
        engine::UiRoot::Ins().SetPixelScale(window.Mapping().Scale());
        engine::UiRoot::Ins().Render(window);
        // A changed picture may be part of a movement nobody announced: look again soon.
        if (window.PresentedLastRender()) engine::Loop::Ins().KeepAmbient();
    });
    loop.SetIdleWait([&window](double seconds) { window.WaitEvents(seconds); });
    loop.SetIdleWake([] { engine::Window::PostWake(); });
    engine::DeviceInfo::Ins().SetScreenSize(window.DisplaySize());
}

// Runs the script to its end; answers the process exit code.
// In a window the script's drags and wheel turns go through the window's event queue and the
// run is in real time.
int RunScriptFile(const std::string& path, engine::Window* window, double limit) {
    const bool realTime = window != nullptr;
    const auto parsed = engine::LoadScript(path);
    if (!parsed.script) {
        std::fprintf(stderr, "velmora: %s\n", parsed.error.c_str());
        return 1;
    }
    engine::UiScriptHost host;
    host.SetTranscriptProvider([] {
        const GameUIComponent& game = GameUIComponent::Ins();
        if (!game.IsVisible() || !game.ChatUI()) return std::string("(no chat on screen)\n");
        return ChatTranscript(game.ChatUI()->SaveChatDataList());
    });
    host.SetServiceHandler([](std::string_view name, std::string_view argument) {
        auto* store = dynamic_cast<StoreUIComponent*>(GameUIComponent::Ins().Store());
        if (!store) return std::string("no store to take '") + std::string(name) + "'";
        return DeliverScriptedServiceResult(*store, *store, name, argument);
    });
    if (window)
        host.SetPointerSink(
            [window](const engine::InputEvent& event) { window->PostPointerEvent(event); });
    engine::ScriptOutcome outcome;
    engine::Scheduler::Ins().Start(engine::RunScript(*parsed.script, host, outcome));
    auto& loop = engine::Loop::Ins();
    const auto done = [&] { return outcome.finished || outcome.failed || loop.QuitRequested(); };
    // In the window the player may watch for as long as they like; headless runs are bounded.
    if (!loop.RunUntil(done, realTime ? 1e12 : limit)) {
        std::fprintf(stderr,
                     "velmora: %s did not finish within %g game seconds (see --script-limit)\n",
                     path.c_str(), limit);
        return 1;
    }
    if (outcome.failed) {
        std::fprintf(stderr, "velmora: %s\n", outcome.error.c_str());
        return 1;
    }
    return 0;
}

int Run(int argc, char** argv) {
    const auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmora: %s\n\n%s", parsed.error.c_str(), CommandLineHelp().c_str());
        return 2;
    }
    const auto& options = parsed.options;
    if (options.help) {
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("velmora %s\n", VersionInfo::ToFullStr().c_str());
        return 0;
    }

    engine::Context context;
    InstallQuitSignals();
    engine::DiagnosticsLog::Ins().SetEcho(options.verbose);
    if (options.seed) engine::Random::Ins().Seed(*options.seed);
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDir(argv[0]) : std::filesystem::path(options.dataDir);
    if (!std::filesystem::is_directory(dataDir)) {
        std::fprintf(stderr, "velmora: data folder %s not found (use --data DIR)\n",
                     dataDir.string().c_str());
        return 1;
    }
    engine::ResourceStore::Ins().SetRoot(dataDir);
    if (!engine::TextEngine::Ins().UseFonts(dataDir / "Fonts"))
        engine::DiagnosticsLog::Ins().Report("No fonts in " + (dataDir / "Fonts").string() +
                                             ": texts are drawn as boxes");
    if (!options.saveDir.empty()) engine::PlatformFolders::Ins().SetOverride(options.saveDir);
    ABUtility::SetCDNBaseURL(options.patchCdn.empty() ? GameSetting::Ins().PATCH_CDN_URL
                                                      : options.patchCdn);
    InstallStorageStepSeam();
    engine::DeviceInfo::Ins().SetAppVersion(VersionInfo::ToStr());
    engine::DeviceInfo::Ins().SetDataFolders(engine::PlatformFolders::Ins().DataFolder().string(),
                                             dataDir.string());

    std::unique_ptr<engine::Window> window;
    if (!options.headless) {
        engine::WindowOptions windowOptions;
        windowOptions.width = options.windowWidth;
        windowOptions.height = options.windowHeight;
        windowOptions.fullscreen = options.fullscreen;
        windowOptions.renderer = ChooseRenderer(options);
        std::string error;
        window = engine::Window::Open(windowOptions, &error);
        if (!window) {
            std::fprintf(stderr,
                         "velmora: cannot open a window (%s); use --renderer auto or --headless\n",
                         error.c_str());
            return 1;
        }
        if (options.verbose)
            std::fprintf(stderr, "velmora: renderer %s%s%s\n", window->RendererName().c_str(),
                         window->IsAccelerated() ? ", accelerated" : "",
                         window->HasVsync() ? ", vsync" : "");
        ConnectWindow(*window);
    }
    // Other threads stop waking the window's event wait before the window (and SDL) goes.
    struct IdleWakeReset {
        ~IdleWakeReset() { engine::Loop::Ins().SetIdleWake({}); }
    } idleWakeReset;
    engine::AudioManager::Ins().SetBackend(engine::OpenAudioBackend(options.headless));

    AppMain app;
    app.Start();
    // After the boot's own language choice, so the flag wins over a stored or device language.
    if (options.language) DataManager::SetLanguageSetting(*options.language);
    auto& loop = engine::Loop::Ins();
    const bool settled = loop.RunUntil(
        [&] {
            // A patch step waits for the player's consent, which a script may give.
            return app.State() == AppMain::BootState::LoadingInteractive ||
                   app.State() == AppMain::BootState::Patching ||
                   app.State() == AppMain::BootState::Failed || loop.QuitRequested();
        },
        kBootTimeLimit);
    if (app.State() == AppMain::BootState::Failed) {
        std::fprintf(stderr, "velmora: boot failed in %s\n", app.BootError().c_str());
        return 1;
    }
    if (loop.QuitRequested()) return 0;
    if (!settled) {
        std::fprintf(stderr, "velmora: boot did not finish within %.0f game seconds\n",
                     kBootTimeLimit);
        return 1;
    }
    const std::string saveFailure = DataManager::FirstSaveFailure().empty()
                                        ? ""
                                        : "; saving failed: " + DataManager::FirstSaveFailure();
    std::printf(
        "Title screen ready, waiting for a tap (language %s, chapter %d, node %d, %zu data "
        "diagnostics%s).\n",
        std::string(LanguageCode(DataManager::LanguageSetting())).c_str(), DataManager::Chapter(),
        DataManager::Id(), engine::DiagnosticsLog::Ins().Messages().size(), saveFailure.c_str());
    std::fflush(stdout);

    if (!options.screenshot.empty()) {
        loop.RunFrames(1);  // the ready state laid out
        const std::string error = engine::UiScriptHost().Screenshot(options.screenshot);
        if (!error.empty()) {
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
            return 1;
        }
    }
    int exitCode = 0;
    if (!options.script.empty())
        exitCode = RunScriptFile(options.script, window.get(), options.scriptLimit);
    else if (window)
        loop.RunUntilQuit();
    // However the run ended (window closed, the exit confirmation, the script's end, a quit
    // signal), the game hears that the application quits, and saves.
    app.OnApplicationQuit();
    // A session whose progress was not saved in full is a failed run, whatever else went well.
    if (!DataManager::FirstSaveFailure().empty()) {
        std::fprintf(stderr, "velmora: your progress could not be saved: %s\n",
                     DataManager::FirstSaveFailure().c_str());
        return 1;
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const int exitCode = Run(argc, argv);
    if (storageSteps.count) std::fprintf(stderr, "storage steps: %lld\n", storageSteps.seen);
    if (const int signal = quitSignal; signal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return exitCode;
}
