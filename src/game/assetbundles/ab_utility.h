// Names and addresses of the asset-bundle patch server: the five servers, the platform folder
// names, the patch file names, the twelve bundle names and the addresses built from them. The
// CDN base URL is set once by the application from its configuration (empty: no patch server).
// Static; main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velmora {

enum class EPatchServer : int { LOCAL = 0, STREAMING_ASSET = 1, DEVELOP = 2, TEST = 3, REAL = 4 };

enum class E_BUNDLE : int {
    TABLE = 0,
    LOCALE = 1,
    SOUND = 2,
    SPRITE = 3,
    MATERIAL = 4,
    FONT = 5,
    APP_PREFAB = 6,
    UICOMMON = 7,
    BATTLE_COMMON = 8,
    BATTLE_UNIT = 9,
    EFFECTS = 10,
    LOBBY_CONTENS = 11,
};
inline constexpr int kBundleKinds = 12;

// The platforms a build can run on, for the platform folder of the patch files.
enum class RuntimePlatform {
    OSXPlayer,
    WindowsPlayer,
    IPhonePlayer,
    Android,
    WebGLPlayer,
    LinuxPlayer,
    Other
};

class ABUtility {
  public:
    static constexpr std::string_view PATCH_CDN_URL_DEV = "_Dev/";
    static constexpr std::string_view PATCH_CDN_URL_TEST = "_Test/";
    static constexpr std::string_view PATCH_CDN_URL_REAL = "_Real/";
    static constexpr std::string_view PATCHINFO_BASE = "_PatchInfo.txt";
    static constexpr std::string_view PATCHINFO_SIZE = "_PatchInfo_Size.txt";
    static constexpr std::string_view KEY_AppType = "AppType";
    static constexpr std::string_view KEY_AppVersion = "AppVersion";
    static constexpr std::string_view KEY_BundleCount = "bundleCount";

    // The CDN base URL ("http://127.0.0.1:8765"); a trailing '/' is dropped. Empty: none.
    static void SetCDNBaseURL(std::string_view url);
    static const std::string& CDNBaseURL();
    // The CDN base URL followed by "/AssetBundles".
    static std::string PATCH_CDN_URL();
    // The server the game patches from: TEST.
    static EPatchServer GetPatchServer();
    // The base address of `server`'s patch files for DEVELOP, TEST and REAL; "" otherwise.
    static std::string GetPatchCDNURL(EPatchServer server);
    // The address the patcher fetches from: TEST's, or StreamingPath() when the application
    // names the streaming-assets server.
    static std::string GetPatchCDNURL();
    static std::string_view GetPatchCDNBaseKey(EPatchServer server);
    // The data folder + "/AssetBundles/".
    static std::string StreamingPath();
    static std::string GetAssetBundleBase();  // the data folder + "/AssetBundles"
    static std::string
    GetTempAssetBundlePath();  // the data folder + "/TempStreamingAssets/AssetBundles"
    static std::string GetCurrentProjectPath();  // the current directory

    // "OSX", "Windows", "iOS", "Android", "WebGL", "Linux"; "" for any other platform.
    static std::string_view GetPlatformForAssetBundles(RuntimePlatform platform);
    static std::string_view GetPlatformName();  // for the platform this build runs on

    static std::string_view GetAssetBundleName(E_BUNDLE bundle);  // "" outside the twelve
    static const std::array<std::string_view, kBundleKinds>& BundleNames();

    // base + P + "/" + version + "/" + name; on STREAMING_ASSET without the version folder.
    static std::string BundleAddress(EPatchServer server, std::string_view base,
                                     std::string_view platform, int version, std::string_view name);

    static std::string GetPatchNo();
    static void SetPatchNo(int n);
};

}  // namespace velmora
