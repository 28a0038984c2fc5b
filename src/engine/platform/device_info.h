// What the game may know about the machine and the installation: platform, model, device name
// and OS text (uname), a per-installation identifier kept in the preference store, the system
// language from the locale environment, the screen size, the application version and the data
// folders; and opening an outside address (http, https, mailto only) with the desktop's opener,
// started with an argument vector and never through a shell. A context service
// (`DeviceInfo::Ins()`); main wires the version, folders, screen size and identifier store.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.h"

namespace velmora::engine {

// A locale name split into its parts: "ko_KR.UTF-8" gives {"ko", "KR"}.
struct LocaleName {
    std::string language;  // lower case ISO 639 code; "en" for the C/POSIX locale
    std::string region;    // upper case, may be empty
    bool operator==(const LocaleName&) const = default;
};

class DeviceInfo {
  public:
    using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    DeviceInfo();   // reads uname once
    ~DeviceInfo();  // collects exited openers
    DeviceInfo(const DeviceInfo&) = delete;
    DeviceInfo& operator=(const DeviceInfo&) = delete;

    static DeviceInfo& Ins();  // the device information of the current context

    const std::string& Platform() const { return platform_; }  // "Linux"
    const std::string& Model() const { return model_; }  // hardware model, else the machine type
    const std::string& DeviceName() const { return deviceName_; }  // host name
    const std::string& OperatingSystem() const {
        return operatingSystem_;
    }  // "Linux 6.1.0-13-amd64 x86_64"

    // The installation's identifier: read through the store on first use; when there is none
    // (or it is malformed) a random UUID is made and saved. The store is the one given to
    // SetIdentifierStore, else the context's PreferenceStore when one exists (key
    // kIdentifierKey); without either the identifier lasts for the process only.
    static constexpr const char* kIdentifierKey = "DeviceUniqueIdentifier";
    const std::string& UniqueIdentifier();
    void SetIdentifierStore(std::function<std::optional<std::string>()> load,
                            std::function<void(const std::string&)> save);
    static std::string NewUuid();  // random version-4 UUID, lower-case hex

    // The first non-empty of LC_ALL, LC_MESSAGES and LANG, parsed.
    LocaleName SystemLocale() const { return SystemLocale(env_); }
    static LocaleName SystemLocale(const EnvLookup& env);
    static LocaleName ParseLocale(std::string_view name);
    void SetEnvironment(EnvLookup env) { env_ = std::move(env); }  // tests

    Vec2 ScreenSize() const {
        return screenSize_;
    }  // pixels; the canvas size until the window says
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }
    const std::string& AppVersion() const { return appVersion_; }
    void SetAppVersion(std::string version) { appVersion_ = std::move(version); }
    // Saves and preferences (persistent) and the read-only data folder (streaming).
    const std::string& PersistentDataPath() const { return persistentDataPath_; }
    const std::string& StreamingDataPath() const { return streamingDataPath_; }
    void SetDataFolders(std::string persistent, std::string streaming);

    // Opens `url` with the desktop's opener. Only http://, https:// and mailto: addresses without
    // control characters (and, but for mailto:, blanks) are accepted; anything else is reported
    // and refused.
    bool OpenUrl(std::string_view url);
    // The opener's argument vector for `url`, or nullopt (with `reason`) when it is refused.
    static std::optional<std::vector<std::string>> OpenerCommand(std::string_view url,
                                                                 std::string* reason = nullptr);
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }  // tests: no process

  private:
    bool Spawn(const std::vector<std::string>& argv);  // posix_spawnp, no shell, no wait
    void ReapOpeners();

    std::string platform_, model_, deviceName_, operatingSystem_;
    std::string uniqueId_;
    std::function<std::optional<std::string>()> loadId_;
    std::function<void(const std::string&)> saveId_;
    EnvLookup env_;
    Vec2 screenSize_{1080.0f, 1920.0f};
    std::string appVersion_;
    std::string persistentDataPath_, streamingDataPath_;
    Launcher launcher_;
    std::vector<pid_t> openers_;  // spawned and not yet collected
};

}  // namespace velmora::engine
