// Where the player's files live. Saves go to the persistent data folder ($XDG_DATA_HOME/velmora,
// else ~/.local/share/velmora), preferences to $XDG_CONFIG_HOME/velmora (else ~/.config/velmora),
// downloaded files that can be fetched again to $XDG_CACHE_HOME/velmora (else ~/.cache/velmora).
// `--save-dir DIR` (SetOverride) or the VELMORA_SAVE_DIR variable put saves and preferences in
// one folder and the cache in its "cache" folder; with no HOME either, a folder under the
// current directory is used and that choice is reported.
// Folders are created on first use. A context service; the save-file library and the preference
// store ask it for their defaults, main sets the override. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velmora::engine {

// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup ProcessEnvironment();

struct FolderChoice {
    std::filesystem::path dataFolder;        // save files; absolute
    std::filesystem::path preferenceFolder;  // the preference file; absolute
    std::string note;  // non-empty when a last-resort fallback was taken: says which and why
    std::filesystem::path cacheFolder;  // downloads kept to spare fetching them again; absolute
};

// The rule above as a pure function: `override` (empty: none) beats VELMORA_SAVE_DIR, which
// beats the XDG variables, which beat HOME. Relative XDG values are ignored, as the XDG rules
// ask; a relative override or VELMORA_SAVE_DIR is taken from `currentDir`.
FolderChoice ChooseFolders(const EnvironmentLookup& env, const std::filesystem::path& override,
                           const std::filesystem::path& currentDir);

class PlatformFolders {
  public:
    static constexpr const char* kAppFolder = "velmora";
    static constexpr const char* kSaveDirVariable = "VELMORA_SAVE_DIR";
    static constexpr const char* kPreferenceFileName = "preferences.bin";
    static constexpr const char* kFallbackFolder = "velmora-save";  // under the current directory
    static constexpr const char* kCacheInSingleFolder = "cache";    // below --save-dir's folder

    PlatformFolders();  // reads the process environment
    explicit PlatformFolders(EnvironmentLookup env);

    static PlatformFolders& Ins();  // the folders of the current context

    // Both folders become `folder` (the --save-dir flag). Call it before the save-file library
    // or the preference store is first used: they keep the folder they were created with.
    void SetOverride(std::filesystem::path folder);

    // Resolved on the first call and created then; a folder that cannot be created is
    // reported to the diagnostics log (the writes into it will fail and be reported too).
    const std::filesystem::path& DataFolder();
    const std::filesystem::path& PreferenceFolder();
    std::filesystem::path PreferenceFile();  // PreferenceFolder() / kPreferenceFileName
    const std::filesystem::path& CacheFolder();

  private:
    const FolderChoice& Choice();
    void Create(const std::filesystem::path& folder, bool& created);

    EnvironmentLookup env_;
    std::filesystem::path override_;      // empty: none
    std::optional<FolderChoice> choice_;  // resolved on first use
    bool dataCreated_ = false;
    bool preferenceCreated_ = false;
    bool cacheCreated_ = false;
};

}  // namespace velmora::engine
