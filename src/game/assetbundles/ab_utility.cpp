/*
 * Builds the addresses, folder paths and names that the bundle patcher works with. Most functions
 * compose fixed text with two inputs: the CDN base URL and patch number held by the current engine
 * context, and the resource store's root folder. Set the base URL before asking for a CDN address,
 * since addresses are put together anew on each call and nothing is cached. Unknown enum values
 * give an empty text instead of an error.
 */
#include "game/assetbundles/ab_utility.h"

#include <filesystem>

#include "engine/core/context.h"
#include "engine/resources/resource_store.h"

namespace velmora {
namespace {

// Indexed by the value of E_BUNDLE, so the order must match the enum: FONT is 5 and entry 5 is
// "font-bundle".
constexpr std::array<std::string_view, kBundleKinds> kBundleNames{
    "table-bundle",        "locale-bundle",     "sound-bundle",     "uisprite-bundle",
    "material-bundle",     "font-bundle",       "appprefab-bundle", "uicommon-bundle",
    "battlecommon-bundle", "battleunit-bundle", "effects-bundle",   "lobbycontents-bundle",
};

struct PatchSettings {
    std::string cdnBaseUrl;
    int patchNo = 1;
};
PatchSettings& Settings() { return engine::Context::Current().Service<PatchSettings>(); }

std::string DataFolder() { return engine::ResourceStore::Ins().Root().string(); }

}  // namespace

void ABUtility::SetCDNBaseURL(std::string_view url) {
    while (url.ends_with('/')) url.remove_suffix(1);
    Settings().cdnBaseUrl = std::string(url);
}

const std::string& ABUtility::CDNBaseURL() { return Settings().cdnBaseUrl; }

std::string ABUtility::PATCH_CDN_URL() { return CDNBaseURL() + "/AssetBundles"; }

std::string_view ABUtility::GetPatchCDNBaseKey(EPatchServer server) {
    switch (server) {
        case EPatchServer::DEVELOP:
            return PATCH_CDN_URL_DEV;
        case EPatchServer::TEST:
            return PATCH_CDN_URL_TEST;
        case EPatchServer::REAL:
            return PATCH_CDN_URL_REAL;
        default:
            return {};
    }
}

std::string ABUtility::GetPatchCDNURL(EPatchServer server) {
    const std::string_view key = GetPatchCDNBaseKey(server);
    return key.empty() ? std::string() : PATCH_CDN_URL() + std::string(key);
}

EPatchServer ABUtility::GetPatchServer() { return EPatchServer::TEST; }

std::string ABUtility::GetPatchCDNURL() {
    if (GetPatchServer() == EPatchServer::STREAMING_ASSET) return StreamingPath();
    return GetPatchCDNURL(EPatchServer::TEST);
}

std::string ABUtility::StreamingPath() { return DataFolder() + "/AssetBundles/"; }
std::string ABUtility::GetAssetBundleBase() { return DataFolder() + "/AssetBundles"; }
std::string ABUtility::GetTempAssetBundlePath() {
    return DataFolder() + "/TempStreamingAssets/AssetBundles";
}
std::string ABUtility::GetCurrentProjectPath() {
    // The error_code overload keeps a failed lookup from throwing; the result is then empty.
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

std::string_view ABUtility::GetPlatformForAssetBundles(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::OSXPlayer:
            return "OSX";
        case RuntimePlatform::WindowsPlayer:
            return "Windows";
        case RuntimePlatform::IPhonePlayer:
            return "iOS";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::WebGLPlayer:
            return "WebGL";
        case RuntimePlatform::LinuxPlayer:
            return "Linux";
        default:
            return {};
    }
}

std::string_view ABUtility::GetPlatformName() {
#if defined(__linux__)
    return GetPlatformForAssetBundles(RuntimePlatform::LinuxPlayer);
#else
    return GetPlatformForAssetBundles(RuntimePlatform::Other);
#endif
}

std::string_view ABUtility::GetAssetBundleName(E_BUNDLE bundle) {
    const int index = static_cast<int>(bundle);
    return index >= 0 && index < kBundleKinds ? kBundleNames[static_cast<size_t>(index)]
                                              : std::string_view();
}

const std::array<std::string_view, kBundleKinds>& ABUtility::BundleNames() { return kBundleNames; }

std::string ABUtility::BundleAddress(EPatchServer server, std::string_view base,
                                     std::string_view platform, int version,
                                     std::string_view name) {
    std::string address = std::string(base) + std::string(platform) + "/";
    if (server != EPatchServer::STREAMING_ASSET) address += std::to_string(version) + "/";
    return address + std::string(name);
}

std::string ABUtility::GetPatchNo() { return std::to_string(Settings().patchNo); }
void ABUtility::SetPatchNo(int n) { Settings().patchNo = n; }

}  // namespace velmora
