#include "engine/bundles/bundle_cache.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/file_read.h"
#include "engine/storage/platform_folders.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifest = "manifest.json";
constexpr const char* kFiles = "files";
constexpr const char* kStagingSuffix = ".new";
constexpr size_t kWriteBufferBytes = 256u << 10;
constexpr size_t kStreamRoomBytes = 1u << 20;     // socket buffer of a BundleStream
constexpr size_t kStreamPieceBytes = 128u << 10;  // least a BundleStream's thread reads at once

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string_view PlainName(std::string_view path) {
    if (const size_t slash = path.rfind('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (const size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return path;
}

void RemoveQuietly(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace

AssetBundle::AssetBundle(fs::path folder, std::string address, std::vector<BundleEntry> assets)
    : folder_(std::move(folder)), address_(std::move(address)) {
    names_.reserve(assets.size());
    for (BundleEntry& entry : assets) {
        totalBytes_ += entry.size;
        names_.push_back(std::move(entry.path));
    }
}

std::optional<fs::path> AssetBundle::AssetFile(std::string_view assetPath) const {
    for (const std::string& name : names_)
        if (name == assetPath) return folder_ / kFiles / name;
    return std::nullopt;
}

std::optional<std::string> AssetBundle::FindByPlainName(std::string_view plainName) const {
    for (const std::string& name : names_)
        if (PlainName(name) == plainName) return name;
    return std::nullopt;
}

ImageRef AssetBundle::LoadImage(std::string_view assetPath) const {
    const std::optional<fs::path> file = AssetFile(assetPath);
    if (!file) return nullptr;
    return OpenPicture(*file, address_ + "#" + std::string(assetPath));
}

BundleCache& BundleCache::Ins() { return Context::Current().Service<BundleCache>(); }

void BundleCache::SetRoot(fs::path root) {
    root_ = std::move(root);
    cleaned_ = false;
}

const fs::path& BundleCache::Root() {
    if (root_.empty()) root_ = PlatformFolders::Ins().CacheFolder() / "bundles";
    if (!cleaned_) {
        cleaned_ = true;
        std::error_code ec;
        for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == kStagingSuffix) RemoveQuietly(it->path());
    }
    return root_;
}

std::string BundleCache::KeyOf(std::string_view address, int version) {
    uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (const char c : address) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char key[32];
    std::snprintf(key, sizeof key, "%016llx-v%d", static_cast<unsigned long long>(hash), version);
    return key;
}

std::shared_ptr<const AssetBundle> BundleCache::Find(std::string_view address, int version) {
    const fs::path folder = Root() / KeyOf(address, version);
    std::string text;
    if (ReadWholeFile(folder / kManifest, text)) return nullptr;  // not cached
    const nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
    std::vector<BundleEntry> assets;
    bool intact = manifest.is_object() && manifest.value("address", "") == address &&
                  manifest.value("version", -1) == version && manifest.contains("assets") &&
                  manifest["assets"].is_array();
    for (size_t i = 0; intact && i < manifest["assets"].size(); ++i) {
        const nlohmann::json& asset = manifest["assets"][i];
        intact = asset.is_object() && asset.contains("path") && asset["path"].is_string() &&
                 asset.contains("size") && asset["size"].is_number_unsigned();
        if (!intact) break;
        BundleEntry entry{asset["path"].get<std::string>(), asset["size"].get<uint64_t>()};
        std::error_code ec;
        intact = !BundleEntryRefusal(entry.path) &&
                 fs::file_size(folder / kFiles / entry.path, ec) == entry.size && !ec;
        assets.push_back(std::move(entry));
    }
    if (!intact) {
        // A hash collision or files a crash cut short: fetched again.
        DiagnosticsLog::Ins().Report("bundle cache: dropping the damaged copy of " +
                                     std::string(address));
        RemoveQuietly(folder);
        return nullptr;
    }
    return std::make_shared<const AssetBundle>(folder, std::string(address), std::move(assets));
}

namespace {

using ArchiveReader = std::function<std::optional<std::vector<BundleEntry>>(
    const BundleEntrySink& sink, std::string& error)>;

// Unpacks the archive `read` gives into the folder `staging`, writing the manifest last;
// answers its entries, or nullopt with `error` (the staging folder is removed then). Any thread.
std::optional<std::vector<BundleEntry>> Stage(const fs::path& staging, std::string_view address,
                                              int version, const ArchiveReader& read,
                                              std::string& error) {
    RemoveQuietly(staging);
    std::error_code ec;
    fs::create_directories(staging / kFiles, ec);
    if (ec) {
        error = "cannot create " + staging.string() + ": " + ec.message();
        return std::nullopt;
    }

    std::unique_ptr<std::FILE, FileCloser> out;
    BundleEntrySink sink;
    sink.begin = [&](const BundleEntry& entry, std::string& why) {
        const fs::path file = staging / kFiles / entry.path;
        std::error_code made;
        fs::create_directories(file.parent_path(), made);
        out.reset(made ? nullptr : std::fopen(file.c_str(), "wb"));
        if (!out) {
            why = "cannot write " + file.string();
            return false;
        }
        // A streamed archive arrives in small pieces; few large writes cost the file system
        // far less than many small ones.
        std::setvbuf(out.get(), nullptr, _IOFBF, kWriteBufferBytes);
        return true;
    };
    sink.data = [&](std::span<const uint8_t> bytes, std::string& why) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size()) return true;
        why = "cannot write the bundle's files (disk full?)";
        return false;
    };
    std::optional<std::vector<BundleEntry>> entries = read(sink, error);
    bool written = entries.has_value();
    if (out && std::fclose(out.release()) != 0 && written) {
        error = "cannot write the bundle's files (disk full?)";
        written = false;
    }
    if (written) {
        nlohmann::json assets = nlohmann::json::array();
        for (const BundleEntry& entry : *entries)
            assets.push_back({{"path", entry.path}, {"size", entry.size}});
        const std::string manifest =
            nlohmann::json{{"address", address}, {"version", version}, {"assets", assets}}.dump();
        // Nothing is flushed to disk: a copy that a crash cut short fails Find's size check
        // and is fetched again, so the cache never waits for the disk.
        std::unique_ptr<std::FILE, FileCloser> file(
            std::fopen((staging / kManifest).c_str(), "wb"));
        written =
            file && std::fwrite(manifest.data(), 1, manifest.size(), file.get()) == manifest.size();
        written = file && std::fclose(file.release()) == 0 && written;
        if (!written) error = "cannot write " + (staging / kManifest).string();
    }
    if (!written) {
        RemoveQuietly(staging);
        return std::nullopt;
    }
    return entries;
}

// Moves a staged bundle into its folder, replacing an older copy; null with `error` when the
// folder cannot be replaced (nothing of it is left then).
std::shared_ptr<const AssetBundle> Commit(const fs::path& staging, const fs::path& folder,
                                          std::string_view address,
                                          std::vector<BundleEntry> entries, std::string& error) {
    RemoveQuietly(folder);
    std::error_code renamed;
    fs::rename(staging, folder, renamed);
    if (renamed) {
        error = "cannot store the bundle in " + folder.string() + ": " + renamed.message();
        RemoveQuietly(staging);
        RemoveQuietly(folder);
        return nullptr;
    }
    return std::make_shared<const AssetBundle>(folder, std::string(address), std::move(entries));
}

fs::path StagingOf(const fs::path& folder) {
    fs::path staging = folder;
    staging += kStagingSuffix;
    return staging;
}

}  // namespace

