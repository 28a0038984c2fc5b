/*
 * Decides which folders hold saves, preferences and cached downloads, and creates each when it is
 * first asked for. ChooseFolders works only from its arguments; PlatformFolders supplies the
 * environment, the override and the current directory, and keeps the result until SetOverride
 * drops it. The folder getters go through Choice and then Create, which makes one attempt per
 * folder and choice. Problems go to the diagnostics log when a context is current, and are dropped
 * otherwise.
 */
#include "engine/storage/platform_folders.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"

namespace velmora::engine {

namespace {

std::optional<std::string> NonEmpty(const EnvironmentLookup& env, const char* name) {
    std::optional<std::string> value = env(name);
    // A variable that is set but empty counts as unset, so the search goes on to the next source.
    if (value && value->empty()) return std::nullopt;
    return value;
}

// One XDG base folder: $<variable>/velmora when the variable holds an absolute path, else
// $HOME/<homeRelative>/velmora, else nullopt.
std::optional<std::filesystem::path> XdgFolder(const EnvironmentLookup& env, const char* variable,
                                               const char* homeRelative) {
    if (std::optional<std::string> base = NonEmpty(env, variable)) {
        std::filesystem::path path(*base);
        // "/mnt/d" gives "/mnt/d/velmora"; a relative value such as "d" falls through to HOME.
        if (path.is_absolute()) return path / PlatformFolders::kAppFolder;
    }
    if (std::optional<std::string> home = NonEmpty(env, "HOME"))
        return std::filesystem::path(*home) / homeRelative / PlatformFolders::kAppFolder;
    return std::nullopt;
}

void Report(const std::string& message) {
    if (Context::HasCurrent()) DiagnosticsLog::Ins().Report(message);
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        // Copied at once, because a later change to the environment may overwrite the storage
        // getenv points to.
        return std::string(value);
    };
}

FolderChoice ChooseFolders(const EnvironmentLookup& env, const std::filesystem::path& override,
                           const std::filesystem::path& currentDir) {
    std::filesystem::path single = override;
    if (single.empty())
        if (std::optional<std::string> dir = NonEmpty(env, PlatformFolders::kSaveDirVariable))
            single = *dir;
    if (!single.empty()) {
        // Joining with an absolute path drops currentDir: from "/games", "../s" becomes "/s",
        // while "/data/s" stays as it is. The normalising works on the text alone, so the folder
        // need not exist yet.
        std::filesystem::path folder = (currentDir / single).lexically_normal();
        // The note stays empty, since this folder was asked for and is no fallback.
        return FolderChoice{folder, folder, {}, folder / PlatformFolders::kCacheInSingleFolder};
    }

    FolderChoice choice;
    const std::filesystem::path fallback = currentDir / PlatformFolders::kFallbackFolder;
    std::optional<std::filesystem::path> data = XdgFolder(env, "XDG_DATA_HOME", ".local/share");
    std::optional<std::filesystem::path> config = XdgFolder(env, "XDG_CONFIG_HOME", ".config");
    // Each folder falls back on its own. With HOME unset and XDG_DATA_HOME="/d", saves go to
    // "/d/velmora" and only the preferences to the fallback, which is what the note then names.
    choice.dataFolder = data.value_or(fallback);
    choice.preferenceFolder = config.value_or(fallback);
    choice.cacheFolder = XdgFolder(env, "XDG_CACHE_HOME", ".cache")
                             .value_or(fallback / PlatformFolders::kCacheInSingleFolder);
    // A cache folder that falls back alone gives no note; its files can be fetched again.
    if (!data || !config)
        choice.note = "HOME is not set: keeping " +
                      std::string(!data && !config ? "saves and preferences"
                                  : !data          ? "saves"
                                                   : "preferences") +
                      " in " + fallback.string();
    return choice;
}

PlatformFolders::PlatformFolders() : PlatformFolders(ProcessEnvironment()) {}

PlatformFolders::PlatformFolders(EnvironmentLookup env) : env_(std::move(env)) {}

PlatformFolders& PlatformFolders::Ins() { return Context::Current().Service<PlatformFolders>(); }

void PlatformFolders::SetOverride(std::filesystem::path folder) {
    override_ = std::move(folder);
    // The next getter resolves and creates the folders anew. References handed out by the getters
    // point into the old choice, so none may be used after this call.
    choice_.reset();
    dataCreated_ = preferenceCreated_ = cacheCreated_ = false;
}

const FolderChoice& PlatformFolders::Choice() {
    if (!choice_) {
        std::error_code ec;
        std::filesystem::path current = std::filesystem::current_path(ec);
        choice_ = ChooseFolders(env_, override_, current);
        // Runs once per resolved choice, so the fallback is not reported again on later calls.
        if (!choice_->note.empty()) Report(choice_->note);
    }
    return *choice_;
}

void PlatformFolders::Create(const std::filesystem::path& folder, bool& created) {
    if (created) return;
    // Set before the attempt, so a folder that cannot be created is reported once and not on every
    // call.
    created = true;
    std::error_code ec;
    // Makes missing parent folders too; a folder that already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) Report("cannot create the folder " + folder.string() + ": " + ec.message());
}

const std::filesystem::path& PlatformFolders::DataFolder() {
    const std::filesystem::path& folder = Choice().dataFolder;
    Create(folder, dataCreated_);
    return folder;
}

const std::filesystem::path& PlatformFolders::PreferenceFolder() {
    const std::filesystem::path& folder = Choice().preferenceFolder;
    Create(folder, preferenceCreated_);
    return folder;
}

const std::filesystem::path& PlatformFolders::CacheFolder() {
    const std::filesystem::path& folder = Choice().cacheFolder;
    Create(folder, cacheCreated_);
    return folder;
}

std::filesystem::path PlatformFolders::PreferenceFile() {
    // Asking for the path also creates the folder, through PreferenceFolder.
    return PreferenceFolder() / kPreferenceFileName;
}

}  // namespace velmora::engine
