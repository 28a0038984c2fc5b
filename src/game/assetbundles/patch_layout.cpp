/*
 * Packs folders of files into bundles and writes the two dictionaries that describe them, all
 * below one server folder. WritePatchLayout settles the server folder first, then checks, packs
 * and writes one source at a time while it gathers names and sizes, and writes the dictionaries
 * once the loop is done. A failure while packing therefore leaves the earlier bundles on disk and
 * both dictionary files as they were. Exceptions from the file system or from writing end in the
 * one catch block and come back as the error text.
 */
#include "game/assetbundles/patch_layout.h"

#include <algorithm>

#include "engine/bundles/bundle_archive.h"
#include "engine/storage/atomic_file.h"
#include "game/assetbundles/ab_utility.h"
#include "game/assetbundles/asset_bundle_manager.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Missing parent folders are created first, because the version folder of a new version does not
// exist before its first bundle is written.
void Write(const fs::path& file, std::span<const uint8_t> bytes) {
    fs::create_directories(file.parent_path());
    engine::WriteFileAtomically(file, bytes);
}

// Views the characters as bytes without a copy; the length comes from the view, so no terminating
// zero is written.
void Write(const fs::path& file, std::string_view text) {
    Write(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace

std::optional<std::string> PatchServerFolder(std::string_view serverKey) {
    if (serverKey != "Dev" && serverKey != "Test" && serverKey != "Real") return std::nullopt;
    return "AssetBundles_" + std::string(serverKey);
}

std::optional<PatchLayoutResult> WritePatchLayout(const fs::path& outDir,
                                                  std::string_view serverKey,
                                                  std::string_view platform, int version,
                                                  const std::vector<PatchBundleSource>& sources,
                                                  std::string& error) {
    const std::optional<std::string> serverFolder = PatchServerFolder(serverKey);
    if (!serverFolder) {
        error = "unknown server " + std::string(serverKey) + " (Dev, Test or Real)";
        return std::nullopt;
    }
    const fs::path root = outDir / *serverFolder;
    const std::string platformName(platform);
    PatchLayoutResult result;
    // The three fixed keys come first, and bundleCount stays 0 until the loop has run. It is
    // filled in by position, so an entry added before it would shift the index used there.
    PatchDictionary info{{std::string(ABUtility::KEY_AppType), 0},
                         {std::string(ABUtility::KEY_AppVersion), version},
                         {std::string(ABUtility::KEY_BundleCount), 0}};
    PatchDictionary sizes;
    try {
        for (const PatchBundleSource& source : sources) {
            const auto& names = ABUtility::BundleNames();
            if (std::find(names.begin(), names.end(), source.name) == names.end()) {
                error = "unknown bundle " + source.name;
                return std::nullopt;
            }
            std::vector<std::pair<std::string, fs::path>> files;
            std::error_code ec;
            // With the error_code forms a folder that does not exist ends the walk instead of
            // throwing, and the source then counts as skipped.
            for (fs::recursive_directory_iterator it(source.folder, ec), end; !ec && it != end;
                 it.increment(ec))
                if (it->is_regular_file())
                    files.emplace_back(
                        it->path().lexically_relative(source.folder).generic_string(), it->path());
            if (files.empty()) {
                result.skipped.push_back(source.name);
                continue;
            }
            // Directory order is unspecified; sorting by relative path gives the same entry order
            // for the same files on each run.
            std::sort(files.begin(), files.end());
            const std::optional<std::vector<uint8_t>> bytes = engine::PackBundle(files, error);
            if (!bytes) {
                error = source.name + ": " + error;
                return std::nullopt;
            }
            Write(root / platformName / std::to_string(version) / source.name, *bytes);
            info.emplace_back(source.name, 0);
            sizes.emplace_back(source.name, static_cast<int64_t>(bytes->size()));
            result.bundles.emplace_back(source.name, bytes->size());
        }
        // Index 2 is bundleCount. Skipped sources are not counted: twelve sources of which two are
        // empty give 10.
        info[2].second = static_cast<int64_t>(result.bundles.size());
        Write(root / (platformName + std::string(ABUtility::PATCHINFO_SIZE)),
              SerializePatchDictionary(sizes));
        // Written last, when the bundles it lists and the size file are already in place.
        Write(root / (platformName + std::string(ABUtility::PATCHINFO_BASE)),
              SerializePatchDictionary(info));
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    return result;
}

}  // namespace velmora