std::shared_ptr<const AssetBundle> BundleCache::Store(std::string_view address, int version,
                                                      std::span<const uint8_t> archive,
                                                      std::string& error) {
    const fs::path folder = Root() / KeyOf(address, version);
    const fs::path staging = StagingOf(folder);
    std::optional<std::vector<BundleEntry>> entries = Stage(
        staging, address, version,
        [archive](const BundleEntrySink& sink, std::string& why) {
            return ReadBundle(archive, sink, why);
        },
        error);
    if (!entries) {
        RemoveQuietly(folder);
        return nullptr;
    }
    return Commit(staging, folder, address, std::move(*entries), error);
}

BundleStream::BundleStream(std::string address, int version, uint64_t maxBytes)
    : address_(std::move(address)),
      version_(version),
      folder_(BundleCache::Ins().Root() / BundleCache::KeyOf(address_, version_)),
      staging_(StagingOf(folder_)) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error_ = std::string("cannot unpack while downloading: ") + std::strerror(errno);
        return;
    }
    feed_ = ends[0];
    drain_ = ends[1];
    // Room for a few pieces in flight, and reads that wait for a large piece: the thread wakes
    // and writes far less often than the feeder sends.
    const int room = static_cast<int>(kStreamRoomBytes),
              piece = static_cast<int>(kStreamPieceBytes);
    ::setsockopt(feed_, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    ::setsockopt(drain_, SOL_SOCKET, SO_RCVLOWAT, &piece, sizeof piece);
    thread_ = std::thread([this, maxBytes] {
        entries_ = Stage(
            staging_, address_, version_,
            [this, maxBytes](const BundleEntrySink& sink, std::string& why) {
                return ReadBundleStream(drain_, maxBytes, sink, why);
            },
            error_);
        // What follows the archive's end, or everything after a refusal, is read and dropped,
        // so the feeder never waits on a reader that has stopped.
        char dropped[16 << 10];
        for (;;) {
            const ssize_t n = ::read(drain_, dropped, sizeof dropped);
            if (n > 0 || (n < 0 && errno == EINTR)) continue;
            break;
        }
    });
}

BundleStream::~BundleStream() {
    EndInput();
    if (!committed_) RemoveQuietly(staging_);
    if (feed_ >= 0) ::close(feed_);
    if (drain_ >= 0) ::close(drain_);
}

void BundleStream::EndInput() {
    if (!thread_.joinable()) return;
    ::shutdown(feed_, SHUT_WR);
    thread_.join();
}

bool BundleStream::Feed(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(feed_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(sent));
        fed_ += static_cast<uint64_t>(sent);
    }
    return true;
}

std::shared_ptr<const AssetBundle> BundleStream::Finish(bool keep, std::string& error) {
    EndInput();
    if (!keep) return nullptr;
    if (!entries_) {
        error = error_;
        RemoveQuietly(folder_);
        return nullptr;
    }
    committed_ = true;
    return Commit(staging_, folder_, address_, std::move(*entries_), error);
}

bool BundleCache::ClearAll() {
    const fs::path& root = Root();
    std::error_code ec;
    fs::remove_all(root, ec);
    if (ec) {
        DiagnosticsLog::Ins().Report("bundle cache: cannot clear " + root.string() + ": " +
                                     ec.message());
        return false;
    }
    return true;
}

}  // namespace velmora::engine
