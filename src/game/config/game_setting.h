// The development asset: switches for testing (unlock everything, fast chat, developer
// panel) and build-time fields that the running game does not read. Loaded on first use from
// the resource "GameSettingData/GameSetting" (a JSON file in the data folder) and kept for the
// process. Every switch is off by default; a missing or malformed file gives the defaults and
// is reported to the error sink. A context service; main loop only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

enum class BUILD_TYPE : int {
    release = 0,
    alpha = 1,
    beta = 2,
};

struct GameSetting {
    static constexpr std::string_view RESOURCE_PATH = "GameSettingData/GameSetting";

    // The asset of the current context, read from the data folder on first use. Mutable so
    // that developer tools and tests can flip a switch for the rest of the run.
    static GameSetting& Ins();
    // Reads an asset file; fields absent from it keep their defaults. An unreadable file or a
    // field of the wrong type is reported and answered with the default.
    static GameSetting Load(const std::filesystem::path& file);

    // Switches read by the running game.
    bool ROUTE_ALL_UNLOCK = false;     // every collectable, route and character reads unlocked
    bool SKIP_MODE = false;            // speed slider goes up to 50
    bool Cheat_DebugLog_Mode = false;  // Escape opens the developer panel
    // The patch server's CDN base URL ("http://127.0.0.1:8765"); empty: no asset bundles are
    // fetched and the title starts as it always does.
    std::string PATCH_CDN_URL;

    // Build-time fields, carried for the build tools.
    std::string CompanyName;
    std::string ProjectName;
    std::string VersionText;
    int BundleVersionCode = 0;
    BUILD_TYPE BuildType = BUILD_TYPE::alpha;
    int TargetFrameRate = 60;  // frames per second
};

}  // namespace velmora
