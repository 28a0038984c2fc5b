// The bundle cache: downloaded asset bundles kept in the user's cache folder
// (PlatformFolders::CacheFolder()/bundles), one folder per bundle address and cache version,
// so a later run loads a bundle without fetching it again. Storing a bundle reads its archive
// (with every check of ReadBundle) into a staging folder, writes its manifest last and renames
// the folder into place; Find checks every file against the manifest, so a copy a crash cut
// short is dropped and fetched again. Staging folders a crash left are removed when the cache
// is first used. Nothing is flushed to disk: a cache can always be fetched again. An AssetBundle
// answers its asset names and reads its files. A BundleStream stores a bundle while it is still
// downloading. A context service (`BundleCache::Ins()`); main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/bundles/bundle_archive.h"
#include "engine/gfx/draw_list.h"

namespace velmora::engine {

class AssetBundle {
  public:
    AssetBundle(std::filesystem::path folder, std::string address, std::vector<BundleEntry> assets);

    const std::string& Address() const { return address_; }
    // The asset paths in archive order ("UI/ui_button.png").
    const std::vector<std::string>& AssetNames() const { return names_; }
    // The file holding `assetPath`, or nullopt when the bundle has no such asset.
    std::optional<std::filesystem::path> AssetFile(std::string_view assetPath) const;
    // The first asset whose file name without folder and extension is `plainName`.
    std::optional<std::string> FindByPlainName(std::string_view plainName) const;
    // The PNG asset as a picture (size read now, pixels when first drawn); null when the bundle
    // has no such asset or it is no PNG.
    ImageRef LoadImage(std::string_view assetPath) const;
    uint64_t TotalBytes() const { return totalBytes_; }

  private:
    std::filesystem::path folder_;  // the unpacked files
    std::string address_;
    std::vector<std::string> names_;
    uint64_t totalBytes_ = 0;
};

class BundleCache {
  public:
    static BundleCache& Ins();

    // The cache's folder; by default "bundles" in the platform's cache folder.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root();

    // The cached bundle of `address` at `version`, or null when it is not cached (or its
    // folder is damaged, which is reported and removed).
    std::shared_ptr<const AssetBundle> Find(std::string_view address, int version);
    // Unpacks the downloaded archive into the cache; null with `error` when it is refused or
    // cannot be written (nothing is left in the cache then).
    std::shared_ptr<const AssetBundle> Store(std::string_view address, int version,
                                             std::span<const uint8_t> archive, std::string& error);
    // Forgets every cached bundle. Answers false (reported) when some could not be removed.
    bool ClearAll();

    // The folder name of an address at a version: a 64-bit hash of the address and the version.
    static std::string KeyOf(std::string_view address, int version);

  private:
    std::filesystem::path root_;
    bool cleaned_ = false;  // staging folders left by a crash are gone
};

// A bundle unpacked into the cache as it downloads, so it is never held whole in memory: the
// archive's bytes, fed in order, go through a socket pair to a thread of its own that unpacks
// them into the staging folder (with every check of ReadBundle); Finish then moves the folder
// into place, or drops it. Made and finished on the main thread (it uses the current
// BundleCache); Feed from any one thread at a time, until Finish.
class BundleStream {
  public:
    // Starts unpacking `address` at `version`, an archive of no more than `maxBytes`.
    BundleStream(std::string address, int version, uint64_t maxBytes);
    ~BundleStream();  // ends the input; what was staged and not kept goes
    BundleStream(const BundleStream&) = delete;
    BundleStream& operator=(const BundleStream&) = delete;

    // Hands the archive's next bytes to the unpacking thread, waiting while it is behind;
    // false once the input has ended.
    bool Feed(std::span<const uint8_t> bytes);
    uint64_t Fed() const { return fed_; }  // bytes taken by Feed
    // Ends the input and waits for the unpacking thread. With `keep`, moves the bundle into the
    // cache and answers it, or null with `error` when it was refused or could not be written;
    // without, drops it.
    std::shared_ptr<const AssetBundle> Finish(bool keep, std::string& error);

  private:
    void EndInput();

    std::string address_;
    int version_ = 0;
    std::filesystem::path folder_;
    std::filesystem::path staging_;
    int feed_ = -1;   // the socket Feed writes
    int drain_ = -1;  // the socket the thread reads
    std::thread thread_;
    std::atomic<uint64_t> fed_{0};
    // Set by the thread, read after it is joined.
    std::optional<std::vector<BundleEntry>> entries_;
    std::string error_;
    bool committed_ = false;
};

}  // namespace velmora::engine
