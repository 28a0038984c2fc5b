// velmora: the game program. Parses the command line, builds the process context, boots the
// game through its chain and runs the frame loop. Until the window exists the boot runs
// headless: it stops where the title screen would wait for a tap.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/loop/random.h"
#include "engine/storage/platform_folders.h"
#include "game/app/app_main.h"
#include "game/app/command_line.h"
#include "game/app/version_info.h"
#include "game/storage/data_manager.h"
#include "game/tables/table_load.h"

namespace {

constexpr double kBootTimeLimit = 120.0;  // game seconds; the boot takes about two

std::filesystem::path DefaultDataDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path() / "data";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora;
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
    engine::DiagnosticsLog::Ins().SetEcho(options.verbose);
    if (options.seed) engine::Random::Ins().Seed(*options.seed);
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDir(argv[0]) : std::filesystem::path(options.dataDir);
    if (!std::filesystem::is_directory(dataDir)) {
        std::fprintf(stderr, "velmora: data folder %s not found (use --data DIR)\n",
                     dataDir.string().c_str());
        return 1;
    }
    TableLoad::SetDataFolder(dataDir.string());
    if (!options.saveDir.empty()) engine::PlatformFolders::Ins().SetOverride(options.saveDir);

    AppMain app;
    app.Start();
    // After the boot's own language choice, so the flag wins over a stored or device language.
    if (options.language) DataManager::SetLanguageSetting(*options.language);
    auto& loop = engine::Loop::Ins();
    const bool settled = loop.RunUntil(
        [&] {
            return app.State() == AppMain::BootState::LoadingInteractive ||
                   app.State() == AppMain::BootState::Failed;
        },
        kBootTimeLimit);
    if (app.State() == AppMain::BootState::Failed) {
        std::fprintf(stderr, "velmora: boot failed in %s\n", app.BootError().c_str());
        return 1;
    }
    if (!settled) {
        std::fprintf(stderr, "velmora: boot did not finish within %.0f game seconds\n",
                     kBootTimeLimit);
        return 1;
    }
    const size_t diagnostics = engine::DiagnosticsLog::Ins().Messages().size();
    std::printf("Title screen ready, waiting for a tap (language %s, chapter %d, node %d, %zu data "
                "diagnostics).\n",
                std::string(LanguageCode(DataManager::LanguageSetting())).c_str(),
                DataManager::Chapter(), DataManager::Id(), diagnostics);
    if (!options.headless)
        std::printf("The game window is not available in this build yet; booted headless.\n");
    return 0;
}
