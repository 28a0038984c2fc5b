// Writing the patch server's files: bundles packed from folders, under the layout the patcher
// reads: AssetBundles_<Dev|Test|Real>/<P>_PatchInfo.txt (AppType, AppVersion, bundleCount and
// one key per bundle), <P>_PatchInfo_Size.txt (each bundle's size in bytes) and
// <P>/<version>/<bundle>. Used by the bundlepack tool and the benchmarks; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

struct PatchBundleSource {
    std::string name;              // one of the twelve bundle names
    std::filesystem::path folder;  // every file under it, by its path relative to it
};

struct PatchLayoutResult {
    std::vector<std::pair<std::string, uint64_t>> bundles;  // written, with their sizes
    std::vector<std::string> skipped;                       // folders without files
};

// The server folder of a server key: "Dev", "Test" or "Real" -> "AssetBundles_Test"; nullopt
// for any other key.
std::optional<std::string> PatchServerFolder(std::string_view serverKey);

// Packs each source with files into `outDir`/<server folder>/... (bundles in the order given)
// and writes both patch files. Nullopt with `error` on an unknown bundle or server name, an
// entry that may not be packed or a write failure.
std::optional<PatchLayoutResult> WritePatchLayout(const std::filesystem::path& outDir,
                                                  std::string_view serverKey,
                                                  std::string_view platform, int version,
                                                  const std::vector<PatchBundleSource>& sources,
                                                  std::string& error);

}  // namespace velmora
