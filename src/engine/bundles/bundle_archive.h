// The asset bundle file: a plain (uncompressed) tar archive of data-folder files addressed by
// relative paths ("UI/ui_button.png"), so writers can look into one with ordinary tools. The
// writer packs files in the order given; the reader walks the entries through libarchive and
// refuses, before it hands out a byte, an entry whose path is absolute, has a ".." or "." piece,
// an empty piece, a backslash or a NUL, repeats an earlier path, is neither a file nor a folder
// (links could point anywhere), or declares a size larger than the archive itself or the
// limits. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::engine {

struct BundleEntry {
    std::string path;   // relative, '/'-separated, checked
    uint64_t size = 0;  // bytes
};

struct BundleLimits {
    size_t maxEntries = 100'000;
    uint64_t maxEntrySize = 512ull << 20;  // no single asset of ours comes near it
};

// Why `path` may not name an entry, or nullopt when it is a plain relative path. A leading
// "./" (as `tar -C dir -cf x .` writes) is no problem; see BundleEntryPath.
std::optional<std::string> BundleEntryRefusal(std::string_view path);
// The entry path with leading "./" pieces removed.
std::string_view BundleEntryPath(std::string_view path);

// Packs `files` (path in the bundle, file on disk) into a tar archive and answers its bytes;
// nullopt with `error` when a path is refused or a file cannot be read.
std::optional<std::vector<uint8_t>> PackBundle(
    const std::vector<std::pair<std::string, std::filesystem::path>>& files, std::string& error);

// Receives the entries of an archive as they are read: `begin` once per file entry (false
// stops the read with `error` set by the receiver), `data` with its bytes in order.
struct BundleEntrySink {
    std::function<bool(const BundleEntry& entry, std::string& error)> begin;
    std::function<bool(std::span<const uint8_t> bytes, std::string& error)> data;
};

// Reads the archive in `bytes`, feeding `sink`; answers the file entries in archive order, or
// nullopt with `error` naming the first refused entry or the archive's damage.
std::optional<std::vector<BundleEntry>> ReadBundle(std::span<const uint8_t> bytes,
                                                   const BundleEntrySink& sink, std::string& error,
                                                   const BundleLimits& limits = {});
// The same for an archive read from the descriptor `fd` (a pipe or socket) as it arrives, of
// no more than `maxBytes`; it is never held whole in memory. It may stop reading before the
// descriptor's end.
std::optional<std::vector<BundleEntry>> ReadBundleStream(int fd, uint64_t maxBytes,
                                                         const BundleEntrySink& sink,
                                                         std::string& error,
                                                         const BundleLimits& limits = {});

}  // namespace velmora::engine
