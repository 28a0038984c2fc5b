// A fresh context whose storage lives in a fresh temporary folder: SaveFileLibrary::Ins() and
// PreferenceStore::Ins() write there and nowhere near the user's own folders. The folder
// outlives the context, so services that flush on destruction still find it. Declare one where
// a test would declare `engine::Context ctx;`.
#pragma once

#include <memory>

#include "engine/core/context.h"
#include "engine/storage/platform_folders.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/temp_folder.h"

namespace velmora::engine::testing {

class StorageSandbox {
  public:
    enum class Preferences { InFolder, InMemory };

    explicit StorageSandbox(Preferences preferences = Preferences::InFolder) {
        ctx_.Install<PlatformFolders>(std::make_unique<PlatformFolders>(
            [](const char*) -> std::optional<std::string> { return std::nullopt; }));
        PlatformFolders::Ins().SetOverride(folder_.Path());
        if (preferences == Preferences::InMemory)
            ctx_.Install<PreferenceStore>(
                std::make_unique<PreferenceStore>(PreferenceStore::InMemory{}));
    }

    Context& Ctx() { return ctx_; }
    const std::filesystem::path& Folder() const { return folder_.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

  private:
    TempFolder folder_;  // first in, last out
    Context ctx_;
};

}  // namespace velmora::engine::testing
